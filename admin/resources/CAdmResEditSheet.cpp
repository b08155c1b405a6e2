/*
 * Shows the settings of the chosen profiles on four pages and writes them back when the user
 * presses OK. Each page is built from a table that ties a control to a keyword, and the shared
 * base class creates the controls, loads them when the page is first shown and stores them again.
 * OK first validates the pages that were shown and stores only if all of them pass, so a rejected
 * entry leaves every setting as it was. A marker text stands for a value to be left unchanged, and
 * the checks pass over it.
 */
#include "CAdmResEditSheet.h"

#include "AdmResChecks.h"
#include "AdmResKeywords.h"
#include "AdmResTexts.h"

#include <KvQtString.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlWinApp.h>
#include <PelAddPrompt.h>
#include <PelComboBox.h>
#include <PelMessageListDlg.h>
#include <PelSelectDialogs.h>
#include <PelDialog.h>

#include <mfc/KvHooks.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const std::vector<UINT> kLimitEntries = {8813, 8814, 8815, 8816, 8817, 8818};
const std::vector<UINT> kPriorityEntries = {8819, 8820, 8821, 8822, 8823};
// The position gives the stored value: the first button is "1", the second "2", the third "3".
// Load and Store both count on this order and on there being three.
constexpr int kRadioIds[] = {8504, 8505, 8506};

CString Marker() { return AdmResUnchangedText(); }

// The general page: nothing to check.
class GeneralPage : public CAdmResEditPage {
public:
  GeneralPage(const std::vector<KvlListItem*>& items, AdmResSettings& settings)
      : CAdmResEditPage(8202,
                        {{8502, AdmResControl::TriState, "RUNTIME_ACCESS_ONLY", {}},
                         {8535, AdmResControl::TriState, "SAVE_DBQ", {}},
                         {8536, AdmResControl::TriState, "SAVE_DATAVIEW", {}},
                         {8537, AdmResControl::TriState, "SAVE_PVXDB", {}}},
                        items, settings) {}
};

class LimitsPage : public CAdmResEditPage {
public:
  LimitsPage(const std::vector<KvlListItem*>& items, AdmResSettings& settings)
      : CAdmResEditPage(8219,
                        {{8504, AdmResControl::Radios, "QUERY_TYPES_ALLOWED", {}},
                         {8507, AdmResControl::Combo, "INTER_QUERY_LIMIT", kLimitEntries},
                         {8508, AdmResControl::Combo, "INTER_JOB_PRIORITY", kPriorityEntries},
                         {8509, AdmResControl::Combo, "BATCH_QUERY_LIMIT", kLimitEntries},
                         {8510, AdmResControl::Combo, "BATCH_JOB_PRIORITY", kPriorityEntries}},
                        items, settings) {
    // The button checks this page alone, with the same Validate that OK runs, and stores nothing.
    connect(GetDlgItem<QPushButton>(IDC_VERIFY), &QPushButton::clicked, this, [this] { Verify(AdmResText(kAdmResErrorCaption)); });
  }
  bool Validate(CStringArray& lines) override {
    struct Check {
      int id;
      bool limit;
      unsigned message, detail;
    };
    const Check checks[] = {{8507, true, kAdmResInterLimitBad, kAdmResLimitDetail},
                            {8508, false, kAdmResInterPriorityBad, kAdmResPriorityDetail},
                            {8509, true, kAdmResBatchLimitBad, kAdmResLimitDetail},
                            {8510, false, kAdmResBatchPriorityBad, kAdmResPriorityDetail}};
    // All four fields are checked even after one fails, so the user sees every bad entry in one
    // list.
    bool valid = true;
    KvlWinApp::App()->BeginWaitCursor();
    for (const Check& check : checks) {
      CString text;
      Ctl<PelComboBox>(check.id)->GetText(text);
      // The marker is not a limit or a priority and would fail the check, though it is a proper
      // entry here.
      if (AdmResIsMarker(text)) continue;
      if (check.limit ? AdmResIsValidQueryLimit(text) : AdmResIsValidJobPriority(text)) continue;
      lines.Add(AdmResFormatMessage(true, check.message, check.detail, text, nullptr));
      valid = false;
    }
    KvlWinApp::App()->EndWaitCursor();
    return valid;
  }
};

