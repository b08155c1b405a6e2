/*
 * Two wizard pages that import security settings from a text file and let the user review them
 * before saving. The file page collects the file name and options, can preview some rows, and runs
 * the sheet's import on Next. The review page shows the resulting editors one kind at a time,
 * opens dialogs to change them and saves on Finish. Its lists show items that come from the
 * editors, so they must be emptied before the editors are closed or released. The options are read
 * from the stored previous values in the constructors and written back in the destructors.
 */
#include "AdmSecTexts.h"
#include "CAdmSecDialogs.h"
#include "CAdmSecEditFrame.h"
#include "CAdmSecManagers.h"
#include "CAdmSecRowEditFrame.h"
#include "CAdmSecurityImportSheet.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlListBoxes.h>
#include <KvlListCtrl.h>
#include <KvlWinApp.h>
#include <PelConnect.h>
#include <PelImportFile.h>
#include <PelListUtils.h>
#include <PelMessageListDlg.h>
#include <PelProfile.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

namespace {

constexpr const char* kImportFileKey = "LastSecImportFile";
constexpr const char* kImportSkipFirstKey = "LastSecImportSkipFirst";
constexpr const char* kImportOpenEditorsKey = "LastSecImportOpenEditors";
constexpr const char* kImportSampleRowsKey = "LastSecImportNumSampleRows";
constexpr const char* kImportKeepOpenKey = "LastSecImportKeepOpen";
// One heading id per preview column; OnInitDialog loops over six columns, so the array and the
// loop must change together.
constexpr UINT kPreviewHeadings[] = {16817, 16821, 16822, 16830, 9003, 9028};
constexpr UINT kOpenTitle = 9023, kTextFiles = 15010, kBadSampleRows = 9814,
               kSampleTitle = 9051, kSaveText = 15011;

void Remember(const char* key, const char* value) {
  KvlWinApp::App()->WriteProfileString(kPelPreviousValues, key, value);
}

CAdmSecurityImportSheet* SheetOf(const CPropertyPage* page) {
  // The cast is unchecked, so these pages may be placed on a CAdmSecurityImportSheet only.
  return static_cast<CAdmSecurityImportSheet*>(page->Sheet());
}

}  // namespace

// ---- the file page

CAdmSecurityFileImportPage::CAdmSecurityFileImportPage()
    : CPropertyPage(IDD), m_preview(KvControl<KvlListCtrl>(this, IDC_PREVIEW)) {
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto* file = new QHBoxLayout;
  file->addWidget(KvControl<QLineEdit>(this, IDC_FILE), 1);
  file->addWidget(KvControl<QPushButton>(this, IDC_BROWSE));
  file->addWidget(KvControl<QPushButton>(this, IDC_VIEW));
  // A field's label has the id of the field plus 10000, here and for the sample rows.
  form->addRow(KvControl<QLabel>(this, IDC_FILE + 10000), file);
  auto* sample = new QHBoxLayout;
  sample->addWidget(KvControl<QLineEdit>(this, IDC_SAMPLE_ROWS));
  sample->addWidget(KvControl<QPushButton>(this, IDC_SAMPLE));
  sample->addStretch(1);
  form->addRow(KvControl<QLabel>(this, IDC_SAMPLE_ROWS + 10000), sample);
  layout->addLayout(form);
  layout->addWidget(KvControl<QCheckBox>(this, IDC_HEADER));
  layout->addWidget(KvControl<QCheckBox>(this, IDC_SHOW_EDITORS));
  layout->addWidget(KvControl<QLabel>(this, IDC_PREVIEW_TITLE));
  layout->addWidget(m_preview, 1);
  // The remembered values wait in the members until OnInitDialog puts them into the controls.
  m_strFile = AdmSecPreviousValue(kImportFileKey, "");
  m_skipHeader = PelStringToBool(AdmSecPreviousValue(kImportSkipFirstKey, "No")) != 0;
  m_showEditors = PelStringToBool(AdmSecPreviousValue(kImportOpenEditorsKey, "No")) != 0;
  m_strSampleRows = AdmSecPreviousValue(kImportSampleRowsKey, "");
  // The destructor stores an empty row count as 0, so a stored 0 comes back as an empty field.
  if (m_strSampleRows == "0") m_strSampleRows.Empty();
}

