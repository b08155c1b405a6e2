// The security wizard's last pages: the authority of the chosen profiles on
// the chosen objects, and the row rule of the chosen profiles on one table.
#include "AdmSecRowCheck.h"
#include "AdmSecRules.h"
#include "AdmSecTexts.h"
#include "CAdmSecEditFrame.h"
#include "CAdmSecRowEditFrame.h"
#include "CAdmSecRowPickers.h"
#include "PelWizSecuritySheet.h"

#include <KvQtString.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>
#include <KvlProfileManager.h>
#include <KvlWinApp.h>
#include <PelListUtils.h>
#include <PelProfile.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kWizRulePassed = 9037;
constexpr UINT kAskDiscard = 15043;
constexpr const char* kLastViewResults = "LastViewResults";
// The header texts' captions: their ids in the page's template.
constexpr int kCaptionOffset = 1000;

// Both last pages share this one value, so the choice made on one is the start value on the other.
// With no stored value the box starts unchecked, as it does for text that atoi reads as 0.
bool ViewResultsKept() {
  return atoi(KvlWinApp::App()->GetProfileString(kPelPreviousValues, kLastViewResults, "0")) != 0;
}

void KeepViewResults(bool on) {
  KvlWinApp::App()->WriteProfileString(kPelPreviousValues, kLastViewResults, on ? "1" : "0");
}

// A list that only shows: no selection, in the button-face colour.
KvlListCtrl* ShowingList(QWidget* page, int id) {
  auto* list = KvControl<KvlListCtrl>(page, id);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  list->setPalette(palette);
  return list;
}

// Empties the list and fills it again, but sets up columns only when there are none. A list that
// changes to another manager therefore needs its columns replaced by the caller first, as
// PelWizSecPrivPage::OnSetActive does.
void ShowChosen(KvlListCtrl& list, KvlInfoManager& manager, const KvlListItemArray& items) {
  list.Model()->Clear();
  if (list.TotalColumns() == 0) PelListSetManagerColumns(manager, list, TRUE);
  KvlListInsertItems(list, items, 0, list.UseImages());
}

// 1 means set and 2 means mixed; every other value shows as unchecked.
Qt::CheckState StateOf(int summary) {
  return summary == 1 ? Qt::Checked : summary == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

}  // namespace

// The authority.

PelWizSecPrivPage::PelWizSecPrivPage() : CPropertyPage(IDD) {
  auto* layout = new QVBoxLayout(this);
  auto* header = new QFormLayout;
  for (int id : {IDC_SOURCE, IDC_LIBRARY, IDC_TABLE})
    header->addRow(KvControl<QLabel>(this, id + kCaptionOffset), KvControl<QLabel>(this, id));
  layout->addLayout(header);
  m_objects = ShowingList(this, IDC_OBJECTS);
  layout->addWidget(m_objects, 1);
  auto* levels = new QHBoxLayout;
  // Button ids run in step with the levels: level 1 has IDC_READ and level 3 has IDC_READ + 2.
  // LevelButton relies on the same order.
  for (int level = kAdmSecRead; level <= kAdmSecExclude; ++level) {
    auto* button = KvControl<QCheckBox>(this, IDC_READ + level - 1);
    // The third state is there to show a mixed summary from the editor. A click can't leave a box
    // in it, because SetLevel then sets each box to checked or unchecked.
    button->setTristate(true);
    // The clicked signal comes from the user alone, not from setCheckState, so filling the boxes
    // in OnSetActive doesn't send a level to the editor.
    QObject::connect(button, &QCheckBox::clicked, this, [this, level] { SetLevel(level); });
    levels->addWidget(button);
  }
  levels->addStretch();
  layout->addLayout(levels);
  m_profiles = ShowingList(this, IDC_PROFILES);
  layout->addWidget(m_profiles, 1);
  layout->addWidget(KvControl<QCheckBox>(this, IDC_VIEW));
}

PelWizSecuritySheet* PelWizSecPrivPage::Wizard() const { return static_cast<PelWizSecuritySheet*>(Sheet()); }

