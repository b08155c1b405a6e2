/*
 * Runs the console's main window: an MDI area whose active child decides which menu and toolbar
 * are seen. LoadFrame builds the bars, restores the window's placement and shows the frame's own
 * menu and toolbar. Activating a child hands control to its OnMDIActivate, which installs the
 * child's menu here; when the last child is gone, the frame's own bars and title return. Menus and
 * toolbars are cached by resource id and reused by later calls.
 */
#include "PelMainFrame.h"

#include "PelChildFrame.h"
#include "PelPrefsSheet.h"
#include "PelProfile.h"
#include "PelTexts.h"
#include "PelWinApp.h"

#include <KvResourceModule.h>
#include <KvWindowMessage.h>
#include <KvlDatasourceListItem.h>
#include <KvlShowCommonHelp.h>
#include <KvlWindowPlacement.h>

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

const char kPlacementEntry[] = "Kestrova Administrator";
const char kPlacementSection[] = "Frame";

}  // namespace

PelMainFrame::PelMainFrame() : m_mdi(new QMdiArea(this)) {
  // Closing the window leaves the object alive; whoever created it has to delete it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setCentralWidget(m_mdi);
  connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) { OnChildActivated(w); });
  m_strLastDatasource = KvlWinApp::App()->GetProfileString(kPelPreviousValues, "LastDatasource", "");
  // Taken from the current directory at construction, with a slash added: "/opt/app" becomes
  // "/opt/app/". A later change of directory does not alter it.
  m_strProgramFolder = (QDir::currentPath() + '/').toUtf8().constData();
}

PelMainFrame::~PelMainFrame() {
  // Children going away activate nothing here any more.
  m_mdi->disconnect(this);
  // The children go first, while the menus and this frame's members still exist. The list is a
  // copy, so deleting windows does not disturb the loop.
  for (QMdiSubWindow* window : m_mdi->subWindowList()) delete window;
  // Menus from GetFrameMenu have no parent, so nothing else would delete them. The frame's own
  // menu is in the map too, and Qt takes it off its parent when it is deleted here.
  for (auto& [id, menu] : m_menus) delete menu;
  delete m_commonMenu;
  delete m_secondCommonMenu;
}

BOOL PelMainFrame::LoadFrame(UINT) {
  const KvResMenu* menu = KvResources::FindMenu(GetMenuId());
  if (menu == nullptr || !CreateBars()) return FALSE;
  QMenu*& frameMenu = m_menus[GetMenuId()];
  if (frameMenu == nullptr) frameMenu = KvCreateMenu(*menu, this, this);
  WINDOWPLACEMENT placement{};
  // Stays true when no placement is stored, so a first start opens maximized.
  bool maximized = true;
  if (KvlReadWindowPlacement(&placement, kPlacementEntry, kPlacementSection)) {
    const RECT& r = placement.rcNormalPosition;
    setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // The flag covers a window that was minimized from the maximized state: its showCmd alone
    // would not tell.
    maximized = (placement.flags & WPF_RESTORETOMAXIMIZED) != 0 || placement.showCmd == SW_SHOWMAXIMIZED;
  }
  if (maximized) {
    // Without a window manager to do it, maximized means the whole screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
  }
  ShowFrameBars();
  return TRUE;
}

BOOL PelMainFrame::CreateBars() {
  static const char* const kIndicators[] = {"", "CAP", "NUM", "SCRL"};
  for (int i = 0; i < 4; ++i) {
    // Qt does not tell the lock keys' state: an indicator keeps its room and
    // stays blank, as one whose lock is off, rather than claim it is on.
    m_panes[i] = new QLabel(statusBar());
    // Each indicator is as wide as its text would be, although the text is never set. The first
    // pane has none and takes the free room through its stretch of 1.
    m_panes[i]->setMinimumWidth(m_panes[i]->fontMetrics().horizontalAdvance(QString::fromUtf8(kIndicators[i])));
    m_panes[i]->setObjectName(QString("pane%1").arg(i));
    if (i == 0)
      statusBar()->addWidget(m_panes[i], 1);
    else
      statusBar()->addPermanentWidget(m_panes[i]);
  }
  QToolBar* bar = GetFrameToolBar(GetToolBarId());
  if (bar == nullptr) return FALSE;
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  bar->setMinimumHeight(35);
  // Stays hidden until ShowFrameBars, so it does not appear if the frame fails to load.
  bar->hide();
  return TRUE;
}

// The holder is one of the two common menu members, passed by reference so that it is filled on
// the first call. With the resource not found it stays null, and the next call looks again.
QMenu* PelMainFrame::LoadCommonMenu(QMenu*& holder, UINT id) {
  if (holder == nullptr) {
    const KvResMenu* menu = KvResources::FindMenu(id);
    if (menu != nullptr) holder = KvCreateMenu(*menu, this, nullptr);
  }
  return holder;
}

QMenu* PelMainFrame::GetCommonMenu() { return LoadCommonMenu(m_commonMenu, GetCommonMenuId()); }
QMenu* PelMainFrame::GetSecondCommonMenu() { return LoadCommonMenu(m_secondCommonMenu, GetSecondCommonMenuId()); }

// A new id gets an empty menu, which the caller has to fill; PelChildFrame::BuildMenu tells from
// the emptiness that it is the first. Later calls return the same pointer.
QMenu* PelMainFrame::GetFrameMenu(UINT id) {
  QMenu*& menu = m_menus[id];
  if (menu == nullptr) menu = new QMenu;
  return menu;
}

