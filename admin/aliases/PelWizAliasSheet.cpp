/*
 * Runs a wizard that lets the user choose libraries, tables or columns and then edit their
 * aliases. The type page selects one of three routes, and the pick page that ends a route hands
 * its chosen items to the sheet, which opens an alias editor for them. The edit page shows that
 * editor's rows and sends edits, deletions and undos to its result data; they are saved on Finish.
 * The pages share the sheet's editor pointer, manager and previous page id. Going back from the
 * edit page or cancelling first passes through the sheet's discard check, which can keep the user
 * where they are.
 */
#include "PelWizAliasSheet.h"

#include "AdmAliasTexts.h"
#include "CAdmAliasDialogs.h"
#include "CAdmAliasFrame.h"
#include "CAdmAliasListCtrl.h"

#include <KvDialogCore.h>
#include <KvQtString.h>
#include <KvResourceModule.h>
#include <CAdmExplorerFrame.h>
#include <KvlDataClassListItem.h>
#include <KvlListItemArray.h>
#include <KvlWinApp.h>
#include <PelListUtils.h>
#include <PelMainFrame.h>
#include <PelProfile.h>
#include <PelTreeSelect.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <mfc/KvHooks.h>

namespace {

constexpr char kTypeKey[] = "LastAliasTypeWizard";
constexpr char kViewKey[] = "LastViewResults";
constexpr UINT kWizardCaption = 4065, kWizardPrompt = 4072;
constexpr UINT kAskDiscard = 15042, kAskBack = 15043, kAskDeleteRows = 15452, kAskUndoRows = 15003;
// Indexed by the type page's m_type, so the order must match its radio buttons: 0 libraries, 1
// tables, 2 columns.
constexpr UINT kWizardKindTexts[] = {15019, 15020, 15021};
// The instruction texts of the pick pages: libraries, the library of the
// tables, tables, the table of the columns, columns, the library of that table.
constexpr UINT kPickLibraries = 4067, kPickTablesLibrary = 4068, kPickTables = 4069, kPickColumnsTable = 4070,
               kPickColumns = 4071, kPickColumnsLibrary = 4092;

// The search starts with the owner itself and climbs the parent chain. A null result later makes
// OpenEditor refuse, so the wizard cannot reach the edit page without a main frame above it.
PelMainFrame* MainFrameOf(QWidget* owner) {
  for (QWidget* window = owner; window != nullptr; window = window->parentWidget())
    if (auto* main = dynamic_cast<PelMainFrame*>(window)) return main;
  return nullptr;
}

void ChosenItems(KvlListCtrl* chosen, KvlListItemArray& items) {
  for (int row = 0; row < chosen->GetItemCount(); ++row) items.Add(chosen->GetListItem(row));
}

}  // namespace

// The radio buttons are found as IDC_LIBRARIES + i, so their three control ids must be consecutive
// and in type order.
PelWizAlsTypePage::PelWizAlsTypePage(PelWizAliasSheet* sheet) : CPropertyPage(IDD), m_pSheet(sheet) {
  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < 3; ++i) {
    m_radios[i] = KvControl<QRadioButton>(this, IDC_LIBRARIES + i);
    layout->addWidget(m_radios[i]);
    QObject::connect(m_radios[i], &QRadioButton::clicked, this, [this, i] { m_type = i; });
  }
  layout->addStretch(1);
  // The stored text is clamped because m_type indexes m_radios and kWizardKindTexts. A stored "7"
  // becomes 2, and text that is no number becomes 0 through atoi.
  m_type = std::clamp(atoi(KvlWinApp::App()->GetProfileString(kPelPreviousValues, kTypeKey, "0")), 0, 2);
}

// The type is remembered when the page is destroyed, so a cancelled wizard stores it as well.
PelWizAlsTypePage::~PelWizAlsTypePage() {
  KvlWinApp::App()->WriteProfileString(kPelPreviousValues, kTypeKey, QByteArray::number(m_type).constData());
}

// setChecked does not emit clicked, so the handler connected in the constructor will not run and
// m_type has to be set here. The type must be 0 to 2, as it is not checked.
void PelWizAlsTypePage::SetType(int type) {
  m_type = type;
  m_radios[type]->setChecked(true);
}

