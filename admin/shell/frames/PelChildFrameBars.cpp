// The child frame's toolbar with its wait animation, its busy state, and
// the commands every child answers.
#include "PelChildFrame.h"
#include "PelEntryPoints.h"
#include "PelMainFrame.h"

#include <KvResourceModule.h>

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QToolBar>

namespace {

// Shared by all child frames: the frame that called GetWaitCallBackData last receives the
// callbacks, and a user value of 0 means that none does.
KvlWaitCallBackData g_wait;

// Indexed by the button style, which therefore has to be 0, 1 or 2.
constexpr int kIconSizes[] = {16, 24, 32};

// Button i of the bar shows picture i of the strip bitmap (square pictures
// as high as the strip), separators and the animation taking none; a bar
// whose bitmap is missing keeps its texts.
void SetToolBarButtonImages(QToolBar* bar, UINT bitmapId) {
  const QImage strip = KvResources::LoadBitmap(bitmapId);
  // The height is also the width of one picture: a strip of 160 by 16 holds ten, and picture 2 is
  // cut from x 32.
  const int size = strip.height();
  if (strip.isNull() || size == 0) return;
  int picture = 0;
  for (QAction* action : bar->actions()) {
    if (action->isSeparator() || KvMenuCommand(action) == 0) continue;
    // Stops at the first picture that would pass the right edge. In a strip 40 wide and 16 high
    // the third would need 48, so two buttons get icons and the rest keep their texts.
    if ((picture + 1) * size > strip.width()) break;
    action->setIcon(QIcon(QPixmap::fromImage(strip.copy(picture++ * size, 0, size, size))));
  }
}

}  // namespace

PelChildFrame::~PelChildFrame() {
  // The override cursor belongs to the whole application, so a frame destroyed while busy has to
  // take its own off or the wait cursor would stay.
  if (m_busy) QApplication::restoreOverrideCursor();
  // The process's wait record no longer reaches a frame that is gone.
  if (g_wait.fUserValue == reinterpret_cast<std::intptr_t>(this)) g_wait.fUserValue = 0;
}

void PelChildFrame::CreateToolBar(QToolBar* bar) {
  const KvResMenu* buttons = KvResources::FindMenu(QString("Toolbar%1").arg(GetResourceId()).toUtf8().constData());
  if (buttons == nullptr) return;
  QMenu* source = KvCreateMenu(*buttons, m_pMainFrame, nullptr);
  for (QAction* action : source->actions()) {
    // Reparenting to the bar saves the actions from the deletion of the temporary menu below,
    // which would otherwise take its children along.
    action->setParent(bar);
    bar->addAction(action);
  }
  delete source;
}

void PelChildFrame::RecreateToolBar() {
  // The animation is a child of the toolbar and dies with it, so the control must forget its
  // pointers before anything plays or shows it. Its playing state survives, and a bar rebuilt
  // during a wait goes on playing.
  delete m_pToolBar;
  m_animate.Reset();
  m_pToolBar = new QToolBar(this);
  m_pToolBar->setObjectName("toolbar");
  CreateToolBar(m_pToolBar);
  SetToolBarButtonImages(m_pToolBar, GetToolBarBitmapId());
  const int style = GetToolBarButtonStyle();
  m_pToolBar->setIconSize(QSize(kIconSizes[style], kIconSizes[style]));
  m_pToolBar->setProperty("bitmap", GetToolBarBitmapId());
  // The animation sits at the toolbar's right end.
  auto* spacer = new QWidget(m_pToolBar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  m_pToolBar->addWidget(spacer);
  QProgressBar* animation = m_animate.Create(m_pToolBar, style == 0 ? 16945 : 16944, m_pToolBar);
  // Style 0 gets a fixed 30; the others get the icon size plus 12, so 36 for style 1 and 44 for
  // style 2.
  animation->setFixedWidth(style == 0 ? 30 : kIconSizes[style] + 12);
  addToolBar(Qt::TopToolBarArea, m_pToolBar);
  UpdateToolBar();
}

void PelChildFrame::UpdateToolBar() {
  if (m_pToolBar != nullptr) m_pMainFrame->UpdateCommandUI(m_pToolBar->actions());
}

void PelChildFrame::BeginBusy() {
  m_animate.Play(true);
  // Pushed only on the change to busy. Calls are not counted: after two BeginBusy a single EndBusy
  // ends the state, and the cursor stack stays balanced.
  if (!m_busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  m_busy = true;
  setEnabled(false);
}

void PelChildFrame::EndBusy() {
  m_animate.Play(false);
  if (m_busy) QApplication::restoreOverrideCursor();
  m_busy = false;
  setEnabled(true);
  SetStatusText("");
  SetStatusText2("");
}

// The frame arrives as an integer; 0, which the destructor leaves in the record, is ignored. A
// null text leaves its pane as it was.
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

KvlWaitCallBackData* PelChildFrame::GetWaitCallBackData() {
  g_wait.fCallBack = &PelChildFrame::WaitCallBack;
  g_wait.fUserValue = reinterpret_cast<std::intptr_t>(this);
  return &g_wait;
}

void PelChildFrame::StepWindow(int step) {
  QList<QMdiSubWindow*> windows = m_pMainFrame->MdiArea()->subWindowList();
  const int at = static_cast<int>(windows.indexOf(SubWindow()));
  if (windows.size() < 2 || at < 0) return;
  // Adding the size keeps the remainder from going negative: with three windows, stepping back
  // from 0 gives (0 - 1 + 3) % 3 = 2, and stepping on from 2 gives 0.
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

// Answers 1 for a command that can run now, 0 for one that cannot, and -1 for an id this class
// does not know. A derived frame that prints has to answer 57607 and 57609 itself before it falls
// back to this.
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
