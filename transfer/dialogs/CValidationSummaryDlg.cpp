/*
 * Shows the errors of a definition and turns the user's answer into its enabled flag. Yes and No
 * are caught in OnCommand, which writes to the caller's definition directly; the dialog keeps only
 * a pointer, so the definition must outlive it.
 */
#include "CValidationSummaryDlg.h"
#include "TransferTexts.h"

#include "CCatalogObject.h"
#include "DataSourceList.h"

#include <mfc/KvHooks.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr UINT kHeading = 313;
constexpr UINT kSaveEnabled = 315;
constexpr UINT kSaveDisabled = 316;

// The texts keep their Windows line ends; a Qt window shows one per line.
QString Lines(const CString& text) { return KvToQString(text).replace("\r\n", "\n"); }

}  // namespace

CValidationSummaryDlg::CValidationSummaryDlg(const CString& errors, CCatalogObject* definition, QWidget* parent)
    : CDialog(IDD, parent), m_strErrors(errors), m_pDefinition(definition) {
  auto* errorsEdit = KvControl<QPlainTextEdit>(this, IDC_ERRORS);
  errorsEdit->setReadOnly(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DataLabel(this, IDC_HEADING));
  layout->addWidget(errorsEdit);
  auto* choices = DataLabel(this, IDC_CHOICES);
  choices->setWordWrap(true);
  layout->addWidget(choices);
  layout->addLayout(KvButtonRow(this, {IDYES, IDNO, IDCANCEL}));
}

BOOL CValidationSummaryDlg::OnInitDialog() {
  SetDlgItemText(IDC_HEADING, Lines(TransferString(kHeading)).trimmed());
  // Both texts share one label and are joined as they are, so a break between them has to be in
  // the texts.
  SetDlgItemText(IDC_CHOICES, Lines(TransferString(kSaveEnabled) + TransferString(kSaveDisabled)));
  GetDlgItem<QPlainTextEdit>(IDC_ERRORS)->setPlainText(Lines(m_strErrors));
  return CDialog::OnInitDialog();
}

BOOL CValidationSummaryDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Other commands, Cancel among them, go to the base class with the flag untouched.
  if (wParam != IDYES && wParam != IDNO) return CDialog::OnCommand(wParam, lParam);
  // Only the enabled bit is set or cleared; the other flags keep their values.
  if (wParam == IDYES) m_pDefinition->m_nFlags |= CCatalogObject::Enabled;
  else m_pDefinition->m_nFlags &= ~CCatalogObject::Enabled;
  // Yes and No both end with IDOK, so the caller learns which it was from the definition's flag.
  EndDialog(IDOK);
  return TRUE;
}
