/*
 * Edits the names, description and headings of one column through the dialog's own text members.
 * m_pColumn and m_pDefinition must be set before the dialog runs. The values go from the column to
 * the members and then to the controls, and on OK the same way back. A changed name or system name
 * needs the user's consent and marks the definition for recreation.
 */
#include "ColumnDetailsDlg.h"

#include "TargetText.h"

#include <KvQtString.h>
#include <mfc/KvHooks.h>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr UINT kRecreate = 61454, kSystemNameQuoted = 61490;
constexpr int kMaxSystemName = 10;
}  // namespace

bool SystemNameFits(const CString& name) {
  // An empty name fits. The length is that of SqlName's result, so a nine-character name returned
  // with two quotes counts as 11 and is refused.
  return name.IsEmpty() || KvToQString(SqlName(name)).length() <= kMaxSystemName;
}

ColumnDetailsDlg::ColumnDetailsDlg(QWidget* parent) : CDialog(IDD, parent) {
  auto* form = new QFormLayout;
  const struct {
    int label, edit, limit;
  } fields[] = {{IDC_NAME_LABEL, IDC_NAME, 30},
                {IDC_SYSTEM_LABEL, IDC_SYSTEM_NAME, kMaxSystemName},
                {IDC_DESCRIPTION_LABEL, IDC_DESCRIPTION, 50},
                {IDC_HEADING1_LABEL, IDC_HEADING1, 20},
                {IDC_HEADING2_LABEL, IDC_HEADING2, 20}};
  for (const auto& field : fields) {
    auto* edit = KvControl<QLineEdit>(this, field.edit);
    edit->setMaxLength(field.limit);
    form->addRow(KvControl<QLabel>(this, field.label), edit);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

void ColumnDetailsDlg::TakeFromColumn() {
  m_strName = m_pColumn->m_strName;
  m_strSystemName = m_pColumn->m_strSystemName;
  m_strDescription = m_pColumn->m_strDescription;
  m_strHeading1 = m_pColumn->m_strHeading1;
  m_strHeading2 = m_pColumn->m_strHeading2;
}

BOOL ColumnDetailsDlg::OnInitDialog() {
  // Must come before the base call, which fills the controls from the members.
  TakeFromColumn();
  return CDialog::OnInitDialog();
}

void ColumnDetailsDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_NAME, m_strName);
  DDX_Text(pDX, IDC_SYSTEM_NAME, m_strSystemName);
  DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
  DDX_Text(pDX, IDC_HEADING1, m_strHeading1);
  DDX_Text(pDX, IDC_HEADING2, m_strHeading2);
}

void ColumnDetailsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_strSystemName.TrimLeft();
  m_strSystemName.TrimRight();
  // Changes to the description or headings alone skip the question and leave the definition's
  // flags as they are.
  if (m_strName != m_pColumn->m_strName || m_strSystemName != m_pColumn->m_strSystemName) {
    if (AfxMessageBox(kRecreate, MB_YESNO) != IDYES) {
      // Declining restores all five fields, including an edited description or heading, and keeps
      // the dialog open.
      TakeFromColumn();
      UpdateData(FALSE);
      return;
    }
    // The limit holds for the name as the host takes it, quotes included.
    if (!SystemNameFits(m_strSystemName)) {
      // The column's present system name is kept and the save goes on with the other fields.
      m_strSystemName = m_pColumn->m_strSystemName;
      AfxMessageBox(kSystemNameQuoted, MB_OK);
    }
    m_pDefinition->m_bRecreateChosen = TRUE;
    m_pDefinition->m_bDropTarget = TRUE;
  }
  m_pColumn->m_strName = m_strName;
  m_pColumn->m_strSystemName = m_strSystemName;
  m_pColumn->m_strDescription = m_strDescription;
  m_pColumn->m_strHeading1 = m_strHeading1;
  m_pColumn->m_strHeading2 = m_strHeading2;
  EndDialog(IDOK);
}
