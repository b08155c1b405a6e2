/*
 * Offers the start-up tasks as radio buttons and keeps the choice whether to show them again in
 * the profile. Button order, group ids and the Task values are the same numbers, so the checked id
 * is the result the caller reads from m_nChoice. The profile entry is written only by an accepted
 * OK.
 */
#include "CAssistantDlg.h"
#include "TransferSettings.h"
#include "TransferTexts.h"

#include <KvlWinApp.h>
#include <mfc/KvHooks.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kUnableToProcess = 501;
constexpr char kShownDefault[] = "Yes";

}  // namespace

bool AssistantShownAtStart() {
  // Without a stored entry the default "Yes" applies, so the assistant shows until it is turned
  // off. A stored text other than yes counts as off.
  const CString value = KvlWinApp::App()->GetProfileString(TransferSettings::kOptions,
                                                           TransferSettings::kAlwaysUseWarehouseGuide, kShownDefault);
  return value.CompareNoCase("YES") == 0;
}

CAssistantDlg::CAssistantDlg(QWidget* parent)
    : CDialog(IDD, parent), m_tasks(new QButtonGroup(this)),
      m_alwaysShow(KvControl<QCheckBox>(this, IDC_ALWAYS_SHOW)) {
  auto* layout = new QVBoxLayout(this);
  for (int task = 0; task < TaskCount; ++task) {
    auto* button = KvControl<QRadioButton>(this, kButtonIds[task]);
    // The task number becomes the group id, so kButtonIds must stay in the order of Task.
    m_tasks->addButton(button, task);
    layout->addWidget(button);
  }
  layout->addSpacing(8);
  layout->addWidget(m_alwaysShow);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

BOOL CAssistantDlg::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  m_alwaysShow->setChecked(AssistantShownAtStart());
  m_tasks->button(NewDefinition)->setChecked(true);
  return result;
}

void CAssistantDlg::OnOK() {
  m_nChoice = m_tasks->checkedId();
  // With no button checked the id is -1; the dialog then stays open and nothing is stored.
  if (m_nChoice < 0 || m_nChoice >= TaskCount) {
    AfxMessageBox(TransferString(kUnableToProcess), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  KvlWinApp::App()->WriteProfileString(TransferSettings::kOptions, TransferSettings::kAlwaysUseWarehouseGuide,
                                       m_alwaysShow->isChecked() ? "Yes" : "No");
  EndDialog(IDOK);
}
