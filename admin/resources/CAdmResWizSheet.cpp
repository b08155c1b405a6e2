/*
 * Leads the user from a connection's managed applications through the profiles and their settings
 * to saving. Leaving the application page opens a resource editor, whose pointer the sheet holds
 * for the later pages. The first settings page brings the chosen profiles into that editor and
 * fills the sheet's shared settings map. Each settings page loads its controls from the map and,
 * on Next, checks them and writes them to both the map and the editor. The finish page shows the
 * editor's list and saves; cancelling, or going back from the first settings page, asks before
 * dropping unsaved changes.
 */
#include "CAdmResWizSheet.h"

#include "AdmResChecks.h"
#include "AdmResKeywords.h"
#include "AdmResTexts.h"
#include "CAdmResEditFrame.h"
#include "CAdmResEditSheet.h"
#include "CAdmResEditListCtrl.h"
#include "PelQueryResourceSheet.h"

#include <CAdmExplorerFrame.h>
#include <KvQtString.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>
#include <KvlWinApp.h>
#include <PelComboBox.h>
#include <PelMainFrame.h>
#include <PelMessageListDlg.h>
#include <PelProfile.h>
#include <PelSelectDialogs.h>

#include <mfc/KvHooks.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const std::vector<UINT> kWizLimitEntries = {8813, 8814, 8815, 8816, 8817, 8818};
const std::vector<UINT> kWizPriorityEntries = {8819, 8820, 8821, 8822, 8823};
// A control's label has the control's id plus this offset, so combo 8507 is labelled by 9507.
constexpr int kWizLabelOffset = 1000;
constexpr int kWizVerify = 15512, kWizBrowseResultsLibrary = 15523, kWizBrowseJobDescription = 8515,
              kWizBrowseJobDescriptionLibrary = 8517, kWizResultsLibrary = 8512, kWizJobDescription = 8514,
              kWizJobDescriptionLibrary = 8516;
constexpr unsigned kWizSettingsValid = 8824, kWizResultsLibraryCaption = 8027, kWizJobDescriptionLibraryCaption = 8052;

// Climbs from the owner itself through its parents to the nearest main frame. The result is null
// when the chain holds none, so callers must test it.
PelMainFrame* MainFrameOf(QWidget* owner) {
  for (QWidget* window = owner; window != nullptr; window = window->parentWidget())
    if (auto* main = dynamic_cast<PelMainFrame*>(window)) return main;
  return nullptr;
}

}  // namespace

CAdmResWizAppPage::CAdmResWizAppPage() : CPropertyPage(IDD) {
  auto* layout = new QVBoxLayout(this);
  m_list = KvControl<KvlListCtrl>(this, PelManageQueryResourcesPage::IDC_APPLICATIONS);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(m_list);
}

CAdmResWizSheet* CAdmResWizAppPage::Wizard() const { return static_cast<CAdmResWizSheet*>(Sheet()); }

// Rebuilds the list at each activation, since the user may have gone back and picked another
// connection. The first row is selected so that Next works at once; without rows, Next is not
// offered.
BOOL CAdmResWizAppPage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  // The list is emptied before the items that filled it are removed.
  m_list->Model()->Clear();
  m_items.RemoveAll();
  KvlDatasource datasource;
  Wizard()->GetDatasource(datasource);
  AdmResManagedApplications(datasource, m_items);
  KvlListInsertItems(*m_list, m_items, 0, TRUE);
  if (m_list->GetItemCount() > 0) KvlListSelectItem(*m_list, 0);
  Wizard()->SetWizardButtons(m_list->GetItemCount() > 0 ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
  return result;
}

// Opens the editor for the wizard's connection. A return of -1 keeps the wizard on this page,
// which happens without a selection, without a main frame, or when the editor pointer is still
// null after the call. The later pages rely on this to have an editor.
LRESULT CAdmResWizAppPage::OnWizardNext() {
  if (!m_list->selectionModel()->hasSelection()) return -1;
  CAdmResWizSheet* wizard = Wizard();
  PelMainFrame* main = MainFrameOf(wizard->m_pOwner);
  if (main == nullptr) return -1;
  wizard->BeginBusy();
  KvlDatasource datasource;
  wizard->GetDatasource(datasource);
  CAdmResEditFrame::OpenEditor(datasource, main, wizard->m_pEditor, TRUE, TRUE);
  wizard->EndBusy();
  return wizard->m_pEditor == nullptr ? -1 : CPropertyPage::OnWizardNext();
}

