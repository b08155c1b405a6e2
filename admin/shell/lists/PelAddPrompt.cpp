/*
 * PelShowAddPrompt runs the dialog modally, and the check box travels through DoDataExchange into
 * m_bAlwaysShow, from where it is stored after the dialog has ended. The three-state check box is
 * independent of the prompt and only changes what a click does.
 */
#include "PelAddPrompt.h"

#include "PelProfile.h"

#include <QLabel>
#include <QVBoxLayout>

PelAddPromptDlg::PelAddPromptDlg(QWidget* parent) : PelDialog(IDD, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* text = KvControl<QLabel>(this, IDC_PROMPT_TEXT);
  text->setWordWrap(true);
  layout->addWidget(text);
  layout->addWidget(KvControl<QCheckBox>(this, IDC_ALWAYS_SHOW));
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

void PelAddPromptDlg::DoDataExchange(CDataExchange* pDX) { DDX_Check(pDX, IDC_ALWAYS_SHOW, m_bAlwaysShow); }

void PelAddPromptDlg::OnCancel() {
  // The box must be read before the dialog ends, because PelShowAddPrompt stores m_bAlwaysShow
  // after a Cancel as well.
  UpdateData(TRUE);
  EndDialog(IDCANCEL);
}

int PelShowAddPrompt(QWidget* parent) {
  PelAddPromptDlg prompt(parent);
  const int result = static_cast<int>(prompt.DoModal());
  PelSetAlwaysShowAddPrompt(prompt.m_bAlwaysShow != 0);
  return result;
}

PelTriStateButton::PelTriStateButton(QWidget* parent) : QCheckBox(parent) { setTristate(true); }

// The automatic order is unchecked, checked, indeterminate; indeterminate
// then becomes unchecked, so a click never leads to it.
void PelTriStateButton::nextCheckState() {
  setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}
