/*
 * Keeps the application's pointer to the active dialog current, and supplies the start-up prompt
 * and a helper for property sheets. A dialog enters itself when it is initialised and again on
 * each activation, so the pointer returns to an outer dialog once an inner one closes and the
 * outer is activated. The destructor takes it out again.
 */
#include "PelDialog.h"

#include "PelWinApp.h"

#include <CPropertySheet.h>

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

PelDialog::PelDialog(UINT templateId, QWidget* parent) : CDialog(templateId, parent) {}

PelDialog::~PelDialog() {
  // Clears the pointer only if it still names this dialog, since another may have registered in
  // the meantime.
  if (PelWinApp* app = PelGetApp(); app != nullptr && app->m_hDialogWnd == this) app->m_hDialogWnd = nullptr;
}

BOOL PelDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  if (PelWinApp* app = PelGetApp()) app->m_hDialogWnd = this;
  return result;
}

bool PelDialog::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate)
    if (PelWinApp* app = PelGetApp()) app->m_hDialogWnd = this;
  return CDialog::event(event);
}

PelStartupPromptDlg::PelStartupPromptDlg(QWidget* parent) : PelDialog(IDD, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* text = KvControl<QLabel>(this, IDC_PROMPT_TEXT);
  text->setWordWrap(true);
  layout->addWidget(text);
  layout->addWidget(KvControl<QCheckBox>(this, IDC_SHOW_PROMPT));
  layout->addLayout(KvButtonRow(this, {IDYES, IDNO}));
}

// The prompt asks a question: Yes opens the wizards as OK would, No declines.
BOOL PelStartupPromptDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (wParam & 0xFFFF) {
    // Yes and No are handed on as IDOK and IDCANCEL, so they take the base's usual path; No thus
    // ends in OnCancel below.
    case IDYES: return PelDialog::OnCommand(IDOK, lParam);
    case IDNO: return PelDialog::OnCommand(IDCANCEL, lParam);
    default: return PelDialog::OnCommand(wParam, lParam);
  }
}

void PelStartupPromptDlg::DoDataExchange(CDataExchange* pDX) { DDX_Check(pDX, IDC_SHOW_PROMPT, m_bShowPrompt); }

void PelStartupPromptDlg::OnCancel() {
  // Reads the check box into m_bShowPrompt before the dialog ends, so the caller finds the user's
  // choice after No as well.
  UpdateData(TRUE);
  EndDialog(IDCANCEL);
}

void PelSheetRemoveApplyButton(CPropertySheet* sheet) {
  QWidget* apply = sheet->GetDlgItem(ID_APPLY_NOW);
  if (apply == nullptr) return;
  QSizePolicy policy = apply->sizePolicy();
  // Makes the layout keep the button's room once it is hidden.
  policy.setRetainSizeWhenHidden(true);
  apply->setSizePolicy(policy);
  apply->hide();
  apply->setEnabled(false);
}
