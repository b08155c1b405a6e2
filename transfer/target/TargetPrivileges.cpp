/*
 * Shows the table privileges PUBLIC holds on the target table as check boxes and writes the user's
 * choice back as a bit mask. Bind turns the definition's mask into m_checks, the data exchange
 * carries m_checks to and from the boxes, and OnApply folds them back into the mask. Bind must
 * come first, because OnApply works through the definition pointer it stores.
 */
#include "TargetPrivileges.h"

#include "TargetRules.h"

#include <CPropertySheet.h>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using TargetRules::kPrivileges;

TargetPrivileges::TargetPrivileges() : CPropertyPage(IDD) {
  auto* group = KvControl<QGroupBox>(this, IDC_GROUP);
  auto* checks = new QVBoxLayout(group);
  for (const TargetRules::Privilege& privilege : kPrivileges) {
    auto* box = KvControl<QCheckBox>(group, privilege.control);
    checks->addWidget(box);
    connect(box, &QCheckBox::clicked, this, [this] { SetModified(); });
  }
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(KvControl<QPushButton>(this, IDC_GRANT_ALL));
  buttons->addWidget(KvControl<QPushButton>(this, IDC_EXCLUDE_ALL));
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
  layout->addStretch();
}

void TargetPrivileges::Bind(CTransferDefinition* definition) {
  m_pDefinition = definition;
  // Each box takes one bit of the mask: 0x05 checks boxes 0 and 2 and clears the rest.
  for (int i = 0; i < 7; ++i) m_checks[i] = (definition->m_nPublicPrivs & kPrivileges[i].bit) != 0;
}

void TargetPrivileges::DoDataExchange(CDataExchange* pDX) {
  for (int i = 0; i < 7; ++i) DDX_Check(pDX, kPrivileges[i].control, m_checks[i]);
}

void TargetPrivileges::SetAll(int value) {
  for (int& check : m_checks) check = value;
  SetModified();
  // Only the array has changed so far; this exchange carries it out to the boxes.
  UpdateData(FALSE);
}

BOOL TargetPrivileges::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (wParam == IDC_GRANT_ALL || wParam == IDC_EXCLUDE_ALL) {
    SetAll(wParam == IDC_GRANT_ALL ? TRUE : FALSE);
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL TargetPrivileges::OnSetActive() {
  if (Sheet() && Sheet()->IsWizard()) Sheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
  return CPropertyPage::OnSetActive();
}

// A privilege granted or taken away marks the privileges to be written, so
// that the save revokes an unchecked one on the host as well.
BOOL TargetPrivileges::OnApply() {
  CTransferDefinition& d = *m_pDefinition;
  const bool tracking = !(d.m_nDefFlags & CTransferDefinition::Loading);
  // This comparison must run before the next loop overwrites the mask, and it sets its flag even
  // while the definition is loading.
  for (int i = 0; i < 7; ++i)
    if ((m_checks[i] != 0) != ((d.m_nPublicPrivs & kPrivileges[i].bit) != 0))
      d.m_nDefFlags |= CTransferDefinition::PrivilegesChanged;
  for (int i = 0; i < 7; ++i) {
    const short bit = static_cast<short>(kPrivileges[i].bit);
    // One bit changes per pass and the others stay: mask 0x03 with box 0 cleared becomes 0x02.
    const short next = m_checks[i] ? (d.m_nPublicPrivs | bit) : (d.m_nPublicPrivs & ~bit);
    if (tracking && next != d.m_nPublicPrivs) d.m_nDefFlags |= CTransferDefinition::ControlChanged;
    d.m_nPublicPrivs = next;
  }
  return CPropertyPage::OnApply();
}

BOOL TargetPrivileges::OnWizardFinish() {
  OnApply();
  return TRUE;
}
