#include "CDialog.h"

#include "KvLabelBuddies.h"

CDialog::CDialog(UINT nIDTemplate, QWidget* pParentWnd) : QDialog(pParentWnd), KvDialogCore(this, nIDTemplate) {}

void CDialog::Initialize() {
  if (m_initialized) return;
  m_initialized = true;
  PrepareControls();
  // A focus set by OnInitDialog is kept for the show; otherwise Qt gives it
  // to the first control in the tab order, so the result needs no action.
  OnInitDialog();
  KvGiveLabelsBuddies(this);  // labels whose texts OnInitDialog set
}

INT_PTR CDialog::DoModal() {
  Initialize();
  return exec();
}

BOOL CDialog::Create(QWidget* pParentWnd) {
  if (pParentWnd != nullptr && pParentWnd != parentWidget()) setParent(pParentWnd, windowFlags());
  Initialize();
  show();
  return isVisible() ? TRUE : FALSE;
}

void CDialog::EndDialog(int nResult) { done(nResult); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnHelp() {
  const QString text = LoadString(KV_IDS_NO_HELP);
  if (!text.isEmpty()) KvShowProgramMessage(this, text);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
  switch (wParam & 0xFFFF) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    case IDHELP: OnHelp(); return TRUE;
    default: return FALSE;
  }
}

void CDialog::accept() { OnOK(); }
void CDialog::reject() { OnCancel(); }

bool CDialog::event(QEvent* event) {
  if (DispatchWindowMessage(event)) return true;
  return QDialog::event(event);
}