BOOL PelWizAlsTypePage::OnSetActive() {
  m_radios[m_type]->setChecked(true);
  m_pSheet->SetTitleId(0);
  if (CAdmExplorerFrame* explorer = m_pSheet->GetExplorerFrame())
    if (explorer->TreeView() != nullptr) PelTreeSelectDatasource(*explorer->TreeView(), KvlDataClassListItem::kAllLibraries);
  m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return CPropertyPage::OnSetActive();
}

// Returns -1 to stay, 0 to go on to the page added next (the libraries), or the id of the library
// page that the table and column routes share. That page is set up here on each pass: type 1 leads
// on to the table list, type 2 to the choice of the columns' table.
LRESULT PelWizAlsTypePage::OnWizardNext() {
  if (m_type < 0 || m_type > 2) return -1;
  m_pSheet->SetTitle(KvResources::LoadString(kWizardCaption) + " - " + KvResources::LoadString(kWizardKindTexts[m_type]));
  if (m_type == 0) return 0;
  PelWizAlsTblSelectLibPage& library = m_pSheet->m_tblLibPage;
  library.m_nBackPage = IDD;
  library.m_nNextPage = m_type == 1 ? int(PelWizTableSelectPage::IDD) : int(PelWizColSelectParentsPage::IDD);
  library.m_nBitmapId = m_type == 1 ? 4211 : 4212;
  library.m_strPrompt = AdmAliasText(m_type == 1 ? kPickTablesLibrary : kPickColumnsLibrary);
  // The user may have come back and switched type, so the library chosen on an earlier pass is
  // dropped here and in both pages that could follow.
  library.m_pLibrary = nullptr;
  m_pSheet->m_tablePage.m_strLibrary.Empty();
  m_pSheet->m_colParentsPage.m_strLibrary.Empty();
  m_pSheet->m_colParentsPage.m_nBitmapId = 4212;
  return PelWizTblSelectLibPage::IDD;
}

// CanClose does more than ask: when it returns 1 the editor, if there was one, is already closed.
// The other pick pages cancel the same way.
BOOL PelWizAlsTypePage::OnQueryCancel() { return m_pSheet->CanClose() == 1; }

LRESULT PelWizAlsLibSelectPage::OnWizardNext() {
  KvlListItemArray items;
  ChosenItems(Chosen(), items);
  // The previous page is given as 0 because the edit page was added right after this one, so its
  // Back can use the sheet's page order.
  return m_pSheet->OpenEditor(items, AdmAliasKind::kLibrary, 0) ? 0 : -1;
}
BOOL PelWizAlsLibSelectPage::OnQueryCancel() { return m_pSheet->CanClose() == 1; }

// The base class decides the next page. The library goes to both possible successors, so this page
// need not know which route is active.
LRESULT PelWizAlsTblSelectLibPage::OnWizardNext() {
  const LRESULT next = PelWizTblSelectLibPage::OnWizardNext();
  CString library;
  GetSelectedLibrary(library);
  m_pSheet->m_tablePage.m_strLibrary = library;
  m_pSheet->m_colParentsPage.m_strLibrary = library;
  return next;
}
BOOL PelWizAlsTblSelectLibPage::OnQueryCancel() { return m_pSheet->CanClose() == 1; }

LRESULT PelWizAlsTableSelectPage::OnWizardNext() {
  KvlListItemArray items;
  ChosenItems(Chosen(), items);
  return m_pSheet->OpenEditor(items, AdmAliasKind::kTable, PelWizTableSelectPage::IDD)
             ? int(PelWizAlsEditPage::IDD)
             : -1;
}
BOOL PelWizAlsTableSelectPage::OnQueryCancel() { return m_pSheet->CanClose() == 1; }

BOOL PelWizAlsColSelectParentsPage::OnSetActive() {
  CString library;
  m_pSheet->m_tblLibPage.GetSelectedLibrary(library);
  // Set before the base class call, so that the base page activates with the library now selected
  // rather than one from an earlier visit.
  m_strLibrary = library;
  return PelWizColSelectParentsPage::OnSetActive();
}