class BatchPage : public CAdmResEditPage {
public:
  // The library and job description fields are checked and browsed on the given data source, so
  // this page needs it in addition to the settings.
  BatchPage(const std::vector<KvlListItem*>& items, AdmResSettings& settings, KvlDatasource& datasource)
      : CAdmResEditPage(8203,
                        {{8511, AdmResControl::TriState, "BATCH_RESULTS_FILED", {}},
                         {8512, AdmResControl::Edit, "BATCH_RESULTS_LIB", {}},
                         {8513, AdmResControl::Authority, "BATCH_RESULTS_AUTH", {8827, 8809, 8810, 8811, 8812}},
                         {8514, AdmResControl::Combo, "BATCH_JOBD", {8825, 8826}},
                         {8516, AdmResControl::Edit, "BATCH_JOBD_LIB", {}}},
                        items, settings),
        m_datasource(datasource) {
    auto* buttons = new QHBoxLayout;
    for (int id : {15523, 8517, 8515}) buttons->addWidget(KvControl<QPushButton>(this, id));
    // The base layout holds the list, the form, the Verify button and the stretch, a count of 4.
    // Inserting at 3 puts the browse buttons below Verify and keeps the stretch last.
    static_cast<QVBoxLayout*>(layout())->insertLayout(layout()->count() - 1, buttons);
    connect(GetDlgItem<QPushButton>(IDC_VERIFY), &QPushButton::clicked, this, [this] { Verify(""); });
    connect(GetDlgItem<QPushButton>(15523), &QPushButton::clicked, this, [this] { BrowseLibrary(8512, kAdmResResultsLibCaption); });
    connect(GetDlgItem<QPushButton>(8517), &QPushButton::clicked, this, [this] { BrowseLibrary(8516, kAdmResJobdLibCaption); });
    connect(GetDlgItem<QPushButton>(8515), &QPushButton::clicked, this, [this] { BrowseJobDescription(); });
    auto* jobd = Ctl<PelComboBox>(8514);
    // Fires for typed text as well as for a picked entry, so the library field follows each
    // keystroke.
    connect(jobd, &QComboBox::currentTextChanged, this, [this] { EnableJobdLibrary(); });
  }
  bool Validate(CStringArray& lines) override {
    KvlWinApp::App()->BeginWaitCursor();
    bool valid = true;
    // Each field is compared with the marker on its own, since one may be unchanged while another
    // has a new value. All three are looked at before returning.
    const CString marker = Marker();
    const CString results = KvToCString(GetDlgItem<QLineEdit>(8512)->text());
    const CString library = KvToCString(GetDlgItem<QLineEdit>(8516)->text());
    CString jobd, name;
    Ctl<PelComboBox>(8514)->GetText(jobd);
    if (results != marker && !AdmResLibraryExists(m_datasource, results, name)) {
      lines.Add(AdmResFormatMessage(false, kAdmResResultsLibMissing, kAdmResNotFoundDetail, results, nullptr));
      valid = false;
    }
    if (library != marker && !AdmResLibraryExists(m_datasource, library, name)) {
      lines.Add(AdmResFormatMessage(false, kAdmResJobdLibMissing, kAdmResNotFoundDetail, library, nullptr));
      valid = false;
    }
    if (jobd != marker && !AdmResJobDescriptionExists(m_datasource, jobd, library)) {
      // The message names both parts: library MYLIB and job description NIGHT give "MYLIB/NIGHT".
      lines.Add(AdmResFormatMessage(false, kAdmResJobdMissing, kAdmResNotFoundDetail, library + "/" + jobd, nullptr));
      valid = false;
    }
    KvlWinApp::App()->EndWaitCursor();
    return valid;
  }

private:
  // Needed although the text signal already calls the same method: the library is loaded after the
  // job description, so its text would reappear in a field that the signal had just emptied.
  void AfterLoad() override { EnableJobdLibrary(); }
  // With "*USRPRF", in any letter case, no library applies: the field is emptied, so an empty text
  // is what gets stored, and both it and its browse button are switched off. Any other text
  // switches them on again but does not bring back the old library.
  void EnableJobdLibrary() {
    CString jobd;
    Ctl<PelComboBox>(8514)->GetText(jobd);
    const bool user = jobd.CompareNoCase("*USRPRF") == 0;
    if (user) GetDlgItem<QLineEdit>(8516)->clear();
    GetDlgItem<QLineEdit>(8516)->setEnabled(!user);
    GetDlgItem<QPushButton>(8517)->setEnabled(!user);
  }
  // Cancelling or choosing nothing leaves the field alone. Trailing blanks are cut from the name
  // before it goes into the field.
  void BrowseLibrary(int edit, unsigned caption) {
    PelSelectLibraryDlg dialog(&m_datasource, this);
    dialog.m_strCaption = AdmResText(caption);
    if (dialog.DoModal() != IDOK || dialog.m_result.GetSize() == 0) return;
    CString name;
    dialog.m_result[0]->GetField(7L, name);
    name.TrimRight();
    GetDlgItem<QLineEdit>(edit)->setText(KvToQString(name));
  }
  void BrowseJobDescription() {
    PelSelectJobDescriptionDlg dialog(&m_datasource, this);
    // The list starts from the library now in the field.
    dialog.m_strLibrary = KvToCString(GetDlgItem<QLineEdit>(8516)->text());
    if (dialog.DoModal() != IDOK || dialog.m_result.GetSize() == 0) return;
    CString library;
    dialog.m_result[0]->GetField(1L, library);
    library.TrimRight();
    Ctl<PelComboBox>(8514)->setEditText(KvToQString(dialog.m_result[0]->GetString()));
    GetDlgItem<QLineEdit>(8516)->setText(KvToQString(library));
    // The signal from setEditText ran before the library was filled in, so the state is settled
    // once more with both fields in place.
    EnableJobdLibrary();
  }
  // Held by reference, so the data source must outlive the page.
  KvlDatasource& m_datasource;
};