CAdmSecurityFileImportPage::~CAdmSecurityFileImportPage() {
  // The preview's rows are the list's own.
  KvlListDeleteAllItems(*m_preview);
  // The members are stored, not the controls, so what is remembered is the state at the last
  // ReadControls.
  Remember(kImportSkipFirstKey, PelBoolToString(m_skipHeader));
  Remember(kImportOpenEditorsKey, PelBoolToString(m_showEditors));
  // Leading digits count and other text becomes 0: "12" is stored as 12, "abc" and an empty field
  // as 0.
  Remember(kImportSampleRowsKey, CString(std::to_string(m_strSampleRows.IsEmpty() ? 0 : atoi(m_strSampleRows)).c_str()));
}

BOOL CAdmSecurityFileImportPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  m_preview->ClearColumnIndexes();
  for (int column = 0; column < 6; ++column) {
    m_preview->AddColumnIndex(column);
    const QString heading = KvResources::LoadString(kPreviewHeadings[column]);
    m_preview->InsertColumn(column, heading.toUtf8().constData(), column == 5 ? 100 : 80);
  }
  m_preview->setEnabled(false);
  GetDlgItem<QLineEdit>(IDC_FILE)->setText(KvToQString(m_strFile));
  GetDlgItem<QLineEdit>(IDC_SAMPLE_ROWS)->setText(KvToQString(m_strSampleRows));
  GetDlgItem<QCheckBox>(IDC_HEADER)->setChecked(m_skipHeader);
  GetDlgItem<QCheckBox>(IDC_SHOW_EDITORS)->setChecked(m_showEditors);
  // Connected after the fields are filled, so that filling them does not run the handler; the call
  // near the end sets the first state instead.
  connect(GetDlgItem<QLineEdit>(IDC_FILE), &QLineEdit::textChanged, this, [this] { OnFileChanged(); });
  connect(GetDlgItem<QPushButton>(IDC_BROWSE), &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(
        this, KvResources::LoadString(kOpenTitle), GetDlgItemText(IDC_FILE),
        KvResources::LoadString(kTextFiles) + " (*.txt)");
    // A cancelled dialog returns an empty path and leaves the name alone. A new name reaches
    // OnFileChanged through textChanged.
    if (!path.isEmpty()) GetDlgItem<QLineEdit>(IDC_FILE)->setText(path);
  });
  connect(GetDlgItem<QPushButton>(IDC_VIEW), &QPushButton::clicked, this, [this] { OnView(); });
  connect(GetDlgItem<QPushButton>(IDC_SAMPLE), &QPushButton::clicked, this, [this] { OnSample(); });
  OnFileChanged();
  return result;
}

BOOL CAdmSecurityFileImportPage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  // The wizard buttons belong to the sheet and are changed by the other page too, so they are set
  // again on activation.
  OnFileChanged();
  return result;
}

void CAdmSecurityFileImportPage::OnFileChanged() {
  // Next and the sample button need a name; one made of blanks counts as none.
  const bool named = !GetDlgItemText(IDC_FILE).trimmed().isEmpty();
  if (Sheet() != nullptr) Sheet()->SetWizardButtons(PSWIZB_BACK | (named ? PSWIZB_NEXT : 0u));
  GetDlgItem(IDC_SAMPLE)->setEnabled(named);
  // The rows shown may come from another file, so the preview stays disabled until OnSample has
  // loaded it again.
  m_preview->setEnabled(false);
}

void CAdmSecurityFileImportPage::ReadControls() {
  m_strFile = KvToCString(GetDlgItemText(IDC_FILE).trimmed());
  m_skipHeader = GetDlgItem<QCheckBox>(IDC_HEADER)->isChecked();
  m_showEditors = GetDlgItem<QCheckBox>(IDC_SHOW_EDITORS)->isChecked();
  m_strSampleRows = KvToCString(GetDlgItemText(IDC_SAMPLE_ROWS).trimmed());
}

void CAdmSecurityFileImportPage::OnView() {
  ReadControls();
  PelViewFile(m_strFile);
}

