/*
 * Supplies the base of the profile editor's pages and a general page that is built from a table of
 * fields. Each AdmPrfField ties a control to a value of the sheet's profile, and the functions at
 * the end return the tables, one for each page. Build creates the controls, Take stores a user's
 * change in the profile at once, and ShowValues copies the profile back into the controls. While
 * ShowValues runs, m_loading keeps Take from treating the filling as edits. Saving therefore only
 * has to check the values, which DoDataExchange does.
 */
#include "CAdmPrfPages.h"

#include "AdmPrfTexts.h"
#include "CAdmPrfEditSheet.h"
#include "CAdmPrfSelectProfileDlg.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlListItem.h>
#include <KvlProfileList.h>
#include <PelListUtils.h>
#include <PelSelectDialogs.h>

#include <mfc/KvHooks.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {


// Both ends are included: Range(7502, 7506) gives the five ids 7502 to 7506. A first id above the
// last gives an empty list.
std::vector<unsigned> Range(unsigned first, unsigned last) {
  std::vector<unsigned> ids;
  for (unsigned id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

// A text holds the value up to the first tab, and only that part is returned: "A\tB" gives "A".
// Without a tab the whole text is the value.
CString EntryValue(unsigned id) {
  CString text = KvToCString(KvResources::LoadString(id));
  const int tab = text.Find('\t');
  return tab >= 0 ? text.Left(tab) : text;
}

}  // namespace

CAdmPrfBasePage::CAdmPrfBasePage(UINT templateId, CAdmPrfEditSheet& sheet)
    : CPropertyPage(templateId), m_sheet(sheet) {
  auto* layout = new QVBoxLayout(this);
  auto* nameRow = new QHBoxLayout;
  auto* name = KvControl<QLineEdit>(this, IDC_NAME);
  name->setMaxLength(10);
  nameRow->addWidget(KvControl<QLabel>(this, IDC_NAME + kAdmPrfLabelOffset));
  nameRow->addWidget(name);
  nameRow->addWidget(KvControl<QPushButton>(this, IDC_CHOOSE));
  nameRow->addWidget(KvControl<QLabel>(this, IDC_NEW_NAME_NOTE));
  nameRow->addStretch();
  layout->addLayout(nameRow);
  // The form is empty here; derived pages add their rows to it in their own constructors.
  m_form = new QFormLayout;
  layout->addLayout(m_form);
  layout->addStretch();
  // textEdited fires for typing but not for setText, so filling the field in DoDataExchange does
  // not come back as a rename.
  QObject::connect(name, &QLineEdit::textEdited, this, [this](const QString& text) { OnNameChanged(text); });
}

BOOL CAdmPrfBasePage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  const AdmPrfModes& modes = m_sheet.Profile().modes;
  auto* name = GetDlgItem<QLineEdit>(IDC_NAME);
  // The name of an existing profile is fixed. A new one can be typed, with the note shown beside
  // it; choosing another profile is offered for an existing one that is not being promoted.
  name->setReadOnly(modes.existing);
  GetDlgItem(IDC_NEW_NAME_NOTE)->setVisible(!modes.existing);
  GetDlgItem(IDC_CHOOSE)->setVisible(modes.existing && !modes.promote);
  return result;
}