// Without a selected table the page stays. Otherwise the column page gets the table's names before
// it is shown, and 0 leads to it because it was added next.
LRESULT PelWizAlsColSelectParentsPage::OnWizardNext() {
  CString qualified, library, table;
  GetSelectedTable(qualified, library, table);
  if (table.IsEmpty()) return -1;
  m_pSheet->m_colPage.m_strTableText = qualified;
  m_pSheet->m_colPage.m_strLibrary = library;
  m_pSheet->m_colPage.m_strTable = table;
  return 0;
}
BOOL PelWizAlsColSelectParentsPage::OnQueryCancel() { return m_pSheet->CanClose() == 1; }

LRESULT PelWizAlsColSelectPage::OnWizardNext() {
  KvlListItemArray items;
  ChosenItems(Chosen(), items);
  return m_pSheet->OpenEditor(items, AdmAliasKind::kColumn, PelWizColSelectPage::IDD)
             ? int(PelWizAlsEditPage::IDD)
             : -1;
}
BOOL PelWizAlsColSelectPage::OnQueryCancel() { return m_pSheet->CanClose() == 1; }

PelWizAlsEditPage::PelWizAlsEditPage(PelWizAliasSheet* sheet) : CPropertyPage(IDD), m_pSheet(sheet) {
  auto* layout = new QVBoxLayout(this);
  m_list = KvControl<CAdmAliasListCtrl>(this, IDC_LIST);
  m_list->m_onEdit = [this] { Edit(); };
  layout->addWidget(m_list, 1);
  auto* buttons = new QHBoxLayout;
  m_keepOpen = KvControl<QCheckBox>(this, IDC_KEEP_OPEN);
  buttons->addWidget(m_keepOpen);
  buttons->addStretch(1);
  for (int id : {IDC_EDIT, IDC_DETAILS, IDC_DELETE, IDC_UNDO}) {
    auto* button = KvControl<QPushButton>(this, id);
    buttons->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, this, [this, id] {
      if (id == IDC_EDIT) Edit();
      if (id == IDC_DETAILS) Details();
      if (id == IDC_DELETE) Delete();
      if (id == IDC_UNDO) Undo();
    });
  }
  layout->addLayout(buttons);
  QObject::connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   [this] { UpdateButtons(); });
  m_bViewResults = PelStringToBool(KvlWinApp::App()->GetProfileString(kPelPreviousValues, kViewKey, "0")) != 0;
  m_keepOpen->setChecked(m_bViewResults);
}

PelWizAlsEditPage::~PelWizAlsEditPage() { m_list->Model()->Clear(); }

// Sorted ascending, so that element 0 is the topmost selected row however the selection was made:
// rows picked as 4, 1 come back as 1, 4. Edit, Details and the Undo button's state rely on this.
std::vector<int> PelWizAlsEditPage::SelectedRows() const {
  CUIntArray rows;
  m_list->GetSelections(rows);
  std::vector<int> out;
  for (int i = 0; i < rows.GetSize(); ++i) out.push_back(static_cast<int>(rows[i]));
  std::sort(out.begin(), out.end());
  return out;
}

