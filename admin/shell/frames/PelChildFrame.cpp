/*
 * Builds a child frame's menu, bars and title and keeps the main frame's menu and caption in step
 * with it. Create runs in a fixed order: client views, menu, toolbar, status panes, and only then
 * the MDI window, whose activation reaches OnMDIActivate and needs the rest in place. The menus
 * belong to the main frame and are looked up by resource id, so they outlive a single child. From
 * joining the area on, the MDI window's title is the one that counts.
 */
#include "PelChildFrame.h"

#include "PelMainFrame.h"
#include "PelProfile.h"
#include "PelTexts.h"
#include "PelWinApp.h"

#include <KvResourceModule.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>

namespace {


QString Text(UINT id) { return KvResources::LoadString(id); }

}  // namespace

PelChildFrame::PelChildFrame(PelMainFrame* mainFrame) : m_pMainFrame(mainFrame) {}

BOOL PelChildFrame::Create(const QString& title, bool maximized) {
  setWindowTitle(title);
  if (!OnCreateClient()) return FALSE;
  BuildMenu();
  // OnMDIActivate returns at once while this is set, so it has to be cleared before the frame
  // joins the MDI area below.
  m_bInitializing = FALSE;
  RecreateToolBar();
  for (int i = 0; i < 2; ++i) {
    m_panes[i] = new QLabel(statusBar());
    m_panes[i]->setObjectName(QString("pane%1").arg(i));
    statusBar()->addWidget(m_panes[i], i == 0 ? 1 : 0);
  }
  QMdiSubWindow* window = m_pMainFrame->AddChildFrame(this, maximized);
  window->installEventFilter(this);
  OnMDIActivate();
  return TRUE;
}

QMenu* PelChildFrame::BuildMenu() {
  QMenu* menu = m_pMainFrame->GetFrameMenu(GetResourceId());
  const KvResMenu* own = KvResources::FindMenu(GetResourceId());
  // Frames of one resource id share the menu the first of them built.
  if (!menu->actions().isEmpty() || own == nullptr) return menu;
  QMenu* loaded = KvCreateMenu(*own, m_pMainFrame, menu);
  // The entries move to the shared menu as their parent as well, so they live as long as it does
  // and not as long as this frame.
  for (QAction* action : loaded->actions()) {
    action->setParent(menu);
    menu->addAction(action);
  }
  const UINT shared[][2] = {{m_pMainFrame->GetCommonMenuId(), kPelCommonMenuCaption},
                            {m_pMainFrame->GetSecondCommonMenuId(), kPelSecondMenuCaption},
                            {kPelWindowMenu, kPelWindowMenuCaption},
                            {kPelHelpMenu, kPelHelpMenuCaption}};
  for (const auto& [id, caption] : shared)
    if (const KvResMenu* resource = KvResources::FindMenu(id))
      AppendPopup(menu, KvCreateMenu(*resource, m_pMainFrame, menu), caption);
  return menu;
}

// Takes only the first popup of source and gives it the caption; a source that is empty, or whose
// first entry opens no popup, adds nothing.
void PelChildFrame::AppendPopup(QMenu* menu, QMenu* source, UINT captionId) {
  QMenu* popup = source->actions().isEmpty() ? nullptr : source->actions().first()->menu();
  if (popup != nullptr) menu->addMenu(popup)->setText(Text(captionId));
}

QMdiSubWindow* PelChildFrame::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

QString PelChildFrame::Title() const { return SubWindow() != nullptr ? SubWindow()->windowTitle() : windowTitle(); }

void PelChildFrame::OnMDIActivate() {
  if (m_bInitializing) return;
  m_pMainFrame->InstallMenu(m_pMainFrame->GetFrameMenu(GetResourceId()));
  m_pMainFrame->HideFrameToolBar();
  UpdateMainTitle();
  UpdateToolBar();
}

void PelChildFrame::UpdateMainTitle() {
  const QString app = QString::fromUtf8(static_cast<const char*>(PelGetApp()->m_strAppTitle));
  // A maximized child shows its own title in the frame's caption.
  m_pMainFrame->setWindowTitle(m_pMainFrame->ShouldMaximizeFrames() == 0 ? app + " - " + Title() : app);
}

// State 1 appends the two characters " *" and state 0 cuts two off again: "Users" becomes "Users
// *", then "Users". The early return keeps a repeated 1 from adding a second mark and a repeated 0
// from eating into the title. Going to 0 relies on the mark being there.
void PelChildFrame::SetModifiedTitle(int state) {
  if (state == m_nModified) return;
  QString title = Title();
  if (state == 1) title += " *";
  if (state == 0) title.chop(2);
  setWindowTitle(title);
  if (QMdiSubWindow* window = SubWindow()) window->setWindowTitle(title);
  m_nModified = state;
}

void PelChildFrame::SetStatusText(const char* text) {
  m_panes[0]->setText(QString::fromUtf8(text));
  // Paints at once instead of through the event loop, so the text also appears during a long call
  // that does not return to the loop.
  m_panes[0]->repaint();
}

void PelChildFrame::SetStatusTextId(UINT id) { SetStatusText(Text(id).toUtf8().constData()); }

void PelChildFrame::SetStatusText2(const char* text) {
  m_panes[1]->setText(QString::fromUtf8(text));
  m_panes[1]->repaint();
}

int PelChildFrame::GetToolBarButtonStyle() const { return PelGetToolBarButtonStyle(); }

// The call is made for its side effect: it stores the active window's maximize state in the main
// frame while that window still exists. The event itself is passed on unchanged.
bool PelChildFrame::eventFilter(QObject* watched, QEvent* event) {
  // The closing editor's maximize state is what the next one opens with.
  if (watched == SubWindow() && event->type() == QEvent::Close) m_pMainFrame->ShouldMaximizeFrames();
  return QMainWindow::eventFilter(watched, event);
}

void PelChildFrame::CloseFrame() {
  QMdiSubWindow* window = SubWindow();
  if (window == nullptr) return;
  window->close();
  // A window that deletes itself on close has already left the area.
  QMdiArea* area = m_pMainFrame->MdiArea();
  // After the close the pointer is first only compared with the area's list, and used again only
  // if the window is still in it.
  if (area->subWindowList().contains(window)) area->removeSubWindow(window);
}