QToolBar* PelMainFrame::GetFrameToolBar(UINT id) {
  auto found = m_toolBars.find(id);
  if (found != m_toolBars.end()) return found->second;
  const KvResMenu* buttons = KvResources::FindMenu(QString("Toolbar%1").arg(id).toUtf8().constData());
  if (buttons == nullptr) return nullptr;
  QMenu* source = KvCreateMenu(*buttons, this, this);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QString::number(id));
  bar->addActions(source->actions());
  // The actions must belong to the bar before the temporary menu is deleted, or they would go with
  // it and leave the bar empty.
  for (QAction* action : source->actions()) action->setParent(bar);
  delete source;
  addToolBar(bar);
  m_toolBars[id] = bar;
  return bar;
}

void PelMainFrame::InstallMenu(QMenu* menu) {
  // Only takes the actions off the bar; they belong to the cached menus and can be installed
  // again.
  menuBar()->clear();
  if (menu == nullptr) return;
  for (QAction* action : menu->actions()) {
    menuBar()->addAction(action);
    QMenu* popup = action->menu();
    // A menu is installed each time its child becomes active. The property marks popups already
    // connected; without it each installation would add another update for every opening.
    if (popup == nullptr || popup->property("pelUpdates").toBool()) continue;
    popup->setProperty("pelUpdates", true);
    connect(popup, &QMenu::aboutToShow, this, [this, popup] { UpdateCommandUI(popup->actions()); });
  }
}

void PelMainFrame::HideFrameToolBar() {
  // The count is tested first because indexing the map would add a null entry, which
  // GetFrameToolBar would later return as a found bar.
  if (QToolBar* bar = m_toolBars.count(GetToolBarId()) ? m_toolBars[GetToolBarId()] : nullptr) bar->hide();
}

void PelMainFrame::ShowFrameBars() {
  InstallMenu(m_menus[GetMenuId()]);
  if (QToolBar* bar = GetFrameToolBar(GetToolBarId())) {
    bar->show();
    UpdateCommandUI(bar->actions());
  }
}

void PelMainFrame::RecreateChildToolBars() {
  for (PelChildFrame* child : ChildFrames()) child->RecreateToolBar();
}

QMdiSubWindow* PelMainFrame::AddChildFrame(PelChildFrame* frame, bool maximized) {
  QMdiSubWindow* window = m_mdi->addSubWindow(frame);
  // Closing the window deletes it, and the child frame inside goes with it, so pointers to either
  // must not be kept past the close.
  window->setAttribute(Qt::WA_DeleteOnClose);
  // PelChildFrame::Title reads the MDI window's title from now on, so the frame's has to be
  // carried over.
  window->setWindowTitle(frame->windowTitle());
  if (maximized)
    window->showMaximized();
  else
    window->show();
  m_mdi->setActiveSubWindow(window);
  return window;
}

PelChildFrame* PelMainFrame::ActiveChildFrame() const {
  QMdiSubWindow* window = m_mdi->activeSubWindow();
  return window == nullptr ? nullptr : dynamic_cast<PelChildFrame*>(window->widget());
}

QList<PelChildFrame*> PelMainFrame::ChildFrames() const {
  QList<PelChildFrame*> frames;
  for (QMdiSubWindow* window : m_mdi->subWindowList())
    if (auto* frame = dynamic_cast<PelChildFrame*>(window->widget())) frames.append(frame);
  return frames;
}

void PelMainFrame::OnChildActivated(QMdiSubWindow* window) {
  auto* frame = window == nullptr ? nullptr : dynamic_cast<PelChildFrame*>(window->widget());
  if (frame == nullptr) {
    // Qt also signals a null window when the active one merely loses its activation. Only an empty
    // area brings back the frame's own bars; otherwise the last child's menu stays.
    if (m_mdi->subWindowList().isEmpty()) {
      ShowFrameBars();
      setWindowTitle(QString::fromUtf8(static_cast<const char*>(PelGetApp()->m_strAppTitle)));
    }
    return;
  }
  frame->OnMDIActivate();
}

// Answers 1 for maximized and 0 for not, from the first source that knows: the active child, whose
// state is also remembered, then the remembered state, then the profile. If the last child closes
// unmaximized, the next one therefore opens unmaximized too. A stored value other than "0" or "1"
// leaves -1, and the profile is read again on the next call.
int PelMainFrame::ShouldMaximizeFrames() {
  if (QMdiSubWindow* window = m_mdi->activeSubWindow()) {
    m_nMaximizeFrames = window->isMaximized() ? 1 : 0;
    return m_nMaximizeFrames;
  }
  if (m_nMaximizeFrames != -1) return m_nMaximizeFrames;
  const CString stored = KvlWinApp::App()->GetProfileString(kPelPreviousValues, "MaximizeFrames", "1");
  if (stored == "0") m_nMaximizeFrames = 0;
  if (stored == "1") m_nMaximizeFrames = 1;
  return m_nMaximizeFrames;
}

void PelMainFrame::ShowPreferences() {
  PelPrefsSheet sheet(nullptr, 0);
  sheet.DoModal();
}

void PelMainFrame::ShowHelp(DWORD context) {
  // The help call adds its own base to the id: the subtraction leaves the context whole.
  KvlShowCommonHelp(this, context - HID_BASE_COMMAND);
}