// The result of CloseEditorCheck doubles as the permission to cancel: 0 keeps the wizard open.
BOOL CAdmResWizAppPage::OnQueryCancel() { return Wizard()->CloseEditorCheck(); }

BOOL CAdmResWizProfilesPage::OnSetActive() {
  // The connection is fetched before the base class activates the page, so that the base works
  // with the current one and not that of an earlier visit.
  static_cast<CAdmResWizSheet*>(Sheet())->GetDatasource(m_datasource);
  return PelWizSelectProfilePage::OnSetActive();
}

BOOL CAdmResWizProfilesPage::OnQueryCancel() { return static_cast<CAdmResWizSheet*>(Sheet())->CloseEditorCheck(); }

// Builds one form row per entry of the control table, or one per button for radio groups. The ids
// of a group must be consecutive: a Mode at 8502 takes 8502 and 8503, a Types at 8504 takes 8504
// to 8506.
CAdmResWizSettingsPage::CAdmResWizSettingsPage(UINT templateId, std::vector<AdmResWizControl> controls, Check check,
                                               unsigned limitError, unsigned priorityError)
    : CPropertyPage(templateId), m_controls(std::move(controls)), m_check(check), m_limitError(limitError),
      m_priorityError(priorityError) {
  auto* form = new QFormLayout(this);
  for (const AdmResWizControl& control : m_controls) {
    switch (control.kind) {
      case AdmResWizControl::Check: form->addRow(KvControl<QCheckBox>(this, control.id)); break;
      case AdmResWizControl::Mode:
      case AdmResWizControl::Types: {
        const int count = control.kind == AdmResWizControl::Mode ? 2 : 3;
        for (int i = 0; i < count; ++i) form->addRow(KvControl<QRadioButton>(this, control.id + i));
        break;
      }
      case AdmResWizControl::Edit:
        form->addRow(KvControl<QLabel>(this, control.id + kWizLabelOffset), KvControl<QLineEdit>(this, control.id));
        break;
      // Combo and Authority end up here; they are built alike and differ in how Load fills them.
      default: {
        form->addRow(KvControl<QLabel>(this, control.id + kWizLabelOffset),
                     AdmResOfferCombo(this, control.id, control.entries));
      }
    }
  }
  // The Verify and browse buttons belong to pages that have a check, so the others end here
  // without a button row.
  if (m_check == None) return;
  auto* buttons = new QHBoxLayout;
  const auto button = [&](int id, auto action) {
    auto* pushButton = KvControl<QPushButton>(this, id);
    buttons->addWidget(pushButton);
    QObject::connect(pushButton, &QPushButton::clicked, this, action);
  };
  button(kWizVerify, [this] { Verify(); });
  if (m_check == ResultsLibrary) button(kWizBrowseResultsLibrary, [this] { BrowseResultsLibrary(); });
  if (m_check == JobDescription) {
    button(kWizBrowseJobDescription, [this] { BrowseJobDescription(); });
    button(kWizBrowseJobDescriptionLibrary, [this] { BrowseJobDescriptionLibrary(); });
    // This also fires when code changes the text, so loading a job description sets the state of
    // the library field too.
    QObject::connect(dynamic_cast<QComboBox*>(GetDlgItem(kWizJobDescription)), &QComboBox::currentTextChanged, this,
                     [this] { EnableJobDescriptionLibrary(); });
  }
  buttons->addStretch();
  form->addRow(buttons);
}

CAdmResWizSheet* CAdmResWizSettingsPage::Wizard() const { return static_cast<CAdmResWizSheet*>(Sheet()); }

