// The child frame's toolbar with its wait animation, its busy state, and
// the commands every child answers.
#include "PelChildFrame.h"
#include "PelEntryPoints.h"
#include "PelMainFrame.h"

#include <KvResourceModule.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QToolBar>

namespace {

// One record serves all child frames: fUserValue holds the frame that asked for it last, and 0
// means none.
KvlWaitCallBackData g_wait;

constexpr UINT kAnimationId = 666;
constexpr int kIconSizes[] = {16, 24, 32};

}  // namespace

PelChildFrame::~PelChildFrame() {
  // Override cursors form an application-wide stack, so a frame that goes while busy must take its
  // own off.
  if (m_busy) QApplication::restoreOverrideCursor();
  // The process's wait record no longer reaches a frame that is gone.
  if (g_wait.fUserValue == reinterpret_cast<std::intptr_t>(this)) g_wait.fUserValue = 0;
}

// The resource name comes from the frame's id: 3001 looks for "Toolbar3001". A frame without such
// a resource keeps an empty bar.
void PelChildFrame::CreateToolBar(QToolBar* bar) {
  const KvResMenu* buttons = KvResources::FindMenu(QString("Toolbar%1").arg(GetResourceId()).toUtf8().constData());
  if (buttons == nullptr) return;
  QMenu* source = KvCreateMenu(*buttons, m_pMainFrame, nullptr);
  for (QAction* action : source->actions()) {
    // The bar takes over the actions before the menu is deleted, since the menu would delete those
    // it still owns.
    action->setParent(bar);
    bar->addAction(action);
  }
  delete source;
}

void PelChildFrame::RecreateToolBar() {
  delete m_pToolBar;
  // The animation was a child of the deleted bar, so its pointer is cleared with it.
  m_wndAnimate = nullptr;
  m_pToolBar = new QToolBar(this);
  m_pToolBar->setObjectName("toolbar");
  CreateToolBar(m_pToolBar);
  const int style = GetToolBarButtonStyle();
  m_pToolBar->setIconSize(QSize(kIconSizes[style], kIconSizes[style]));
  m_pToolBar->setProperty("bitmap", GetToolBarBitmapId());
  // The animation sits at the toolbar's right end.
  auto* spacer = new QWidget(m_pToolBar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  m_pToolBar->addWidget(spacer);
  m_wndAnimate = new QProgressBar(m_pToolBar);
  m_wndAnimate->setObjectName(QString::number(kAnimationId));
  m_wndAnimate->setTextVisible(false);
  m_wndAnimate->setRange(0, 1);
  // The three button styles give widths of 30, 24 + 12 = 36 and 32 + 12 = 44.
  m_wndAnimate->setFixedWidth(style == 0 ? 30 : kIconSizes[style] + 12);
  m_wndAnimate->setProperty("clip", style == 0 ? 16945 : 16944);
  // Shown only while it plays: idle, it would be an empty box without a label.
  m_pToolBar->addWidget(m_wndAnimate)->setVisible(m_busy);
  addToolBar(Qt::TopToolBarArea, m_pToolBar);
  // A range of 0 to 0 makes Qt show a moving bar, so a toolbar rebuilt during a wait goes on
  // playing.
  if (m_busy) m_wndAnimate->setRange(0, 0);
  UpdateToolBar();
}

// A widget in a toolbar is shown or hidden through the action that holds it, so that action is
// looked up first.
void PelChildFrame::ShowAnimation(bool on) {
  if (m_pToolBar == nullptr || m_wndAnimate == nullptr) return;
  for (QAction* action : m_pToolBar->actions())
    if (m_pToolBar->widgetForAction(action) == m_wndAnimate) action->setVisible(on);
}

void PelChildFrame::UpdateToolBar() {
  if (m_pToolBar != nullptr) m_pMainFrame->UpdateCommandUI(m_pToolBar->actions());
}

// Repeated calls push the wait cursor only once, because m_busy is tested before it is set; a
// single EndBusy therefore undoes them all.
void PelChildFrame::BeginBusy() {
  if (m_wndAnimate != nullptr) m_wndAnimate->setRange(0, 0);
  ShowAnimation(true);
  if (!m_busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  m_busy = true;
  setEnabled(false);
}

// May also be called when no wait is on: the cursor is restored only if this frame had set it.
void PelChildFrame::EndBusy() {
  if (m_wndAnimate != nullptr) {
    m_wndAnimate->setRange(0, 1);
    m_wndAnimate->setValue(0);
  }
  ShowAnimation(false);
  if (m_busy) QApplication::restoreOverrideCursor();
  m_busy = false;
  setEnabled(true);
  SetStatusText("");
  SetStatusText2("");
}

// Turns the record's user value back into a frame; 0, left by a destroyed frame, ends the call
// without effect.
void PelChildFrame::WaitCallBack(std::intptr_t frame, KvlWaitCallBackData::Action code, const char* text, int) {
  auto* self = reinterpret_cast<PelChildFrame*>(frame);
  if (self == nullptr) return;
  switch (code) {
    case KvlWaitCallBackData::kEndWait: self->EndBusy(); break;
    case KvlWaitCallBackData::kStartWait: self->BeginBusy(); break;
    case KvlWaitCallBackData::kComment: if (text != nullptr) self->SetStatusText(text); break;
    case KvlWaitCallBackData::kStatus: if (text != nullptr) self->SetStatusText2(text); break;
  }
}

// Each call redirects the shared record to this frame, so ask for it right before the operation
// that reports through it.
KvlWaitCallBackData* PelChildFrame::GetWaitCallBackData() {
  g_wait.fCallBack = &PelChildFrame::WaitCallBack;
  g_wait.fUserValue = reinterpret_cast<std::intptr_t>(this);
  return &g_wait;
}

void PelChildFrame::StepWindow(int step) {
  QList<QMdiSubWindow*> windows = m_pMainFrame->MdiArea()->subWindowList();
  const int at = static_cast<int>(windows.indexOf(SubWindow()));
  if (windows.size() < 2 || at < 0) return;
  // Adding the count keeps the sum from going negative: of three windows, stepping back from 0
  // gives (0 - 1 + 3) % 3 = 2, and stepping on from 2 gives 6 % 3 = 0.
  const int next = static_cast<int>((at + step + windows.size()) % windows.size());
  m_pMainFrame->MdiArea()->setActiveSubWindow(windows[next]);
}

BOOL PelChildFrame::OnCommand(UINT id) {
  switch (id) {
    case 15839: StepWindow(1); return TRUE;
    case 15841: StepWindow(-1); return TRUE;
    case 15819: m_pMainFrame->RunWizards(); return TRUE;
    case 57669: m_pMainFrame->ShowHelp(GetHelpId() | 131072); return TRUE;
    default: return FALSE;
  }
}

// Returns 1 for available, 0 for unavailable and -1 for a command not decided here.
int PelChildFrame::OnUpdateCommand(UINT id) {
  switch (id) {
    case 15839:
    case 15841: return m_pMainFrame->MdiArea()->subWindowList().size() > 1 ? 1 : 0;
    case 15819: return PelAnyWizardAvailable() ? 1 : 0;
    case 57669: return 1;
    case 57607:
    case 57609: return 0;
    default: return -1;
  }
}