BOOL PelWizAlsEditPage::OnSetActive() {
  CAdmAliasFrame* editor = m_pSheet->m_pEditor;
  PelListSetManagerColumns(*m_pSheet->m_pManager, *m_list, FALSE);
  m_pSheet->BeginBusy();
  m_list->Model()->Clear();
  if (editor != nullptr) editor->FillList(*m_list);
  m_pSheet->EndBusy();
  if (m_list->GetItemCount() > 0)
    m_list->selectionModel()->select(m_list->Model()->index(0, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Selecting a row already triggers this through the selection signal, but an empty list selects
  // nothing and still needs its buttons set.
  UpdateButtons();
  // The first row's dialog opens as soon as the page shows.
  if (m_list->GetItemCount() > 0) QTimer::singleShot(0, this, [this] { Edit(); });
  return CPropertyPage::OnSetActive();
}

// Undo follows the topmost selected row only, even when several are selected. Finish depends on
// the whole editor and is enabled only while it holds a change.
void PelWizAlsEditPage::UpdateButtons() {
  const std::vector<int> rows = SelectedRows();
  GetDlgItem(IDC_EDIT)->setEnabled(!rows.empty());
  CAdmAliasListItem* first = rows.empty() ? nullptr : m_list->GetItem(rows[0]);
  GetDlgItem(IDC_UNDO)->setEnabled(first != nullptr && first->IsModified());
  CAdmAliasFrame* editor = m_pSheet->m_pEditor;
  m_pSheet->SetWizardButtons(PSWIZB_BACK | (editor != nullptr && editor->IsModified() ? PSWIZB_FINISH
                                                                                      : PSWIZB_DISABLEDFINISH));
}

void PelWizAlsEditPage::Edit() {
  const std::vector<int> rows = SelectedRows();
  // OnSetActive calls this through a timer, so the page may already be hidden again when it runs.
  if (rows.empty() || !isVisible()) return;
  // The previous page id doubles as the kind test: only the column route opens the editor with the
  // column page's id.
  CAdmAliasDlg dialog(m_list, m_pSheet->m_prevPage == PelWizColSelectPage::IDD);
  dialog.SetRow(rows[0]);
  dialog.SetItem(m_list->GetItem(rows[0]));
  dialog.Load(false);
  dialog.DoModal();
  // The dialog is given the whole list and not just one row, so every row is redrawn.
  for (int row = 0; row < m_list->GetItemCount(); ++row) m_list->RefreshRow(row);
  UpdateButtons();
}

void PelWizAlsEditPage::Details() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || m_pSheet->m_pEditor == nullptr) return;
  CAdmAliasShowDlg dialog(this);
  dialog.Init(m_list->GetItem(rows[0]), m_pSheet->m_pEditor->ResultData(), m_pSheet->m_pManager);
  dialog.DoModal();
  m_list->RefreshRow(rows[0]);
  UpdateButtons();
}

void PelWizAlsEditPage::Delete() {
  if (m_pSheet->m_pEditor == nullptr || AfxMessageBox(kAskDeleteRows, MB_YESNO) != IDYES) return;
  CAdmAliasResultData* data = m_pSheet->m_pEditor->ResultData();
  for (int row : SelectedRows()) {
    CString alias, description, language;
    m_list->GetItemTexts(row, alias, description, language);
    // The language comes from the row's displayed texts, so only the alias in that language is
    // deleted, not the object's others.
    if (CAdmAliasListItem* item = m_list->GetItem(row)) data->DeleteAlias(item->GetString(), language);
    m_list->RefreshRow(row);
  }
  UpdateButtons();
}

void PelWizAlsEditPage::Undo() {
  if (m_pSheet->m_pEditor == nullptr || AfxMessageBox(kAskUndoRows, MB_YESNO) != IDYES) return;
  for (int row : SelectedRows()) {
    if (CAdmAliasListItem* item = m_list->GetItem(row))
      m_pSheet->m_pEditor->ResultData()->RemoveObjectChanges(item->GetString());
    m_list->RefreshRow(row);
  }
  UpdateButtons();
}

// Each row points to the editor's result data, so the list is emptied before the editor can close.
// If the editor stays, OnSetActive fills the list again, which also reopens the first row's
// dialog. A previous page of 0 means the page added before this one, the library list.
LRESULT PelWizAlsEditPage::OnWizardBack() {
  m_list->Model()->Clear();
  if (!m_pSheet->DiscardEditor(kAskBack)) {
    OnSetActive();
    return -1;
  }
  return m_pSheet->m_prevPage == 0 ? 0 : static_cast<LRESULT>(m_pSheet->m_prevPage);
}