// Fills the controls from the sheet's map. A keyword missing there is added with an empty value,
// which counts as 0 for the numeric kinds.
void CAdmResWizSettingsPage::Load() {
  for (const AdmResWizControl& control : m_controls) {
    CString value = Wizard()->m_settings[control.keyword].c_str();
    const auto number = [&] { return atoi(value); };
    switch (control.kind) {
      case AdmResWizControl::Check: dynamic_cast<QCheckBox*>(GetDlgItem(control.id))->setChecked(number() != 0); break;
      case AdmResWizControl::Mode:
        // Any number but 0 checks the first button of the pair, and 0 checks the second.
        dynamic_cast<QRadioButton*>(GetDlgItem(control.id + (number() != 0 ? 0 : 1)))->setChecked(true);
        break;
      case AdmResWizControl::Types:
        // Values 1 to 3 map to the buttons in order, so 2 checks 8505 in the group starting at
        // 8504. Any other value leaves the buttons as they are.
        if (number() >= 1 && number() <= 3) dynamic_cast<QRadioButton*>(GetDlgItem(control.id + number() - 1))->setChecked(true);
        break;
      case AdmResWizControl::Edit: dynamic_cast<QLineEdit*>(GetDlgItem(control.id))->setText(KvToQString(value)); break;
      case AdmResWizControl::Authority: {
        auto* combo = dynamic_cast<PelComboBox*>(GetDlgItem(control.id));
        // A value that matches an offered entry selects it. An empty or unknown one is shown as
        // plain text with no entry selected, so that it is not mistaken for an offer.
        if (value.IsEmpty() || combo->SelectString(-1, value) < 0) {
          combo->setCurrentIndex(-1);
          combo->setEditText(KvToQString(value));
        }
        break;
      }
      case AdmResWizControl::Combo:
        dynamic_cast<PelComboBox*>(GetDlgItem(control.id))->setEditText(KvToQString(value));
        break;
    }
  }
}

BOOL CAdmResWizSettingsPage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  CAdmResWizSheet* wizard = Wizard();
  // The first settings page is where the chosen profiles reach the editor.
  if (this == wizard->m_settingPages.front() && wizard->m_pEditor != nullptr) {
    wizard->BeginBusy();
    const std::vector<KvlListItem*> chosen = wizard->ChosenProfiles();
    std::vector<KvlListItem*> missing;
    // Profiles the editor already has are not added again, which matters when the user returns to
    // this page.
    for (KvlListItem* profile : chosen)
      if (!wizard->m_pEditor->HasProfile(profile)) missing.push_back(profile);
    // The defaults serve twice: as the settings of newly added profiles and as the replacement for
    // marker texts below.
    AdmResSettings defaults;
    wizard->m_pEditor->GetDefaultSettings(defaults);
    if (!missing.empty()) wizard->m_pEditor->AddProfilesAndSelect(missing, defaults);
    wizard->m_settings.clear();
    // The pages start from the settings of the first chosen profile, whatever the others hold.
    // This must follow the adding above, so that a new profile is in the editor before its
    // settings are collected.
    if (!chosen.empty()) wizard->m_pEditor->CollectProfileSettings(chosen.front(), wizard->m_settings);
    // A keyword without a row starts from its default, never from the marker text.
    for (auto& [keyword, value] : wizard->m_settings)
      if (AdmResIsMarker(value.c_str())) value = defaults[keyword];
    // The map has been refilled, so every settings page must load again when it is next shown.
    // Text typed on a later page but not confirmed with Next is lost here.
    for (CAdmResWizSettingsPage* page : wizard->m_settingPages) page->m_loaded = false;
    wizard->EndBusy();
  }
  // A page loads once per refill of the map; after that, moving back and forth keeps what the user
  // typed.
  if (!m_loaded) Load();
  m_loaded = true;
  wizard->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return result;
}