BOOL CAdmPrfBasePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (static_cast<int>(wParam) == IDC_CHOOSE) {
    OnChooseProfile();
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// Switches the editor to another profile. In group mode the groups are offered without *PUBLIC,
// which is not a profile to edit, otherwise the users. Unsaved changes are dealt with after a
// profile has been chosen, so leaving the selection dialog changes nothing.
void CAdmPrfBasePage::OnChooseProfile() {
  m_sheet.BeginBusy();
  CAdmPrfSelectProfileDlg select(this);
  if (m_sheet.Profile().modes.group) {
    select.OfferGroups(m_sheet.Datasource());
    PelRemoveItemByName(select.m_offered, "*PUBLIC");
  } else {
    select.OfferUsers(m_sheet.Datasource());
  }
  m_sheet.EndBusy();
  if (select.DoModal() != IDOK || select.m_chosen.GetSize() == 0) return;
  if (m_sheet.IsModified()) {
    // Without that right there is no offer to save: the user is told that the changes are dropped,
    // and the membership moves go with them.
    if (!m_sheet.IsSecAdmin()) {
      AfxMessageBox(kAdmPrfChangesDropped, MB_OK | MB_ICONINFORMATION);
      m_sheet.DropMembership();
    } else {
      const int answer = AfxMessageBox(kAdmPrfSwitchQuestion, MB_YESNOCANCEL | MB_ICONQUESTION);
      // Cancel, or a save that fails, keeps the current profile and its changes in the editor.
      if (answer == IDCANCEL || (answer == IDYES && !m_sheet.Save())) return;
      if (answer == IDNO) m_sheet.DropMembership();
    }
  }
  m_sheet.LoadProfile(nullptr, dynamic_cast<KvlProfileListItem*>(select.m_chosen[0]), nullptr);
  // The new profile's values are in the sheet; this shows them on the page that is in front.
  UpdateData(FALSE);
}

void CAdmPrfBasePage::DoDataExchange(CDataExchange* pDX) {
  QLineEdit* name = GetDlgItem<QLineEdit>(IDC_NAME);
  if (pDX->m_bSaveAndValidate)
    m_strName = KvToCString(name->text());
  else
    name->setText(KvToQString(m_strName));
}

void CAdmPrfBasePage::OnNameChanged(const QString& text) {
  // Leading and trailing blanks never reach the sheet's name.
  m_sheet.SetProfileName(KvToCString(text.trimmed()));
}

BOOL CAdmPrfBasePage::OnQueryCancel() { return m_sheet.QueryClose(); }

CAdmPrfValuesPage::CAdmPrfValuesPage(UINT templateId, int page, CAdmPrfEditSheet& sheet,
                                     std::vector<AdmPrfField> fields)
    : CAdmPrfBasePage(templateId, sheet), m_page(page), m_fields(std::move(fields)) {
  // Runs over m_fields, since the parameter has been moved from by now.
  for (const AdmPrfField& field : m_fields) Build(field);
  if (m_page == kPrfGeneralPage) {
    auto* pick = KvControl<QPushButton>(this, IDC_PICK_GROUP);
    Form()->addRow(QString(), pick);
    QObject::connect(pick, &QPushButton::clicked, this, [this] { PickGroup(); });
  }
}

void CAdmPrfValuesPage::PickGroup() {
  CAdmPrfSelectProfileDlg select(this);
  select.OfferGroups(m_sheet.Datasource());
  if (select.DoModal() != IDOK) return;
  // 7504 is the group field in AdmPrfGeneralFields. Setting its text fires textChanged, so Take
  // stores the chosen group.
  GetDlgItem<QLineEdit>(7504)->setText(KvToQString(select.m_strChosenName));
}

// The kind picks the control: a line edit for kEdit and kPassword, a list of check boxes for
// kFlags, and a combo box for the others, which accepts typed text for kCombo alone. The label's
// id is the field's id plus kAdmPrfLabelOffset, which OnInitDialog relies on to hide both
// together.
void CAdmPrfValuesPage::Build(const AdmPrfField& field) {
  QWidget* control = nullptr;
  if (field.kind == AdmPrfField::kEdit || field.kind == AdmPrfField::kPassword) {
    auto* edit = KvControl<QLineEdit>(this, field.id);
    if (field.kind == AdmPrfField::kPassword) edit->setEchoMode(QLineEdit::Password);
    if (field.limit > 0) edit->setMaxLength(field.limit);
    // The lambda keeps its own copy of the field, so it does not depend on the reference passed to
    // Build.
    QObject::connect(edit, &QLineEdit::textChanged, this, [this, field] { Take(field); });
    control = edit;
  } else if (field.kind == AdmPrfField::kFlags) {
    auto* list = KvControl<QListWidget>(this, field.id);
    for (unsigned id : field.entries) {
      auto* item = new QListWidgetItem(KvResources::LoadString(id), list);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
    // Makes room for all entries without scrolling: eight entries of 18 pixels give at most 8 * 18
    // + 6 = 150.
    list->setMaximumHeight(list->sizeHintForRow(0) * static_cast<int>(field.entries.size()) + 6);
    // Connected after the entries are complete, because setting an item's flags or check state
    // also fires itemChanged.
    QObject::connect(list, &QListWidget::itemChanged, this, [this, field] { Take(field); });
    control = list;
  } else {
    auto* combo = KvControl<QComboBox>(this, field.id);
    combo->setEditable(field.kind == AdmPrfField::kCombo);
    for (unsigned id : field.entries) combo->addItem(KvToQString(EntryValue(id)));
    // A combo box has a line edit only when it is editable, so the kind is tested before
    // lineEdit() is used.
    if (field.kind == AdmPrfField::kCombo && field.limit > 0) combo->lineEdit()->setMaxLength(field.limit);
    // Connected after the entries are in: the first entry added becomes current, which would
    // otherwise be taken for a user's choice.
    QObject::connect(combo, &QComboBox::currentTextChanged, this, [this, field] { Take(field); });
    control = combo;
  }
  auto* label = KvControl<QLabel>(this, field.id + kAdmPrfLabelOffset);
  label->setBuddy(control);
  Form()->addRow(label, WithPickButton(field, control));
}

// A field without a pick button goes into the form as it is. Otherwise control and button share a
// row widget, and the control takes all the spare width.
QWidget* CAdmPrfValuesPage::WithPickButton(const AdmPrfField& field, QWidget* control) {
  if (field.pick == 0) return control;
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(control, 1);
  auto* button = KvControl<QPushButton>(row, field.pick);
  // The button's text is short: its tip and accessible name say what it picks.
  const QString what = field.pickTitle != 0 ? KvResources::LoadString(field.pickTitle)
                                            : KvResources::LoadString(kAdmPrfJobDescriptionTip);
  button->setToolTip(what);
  button->setAccessibleName(what);
  layout->addWidget(button);
  QObject::connect(button, &QPushButton::clicked, this, [this, field] { Pick(field); });
  return row;
}

// pickTitle decides which dialog opens. Field 7524 has button 7564 and no title, so it picks a job
// description; field 7525 has button 7565 and title 7635, so it picks a library. An empty result
// leaves the field alone.
void CAdmPrfValuesPage::Pick(const AdmPrfField& field) {
  CString name;
  if (field.pickTitle == 0) {
    PelSelectJobDescriptionDlg select(&m_sheet.Datasource(), this);
    // The search starts from the library now entered for the job description.
    select.m_strLibrary = m_sheet.Profile().pages[kPrfJobdLibrary];
    if (select.DoModal() != IDOK || select.m_result.GetSize() == 0) return;
    name = select.m_result[0]->GetString();
  } else {
    PelSelectLibraryDlg select(&m_sheet.Datasource(), this);
    select.m_strCaption = KvToCString(KvResources::LoadString(field.pickTitle));
    if (select.DoModal() != IDOK || select.m_result.GetSize() == 0) return;
    // The command takes the library's system name.
    select.m_result[0]->GetField(7L, name);
  }
  name.TrimRight();
  // setEditText needs an editable combo box, and each field with a pick button is a kCombo. The
  // change of text then runs Take, which stores the name.
  GetDlgItem<QComboBox>(field.id)->setEditText(KvToQString(name));
}

// Returns the profile's own string, so assigning to the result changes the profile. A negative
// value index stands for the authority, which is kept outside the pages array.
CString& CAdmPrfValuesPage::ValueOf(const AdmPrfField& field) {
  AdmPrfProfile& profile = m_sheet.Profile();
  return field.value < 0 ? profile.authority : profile.pages[field.value];
}

// A change goes into the page value at once, trimmed.
void CAdmPrfValuesPage::Take(const AdmPrfField& field) {
  if (m_loading) return;
  QWidget* control = GetDlgItem(field.id);
  CString text;
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    text = KvToCString(edit->text());
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    text = KvToCString(combo->currentText());
  } else if (auto* list = qobject_cast<QListWidget*>(control)) {
    // Flags are stored as one letter per entry, in the order of the entries: with the first and
    // third of eight checked, the text is YNYNNNNN.
    for (int i = 0; i < list->count(); ++i) text += list->item(i)->checkState() == Qt::Checked ? 'Y' : 'N';
  }
  text.TrimLeft();
  text.TrimRight();
  ValueOf(field) = text;
  // The change may have been to a name that decides whether its library is needed.
  EnableLibraries();
  m_sheet.UpdateOkButton();
}

// A name that is one of its pair's special values needs no library, so the library's control and
// pick button are disabled; the library's stored value is kept. This relies on each library's
// value index following directly after that of its name.
void CAdmPrfValuesPage::EnableLibraries() {
  const AdmPrfProfile& profile = m_sheet.Profile();
  for (const AdmPrfField& field : m_fields) {
    // Fields that are not the name of a name and library pair give a negative number and are
    // skipped, as is the authority field.
    const int pair = field.value >= 0 ? AdmPrfPairOfName(field.value) : -1;
    if (pair < 0) continue;
    const bool needed = !AdmPrfIsSpecialValue(profile.pages[field.value], profile.specials[pair]);
    for (const AdmPrfField& library : m_fields)
      if (library.value == field.value + 1) {
        GetDlgItem(library.id)->setEnabled(needed);
        if (library.pick != 0) GetDlgItem(library.pick)->setEnabled(needed);
      }
  }
}

BOOL CAdmPrfValuesPage::OnInitDialog() {
  const BOOL result = CAdmPrfBasePage::OnInitDialog();
  const AdmPrfModes& modes = m_sheet.Profile().modes;
  // A group cannot be given a group here, so the field, its label and the pick button go. The cast
  // makes all three ids int, which the braced list needs.
  if (m_page == kPrfGeneralPage && modes.group)
    for (int id : {7504, 7504 + kAdmPrfLabelOffset, static_cast<int>(IDC_PICK_GROUP)}) GetDlgItem(id)->hide();
  if (m_page == kPrfPrivilegesPage && modes.existing) {
    // The authority field appears for new profiles only. For an existing profile the two password
    // fields, 7515 and 7519, are hidden as well unless the sheet asks for them.
    for (int id : {7523, 7523 + kAdmPrfLabelOffset}) GetDlgItem(id)->hide();
    if (!m_sheet.ShowPasswordFields())
      for (int id : {7515, 7519, 7515 + kAdmPrfLabelOffset, 7519 + kAdmPrfLabelOffset}) GetDlgItem(id)->hide();
  }
  EnableLibraries();
  return result;
}

void CAdmPrfValuesPage::ShowValues() {
  // The setters below fire the same signals as a user's edit. Take would then write into the
  // string that value refers to; a half-filled list of flags would overwrite its own source.
  m_loading = true;
  for (const AdmPrfField& field : m_fields) {
    const CString& value = ValueOf(field);
    QWidget* control = GetDlgItem(field.id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      edit->setText(KvToQString(value));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
      // MatchFixedString compares whole texts without regard to case, so a stored value finds its
      // entry even if the case differs.
      const int index = combo->findText(KvToQString(value), Qt::MatchFixedString);
      if (combo->isEditable() || index < 0) combo->setEditText(KvToQString(value));
      // Index -1 clears an editable combo box, and a found entry puts in its own spelling. That is
      // why the stored text is set again afterwards.
      combo->setCurrentIndex(index);
      if (combo->isEditable()) combo->setEditText(KvToQString(value));
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
      for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(value.GetAt(i) == 'Y' ? Qt::Checked : Qt::Unchecked);
    }
  }
  m_loading = false;
  // Take did nothing during the loading, so the libraries are matched to the new names here.
  EnableLibraries();
}

void CAdmPrfValuesPage::DoDataExchange(CDataExchange* pDX) {
  CAdmPrfBasePage::DoDataExchange(pDX);
  if (!pDX->m_bSaveAndValidate) {
    ShowValues();
    return;
  }
  // The profile already holds the current values, so saving means checking this page's part of it;
  // message 0 lets it pass.
  const AdmPrfRefusal refusal = AdmPrfCheckPage(m_page, m_sheet.Profile());
  if (refusal.message == 0) return;
  // Looks for the control of the refused value, any negative index meaning the authority.
  // PrepareCtrl comes before Fail so that the failure is tied to that control.
  for (const AdmPrfField& field : m_fields)
    if (field.value == refusal.value || (refusal.value < 0 && field.value < 0)) pDX->PrepareCtrl(field.id);
  pDX->Fail(refusal.message, KvToQString(refusal.keyword));
}

// A row gives the control id, the kind, the profile value, the entries' text ids and the longest
// input, where 0 sets no limit; a pick button and its title may follow. Id 7504 is also written
// out in PickGroup and OnInitDialog and has to stay the same in all three.
std::vector<AdmPrfField> AdmPrfGeneralFields() {
  using F = AdmPrfField;
  return {{7509, F::kEdit, kPrfText, {}, 50},
          {7504, F::kEdit, kPrfGroup, {}, 10},
          {7510, F::kList, kPrfOwner, {7500, 7501}, 0},
          {7511, F::kList, kPrfGroupAuthority, Range(7502, 7506), 0},
          {7512, F::kCombo, kPrfAccountingCode, {7623, 7624}, 15},
          {7513, F::kList, kPrfAssistanceLevel, Range(7507, 7510), 0},
          {7514, F::kList, kPrfLimitDeviceSessions, Range(7511, 7513), 0}};
}

// The ids 7515, 7519 and 7523 are repeated in OnInitDialog, which hides them. The -1 in the last
// row makes ValueOf use the profile's authority.
std::vector<AdmPrfField> AdmPrfPrivilegesFields() {
  using F = AdmPrfField;
  return {{7515, F::kPassword, kPrfPassword, {}, 10},
          {7516, F::kList, kPrfPasswordExpired, {7514, 7515}, 0},
          {7517, F::kList, kPrfStatus, {7516, 7517}, 0},
          {7518, F::kCombo, kPrfPasswordInterval, Range(7518, 7520), 7},
          {7519, F::kPassword, kPrfDocumentPassword, {}, 8},
          {7520, F::kList, kPrfUserClass, Range(7521, 7525), 0},
          {7521, F::kFlags, kPrfSpecialAuthority, Range(7535, 7542), 0},
          {7523, F::kList, -1, Range(7544, 7547), 0}};
}

// Rows with two ids after the limit have a library button with its title; the job description's
// row has the button id alone, which makes Pick open the other dialog.
std::vector<AdmPrfField> AdmPrfJobFields() {
  using F = AdmPrfField;
  return {{7524, F::kCombo, kPrfJobdName, {7548, 7549}, 10, 7564},
          {7525, F::kCombo, kPrfJobdLibrary, Range(7550, 7552), 10, 7565, 7635},
          {7526, F::kCombo, kPrfCurrentLibrary, {7553, 7554}, 10, 7569, 7636},
          {7527, F::kCombo, kPrfMaxStorage, {7555, 7556}, 10},
          {7528, F::kCombo, kPrfPriorityLimit, {7557}, 1},
          {7529, F::kCombo, kPrfMsgqName, {7558, 7559}, 10},
          {7530, F::kCombo, kPrfMsgqLibrary, Range(7560, 7562), 10, 7571, 7637},
          {7531, F::kCombo, kPrfDelivery, Range(7563, 7566), 0},
          {7532, F::kCombo, kPrfSeverity, {7567, 7568}, 2},
          {7533, F::kCombo, kPrfPrintDevice, Range(7569, 7571), 10},
          {7534, F::kCombo, kPrfOutqName, Range(7572, 7574), 10},
          {7535, F::kCombo, kPrfOutqLibrary, Range(7575, 7577), 10, 7572, 7638}};
}

// The country row loads the most texts: Range(29600, 29837) gives 238 entries.
std::vector<AdmPrfField> AdmPrfLocalFields() {
  using F = AdmPrfField;
  return {{7536, F::kCombo, kPrfSortName, Range(7625, 7629), 10},
          {7537, F::kCombo, kPrfSortLibrary, Range(7630, 7632), 10, 7579, 7639},
          {7538, F::kCombo, kPrfLanguage, Range(15400, 15451), 7},
          {7539, F::kCombo, kPrfCountry, Range(29600, 29837), 7},
          {7540, F::kCombo, kPrfCcsid, Range(29900, 29943), 7}};
}

// The user options are flags with seven entries, 7605 to 7611, so their value is a text of seven
// letters Y or N.
std::vector<AdmPrfField> AdmPrfWorkstationFields() {
  using F = AdmPrfField;
  return {{7541, F::kCombo, kPrfInitialProgramName, {7578, 7579}, 10},
          {7542, F::kCombo, kPrfInitialProgramLibrary, Range(7580, 7582), 10, 7576, 7640},
          {7543, F::kCombo, kPrfInitialMenuName, {7583, 7584}, 10},
          {7544, F::kCombo, kPrfInitialMenuLibrary, Range(7585, 7587), 10, 7577, 7641},
          {7545, F::kCombo, kPrfAttentionName, Range(7588, 7591), 10},
          {7546, F::kCombo, kPrfAttentionLibrary, Range(7592, 7594), 10, 7578, 7642},
          {7547, F::kList, kPrfLimitCapabilities, Range(7595, 7597), 0},
          {7548, F::kList, kPrfDisplaySignOn, Range(7598, 7600), 0},
          {7549, F::kList, kPrfKeyboardBuffer, Range(7601, 7604), 0},
          {7550, F::kFlags, kPrfUserOptions, Range(7605, 7611), 0},
          {7551, F::kList, kPrfSpecialEnvironment, Range(7620, 7622), 0}};
}

// Gathers, for each name and library pair, the values that EnableLibraries treats as needing no
// library. The ids repeat the entries of the name fields in the tables above, so a changed entry
// range has to be changed here too. The position in the array is the pair number that
// AdmPrfPairOfName returns; pair 0 has no ids and so gets no special values.
void AdmPrfCollectSpecials(CStringArray specials[kPrfPairCount]) {
  const std::vector<unsigned> names[kPrfPairCount] = {
      {}, {7558, 7559}, Range(7572, 7574), Range(7625, 7629), {7578, 7579}, {7583, 7584}, Range(7588, 7591)};
  for (int pair = 0; pair < kPrfPairCount; ++pair) {
    // Clearing first lets the function run again on the same arrays without doubling their values.
    specials[pair].RemoveAll();
    for (unsigned id : names[pair]) {
      const CString value = EntryValue(id);
      // Entries that begin with '<' are left out, so such a text does not switch the library off.
      // The empty test comes first because value[0] needs a character.
      if (!value.IsEmpty() && value[0] != '<') specials[pair].Add(value);
    }
  }
}