void CAdmSecurityFileImportPage::OnSample() {
  ReadControls();
  bool number = true;
  // An empty field passes 0 rows and skips toInt, leaving number true. "12x" fails to convert and
  // "-3" converts but is refused as negative.
  const int rows = m_strSampleRows.IsEmpty() ? 0 : KvToQString(m_strSampleRows).toInt(&number);
  if (!number || rows < 0) {
    AfxMessageBox(kBadSampleRows, MB_OK);
    return;
  }
  // A failed load leaves the preview's enabled state and title as they were.
  if (!PelListLoadTextFile(*m_preview, m_strFile, rows, m_skipHeader ? TRUE : FALSE, 4)) return;
  m_preview->setEnabled(true);
  SetDlgItemText(IDC_PREVIEW_TITLE, KvResources::LoadString(kSampleTitle).arg(KvToQString(m_strFile)));
}

LRESULT CAdmSecurityFileImportPage::OnWizardNext() {
  // Brings the members up to date first, since RunImport is handed no arguments.
  ReadControls();
  // Returning -1 keeps the wizard on this page, so a failed import can be corrected and tried
  // again.
  return SheetOf(this)->RunImport() ? 0 : -1;
}

// ---- the review page

CAdmSecurityImportFinishPage::CAdmSecurityImportFinishPage()
    : CPropertyPage(IDD), m_tables(KvControl<KvlComboBox>(this, IDC_TABLES)),
      m_objects(KvControl<KvlListCtrl>(this, IDC_OBJECTS)),
      m_profiles(KvControl<KvlListCtrl>(this, IDC_PROFILES)) {
  auto* layout = new QVBoxLayout(this);
  auto* kinds = new QHBoxLayout;
  for (int id : {IDC_LIBRARY, IDC_TABLE, IDC_COLUMN, IDC_ROW}) kinds->addWidget(KvControl<QRadioButton>(this, id));
  kinds->addStretch(1);
  layout->addLayout(kinds);
  layout->addWidget(m_tables);
  layout->addWidget(m_objects, 1);
  layout->addWidget(m_profiles, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(KvControl<QCheckBox>(this, IDC_KEEP_OPEN));
  buttons->addStretch(1);
  buttons->addWidget(KvControl<QPushButton>(this, IDC_EDIT));
  layout->addLayout(buttons);
  m_keepOpen = PelStringToBool(AdmSecPreviousValue(kImportKeepOpenKey, "No")) != 0;
}

CAdmSecurityImportFinishPage::~CAdmSecurityImportFinishPage() { Remember(kImportKeepOpenKey, PelBoolToString(m_keepOpen)); }

BOOL CAdmSecurityImportFinishPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  GetDlgItem<QCheckBox>(IDC_KEEP_OPEN)->setChecked(m_keepOpen);
  // Keeps the member in step with the box, so the destructor and OnWizardFinish need not ask the
  // control.
  connect(GetDlgItem<QCheckBox>(IDC_KEEP_OPEN), &QCheckBox::toggled, this, [this](bool on) { m_keepOpen = on; });
  m_objects->ClearColumnIndexes();
  m_objects->AddColumnIndex(0);
  m_objects->InsertColumn(0, "", 300);
  m_tables->setVisible(false);
  // Qt sends activated for a choice by the user and not for setCurrentIndex, so ShowTable can set
  // the index without calling itself again.
  connect(m_tables, &QComboBox::activated, this, [this](int index) { ShowTable(index); });
  // The position in this array is the kind number passed to ShowKind, so the order must match the
  // kinds, with rows last.
  const int ids[] = {IDC_LIBRARY, IDC_TABLE, IDC_COLUMN, IDC_ROW};
  for (int kind = 0; kind < 4; ++kind)
    connect(GetDlgItem<QRadioButton>(ids[kind]), &QRadioButton::clicked, this, [this, kind] { ShowKind(kind); });
  m_profiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
  KvlListShowSelectionAlways(*m_profiles, TRUE);
  // A view gets a new selection model when its model is replaced, so this connection holds as long
  // as the list keeps its model; Clear empties the model in place.
  connect(m_profiles->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  connect(m_profiles, &QAbstractItemView::doubleClicked, this, [this] { OnEdit(); });
  connect(GetDlgItem<QPushButton>(IDC_EDIT), &QPushButton::clicked, this, [this] { OnEdit(); });
  return result;
}

BOOL CAdmSecurityImportFinishPage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  Sheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
  // The sheet's Finish button is looked up by its object name, the id written as a decimal number.
  if (auto* finish = Sheet()->findChild<QPushButton*>(QString::number(ID_WIZFINISH)))
    finish->setText(KvResources::LoadString(kSaveText));
  const int ids[] = {IDC_LIBRARY, IDC_TABLE, IDC_COLUMN, IDC_ROW};
  int first = -1;
  // Counts down so that first ends as the lowest kind present: with editors for kinds 1 and 3, it
  // is set to 3 and then to 1. With no editor it stays -1 and nothing is shown.
  for (int kind = kRowKind; kind >= 0; --kind) {
    AdmSecImportEditors* editors = SheetOf(this)->Editors();
    const bool present = kind == kRowKind ? editors->RowEditor() != nullptr : editors->Editor(kind) != nullptr;
    GetDlgItem(ids[kind])->setEnabled(present);
    if (present) first = kind;
  }
  if (first >= 0) {
    // setChecked sends no clicked signal, so ShowKind has to be called as well.
    GetDlgItem<QRadioButton>(ids[first])->setChecked(true);
    ShowKind(first);
  }
  // Comes after the plain Finish button was set above and disables it when the editors hold no
  // changes.
  UpdateButtons();
  return result;
}

