/*
 * Hosts the child frames in an MDI area and keeps menu, caption and tool bars in step with the
 * active one. Activating a child swaps in its menu, then refreshes the caption and the buttons.
 * Commands arrive as window messages in event, are checked by IsCommandEnabled and go to the
 * active child before the frame. Menus are built once per resource id and kept until the frame is
 * destroyed.
 */
#include "CMDIFrameWnd.h"

#include "CDocument.h"
#include "CMDIChildWnd.h"

#include <KvResourceModule.h>
#include <KvWindowMessage.h>

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

namespace {

// The QPointer turns null when its frame is destroyed. A frame made later replaces the earlier
// one, which does not come back when the later one goes.
QPointer<CMDIFrameWnd> g_mainFrame;

// A command's string ("prompt\ntip") gives its item the fly-by text of the
// status bar and its button the tool tip.
void ApplyPrompts(const QList<QAction*>& actions) {
  for (QAction* action : actions) {
    if (QMenu* popup = action->menu()) ApplyPrompts(popup->actions());
    const unsigned id = KvMenuCommand(action);
    const QString prompt = id == 0 ? QString() : KvResources::LoadString(id);
    if (prompt.isEmpty()) continue;
    // "Open a file\nOpen" gives the status text "Open a file" and the tip "Open"; without a line
    // break the tool tip is left alone.
    action->setStatusTip(prompt.section('\n', 0, 0));
    if (prompt.contains('\n')) action->setToolTip(prompt.section('\n', 1));
  }
}

// Image i of the strip (square pictures side by side) goes to button i.
void SetButtonImages(QToolBar* bar, const QImage& strip) {
  const int size = strip.height();
  if (strip.isNull() || size == 0) return;
  int picture = 0;
  for (QAction* action : bar->actions()) {
    if (action->isSeparator() || KvMenuCommand(action) == 0) continue;
    // Separators and items without a command use up no picture. A strip 48 wide and 16 high holds
    // three: they start at 0, 16 and 32, and a fourth button stops the loop because 64 exceeds 48.
    if ((picture + 1) * size > strip.width()) break;
    action->setIcon(QIcon(QPixmap::fromImage(strip.copy(picture++ * size, 0, size, size))));
  }
}

}  // namespace

IMPLEMENT_DYNAMIC(CMDIFrameWnd, CObject)

CMDIFrameWnd* KvGetMDIFrame() { return g_mainFrame; }

CMDIFrameWnd::CMDIFrameWnd() : m_mdi(new QMdiArea(this)) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setCentralWidget(m_mdi);
  connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) { OnChildActivated(w); });
  g_mainFrame = this;
}

CMDIFrameWnd::~CMDIFrameWnd() {
  // Children going away activate nothing here any more.
  m_mdi->disconnect(this);
  // Deleting a window deletes the child frame inside it. Doing so here lets the children go while
  // this frame's members still exist.
  for (QMdiSubWindow* window : m_mdi->subWindowList()) delete window;
  for (auto& [id, menu] : m_childMenus) delete menu;
  delete m_frameMenu;
}

BOOL CMDIFrameWnd::LoadFrame(UINT resourceId, DWORD style) {
  const KvResMenu* menu = KvResources::FindMenu(resourceId);
  if (menu == nullptr) return FALSE;
  // Stored before OnCreate, so a title set there already follows the style.
  m_style = style;
  if (m_frameMenu == nullptr) {
    m_frameMenu = KvCreateMenu(*menu, this, nullptr);
    ApplyPrompts(m_frameMenu->actions());
  }
  InstallMenu(m_frameMenu);
  return OnCreate();
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
  QMdiSubWindow* window = m_mdi->activeSubWindow();
  return window == nullptr ? nullptr : dynamic_cast<CMDIChildWnd*>(window->widget());
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const {
  std::vector<CMDIChildWnd*> children;
  for (QMdiSubWindow* window : m_mdi->subWindowList())
    if (auto* child = dynamic_cast<CMDIChildWnd*>(window->widget())) children.push_back(child);
  return children;
}

QMdiSubWindow* CMDIFrameWnd::AddChild(CMDIChildWnd* child) {
  QMdiSubWindow* window = m_mdi->addSubWindow(child);
  // Closing the window deletes it together with the child, whose own delete-on-close is off. It
  // stays hidden until MDIActivate shows it, after the document has opened.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->hide();
  return window;
}

void CMDIFrameWnd::SetTitle(const char* title) {
  m_strTitle = title;
  OnUpdateFrameTitle();
}

void CMDIFrameWnd::OnUpdateFrameTitle() {
  QString caption = QString::fromUtf8(static_cast<const char*>(m_strTitle));
  CMDIChildWnd* child = MDIGetActive();
  CDocument* document = child == nullptr ? nullptr : child->GetActiveDocument();
  // With the title "Editor" and a document "a.txt" the caption reads "Editor - a.txt"; without the
  // style, an active document or a document title it is just "Editor".
  if ((m_style & FWS_ADDTOTITLE) != 0 && document != nullptr && !document->GetTitle().IsEmpty())
    caption += " - " + QString::fromUtf8(static_cast<const char*>(document->GetTitle()));
  setWindowTitle(caption);
}

QToolBar* CMDIFrameWnd::CreateToolBar(UINT id) {
  const KvResMenu* buttons = KvResources::FindMenu(QString("Toolbar%1").arg(id).toUtf8().constData());
  if (buttons == nullptr) return nullptr;
  // The menu only serves to build the actions. They must move to the bar before it is deleted,
  // since it would take actions it still owns with it.
  QMenu* source = KvCreateMenu(*buttons, this, nullptr);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QString::number(id));
  for (QAction* action : source->actions()) {
    action->setParent(bar);
    bar->addAction(action);
  }
  delete source;
  // Pictures and prompts are given out by walking the bar's actions, so both steps come after the
  // buttons are added.
  SetButtonImages(bar, KvResources::LoadBitmap(id));
  ApplyPrompts(bar->actions());
  addToolBar(Qt::TopToolBarArea, bar);
  return bar;
}

