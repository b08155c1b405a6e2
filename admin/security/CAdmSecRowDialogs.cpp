/*
 * Builds the dialogs that enter a row rule, test it and hand it on. The rule editor is shared: the
 * rule dialog and the wizard's last page each hold one, and both pass its test before the rule is
 * accepted, the dialog only if the text was edited. The rule dialog writes the rule to the result
 * data itself, while the add sheet only keeps the rule and the chosen profiles for its caller. The
 * wizard pages reach each other's choices and the result data through the sheet, and refill their
 * lists of chosen profiles on each activation.
 */
#include "CAdmSecRowDialogs.h"

#include "AdmSecRowCheck.h"
#include "AdmSecRowRules.h"
#include "AdmSecRules.h"
#include "AdmSecTexts.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlConnection.h>
#include <PelListUtils.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <mfc/KvHooks.h>

namespace {

constexpr UINT kRulePassed = 9037, kRowKindName = 9011;

// Replaces the whole content; an index of -1 adds each item at the end, which keeps the order
// given.
void ShowItems(KvlListCtrl& list, const std::vector<KvlListItem*>& items) {
  list.Model()->Clear();
  for (KvlListItem* item : items) KvlListInsertItem(list, item, -1, TRUE);
}

}  // namespace

CAdmSecRowProfileListCtrl::CAdmSecRowProfileListCtrl(QWidget* parent, int id) : KvlListCtrl(parent) {
  setObjectName(QString::number(id));
  Create(parent);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, colours.color(QPalette::Button));
  colours.setColor(QPalette::Text, colours.color(QPalette::ButtonText));
  setPalette(colours);
  // Keeps Tab and mouse clicks from focusing the list. Focus set by code ignores this policy, and
  // focusInEvent passes that on.
  setFocusPolicy(Qt::NoFocus);
}

void CAdmSecRowProfileListCtrl::focusInEvent(QFocusEvent* event) {
  KvlListCtrl::focusInEvent(event);
  // The list only shows: the focus goes on to the next control.
  focusNextChild();
}

// Creates its controls as children of owner. The click handlers capture this object, so it must
// stay at its address while owner can still receive clicks; its users hold it as a member of the
// owner itself.
CAdmSecRowRuleEditor::CAdmSecRowRuleEditor(CAdmSecRowResultData* data, QWidget* owner)
    : m_pData(data), m_owner(owner) {
  auto* layout = new QVBoxLayout;
  m_edit = KvControl<QLineEdit>(owner, IDC_RULE);
  m_edit->setMaxLength(kAdmSecRowRuleLimit);
  auto* buttons = new QHBoxLayout;
  auto* columns = KvControl<QPushButton>(owner, IDC_COLUMNS);
  auto* operators = KvControl<QPushButton>(owner, IDC_OPERATORS);
  auto* test = KvControl<QPushButton>(owner, IDC_TEST);
  for (QPushButton* button : {columns, operators, test}) {
    // Push buttons in a dialog are auto-default in Qt, so without this Enter in the rule edit
    // could press one of them.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  layout->addWidget(m_edit);
  layout->addLayout(buttons);
  // The layout has no parent yet. The owner must add it to its own layout, which then takes it
  // over.
  m_layout = layout;
  // Without a connection the pickers get an empty source name.
  const CString source = data->GetConnection() != nullptr ? data->GetConnection()->GetConnectionName() : CString();
  m_columns = std::make_unique<CAdmSecRowColumnDlg>(source, m_edit, owner);
  m_columns->m_strLibrary = AdmSecTrimmed(data->GetLibrary());
  m_columns->m_strTable = AdmSecTrimmed(data->GetTable());
  m_operators = std::make_unique<CAdmSecRowOperatorDlg>(source, m_edit, owner);
  QObject::connect(columns, &QPushButton::clicked, owner, [this] { m_columns->ShowPicker(); });
  QObject::connect(operators, &QPushButton::clicked, owner, [this] { m_operators->ShowPicker(); });
  QObject::connect(test, &QPushButton::clicked, owner, [this] { Test(true); });
}

CString CAdmSecRowRuleEditor::Rule() const { return KvToCString(m_edit->text()); }

BOOL CAdmSecRowRuleEditor::Test(bool tellPassed) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const BOOL passed = AdmSecTestRowRule(m_pData, Rule(), m_owner);
  // Override cursors are stacked, so each one set needs one restore. It comes before the message
  // so that the box does not appear under the wait cursor.
  QApplication::restoreOverrideCursor();
  if (passed && tellPassed) AfxMessageBox(kRulePassed, MB_OK | MB_ICONINFORMATION);
  return passed;
}

CAdmSecRowRuleDlg::CAdmSecRowRuleDlg(CAdmSecRowResultData* data, const std::vector<CAdmSecRowListItem*>& rows,
                                     QWidget* parent)
    : PelDialog(IDD, parent), m_pData(data), m_rows(rows), m_editor(data, this) {
  auto* layout = new QVBoxLayout(this);
  m_profiles = new CAdmSecRowProfileListCtrl(this, IDC_PROFILES);
  layout->addLayout(m_editor.Layout());
  layout->addWidget(m_profiles, 1);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  QObject::connect(m_editor.Edit(), &QLineEdit::textChanged, this, [this](const QString& text) {
    // OK is available only while the text differs from the initial rule, so typing the old rule
    // back disables it again.
    if (QWidget* ok = GetDlgItem(IDOK)) ok->setEnabled(KvToCString(text) != m_strInitial);
  });
}