void CAdmSecurityImportFinishPage::Clear() {
  m_tables->clear();
  // The items come from the editors' data, so they are just taken out, not deleted as the file
  // page does with its preview rows.
  m_objects->Model()->Clear();
  m_profiles->Model()->Clear();
}

void CAdmSecurityImportFinishPage::ShowKind(int kind) {
  // Set before the editor is looked up, because OnEdit and a failed save go by this value.
  m_kind = kind;
  m_tables->setVisible(kind == kRowKind);
  m_objects->setVisible(kind != kRowKind);
  if (kind == kRowKind) return ShowRows();
  CAdmSecEditFrame* editor = SheetOf(this)->Editors()->Editor(kind);
  if (editor == nullptr) return;
  auto* sheet = SheetOf(this);
  // Begun after the early returns, so that the EndBusy below is reached once it has started.
  sheet->BeginBusy();
  Clear();
  CAdmSecInfoManager* manager = AdmSecManagerOf(static_cast<AdmSecKind>(kind));
  // The security managers keep their headings: the list must not delete them.
  PelListSetManagerColumns(*manager, *m_profiles, FALSE);
  // Headed by the kind's word: Library, Table or Column.
  m_objects->Model()->SetHeader(0, KvResources::LoadString(15019 + kind));
  // The editor fills both arrays with its items, and the lists show those same objects, not
  // copies.
  CObArray objects, profiles;
  editor->GetAllItems(objects, profiles);
  for (int i = 0; i < objects.GetSize(); ++i) KvlListInsertItem(*m_objects, static_cast<KvlListItem*>(objects[i]), -1, TRUE);
  for (int i = 0; i < profiles.GetSize(); ++i)
    KvlListInsertItem(*m_profiles, static_cast<KvlListItem*>(profiles[i]), -1, TRUE);
  sheet->EndBusy();
  UpdateButtons();
}

void CAdmSecurityImportFinishPage::ShowRows() {
  CAdmSecRowEditFrame* editor = SheetOf(this)->Editors()->RowEditor();
  if (editor == nullptr) return;
  Clear();
  // The row manager hands out copies of its headings.
  PelListSetManagerColumns(*CAdmSecRowManager::GetObject(), *m_profiles, TRUE);
  editor->LoadTableCombo(*m_tables, *m_profiles);
  // Filling the combo box by code sends no activated signal, so the first table is shown by hand.
  ShowTable(0);
}

void CAdmSecurityImportFinishPage::ShowTable(int index) {
  CAdmSecRowEditFrame* editor = SheetOf(this)->Editors()->RowEditor();
  KvlListItem* table = editor != nullptr ? m_tables->GetListItem(index) : nullptr;
  if (table == nullptr) return;
  SheetOf(this)->BeginBusy();
  // Needed for calls from ShowRows and OnEdit; after a choice by the user the index is set
  // already.
  m_tables->setCurrentIndex(index);
  editor->SelectComboItem(table);
  // The editor is moved to the table before FillRowList takes its rows for the list.
  editor->SelectTable(table, false);
  editor->FillRowList(table, *m_profiles);
  SheetOf(this)->EndBusy();
  UpdateButtons();
}