// Copies the controls into the values map first and then runs the page's check over it. Problems
// are gathered in lines and do not stop the check, so the user sees them all at once. The values
// are meant for use when the result is true.
bool CAdmResWizSettingsPage::Validate(CStringArray& lines, AdmResSettings& values) {
  for (const AdmResWizControl& control : m_controls) {
    std::string& value = values[control.keyword];
    switch (control.kind) {
      case AdmResWizControl::Check:
        value = dynamic_cast<QCheckBox*>(GetDlgItem(control.id))->isChecked() ? "1" : "0";
        break;
      case AdmResWizControl::Mode:
        value = dynamic_cast<QRadioButton*>(GetDlgItem(control.id))->isChecked() ? "1" : "0";
        break;
      case AdmResWizControl::Types:
        // The button's position plus one is stored, so the second button gives "2". With none
        // checked, the entry keeps what the map held, which is empty for the fresh maps both
        // callers pass.
        for (int i = 0; i < 3; ++i)
          if (dynamic_cast<QRadioButton*>(GetDlgItem(control.id + i))->isChecked()) value = std::to_string(i + 1);
        break;
      case AdmResWizControl::Edit: value = dynamic_cast<QLineEdit*>(GetDlgItem(control.id))->text().toUtf8().constData(); break;
      default: {
        CString text;
        dynamic_cast<PelComboBox*>(GetDlgItem(control.id))->GetText(text);
        value = static_cast<const char*>(text);
      }
    }
  }
  KvlDatasource datasource;
  Wizard()->GetDatasource(datasource);
  bool valid = true;
  if (m_check == Limits) {
    // Every value on a page of this kind is checked as either a query limit or a job priority, so
    // such a page must not hold other settings. An empty INTER_QUERY_LIMIT passes and becomes
    // *SYSVAL, and an empty INTER_JOB_PRIORITY becomes *SAME.
    for (auto& [keyword, value] : values) {
      const bool limit = AdmResIsLimit(keyword.c_str());
      const CString text = value.c_str();
      if (limit ? AdmResIsValidQueryLimit(text) : AdmResIsValidJobPriority(text)) {
        // Empty values are written as the keyword's special value.
        if (value.empty()) value = limit ? "*SYSVAL" : "*SAME";
        continue;
      }
      lines.Add(AdmResFormatMessage(true, limit ? m_limitError : m_priorityError,
                                    limit ? kAdmResLimitDetail : kAdmResPriorityDetail, text, nullptr));
      valid = false;
    }
  } else if (m_check == ResultsLibrary) {
    CString name;
    const CString library = values["BATCH_RESULTS_LIB"].c_str();
    if (!AdmResLibraryExists(datasource, library, name)) {
      lines.Add(AdmResFormatMessage(false, kAdmResResultsLibMissing, kAdmResNotFoundDetail, library, nullptr));
      valid = false;
    }
    // The name handed back by the lookup replaces the typed one. After a failed lookup this does
    // no harm, since both callers then drop the values.
    values["BATCH_RESULTS_LIB"] = static_cast<const char*>(name);
  } else if (m_check == JobDescription) {
    CString name;
    const CString library = values["BATCH_JOBD_LIB"].c_str(), jobd = values["BATCH_JOBD"].c_str();
    if (!AdmResLibraryExists(datasource, library, name)) {
      lines.Add(AdmResFormatMessage(false, kAdmResJobdLibMissing, kAdmResNotFoundDetail, library, nullptr));
      valid = false;
    }
    values["BATCH_JOBD_LIB"] = static_cast<const char*>(name);
    // The job description is looked up in the library name returned by the lookup above, so the
    // library has to be checked first.
    if (!AdmResJobDescriptionExists(datasource, jobd, name)) {
      lines.Add(AdmResFormatMessage(false, kAdmResJobdMissing, kAdmResNotFoundDetail, name + "/" + jobd, nullptr));
      valid = false;
    }
  }
  return valid;
}

// Runs the same checks as Next, but on a local map that is then dropped: neither the sheet's
// settings nor the editor change.
void CAdmResWizSettingsPage::Verify() {
  CStringArray lines;
  AdmResSettings values;
  KvlWinApp::App()->BeginWaitCursor();
  const bool valid = Validate(lines, values);
  KvlWinApp::App()->EndWaitCursor();
  if (valid) {
    AfxMessageBox(AdmResText(kWizSettingsValid), MB_OK | MB_ICONINFORMATION);
    return;
  }
  PelMessageListDlg dialog(&lines, AdmResText(m_check == Limits ? kAdmResErrorCaption : kAdmResCheckCaption), this);
  dialog.DoModal();
}

void CAdmResWizSettingsPage::BrowseResultsLibrary() {
  KvlDatasource datasource;
  Wizard()->GetDatasource(datasource);
  PelSelectLibraryDlg dialog(&datasource, this);
  dialog.m_strCaption = AdmResText(kWizResultsLibraryCaption);
  // Cancelling or picking nothing leaves the field as it was.
  if (dialog.DoModal() != IDOK || dialog.m_result.GetSize() == 0) return;
  CString name = dialog.m_result[0]->GetString();
  name.TrimRight();
  dynamic_cast<QLineEdit*>(GetDlgItem(kWizResultsLibrary))->setText(KvToQString(name));
}

