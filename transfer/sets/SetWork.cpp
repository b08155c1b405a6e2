/*
 * Marks a stretch of work as busy for as long as a scope object lives, and formats string
 * resources for messages.
 */
#include "SetWork.h"

#include "CMainFrame.h"
#include "CTransferApp.h"
#include "TransferTexts.h"

#include <KvlWinApp.h>
#include <mfc/KvHooks.h>

BusyScope::BusyScope(int& busy, UINT statusId) : m_busy(busy) {
  // A count and not a switch, so an inner scope's end leaves the outer one busy.
  ++m_busy;
  KvlWinApp::App()->BeginWaitCursor();
  if (statusId != 0) ShowStatusText(statusId);
}

BusyScope::~BusyScope() {
  ShowStatusText(IDS_READY);
  KvlWinApp::App()->EndWaitCursor();
  --m_busy;
}

void ShowStatusText(UINT id) {
  auto* app = dynamic_cast<CTransferApp*>(KvlWinApp::App());
  // Does nothing without a main frame, as during start.
  if (app != nullptr && app->MainFrame() != nullptr) app->MainFrame()->SetMessageText(id);
}

CString FormatText(UINT id, const CString& value) {
  CString text;
  text.Format(id, static_cast<const char*>(value));
  return text;
}

int SetMessage(UINT id, const CString& value, UINT type) { return AfxMessageBox(FormatText(id, value), type); }