class OptionsPage : public CAdmResEditPage {
public:
  OptionsPage(const std::vector<KvlListItem*>& items, AdmResSettings& settings)
      : CAdmResEditPage(8204,
                        {{8518, AdmResControl::TriState, "ALLOW_DISKETTE_SAVE", {}},
                         {8519, AdmResControl::TriState, "ALLOW_PRINT", {}},
                         {8520, AdmResControl::TriState, "ALLOW_VIEWER_CHG", {}},
                         {8521, AdmResControl::TriState, "ALLOW_LINK", {}},
                         {8538, AdmResControl::TriState, "ALLOW_VIEW_DBN", {}}},
                        items, settings) {}
};

}  // namespace

// Entries are offered by string id, but the combo stays editable, so other text can be typed and
// has to be checked by the page.
PelComboBox* AdmResOfferCombo(QWidget* page, int id, const std::vector<UINT>& entries) {
  auto* combo = KvControl<PelComboBox>(page, id);
  combo->setEditable(true);
  CUIntArray ids;
  for (UINT entry : entries) ids.Add(entry);
  combo->AddStringIds(ids);
  // Starts with nothing chosen; otherwise a keyword that is not set would show the first entry as
  // if it were its value.
  combo->setCurrentIndex(-1);
  return combo;
}