void CAdmResWizSettingsPage::BrowseJobDescription() {
  KvlDatasource datasource;
  Wizard()->GetDatasource(datasource);
  PelSelectJobDescriptionDlg dialog(&datasource, this);
  auto* library = dynamic_cast<QLineEdit*>(GetDlgItem(kWizJobDescriptionLibrary));
  // The dialog starts from the library now in the field.
  dialog.m_strLibrary = KvToCString(library->text());
  if (dialog.DoModal() != IDOK || dialog.m_result.GetSize() == 0) return;
  CString name;
  // Field 1 of the picked row holds the library, while its string is the job description itself.
  dialog.m_result[0]->GetField(1L, name);
  name.TrimRight();
  dynamic_cast<QComboBox*>(GetDlgItem(kWizJobDescription))->setEditText(KvToQString(dialog.m_result[0]->GetString()));
  // The library is set after the job description, because changing the latter may run
  // EnableJobDescriptionLibrary and clear this field.
  library->setText(KvToQString(name));
  // Called directly as well, since the combo sends no signal when the picked text equals the old
  // one, and since a *USRPRF choice must leave the library empty.
  EnableJobDescriptionLibrary();
}

void CAdmResWizSettingsPage::BrowseJobDescriptionLibrary() {
  KvlDatasource datasource;
  Wizard()->GetDatasource(datasource);
  PelSelectLibraryDlg dialog(&datasource, this);
  dialog.m_strCaption = AdmResText(kWizJobDescriptionLibraryCaption);
  if (dialog.DoModal() != IDOK || dialog.m_result.GetSize() == 0) return;
  CString name;
  dialog.m_result[0]->GetField(7L, name);
  name.TrimRight();
  dynamic_cast<QLineEdit*>(GetDlgItem(kWizJobDescriptionLibrary))->setText(KvToQString(name));
}

// With *USRPRF the library field is cleared and locked along with its browse button. Blanks around
// the text and letter case do not matter, so " *usrprf " counts as well. Switching to another job
// description unlocks the field but does not bring the old library back.
void CAdmResWizSettingsPage::EnableJobDescriptionLibrary() {
  const bool user =
      dynamic_cast<QComboBox*>(GetDlgItem(kWizJobDescription))->currentText().trimmed().compare("*USRPRF", Qt::CaseInsensitive) == 0;
  auto* library = dynamic_cast<QLineEdit*>(GetDlgItem(kWizJobDescriptionLibrary));
  if (user) library->clear();
  library->setEnabled(!user);
  GetDlgItem(kWizBrowseJobDescriptionLibrary)->setEnabled(!user);
}

// Checks the page and stays on it, listing the problems, if any value fails. Otherwise the values
// go to the map, from which pages load, and to the editor, from which the finish page saves. An
// open editor is a precondition, met by the application page.
LRESULT CAdmResWizSettingsPage::OnWizardNext() {
  CAdmResWizSheet* wizard = Wizard();
  CStringArray lines;
  AdmResSettings values;
  KvlWinApp::App()->BeginWaitCursor();
  const bool valid = Validate(lines, values);
  KvlWinApp::App()->EndWaitCursor();
  if (!valid) {
    PelMessageListDlg dialog(&lines, AdmResText(m_check == Limits ? kAdmResErrorCaption : kAdmResCheckCaption), this);
    dialog.DoModal();
    return -1;
  }
  wizard->BeginBusy();
  for (const auto& [keyword, value] : values) wizard->m_settings[keyword] = value;
  // The values map is local and holds this page's keywords alone, so settings of other pages are
  // not applied here. All chosen profiles get the same values.
  wizard->m_pEditor->ApplyProfileSettings(wizard->ChosenProfiles(), values);
  wizard->EndBusy();
  return CPropertyPage::OnWizardNext();
}

// Going back from the first settings page leads to the choice of profiles, so pending changes are
// undone once the user agrees; any other answer stays here. Back on the later pages neither checks
// nor stores the controls.
LRESULT CAdmResWizSettingsPage::OnWizardBack() {
  CAdmResWizSheet* wizard = Wizard();
  if (this == wizard->m_settingPages.front() && wizard->m_pEditor != nullptr && wizard->m_pEditor->IsModified()) {
    if (AfxMessageBox(AdmResText(15043), MB_YESNO | MB_ICONQUESTION) != IDYES) return -1;
    wizard->m_pEditor->UndoAllChanges();
  }
  return CPropertyPage::OnWizardBack();
}

BOOL CAdmResWizSettingsPage::OnQueryCancel() { return Wizard()->CloseEditorCheck(); }