BOOL PelWizAlsEditPage::OnWizardFinish() {
  CAdmAliasFrame* editor = m_pSheet->m_pEditor;
  if (editor == nullptr) return FALSE;
  m_bViewResults = m_keepOpen->isChecked();
  m_pSheet->BeginBusy();
  const int saved = editor->SaveChanges();
  m_pSheet->EndBusy();
  // After a failed save the page stays with its rows and the editor open, so the user can correct
  // them and try again.
  if (saved != 1) return FALSE;
  m_list->Model()->Clear();
  // With the box checked the saved editor is left open after the wizard ends; otherwise it is
  // closed and the sheet's pointer cleared.
  if (!m_bViewResults) {
    if (editor->CloseWithPrompt() != 1) return FALSE;
    m_pSheet->m_pEditor = nullptr;
  }
  KvlWinApp::App()->WriteProfileString(kPelPreviousValues, kViewKey, m_bViewResults ? "1" : "0");
  return TRUE;
}

BOOL PelWizAlsEditPage::OnQueryCancel() {
  const bool may = m_pSheet->CanClose() == 1;
  if (may) m_list->Model()->Clear();
  return may;
}

PelWizAliasSheet::PelWizAliasSheet(QWidget* parent, KvlDatasourceListItem* item)
    : PelWizardSheet(parent, kWizardCaption, 1),
      m_typePage(this),
      m_libPage(this),
      m_editPage(this),
      m_tblLibPage(this),
      m_tablePage(this),
      m_colParentsPage(this),
      m_colPage(this),
      m_pMainFrame(MainFrameOf(parent)) {
  m_datasourcePage.m_strPrompt = AdmAliasText(kWizardPrompt);
  m_datasourcePage.m_pDatasourceItem = item;
  m_libPage.m_strPrompt = AdmAliasText(kPickLibraries);
  m_tablePage.m_strPrompt = AdmAliasText(kPickTables);
  m_colParentsPage.m_strPrompt = AdmAliasText(kPickColumnsTable);
  m_colPage.m_strPrompt = AdmAliasText(kPickColumns);
  // The order matters: a page that returns 0 from Next goes to the one added after it. Type to
  // libraries, libraries to edit, and table choice to columns rely on this; the other steps name
  // their target by id.
  AddPage(&m_typePage);
  AddPage(&m_libPage);
  AddPage(&m_editPage);
  AddPage(&m_tblLibPage);
  AddPage(&m_tablePage);
  AddPage(&m_colParentsPage);
  AddPage(&m_colPage);
}

// The item is both input and output and may be null. The datasource chosen in the wizard is handed
// back whatever the result, so callers must check the result to detect a cancel.
int PelWizAliasSheet::DoWizard(QWidget* parent, KvlDatasourceListItem** item, CAdmExplorerFrame* explorer) {
  PelWizAliasSheet sheet(parent, item != nullptr ? *item : nullptr);
  sheet.SetExplorerFrame(explorer);
  const int result = static_cast<int>(sheet.DoModal());
  if (item != nullptr && sheet.GetDatasourceItem() != nullptr) *item = sheet.GetDatasourceItem();
  return result;
}

// Returns FALSE for an empty choice or without a main frame, leaving the sheet's state as it was.
// Past that check, m_prevPage and m_pManager are set even if no editor opens; the edit page needs
// both.
BOOL PelWizAliasSheet::OpenEditor(const KvlListItemArray& items, AdmAliasKind kind, UINT previousPage) {
  if (items.GetSize() == 0 || m_pMainFrame == nullptr) return FALSE;
  BeginBusy();
  m_prevPage = previousPage;
  m_pManager = AdmAliasManagerOf(kind);
  CAdmAliasFrame* editor = nullptr;
  CAdmAliasFrame::OpenEditor(items, m_pMainFrame, editor, true);
  m_pEditor = editor;
  EndBusy();
  return editor != nullptr;
}

// TRUE means that no editor is left and m_pEditor is null. On FALSE the editor is still open,
// either because the user declined, with the changes kept, or because closing failed, by which
// time the changes have been undone.
BOOL PelWizAliasSheet::DiscardEditor(UINT question) {
  if (m_pEditor == nullptr) return TRUE;
  if (m_pEditor->IsModified()) {
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
    m_pEditor->UndoAllChanges();
  }
  if (m_pEditor->CloseWithPrompt() != 1) return FALSE;
  m_pEditor = nullptr;
  return TRUE;
}

int PelWizAliasSheet::CanClose() { return DiscardEditor(kAskDiscard) ? 1 : 0; }