// Builds the page from its table, in table order. A control's caption has the id of the control
// plus kLabelOffset, and check buttons carry their own text and get no separate label.
CAdmResEditPage::CAdmResEditPage(UINT templateId, std::vector<AdmResControl> controls,
                                 const std::vector<KvlListItem*>& items, AdmResSettings& settings)
    : CPropertyPage(templateId), m_controls(std::move(controls)), m_items(items), m_settings(settings) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(KvControl<KvlListCtrl>(this, IDC_PROFILES));
  auto* form = new QFormLayout;
  for (const AdmResControl& control : m_controls) {
    switch (control.kind) {
      case AdmResControl::TriState: form->addRow(KvControl<PelTriStateButton>(this, control.id)); break;
      case AdmResControl::Radios: {
        auto* box = KvControl<QGroupBox>(this, control.id + kLabelOffset);
        auto* radios = new QVBoxLayout(box);
        for (int id : kRadioIds) radios->addWidget(KvControl<QRadioButton>(box, id));
        form->addRow(box);
        break;
      }
      case AdmResControl::Edit:
        form->addRow(KvControl<QLabel>(this, control.id + kLabelOffset), KvControl<QLineEdit>(this, control.id));
        break;
      // Covers both Combo and Authority, which look the same and differ only in how Load fills
      // them.
      default: {
        form->addRow(KvControl<QLabel>(this, control.id + kLabelOffset), AdmResOfferCombo(this, control.id, control.entries));
      }
    }
  }
  layout->addLayout(form);
  layout->addWidget(KvControl<QPushButton>(this, IDC_VERIFY), 0, Qt::AlignLeft);
  layout->addStretch();
  // These two pages hold only check buttons, where no entry can be wrong, so Verify reports
  // success at once. The other two connect the button to their own checks.
  if (templateId == 8202 || templateId == 8204)
    connect(GetDlgItem<QPushButton>(IDC_VERIFY), &QPushButton::clicked, this,
            [] { AfxMessageBox(AdmResText(kAdmResAllValid), MB_OK | MB_ICONINFORMATION); });
}

// The base class sets up the page first, then the profiles are listed and the controls loaded. A
// page that is never shown does not get here, which is why OK skips it.
BOOL CAdmResEditPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  auto* list = Ctl<KvlListCtrl>(IDC_PROFILES);
  for (KvlListItem* item : m_items) KvlListInsertItem(*list, item, list->GetItemCount(), TRUE);
  Load();
  return result;
}

void CAdmResEditPage::Load() {
  const CString marker = Marker();
  for (const AdmResControl& control : m_controls) {
    const CString value = m_settings[control.keyword].c_str();
    // A keyword that is not set leaves its control in the state it was built with.
    if (value == kAdmResNotSet) continue;
    switch (control.kind) {
      case AdmResControl::TriState:
        // The marker gives the middle state and "1" the checked one; everything else, an empty
        // value included, shows as unchecked.
        Ctl<PelTriStateButton>(control.id)
            ->setCheckState(value == marker ? Qt::PartiallyChecked : value == "1" ? Qt::Checked : Qt::Unchecked);
        break;
      case AdmResControl::Radios:
        // The value "2" matches at i = 1 and checks the second button. The marker matches none of
        // them, so all three stay clear.
        for (int i = 0; i < 3; ++i) GetDlgItem<QRadioButton>(kRadioIds[i])->setChecked(value == CString('1' + i));
        break;
      case AdmResControl::Edit: GetDlgItem<QLineEdit>(control.id)->setText(KvToQString(value)); break;
      case AdmResControl::Authority: {
        // An empty value selects no entry (every entry begins with it).
        auto* combo = Ctl<PelComboBox>(control.id);
        // The value may be just the beginning of an entry, in which case the whole entry is
        // selected. When none fits, the value itself is shown as typed text, so that it is not
        // lost.
        if (value.IsEmpty() || combo->SelectString(-1, value) < 0) {
          combo->setCurrentIndex(-1);
          combo->setEditText(KvToQString(value));
        }
        break;
      }
      case AdmResControl::Combo: Ctl<PelComboBox>(control.id)->setEditText(KvToQString(value)); break;
    }
  }
  AfterLoad();
}