CAdmResWizFinishPage::CAdmResWizFinishPage() : CPropertyPage(IDD) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(KvControl<QLabel>(this, 15531));
  m_list = KvControl<CAdmResEditListCtrl>(this, IDC_LIST);
  m_list->DisableEditOnDoubleClick();
  layout->addWidget(m_list, 1);
  auto* keep = KvControl<QCheckBox>(this, IDC_KEEP);
  // The box starts as the user left it the last time, and unchecked when nothing was stored.
  keep->setChecked(atoi(KvlWinApp::App()->GetProfileString(kPelPreviousValues, "LastViewResults", "0")) != 0);
  layout->addWidget(keep);
}

CAdmResWizSheet* CAdmResWizFinishPage::Wizard() const { return static_cast<CAdmResWizSheet*>(Sheet()); }

BOOL CAdmResWizFinishPage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  CAdmResWizSheet* wizard = Wizard();
  // The columns are set up on the first visit; later visits find them in place.
  if (m_list->TotalColumns() == 0) m_list->SetManagerColumns();
  KvlDatasource datasource;
  wizard->GetDatasource(datasource);
  // Shows the part of the connection name before the first semicolon, so "A;B" appears as "A". A
  // name without one is shown whole.
  GetDlgItem<QLabel>(15531)->setText(KvToQString(datasource.GetConnectionName().SpanExcluding(";")));
  if (wizard->m_pEditor != nullptr) {
    wizard->m_pEditor->FillList(*m_list);
    // The chosen profiles are selected by name in the freshly filled list, so the user can tell
    // them from the editor's other rows.
    CStringArray names;
    for (KvlListItem* profile : wizard->ChosenProfiles()) names.Add(profile->GetString());
    m_list->SelectNames(names);
  }
  const bool pending = wizard->m_pEditor != nullptr && wizard->m_pEditor->IsModified();
  // Finish is enabled only while the editor has changes to save; Back stays available either way.
  wizard->SetWizardButtons(PSWIZB_BACK | (pending ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
  return result;
}

// Saves the editor's changes and, unless the user wants to keep it open, closes the editor. A
// failed save returns FALSE, which keeps the wizard open with its editor, though the state of the
// box is stored even then.
BOOL CAdmResWizFinishPage::OnWizardFinish() {
  CAdmResWizSheet* wizard = Wizard();
  const bool keep = GetDlgItem<QCheckBox>(IDC_KEEP)->isChecked();
  wizard->BeginBusy();
  const int saved = wizard->m_pEditor->SaveChanges();
  wizard->EndBusy();
  KvlWinApp::App()->WriteProfileString(kPelPreviousValues, "LastViewResults", keep ? "1" : "0");
  if (!saved) return FALSE;
  // The list was filled from the editor, so it is emptied before the editor may close.
  m_list->Model()->Clear();
  // The pointer is reset only when the editor really closed. If it stays open, the wizard still
  // finishes.
  if (!keep && wizard->m_pEditor->CloseWithPrompt()) wizard->m_pEditor = nullptr;
  return CPropertyPage::OnWizardFinish();
}

BOOL CAdmResWizFinishPage::OnQueryCancel() {
  m_list->Model()->Clear();
  return Wizard()->CloseEditorCheck();
}

CAdmResWizSheet::CAdmResWizSheet(QWidget* parent, KvlDatasourceListItem* item, QWidget* owner)
    : PelWizardSheet(parent, kAdmResWizardCaption, 1), m_pOwner(owner) {
  m_datasourcePage.m_strPrompt = AdmResText(kAdmResWizardPrompt);
  m_datasourcePage.m_nBitmapId = kAdmResWizardPicture;
  m_datasourcePage.m_nCheck = kPelCheckResources;
  m_datasourcePage.m_pDatasourceItem = item;
  using C = AdmResWizControl;
  // The tables drive the pages: building, loading and validating all run over these entries, so a
  // new setting of a known kind needs just a new entry. The order is the order of the wizard's
  // pages, and the first one also has the task of filling the map from the editor.
  m_settingPages = {
      new CAdmResWizSettingsPage(8206, {{8502, C::Mode, "RUNTIME_ACCESS_ONLY", {}},
                                        {8535, C::Check, "SAVE_DBQ", {}},
                                        {8536, C::Check, "SAVE_DATAVIEW", {}},
                                        {8537, C::Check, "SAVE_PVXDB", {}}},
                                 CAdmResWizSettingsPage::None),
      new CAdmResWizSettingsPage(8218, {{8504, C::Types, "QUERY_TYPES_ALLOWED", {}}}, CAdmResWizSettingsPage::None),
      new CAdmResWizSettingsPage(8207, {{8507, C::Combo, "INTER_QUERY_LIMIT", kWizLimitEntries},
                                        {8508, C::Combo, "INTER_JOB_PRIORITY", kWizPriorityEntries}},
                                 CAdmResWizSettingsPage::Limits, kAdmResInterLimitBad, kAdmResInterPriorityBad),
      new CAdmResWizSettingsPage(8208, {{8509, C::Combo, "BATCH_QUERY_LIMIT", kWizLimitEntries},
                                        {8510, C::Combo, "BATCH_JOB_PRIORITY", kWizPriorityEntries}},
                                 CAdmResWizSettingsPage::Limits, kAdmResBatchLimitBad, kAdmResBatchPriorityBad),
      new CAdmResWizSettingsPage(8209, {{8511, C::Check, "BATCH_RESULTS_FILED", {}},
                                        {8512, C::Edit, "BATCH_RESULTS_LIB", {}},
                                        {8513, C::Authority, "BATCH_RESULTS_AUTH", {8809, 8810, 8811, 8812}}},
                                 CAdmResWizSettingsPage::ResultsLibrary),
      new CAdmResWizSettingsPage(8210, {{8514, C::Combo, "BATCH_JOBD", {8825, 8826}},
                                        {8516, C::Edit, "BATCH_JOBD_LIB", {}}},
                                 CAdmResWizSettingsPage::JobDescription),
      new CAdmResWizSettingsPage(8211, {{8521, C::Check, "ALLOW_LINK", {}},
                                        {8519, C::Check, "ALLOW_PRINT", {}},
                                        {8520, C::Check, "ALLOW_VIEWER_CHG", {}},
                                        {8518, C::Check, "ALLOW_DISKETTE_SAVE", {}},
                                        {8538, C::Check, "ALLOW_VIEW_DBN", {}}},
                                 CAdmResWizSettingsPage::None),
  };
  AddPage(&m_appPage);
  AddPage(&m_profilesPage);
  // Settings pages must follow the profiles page, as the first of them reads the chosen profiles
  // on activation.
  for (CAdmResWizSettingsPage* page : m_settingPages) AddPage(page);
  AddPage(&m_finishPage);
}

CAdmResWizSheet::~CAdmResWizSheet() {
  // These pages were created with new by the constructor and belong to the sheet; the other pages
  // are members and need no delete.
  for (CAdmResWizSettingsPage* page : m_settingPages) delete page;
}

// Built anew on each call, so it follows the current choice on the profiles page. The pointers are
// those the page holds, and callers must not delete them.
std::vector<KvlListItem*> CAdmResWizSheet::ChosenProfiles() const {
  std::vector<KvlListItem*> chosen;
  for (int i = 0; i < m_profilesPage.m_profiles.GetSize(); ++i) chosen.push_back(m_profilesPage.m_profiles[i]);
  return chosen;
}

// Returns nonzero when the wizard may close: at once without an editor, otherwise when the editor
// closed. Refusing to drop unsaved changes gives 0 and leaves editor and changes untouched.
int CAdmResWizSheet::CloseEditorCheck() {
  if (m_pEditor == nullptr) return 1;
  if (m_pEditor->IsModified()) {
    if (AfxMessageBox(AdmResText(15042), MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
    m_pEditor->UndoAllChanges();
  }
  // The pointer is cleared on success, so a second call finds no editor and returns 1.
  const int closed = m_pEditor->CloseWithPrompt();
  if (closed) m_pEditor = nullptr;
  return closed;
}

// Runs the wizard modally. The explorer is preferred as owner, because the search for the main
// frame climbs from there.
int CAdmResWizSheet::DoWizard(QWidget* parent, KvlDatasourceListItem** item, CAdmExplorerFrame* explorer) {
  QWidget* owner = explorer != nullptr ? static_cast<QWidget*>(explorer) : parent;
  CAdmResWizSheet sheet(parent, item != nullptr ? *item : nullptr, owner);
  sheet.SetExplorerFrame(explorer);
  const int result = static_cast<int>(sheet.DoModal());
  // The caller's item is replaced by the one picked in the wizard whatever the result, so it can
  // change even after a cancel.
  if (item != nullptr && sheet.GetDatasourceItem() != nullptr) *item = sheet.GetDatasourceItem();
  return result;
}