// The rows shown come from outside the dialog, so the list lets go of them before it is destroyed.
CAdmSecRowRuleDlg::~CAdmSecRowRuleDlg() { m_profiles->Model()->Clear(); }

BOOL CAdmSecRowRuleDlg::OnInitDialog() {
  const BOOL result = PelDialog::OnInitDialog();
  CObArray profiles;
  for (CAdmSecRowListItem* row : m_rows) profiles.Add(row);
  // Must be set before the text, since the textChanged handler compares against it.
  m_strInitial = m_pData->GetCommonRule(profiles);
  m_editor.Edit()->setText(KvToQString(m_strInitial));
  m_editor.Edit()->setModified(false);
  // Needed as well as the handler: when the common rule is empty, setting it changes nothing and
  // no textChanged arrives.
  GetDlgItem(IDOK)->setEnabled(false);
  PelListSetManagerColumns(*CAdmSecRowManager::GetObject(), *m_profiles, TRUE);
  ShowItems(*m_profiles, std::vector<KvlListItem*>(m_rows.begin(), m_rows.end()));
  return result;
}

void CAdmSecRowRuleDlg::OnOK() {
  // Only an edited text is tested. A failed test returns before the base class is called, so the
  // dialog stays open with the text in place.
  if (m_editor.Edit()->isModified() && !m_editor.Test(false)) return;
  m_strRule = m_editor.Rule();
  // Emptied before the rules are set, because setting them may remove items this list still shows.
  m_profiles->Model()->Clear();
  // Copies first: a removal may take an added row's item with it.
  CStringArray names;
  for (CAdmSecRowListItem* row : m_rows) names.Add(row->GetProfile());
  for (int i = 0; i < names.GetSize(); ++i) m_pData->SetProfileRule(names[i], nullptr, nullptr, m_strRule);
  PelDialog::OnOK();
}

CAdmSecAddRowSelectTypePage::CAdmSecAddRowSelectTypePage(CAdmSecAddRowAuthSheet* sheet)
    : CPropertyPage(IDD), m_pSheet(sheet) {
  auto* layout = new QVBoxLayout(this);
  m_fromProfile = KvControl<QRadioButton>(this, IDC_FROM_PROFILE);
  m_new = KvControl<QRadioButton>(this, IDC_NEW);
  m_chosen = new CAdmSecRowProfileListCtrl(this, IDC_CHOSEN);
  layout->addWidget(m_fromProfile);
  layout->addWidget(m_new);
  layout->addWidget(m_chosen, 1);
}

// The sheet destroys its pages in reverse order of declaration, so this list is emptied while the
// first page, whose profiles it shows, still exists.
CAdmSecAddRowSelectTypePage::~CAdmSecAddRowSelectTypePage() { m_chosen->Model()->Clear(); }

BOOL CAdmSecAddRowSelectTypePage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  // With no records there is no rule to take over, so that choice is disabled and a new rule is
  // preselected.
  const bool none = m_pSheet->Data()->GetRecordCount() < 1;
  m_nChoice = none ? 1 : 0;
  m_fromProfile->setEnabled(!none);
  (none ? m_new : m_fromProfile)->setChecked(true);
  return result;
}

BOOL CAdmSecAddRowSelectTypePage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  // Done on each activation, since the user can go back and choose other profiles.
  m_pSheet->ShowChosen(*m_chosen);
  return result;
}

LRESULT CAdmSecAddRowSelectTypePage::OnWizardNext() {
  m_nChoice = m_new->isChecked() ? 1 : 0;
  // A page ID makes the wizard jump there, and 0 goes to the next page in order. Choice 1 thus
  // skips the page that lists existing rules.
  return m_nChoice == 1 ? int(CAdmSecAddRowNewValuePage::IDD) : 0;
}

