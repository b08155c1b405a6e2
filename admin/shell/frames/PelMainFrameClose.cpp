// Closing the main frame and its children, and finding the editor frame of
// a data source.
#include "PelChildFrame.h"
#include "PelMainFrame.h"
#include "PelProfile.h"
#include "PelTexts.h"
#include "PelWinApp.h"

#include <KvlDatasourceListItem.h>
#include <KvlWindowPlacement.h>

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <functional>
#include <vector>

// The active window goes first, or the first listed one when none is active, and the list is read
// afresh on each turn because closing changes it. An empty area answers 1. The first child whose
// SaveAndClose gives anything but 1 ends the walk with that answer: children closed before it stay
// closed, the rest stay open.
int PelMainFrame::CloseAllChildFrames() {
  int answer = 1;
  while (!m_mdi->subWindowList().isEmpty()) {
    QMdiSubWindow* window = m_mdi->activeSubWindow();
    if (window == nullptr) window = m_mdi->subWindowList().first();
    if (auto* frame = dynamic_cast<PelChildFrame*>(window->widget())) {
      answer = frame->SaveAndClose();
      if (answer != 1) return answer;
    } else {
      window->close();
    }
    // A closed window leaves the area at once, so that the walk goes on.
    if (m_mdi->subWindowList().contains(window)) m_mdi->removeSubWindow(window);
  }
  return answer;
}

// Children are settled before anything is saved, so a refused close leaves the frame open and its
// stored values untouched. deleteLater is needed because the frame is still inside its own event
// handler here.
void PelMainFrame::closeEvent(QCloseEvent* event) {
  if (CloseAllChildFrames() != 1) {
    event->ignore();
    return;
  }
  SaveFrameState();
  event->accept();
  deleteLater();
}

void PelMainFrame::SaveFrameState() {
  KvlWinApp* app = KvlWinApp::App();
  // Without a data source item the LastDatasource entry keeps its earlier value.
  if (m_pDatasourceItem != nullptr)
    app->WriteProfileString(kPelPreviousValues, "LastDatasource", m_pDatasourceItem->GetString());
  // Only 0 is written as "0"; the initial -1 is stored as "1".
  app->WriteProfileString(kPelPreviousValues, "MaximizeFrames", m_nMaximizeFrames != 0 ? "1" : "0");
  PelGetApp()->RemoveMainFrame(this);
  // A minimized frame leaves the placement stored earlier in force.
  if (!isMinimized()) KvlSaveWindowRestoreState(this, "Kestrova Administrator", "Frame");
}

namespace {

// Asks each frame of the kind its covering test: a frame answering 1 is
// reused; those answering -1 overlap and must close before a new one opens.
int FindCoveringFrame(PelMainFrame* main, bool (*isKind)(PelChildFrame*), const std::function<int(PelChildFrame*)>& covers,
                      PelChildFrame*& frame) {
  int result = 1;
  std::vector<PelChildFrame*> others;
  for (PelChildFrame* child : main->ChildFrames()) {
    if (!isKind(child)) continue;
    const int edits = covers(child);
    // A match sets frame and gives 0, as no new frame is needed. frame is written nowhere else, so
    // the caller must start it at null to tell a match from a cancelled prompt, which also gives
    // 0.
    if (edits == 1) {
      frame = child;
      result = 0;
      break;
    }
    if (edits == -1) others.push_back(child);
  }
  if (others.empty()) return result;
  if (AfxMessageBox(kPelCloseOtherEditors, MB_OKCANCEL) != IDOK) return 0;
  // The closing stops at the first frame that answers 0; those closed before it are not reopened.
  for (PelChildFrame* other : others) {
    result = other->SaveAndClose();
    if (result == 0) {
      AfxMessageBox(kPelOtherEditorsStayed, MB_OK);
      return 0;
    }
  }
  return result;
}

}  // namespace

int PelMainFrame::FindEditorFrame(KvlDatasourceListItem* item, PelMainFrame* main, bool (*isKind)(PelChildFrame*),
                                  PelChildFrame*& frame) {
  return FindCoveringFrame(main, isKind, [item](PelChildFrame* child) { return child->EditsDatasource(item); },
                           frame);
}

int PelMainFrame::FindEditorFrame(const CObArray& objects, PelMainFrame* main, bool (*isKind)(PelChildFrame*),
                                  PelChildFrame*& frame) {
  return FindCoveringFrame(main, isKind, [&objects](PelChildFrame* child) { return child->EditsObjects(objects); },
                           frame);
}