void CMDIFrameWnd::CreateStatusBar(const std::vector<const char*>& indicators) {
  m_message = new QLabel(statusBar());
  m_message->setObjectName("pane0");
  statusBar()->addWidget(m_message, 1);
  int pane = 1;
  for (const char* indicator : indicators) {
    // Qt does not tell the lock keys' state: an indicator keeps its room and
    // stays blank, as one whose lock is off.
    auto* label = new QLabel(statusBar());
    label->setObjectName(QString("pane%1").arg(pane++));
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString::fromUtf8(indicator)));
    statusBar()->addPermanentWidget(label);
  }
}

void CMDIFrameWnd::SetMessageText(const char* text) {
  if (m_message != nullptr) m_message->setText(QString::fromUtf8(text));
}

void CMDIFrameWnd::SetMessageText(UINT id) { SetMessageText(KvResources::LoadString(id).toUtf8().constData()); }

BOOL CMDIFrameWnd::RouteCommand(UINT id) {
  // Checked again here because the message may come from an item whose enabled state is out of
  // date. A target that handles a command must therefore also answer 1 for it in OnUpdateCommand:
  // the default -1 from all of them counts as disabled.
  if (!IsCommandEnabled(id)) return FALSE;
  CMDIChildWnd* child = MDIGetActive();
  const BOOL taken = (child != nullptr && child->RouteCommand(id)) || OnCommand(id);
  // The command may have changed what is enabled, so the buttons are refreshed whether or not it
  // was taken.
  UpdateToolBars();
  return taken;
}

BOOL CMDIFrameWnd::IsCommandEnabled(UINT id) {
  if (CMDIChildWnd* child = MDIGetActive()) {
    const int answer = child->RouteUpdateCommand(id);
    // A 0 from the child is final; only -1 lets the frame answer.
    if (answer >= 0) return answer > 0 ? TRUE : FALSE;
  }
  return OnUpdateCommand(id) > 0 ? TRUE : FALSE;
}

void CMDIFrameWnd::UpdateCommandUI(const QList<QAction*>& actions) {
  for (QAction* action : actions)
    if (const UINT id = KvMenuCommand(action); id != 0 && action->menu() == nullptr)
      action->setEnabled(IsCommandEnabled(id));
}

void CMDIFrameWnd::UpdateToolBars() {
  for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) UpdateCommandUI(bar->actions());
}

bool CMDIFrameWnd::event(QEvent* event) {
  if (auto* message = KvWindowMessage::From(event); message && message->Message() == KV_WM_COMMAND) {
    RouteCommand(static_cast<UINT>(message->WParam()));
    message->SetResult(0);
    // The message counts as handled even when no target took the command.
    return true;
  }
  return QMainWindow::event(event);
}

void CMDIFrameWnd::OnChildActivated(QMdiSubWindow* window) {
  auto* child = window == nullptr ? nullptr : dynamic_cast<CMDIChildWnd*>(window->widget());
  // The area reports no child also while the program is not active: the
  // child's menu stays until no child is left.
  if (child == nullptr && !m_mdi->subWindowList().isEmpty()) return;
  InstallMenu(child == nullptr ? m_frameMenu : ChildMenu(child->GetMenuId()));
  OnUpdateFrameTitle();
  UpdateToolBars();
}

QMenu* CMDIFrameWnd::ChildMenu(UINT id) {
  // A reference into the map, so the menu built below is kept for every child with this id. When
  // the resource is missing the entry stays null, the frame's menu stands in, and the next call
  // looks again.
  QMenu*& menu = m_childMenus[id];
  if (menu == nullptr) {
    const KvResMenu* resource = KvResources::FindMenu(id);
    if (resource == nullptr) return m_frameMenu;
    menu = KvCreateMenu(*resource, this, nullptr);
    ApplyPrompts(menu->actions());
  }
  return menu;
}

void CMDIFrameWnd::InstallMenu(QMenu* menu) {
  menuBar()->clear();
  if (menu == nullptr) return;
  for (QAction* action : menu->actions()) {
    menuBar()->addAction(action);
    QMenu* popup = action->menu();
    // Menus are installed again at each child switch. The property marks a popup that is already
    // connected; without it, every switch would add one more OnInitMenuPopup call per opening.
    if (popup == nullptr || popup->property("kvUpdates").toBool()) continue;
    popup->setProperty("kvUpdates", true);
    connect(popup, &QMenu::aboutToShow, this, [this, popup] {
      // Runs first so that items it adds are enabled or disabled by the next call.
      OnInitMenuPopup(popup);
      UpdateCommandUI(popup->actions());
    });
  }
}