CAdmSecAddRowFromProfilePage::CAdmSecAddRowFromProfilePage(CAdmSecAddRowAuthSheet* sheet)
    : CPropertyPage(IDD), m_pSheet(sheet) {
  auto* layout = new QVBoxLayout(this);
  m_rows = new KvlListCtrl(this);
  m_rows->setObjectName(QString::number(IDC_ROWS));
  m_rows->Create(this);
  KvlListShowSelectionAlways(*m_rows, TRUE);
  m_chosen = new CAdmSecRowProfileListCtrl(this, IDC_CHOSEN);
  layout->addWidget(m_rows, 2);
  layout->addWidget(m_chosen, 1);
  QObject::connect(m_rows->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
}

CAdmSecAddRowFromProfilePage::~CAdmSecAddRowFromProfilePage() {
  m_rows->Model()->Clear();
  m_chosen->Model()->Clear();
}

BOOL CAdmSecAddRowFromProfilePage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  PelListSetManagerColumns(*CAdmSecRowManager::GetObject(), *m_rows, TRUE);
  const auto& items = m_pSheet->Data()->GetItems();
  ShowItems(*m_rows, std::vector<KvlListItem*>(items.begin(), items.end()));
  m_rows->SortItems(0);
  // A single row is selected at once, so Next is available without a click.
  if (m_rows->GetItemCount() == 1)
    m_rows->selectionModel()->setCurrentIndex(m_rows->Model()->index(0, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  return result;
}

BOOL CAdmSecAddRowFromProfilePage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  m_pSheet->ShowChosen(*m_chosen);
  UpdateButtons();
  return result;
}

void CAdmSecAddRowFromProfilePage::UpdateButtons() {
  // The selection can also change while another page is showing, for example when the list is
  // filled, and must not alter that page's buttons.
  if (m_pSheet->GetActivePage() != this) return;
  m_pSheet->SetWizardButtons(PSWIZB_BACK | (m_rows->selectionModel()->hasSelection() ? DWORD(PSWIZB_NEXT) : DWORD(0)));
}

CString CAdmSecAddRowFromProfilePage::ChosenRule() const {
  KvlListItemArray selected;
  if (m_rows->GetSelections(selected) == 0) return CString();
  // Only the first selected row counts. The cast relies on the list being filled from the row
  // result data alone.
  return static_cast<CAdmSecRowListItem*>(selected[0])->GetRule();
}

CAdmSecAddRowNewValuePage::CAdmSecAddRowNewValuePage(CAdmSecAddRowAuthSheet* sheet)
    : CPropertyPage(IDD), m_pSheet(sheet), m_editor(sheet->Data(), this) {
  auto* layout = new QVBoxLayout(this);
  m_chosen = new CAdmSecRowProfileListCtrl(this, IDC_CHOSEN);
  layout->addLayout(m_editor.Layout());
  layout->addWidget(m_chosen, 1);
}

CAdmSecAddRowNewValuePage::~CAdmSecAddRowNewValuePage() { m_chosen->Model()->Clear(); }

BOOL CAdmSecAddRowNewValuePage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
  m_pSheet->ShowChosen(*m_chosen);
  // The text is set again each time the page is shown, so a rule typed before going back is
  // replaced. Choice 0 brings the selected row's rule, choice 1 the common rule of the chosen
  // profiles.
  if (m_pSheet->m_typePage.m_nChoice == 0) {
    m_editor.Edit()->setText(KvToQString(m_pSheet->m_fromProfilePage.ChosenRule()));
  } else {
    CObArray profiles;
    profiles.Append(m_pSheet->m_profilesPage.m_profiles);
    m_editor.Edit()->setText(KvToQString(m_pSheet->Data()->GetCommonRule(profiles)));
  }
  return result;
}

LRESULT CAdmSecAddRowNewValuePage::OnWizardBack() {
  // Mirrors the jump made by Next: choice 1 returns straight to the type page, and 0 goes to the
  // page before, where the rule was picked.
  return m_pSheet->m_typePage.m_nChoice == 1 ? int(CAdmSecAddRowSelectTypePage::IDD) : 0;
}

BOOL CAdmSecAddRowNewValuePage::OnWizardFinish() {
  // Tested even if unedited, unlike in the rule dialog; a failure keeps the wizard open.
  if (!m_editor.Test(false)) return FALSE;
  m_pSheet->m_strRule = m_editor.Rule();
  return CPropertyPage::OnWizardFinish();
}

CAdmSecAddRowAuthSheet::CAdmSecAddRowAuthSheet(CAdmSecRowResultData* data, QWidget* parent)
    : CPropertySheet(kAdmSecAddSheetCaption, parent, 0),
      m_pData(data),
      m_typePage(this),
      m_fromProfilePage(this),
      m_newValuePage(this) {
  m_profilesPage.m_datasource = KvlDatasource(data->GetDatasourceName());
  // The order added is the order of the wizard, and the pages that return 0 from Next or Back
  // depend on it.
  AddPage(&m_profilesPage);
  AddPage(&m_typePage);
  AddPage(&m_fromProfilePage);
  AddPage(&m_newValuePage);
  m_psh.dwFlags |= PSH_WIZARD;
  SetTitle(KvResources::LoadString(kAdmSecAddSheetTitle).arg(KvResources::LoadString(kRowKindName)));
}

CAdmSecAddRowAuthSheet::~CAdmSecAddRowAuthSheet() = default;

// Appends to the array and does not clear it first.
void CAdmSecAddRowAuthSheet::GetChosenProfiles(CStringArray& profiles) const {
  for (int i = 0; i < m_profilesPage.m_profiles.GetSize(); ++i)
    profiles.Add(static_cast<KvlListItem*>(m_profilesPage.m_profiles[i])->GetString());
}

void CAdmSecAddRowAuthSheet::ShowChosen(KvlListCtrl& list) const {
  // Emptied first, since the pages call this on each activation and the profiles would otherwise
  // pile up.
  list.Model()->Clear();
  KvlListInsertItems(list, m_profilesPage.m_profiles, 0, TRUE);
}