// The reverse of Load, and it keeps unchanged values unchanged. A middle state or a radio group
// with no button checked leaves the setting alone, while a text field still showing the marker
// writes the same marker back.
void CAdmResEditPage::Store() {
  for (const AdmResControl& control : m_controls) {
    std::string& value = m_settings[control.keyword];
    switch (control.kind) {
      case AdmResControl::TriState: {
        const Qt::CheckState state = Ctl<PelTriStateButton>(control.id)->checkState();
        if (state != Qt::PartiallyChecked) value = state == Qt::Checked ? "1" : "0";
        break;
      }
      case AdmResControl::Radios:
        for (int i = 0; i < 3; ++i)
          if (GetDlgItem<QRadioButton>(kRadioIds[i])->isChecked()) value = std::string(1, static_cast<char>('1' + i));
        break;
      case AdmResControl::Edit: value = GetDlgItem<QLineEdit>(control.id)->text().toUtf8().constData(); break;
      default: {
        CString text;
        Ctl<PelComboBox>(control.id)->GetText(text);
        value = static_cast<const char*>(text);
      }
    }
  }
}

// Reports on the page as it now stands on screen, before anything is stored. Messages are shown
// even if Validate returned true.
void CAdmResEditPage::Verify(const char* caption) {
  CStringArray lines;
  if (!Validate(lines) || lines.GetSize() > 0) {
    PelMessageListDlg dialog(&lines, caption, this);
    dialog.DoModal();
  } else {
    AfxMessageBox(AdmResText(kAdmResAllValid), MB_OK | MB_ICONINFORMATION);
  }
}

CAdmResEditSheet::CAdmResEditSheet(const std::vector<KvlListItem*>& items, AdmResSettings& settings,
                                   KvlDatasource& datasource, QWidget* parent)
    : PelDataPropertySheet(kAdmResEditorTitle, parent, 0), m_datasource(datasource) {
  // The order matters: OnOK starts its checks at index 1 and so passes over the general page, and
  // m_startPage counts in the same order.
  m_pages = {new GeneralPage(items, settings), new LimitsPage(items, settings),
             new BatchPage(items, settings, datasource), new OptionsPage(items, settings)};
  for (CAdmResEditPage* page : m_pages) AddPage(page);
}

CAdmResEditSheet::~CAdmResEditSheet() {
  // The pages were made with new in the constructor and belong to the sheet.
  for (CAdmResEditPage* page : m_pages) delete page;
}

BOOL CAdmResEditSheet::OnInitDialog() {
  const BOOL result = PelDataPropertySheet::OnInitDialog();
  PelSheetRemoveApplyButton(this);
  // Done after the base class has set up the sheet, so the requested page is the one that is shown
  // first.
  SetActivePage(m_startPage);
  return result;
}

BOOL CAdmResEditSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  // OK is taken here, ahead of the base class, so the sheet cannot close before the pages have
  // been checked and stored.
  if (LOWORD(wParam) == IDOK) {
    OnOK();
    return TRUE;
  }
  return PelDataPropertySheet::OnCommand(wParam, lParam);
}

bool CAdmResEditSheet::OnOK() {
  // A second OK that arrives while the first is still at work, for instance while its message
  // dialog is open, is turned away.
  if (m_passCount != 0) return false;
  ++m_passCount;
  CStringArray lines;
  bool valid = true;
  KvlWinApp::App()->BeginWaitCursor();
  // Only pages that were shown have loaded controls to check. The loop goes on after a failure, so
  // the messages of all pages end up in one list.
  for (size_t i = 1; i < m_pages.size(); ++i)
    if (m_pages[i]->IsCreated() && !m_pages[i]->Validate(lines)) valid = false;
  KvlWinApp::App()->EndWaitCursor();
  // A page never shown leaves its keywords as collected.
  if (valid)
    for (CAdmResEditPage* page : m_pages)
      if (page->IsCreated()) page->Store();
  // Messages without a failure are shown too, and the sheet then still closes.
  if (!valid || lines.GetSize() > 0) {
    PelMessageListDlg dialog(&lines, "", this);
    dialog.DoModal();
  }
  --m_passCount;
  // Ends DoModal with IDOK, the result on which the editor applies the stored settings. After a
  // failure the sheet stays open with the entries as typed.
  if (valid) done(IDOK);
  return valid;
}