QCheckBox* PelWizSecPrivPage::LevelButton(int level) const { return GetDlgItem<QCheckBox>(IDC_READ + level - 1); }

void PelWizSecPrivPage::SetHeader(const CString& source, const CString& library, const CString& table,
                                  KvlInfoManager* manager) {
  GetDlgItem<QLabel>(IDC_SOURCE)->setText(KvToQString(source));
  GetDlgItem<QLabel>(IDC_LIBRARY)->setText(KvToQString(library));
  GetDlgItem<QLabel>(IDC_TABLE)->setText(KvToQString(table));
  // The flag stays set until the page is next activated, where the object list gets the columns of
  // the new manager. It is compared before the pointer is overwritten.
  if (manager != m_pManager) m_newColumns = true;
  m_pManager = manager;
}

// Labels of empty texts are hidden; columns (library and table given) have no Manage.
void PelWizSecPrivPage::LayoutHeader(bool restore) {
  for (int id : {IDC_SOURCE, IDC_LIBRARY, IDC_TABLE}) {
    // With a library but no table, the source and library rows show and the table row is hidden.
    // With restore set, all three rows come back, whatever their texts.
    const bool shown = restore || !GetDlgItem<QLabel>(id)->text().isEmpty();
    GetDlgItem(id)->setVisible(shown);
    GetDlgItem(id + kCaptionOffset)->setVisible(shown);
  }
  // For example, library "A" with an empty table means the objects are tables and Manage stays;
  // library "A" with table "B" means columns and Manage is hidden.
  const bool columns =
      !GetDlgItem<QLabel>(IDC_LIBRARY)->text().isEmpty() && !GetDlgItem<QLabel>(IDC_TABLE)->text().isEmpty();
  LevelButton(kAdmSecManage)->setVisible(restore || !columns);
}