void CAdmSecurityImportFinishPage::UpdateButtons() {
  GetDlgItem(IDC_EDIT)->setEnabled(m_profiles->selectionModel()->hasSelection());
  // The selection can also change while another page is active, and then the shared wizard buttons
  // must be left alone. Finish is enabled only while the editors hold changes.
  if (Sheet() != nullptr && Sheet()->GetActivePage() == this)
    Sheet()->SetWizardButtons(PSWIZB_BACK |
                              (SheetOf(this)->Editors()->IsModified() ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
}

void CAdmSecurityImportFinishPage::OnEdit() {
  if (m_kind == kRowKind) {
    CAdmSecRowEditFrame* rows = SheetOf(this)->Editors()->RowEditor();
    KvlListItemArray selected;
    m_profiles->GetSelections(selected);
    std::vector<CAdmSecRowListItem*> chosen;
    for (int i = 0; i < selected.GetSize(); ++i)
      if (auto* row = dynamic_cast<CAdmSecRowListItem*>(selected[i])) chosen.push_back(row);
    // Selected items that are no row items were skipped above, so the choice can be empty even
    // with a selection.
    if (rows == nullptr || chosen.empty()) return;
    rows->EditRules(chosen);
    // Fills the list afresh for the same table, so that it shows what EditRules left.
    ShowTable(m_tables->currentIndex());
    return;
  }
  CAdmSecEditFrame* editor = SheetOf(this)->Editors()->Editor(m_kind);
  if (editor == nullptr || !m_profiles->selectionModel()->hasSelection()) return;
  KvlListItemArray selected;
  m_profiles->GetSelections(selected);
  CObArray objects, profiles;
  // The dialog gets the selected profiles together with all objects of the editor, not just some
  // of them.
  editor->GetAllItems(objects, profiles);
  CAdmSecDetailsDlg details(editor->GetResultData(), selected, objects, this);
  details.DoModal();
  // The editor refreshes its own list before ShowKind fetches the items again. This happens
  // however the dialog was closed, as its result is not looked at.
  editor->FillProfilesList();
  ShowKind(m_kind);
}

LRESULT CAdmSecurityImportFinishPage::OnWizardBack() {
  // The lists are emptied while the editors still exist. Pressing Next afterwards runs the import
  // anew.
  Clear();
  SheetOf(this)->CloseEditors();
  return 0;
}

BOOL CAdmSecurityImportFinishPage::OnWizardFinish() {
  auto* sheet = SheetOf(this);
  KvlDatasourceListItem* item = sheet->m_datasourcePage.m_pDatasourceItem;
  // Without a chosen datasource nothing is saved, and FALSE keeps the wizard open.
  if (item == nullptr) return FALSE;
  KvlDatasource datasource;
  item->GetDatasource(datasource);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  sheet->BeginBusy();
  CStringArray messages;
  const BOOL saved = sheet->Editors()->Save(datasource, messages);
  // The busy state and the wait cursor end before the dialogs below open. Qt stacks override
  // cursors, so the one set above needs exactly one restore.
  sheet->EndBusy();
  QApplication::restoreOverrideCursor();
  // The messages are shown whether or not the save succeeded.
  if (!messages.IsEmpty()) {
    PelMessageListDlg list(&messages, KvToCString(KvResources::LoadString(9019)), sheet);
    list.DoModal();
  }
  AfxMessageBox(saved ? 15005 : 15006, MB_OK | (saved ? MB_ICONINFORMATION : MB_ICONSTOP));
  if (!saved) {
    // After a failed save the editors stay open and the current kind is shown again, so the user
    // can change it and retry.
    ShowKind(m_kind);
    return FALSE;
  }
  // Both branches below give the editors up, so the lists must let go of their items first.
  Clear();
  if (m_keepOpen)
    sheet->Editors()->ShowAndRelease();
  else
    sheet->CloseEditors();
  return CPropertyPage::OnWizardFinish();
}
