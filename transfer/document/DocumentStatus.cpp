/*
 * Passes busy state and status texts to the main frame, which is looked up afresh on each call;
 * without an application object or frame, the calls do nothing.
 */
#include "DocumentStatus.h"

#include "CMainFrame.h"
#include "CTransferApp.h"
#include "TransferTexts.h"

namespace {

CMainFrame* Frame() { return TransferApp() != nullptr ? TransferApp()->MainFrame() : nullptr; }

}  // namespace

BusyFrame::BusyFrame() {
  if (CMainFrame* frame = Frame()) frame->SetBusy(TRUE);
}

BusyFrame::~BusyFrame() {
  if (CMainFrame* frame = Frame()) frame->SetBusy(FALSE);
}

void ShowStatus(UINT id) {
  if (CMainFrame* frame = Frame()) frame->SetMessageText(id);
}

void ShowReady() { ShowStatus(IDS_READY); }