void PelWizSecPrivPage::UpdateButtons() {
  CAdmSecEditFrame* editor = Wizard()->m_pEditor;
  // Finish is offered only while the editor holds unsaved changes; without an editor it stays
  // disabled.
  const bool pending = editor != nullptr && editor->IsModified();
  Wizard()->SetWizardButtons(PSWIZB_BACK | (pending ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
}

BOOL PelWizSecPrivPage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  PelWizSecuritySheet* wizard = Wizard();
  GetDlgItem<QCheckBox>(IDC_VIEW)->setChecked(ViewResultsKept());
  LayoutHeader(false);
  CAdmSecEditFrame* editor = wizard->m_pEditor;
  // Without an editor or chosen profiles the level boxes keep their states, and only the lists and
  // buttons below are brought up to date.
  if (editor != nullptr && wizard->m_profiles.GetSize() > 0) {
    wizard->BeginBusy();
    CStringArray names;
    wizard->ChosenProfileNames(names);
    // This has to be asked before AddProfiles runs; afterwards the first profile would always be
    // known.
    const bool firstKnown = editor->HasProfile(wizard->m_profiles[0]) != FALSE;
    // Every chosen profile takes the level: those the editor lacks join at Read.
    CStringArray missing;
    // names[i] belongs to m_profiles[i], because ChosenProfileNames adds one name for each profile
    // in the same order.
    for (int i = 0; i < wizard->m_profiles.GetSize(); ++i)
      if (!editor->HasProfile(wizard->m_profiles[i])) missing.Add(names[i]);
    if (missing.GetSize() > 0) editor->AddProfiles(missing, kAdmSecRead);
    // Selected only after the missing ones have joined, so that the selection can cover every
    // chosen profile.
    editor->ReselectProfiles(names);
    // The start values describe a profile that has just joined at Read: Read checked, the other
    // two unchecked. They are replaced only when the editor already knew the first profile.
    int read = 1, manage = 0, exclude = 0;
    // The boxes show the state of the first profile alone, even when several are chosen. If it
    // comes back as read 2, manage 0, exclude 0, Read shows as partly checked and the others as
    // unchecked.
    if (firstKnown) editor->GetResultData()->GetAuthorityState(names[0], read, manage, exclude);
    LevelButton(kAdmSecRead)->setCheckState(StateOf(read));
    LevelButton(kAdmSecManage)->setCheckState(StateOf(manage));
    LevelButton(kAdmSecExclude)->setCheckState(StateOf(exclude));
    wizard->EndBusy();
  }
  if (m_pManager != nullptr) {
    // The rows go before the columns change, so no row of the former manager is shown under the
    // new columns.
    m_objects->Model()->Clear();
    if (m_newColumns) PelListSetManagerColumns(*m_pManager, *m_objects, TRUE);
    m_newColumns = false;
    ShowChosen(*m_objects, *m_pManager, wizard->m_objects);
  }
  // Profiles always come from the same manager, so this list sets its columns once and needs no
  // flag.
  ShowChosen(*m_profiles, *KvlProfileManager::GetObjectA(), wizard->m_profiles);
  UpdateButtons();
  return result;
}

void PelWizSecPrivPage::SetLevel(int level) {
  // The boxes act like radio buttons: the clicked level ends up checked, even if the click had
  // just unchecked it, and the others are cleared.
  for (int other = kAdmSecRead; other <= kAdmSecExclude; ++other)
    LevelButton(other)->setCheckState(other == level ? Qt::Checked : Qt::Unchecked);
  PelWizSecuritySheet* wizard = Wizard();
  if (CAdmSecEditFrame* editor = wizard->m_pEditor) {
    CStringArray names;
    wizard->ChosenProfileNames(names);
    // The command below carries no names, so the chosen profiles are selected in the editor right
    // before it is sent.
    editor->ReselectProfiles(names);
    // Command ids follow the levels just as the button ids do, so level 2 sends ID_READ + 1.
    editor->OnCommand(CAdmSecEditFrame::ID_READ + level - 1);
  }
  UpdateButtons();
}

LRESULT PelWizSecPrivPage::OnWizardBack() {
  CAdmSecEditFrame* editor = Wizard()->m_pEditor;
  if (editor != nullptr && editor->IsModified()) {
    // Returning -1 keeps the wizard on this page, with the changes and the header untouched.
    if (AfxMessageBox(AdmSecText(kAskDiscard), MB_YESNO | MB_ICONQUESTION) != IDYES) return -1;
    // Only the changes go; the editor stays open, since the profile page leads back here with the
    // same objects.
    editor->UndoAll();
  }
  // All rows and the Manage box are shown again, so that the next activation starts from the full
  // layout whatever kind of object comes then.
  LayoutHeader(true);
  // This page had put Finish in the place of Next, so Next has to be brought back for the page
  // before.
  Wizard()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return PelWizSelectProfilePage::IDD;
}

BOOL PelWizSecPrivPage::OnWizardFinish() {
  PelWizSecuritySheet* wizard = Wizard();
  const bool view = GetDlgItem<QCheckBox>(IDC_VIEW)->isChecked();
  // Stored before the save, so the choice is remembered even when saving fails and the page stays.
  KeepViewResults(view);
  CAdmSecEditFrame* editor = wizard->m_pEditor;
  if (editor == nullptr) return FALSE;
  wizard->BeginBusy();
  const BOOL saved = editor->Save();
  wizard->EndBusy();
  // A failed save keeps the sheet open with the editor still attached, so the user can try again
  // or cancel.
  if (!saved) return FALSE;
  // The editor is closed only if the user doesn't want to view the results; if it refuses to
  // close, the wizard stays as well.
  if (!view && !editor->SaveAndClose()) return FALSE;
  // A kept editor goes on as an ordinary editor of the console.
  wizard->m_pEditor = nullptr;
  m_objects->Model()->Clear();
  m_profiles->Model()->Clear();
  return CPropertyPage::OnWizardFinish();
}

BOOL PelWizSecPrivPage::OnQueryCancel() {
  // CanClose asks about unsaved changes and closes the editors; a refusal there keeps the sheet
  // open and the lists filled.
  if (!Wizard()->CanClose()) return FALSE;
  m_objects->Model()->Clear();
  m_profiles->Model()->Clear();
  return TRUE;
}

// The row rule.

PelWizSecRowPrivPage::PelWizSecRowPrivPage() : CPropertyPage(IDD) {
  auto* layout = new QVBoxLayout(this);
  auto* header = new QFormLayout;
  for (int id : {IDC_SOURCE, IDC_LIBRARY, IDC_TABLE})
    header->addRow(KvControl<QLabel>(this, id + kCaptionOffset), KvControl<QLabel>(this, id));
  layout->addLayout(header);
  m_rule = KvControl<QLineEdit>(this, IDC_RULE);
  // The field itself enforces the limit, so a longer rule can't be typed or pasted.
  m_rule->setMaxLength(kAdmSecRowRuleLimit);
  layout->addWidget(KvControl<QLabel>(this, IDC_RULE_LABEL));
  layout->addWidget(m_rule);
  auto* buttons = new QHBoxLayout;
  for (int id : {IDC_COLUMNS, IDC_OPERATORS, IDC_TEST}) {
    auto* button = KvControl<QPushButton>(this, id);
    // In a dialog, Enter in the rule field would otherwise press one of these buttons.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  layout->addLayout(buttons);
  m_profiles = ShowingList(this, IDC_PROFILES);
  layout->addWidget(m_profiles, 1);
  layout->addWidget(KvControl<QCheckBox>(this, IDC_VIEW));
  // textChanged also fires for text set by code, not just for typing, which is why OnSetActive has
  // to raise m_loading while it fills the field.
  QObject::connect(m_rule, &QLineEdit::textChanged, this, [this] { OnRuleChanged(); });
  QObject::connect(GetDlgItem<QPushButton>(IDC_TEST), &QPushButton::clicked, this, [this] {
    // TestRule gives no word of success itself, so that Finish can use it without an extra
    // message; the button reports it here.
    if (TestRule()) AfxMessageBox(kWizRulePassed, MB_OK | MB_ICONINFORMATION);
  });
  QObject::connect(GetDlgItem<QPushButton>(IDC_COLUMNS), &QPushButton::clicked, this, [this] {
    // The pickers are created when the page is activated and are null before that.
    if (m_columns != nullptr) m_columns->ShowPicker();
  });
  QObject::connect(GetDlgItem<QPushButton>(IDC_OPERATORS), &QPushButton::clicked, this, [this] {
    if (m_operators != nullptr) m_operators->ShowPicker();
  });
}

PelWizSecRowPrivPage::~PelWizSecRowPrivPage() { m_profiles->Model()->Clear(); }

PelWizSecuritySheet* PelWizSecRowPrivPage::Wizard() const { return static_cast<PelWizSecuritySheet*>(Sheet()); }

void PelWizSecRowPrivPage::UpdateButtons() {
  CAdmSecRowEditFrame* editor = Wizard()->m_pRowEditor;
  const bool pending = editor != nullptr && editor->IsModified();
  Wizard()->SetWizardButtons(PSWIZB_BACK | (pending ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
}

BOOL PelWizSecRowPrivPage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  PelWizSecuritySheet* wizard = Wizard();
  GetDlgItem<QCheckBox>(IDC_VIEW)->setChecked(ViewResultsKept());
  wizard->GetDatasource(m_datasource);
  const CString source = m_datasource.GetConnectionName();
  // Only the part before the first semicolon is shown, so "ABC;X" appears as "ABC". The pickers
  // below get the whole name.
  GetDlgItem<QLabel>(IDC_SOURCE)->setText(KvToQString(source.SpanExcluding(";")));
  GetDlgItem<QLabel>(IDC_LIBRARY)->setText(KvToQString(wizard->m_strRowLibrary));
  GetDlgItem<QLabel>(IDC_TABLE)->setText(KvToQString(wizard->m_strRowTable));
  ShowChosen(*m_profiles, *KvlProfileManager::GetObjectA(), wizard->m_profiles);
  // The pickers follow the source and table the wizard reached this time.
  m_columns = std::make_unique<CAdmSecRowColumnDlg>(source, m_rule, this);
  m_columns->m_strLibrary = wizard->m_strRowLibrary;
  m_columns->m_strTable = wizard->m_strRowTable;
  m_operators = std::make_unique<CAdmSecRowOperatorDlg>(source, m_rule, this);
  // The key is kept because OnRuleChanged needs it with each change of the text.
  m_strTableKey = CAdmSecRowEditFrame::TableKey(wizard->m_pRowTable);
  // Without this flag, setText below would run OnRuleChanged, which would write the first
  // profile's rule to all chosen profiles.
  m_loading = true;
  if (CAdmSecRowEditFrame* editor = wizard->m_pRowEditor) {
    // Tables are matched by key and not by pointer, so the editor may hold list items of its own
    // for the same table.
    for (KvlListItem* table : editor->GetTables())
      if (CAdmSecRowEditFrame::TableKey(table) == m_strTableKey) editor->SelectTable(table, false);
    CStringArray names;
    wizard->ChosenProfileNames(names);
    CString rule;
    // As with the authority, the first chosen profile stands for all of them; the others keep
    // their own rules until the text is changed.
    if (names.GetSize() > 0 && editor->GetProfileRule(names[0], rule)) m_rule->setText(KvToQString(rule));
  }
  m_loading = false;
  UpdateButtons();
  return result;
}

// The rule as typed becomes the rule of every chosen profile.
void PelWizSecRowPrivPage::OnRuleChanged() {
  if (m_loading) return;
  PelWizSecuritySheet* wizard = Wizard();
  if (CAdmSecRowEditFrame* editor = wizard->m_pRowEditor) {
    const CString rule = KvToCString(m_rule->text());
    CStringArray names;
    wizard->ChosenProfileNames(names);
    // The rule goes to the editor unchecked, since a rule is often incomplete while it is being
    // typed. The check comes with the Test button and again on Finish.
    for (int i = 0; i < names.GetSize(); ++i) editor->SetProfileRule(m_strTableKey, names[i], rule);
  }
  UpdateButtons();
}

BOOL PelWizSecRowPrivPage::TestRule() {
  CAdmSecRowEditFrame* editor = Wizard()->m_pRowEditor;
  if (editor == nullptr || editor->GetResultData() == nullptr) return FALSE;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The text is taken from the field, which is what OnRuleChanged last passed on for the chosen
  // profiles.
  const BOOL passed = AdmSecTestRowRule(editor->GetResultData(), KvToCString(m_rule->text()), this);
  QApplication::restoreOverrideCursor();
  return passed;
}

LRESULT PelWizSecRowPrivPage::OnWizardBack() {
  CAdmSecRowEditFrame* editor = Wizard()->m_pRowEditor;
  if (editor != nullptr && editor->IsModified()) {
    if (AfxMessageBox(AdmSecText(kAskDiscard), MB_YESNO | MB_ICONQUESTION) != IDYES) return -1;
    // As on the authority page, the editor stays open and only its changes are undone.
    editor->UndoAllChanges();
  }
  return PelWizSelectProfilePage::IDD;
}

BOOL PelWizSecRowPrivPage::OnWizardFinish() {
  PelWizSecuritySheet* wizard = Wizard();
  const bool view = GetDlgItem<QCheckBox>(IDC_VIEW)->isChecked();
  KeepViewResults(view);
  CAdmSecRowEditFrame* editor = wizard->m_pRowEditor;
  // The rule is tested before anything is saved; a rule that fails keeps the page open and the
  // changes pending.
  if (editor == nullptr || !TestRule()) return FALSE;
  wizard->BeginBusy();
  const BOOL saved = editor->SaveChanges();
  wizard->EndBusy();
  if (!saved) return FALSE;
  // Reached only after a successful save, so closing here leaves no rule behind unsaved.
  if (!view && !editor->CloseWithPrompt()) return FALSE;
  // A kept editor goes on as an ordinary editor of the console.
  wizard->m_pRowEditor = nullptr;
  m_profiles->Model()->Clear();
  return CPropertyPage::OnWizardFinish();
}

BOOL PelWizSecRowPrivPage::OnQueryCancel() {
  if (!Wizard()->CanClose()) return FALSE;
  m_profiles->Model()->Clear();
  return TRUE;
}
