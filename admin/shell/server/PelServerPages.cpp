/*
 * Builds the pages of the server options and moves values between their radio buttons and plain
 * int members. The information page is filled once from a structure its owner passes in. The
 * others share a base class that pairs two buttons with one int in the derived page; a click
 * stores the buttons and then calls the owner back. Owners set the members before a page is shown
 * and read them afterwards.
 */
#include "PelServerPages.h"

#include "PelServerDefaults.h"

#include <KvQtString.h>

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The order must match the texts in Show, which are paired with these ids by position. A caption's
// id is its value's plus kLabelOffset: 3513 has its caption at 4513.
constexpr int kInfoIds[] = {3513, 3548, 3544, 3546, 3545, 3547, 3549, 3550};
constexpr int kLabelOffset = 1000;

}  // namespace

PelWizServerGeneralPage::PelWizServerGeneralPage() : CPropertyPage(IDD) {
  auto* form = new QFormLayout(this);
  for (int id : kInfoIds) {
    auto* text = KvControl<QLabel>(this, id);
    // Keeps Qt from reading text that came from the server as markup.
    text->setTextFormat(Qt::PlainText);
    form->addRow(KvControl<QLabel>(this, id + kLabelOffset), text);
  }
}

void PelWizServerGeneralPage::Show(const PelServerInfo& info) {
  const CString* texts[] = {&info.datasourceName, &info.dbmsVersion, &info.hostLibrary, &info.serialNumber,
                            &info.database,       &info.hostVersion, &info.languageId,  &info.user};
  for (size_t i = 0; i < std::size(kInfoIds); ++i) GetDlgItem<QLabel>(kInfoIds[i])->setText(KvToQString(*texts[i]));
}

// The sheet read everything: showing the page reads nothing.
BOOL PelWizServerGeneralPage::OnSetActive() {
  m_bReload = 1;
  return CPropertyPage::OnSetActive();
}

// Group i belongs to value i, so both lists need the same length. The pointers lead into the
// derived page, whose members are not yet initialised at this point; they may be stored here but
// not read or written through.
PelServerRadioPage::PelServerRadioPage(UINT templateId, std::vector<std::pair<int, int>> groups,
                                       std::vector<int*> values)
    : CPropertyPage(templateId), m_groups(std::move(groups)), m_values(std::move(values)) {
  auto* layout = new QVBoxLayout(this);
  for (const auto& [first, second] : m_groups) {
    auto* box = KvControl<QGroupBox>(this, first + kLabelOffset);
    auto* buttons = new QVBoxLayout(box);
    // One button group per box makes the two buttons exclude each other without touching the
    // page's other pairs.
    auto* group = new QButtonGroup(box);
    for (int id : {first, second}) {
      auto* button = KvControl<QRadioButton>(this, id);
      button->setParent(box);
      buttons->addWidget(button);
      group->addButton(button);
      // Qt sends clicked for a user's action and not for setChecked, so loading the values in
      // DoDataExchange does not report a change.
      QObject::connect(button, &QRadioButton::clicked, this, [this] {
        UpdateData(TRUE);
        if (m_changed) m_changed();
      });
    }
    layout->addWidget(box);
  }
  layout->addStretch();
}

void PelServerRadioPage::DoDataExchange(CDataExchange* pDX) {
  for (size_t i = 0; i < m_groups.size(); ++i) {
    auto* first = GetDlgItem<QRadioButton>(m_groups[i].first);
    auto* second = GetDlgItem<QRadioButton>(m_groups[i].second);
    if (pDX->m_bSaveAndValidate) {
      // With neither button checked the value is kept. The library access page starts at -1, which
      // checks neither button, and it stays -1 until the user picks one.
      if (first->isChecked() || second->isChecked()) *m_values[i] = second->isChecked() ? 1 : 0;
    } else {
      first->setChecked(*m_values[i] == 0);
      second->setChecked(*m_values[i] == 1);
    }
  }
}

BOOL PelServerRadioPage::OnQueryCancel() { return m_queryCancel ? m_queryCancel() : TRUE; }

PelWizServerDefaultSecurityPage::PelWizServerDefaultSecurityPage()
    : PelServerRadioPage(IDD, {{3526, 3563}, {3527, 3565}}, {&m_nLibraryAuthority, &m_nFileAuthority}) {}

PelWizServerAllObjPage::PelWizServerAllObjPage() : PelServerRadioPage(IDD, {{3556, 3506}}, {&m_nEnforce}) {}

BOOL PelWizServerAllObjPage::OnInitDialog() {
  const BOOL result = PelServerRadioPage::OnInitDialog();
  GetDlgItem(3556)->setEnabled(m_dHostVersion >= 6.0);
  return result;
}

BOOL PelWizServerAllObjPage::OnSetActive() {
  const BOOL result = PelServerRadioPage::OnSetActive();
  GetDlgItem(3556)->setEnabled(m_dHostVersion >= 6.0);
  return result;
}

PelWizServerLibAccPage::PelWizServerLibAccPage() : PelServerRadioPage(IDD, {{3528, 3506}}, {&m_nLibraryAccess}) {}

PelWizServerClearBatchPage::PelWizServerClearBatchPage()
    : PelServerRadioPage(IDD, {{3529, 3506}, {3602, 3575}}, {&m_nClearByOwner, &m_nClearForGroup}) {}

PelServerOptionsJDEPage::PelServerOptionsJDEPage() : PelServerRadioPage(IDD, {{3543, 3563}}, {&m_nCacheUsage}) {
  auto* invalidate = KvControl<QPushButton>(this, IDC_INVALIDATE);
  // The base constructor left the group box at position 0 and the stretch at 1, so the button
  // lands directly under the box. The cast relies on that constructor having made a QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, invalidate, 0, Qt::AlignLeft);
  QObject::connect(invalidate, &QPushButton::clicked, this, [this] {
    if (m_invalidate) m_invalidate();
  });
}
