/*
 * Runs the editor window for the row rules of one or more tables. OpenEditor finds or makes a
 * frame, Open takes the table items and fills the combo box, and SelectTable opens a table's
 * result set on first use, keeps it in m_results and points m_pCurrent and m_pData at the shown
 * table. The list displays row items that belong to those result sets, so a step that may free
 * rows has to take them off the list first. Edits wait in the result sets until SaveChanges sends
 * them and ApplyAll settles them, or an undo drops them. Destroy takes all of this down in a fixed
 * order.
 */
#include "CAdmSecRowEditFrame.h"

#include "AdmSecRules.h"
#include "AdmSecTexts.h"
#include "AdmSecTransaction.h"
#include "CAdmSecExportDlg.h"
#include "CAdmSecRowDialogs.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlConnection.h>
#include <KvlDatasource.h>
#include <KvlFavoriteListItem.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlProfileList.h>
#include <KvlTableListItem.h>
#include <PelAddPrompt.h>
#include <PelEditorObjects.h>
#include <PelListUtils.h>
#include <PelMainFrame.h>
#include <PelMessageListDlg.h>
#include <PelProfile.h>
#include <PelPropsSheets.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QVBoxLayout>

#include <mfc/KvHooks.h>

#include <algorithm>
#include <strings.h>

namespace {

constexpr UINT kRowTitle = 9063, kPrintTitle = 9062, kTablesLabel = 9064, kSaving = 9038, kReading = 9039, kNoDetails = 15015;

// The changed variant of a profile image.
UINT RowChangedImage(UINT image) {
  // Three images have a changed variant of their own, for example 16911 becomes 15004; every other
  // image falls back to 15002.
  switch (image) {
    case 16911: return 15004;
    case 16938: return 15005;
    case 16939: return 15003;
    default: return 15002;
  }
}

// Library and table system names of a table item.
bool TableNames(KvlListItem* item, CString& library, CString& table) {
  // Catalog tables and favourite tables are separate item types with the same two getters, so each
  // is tried in turn. For other items the result is false and both strings stay untouched.
  if (auto* catalog = dynamic_cast<KvlTableListItem*>(item)) {
    catalog->GetOwnerSystemName(library);
    catalog->GetTableSystemName(table);
  } else if (auto* favorite = dynamic_cast<KvlFavoriteTableListItem*>(item)) {
    favorite->GetOwnerSystemName(library);
    favorite->GetTableSystemName(table);
  } else {
    return false;
  }
  // Trailing blanks would end up in the key TableKey builds, and two items for the same table
  // could then fail to compare equal.
  library.TrimRight();
  table.TrimRight();
  return true;
}

// The combo box's text of a table: its full name, the item's own text otherwise, cut at the first tab.
QString TableText(KvlListItem* item) {
  CString text;
  if (auto* table = dynamic_cast<KvlTableListItem*>(item))
    table->GetFullName(text);
  else
    item->GetString(text);
  // A text such as "ORDERS\tTable" gives "ORDERS"; without a tab the whole text is used.
  const int tab = text.Find('\t');
  return KvToQString(tab < 0 ? text : text.Left(tab));
}

}  // namespace

UINT AdmSecRowImage(CAdmSecRowListItem* row) {
  // Deletion is tested first, so a deleted row keeps the deleted image even if it also counts as
  // modified.
  if (row->IsDeleted()) return kAdmSecDeletedImage;
  auto* data = static_cast<CAdmSecRowResultData*>(row->GetResultData());
  const UINT image = data->GetProfileImage(row->GetProfile());
  return row->IsModified() ? RowChangedImage(image) : image;
}

CAdmSecRowEditView::CAdmSecRowEditView(QWidget* parent) : CAdmFormView(parent) {
  auto* layout = new QVBoxLayout(this);
  m_tables = KvControl<KvlComboBox>(this, IDC_TABLES);
  m_header = KvControl<QLabel>(this, IDC_HEADER);
  m_header->setText(KvResources::LoadString(IDC_HEADER));
  m_list = new PelDataListCtrl(this);
  m_list->setObjectName(QString::number(IDC_LIST));
  m_list->Create(this);
  // Several rows can be selected at once; delete, undo and the rule dialog all work on the whole
  // selection.
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* tables = new QHBoxLayout;
  auto* label = new QLabel(KvResources::LoadString(kTablesLabel), this);
  label->setBuddy(m_tables);
  tables->addWidget(label);
  tables->addWidget(m_tables, 1);
  layout->addLayout(tables);
  layout->addWidget(m_header);
  layout->addWidget(m_list, 1);
}

void CAdmSecRowEditView::GetPrintTitle(CString& title) {
  title = KvToCString(KvResources::LoadString(kPrintTitle).arg(m_tables->currentText()));
}

CAdmSecRowEditFrame::CAdmSecRowEditFrame(PelMainFrame* main) : PelChildFrame(main) {}

// Covers a frame that goes away without CloseWithPrompt or CloseDiscard. Nothing is asked here, so
// changes still pending are lost.
CAdmSecRowEditFrame::~CAdmSecRowEditFrame() {
  if (!m_destroyed) Destroy();
}

UINT CAdmSecRowEditFrame::GetToolBarBitmapId() const {
  static constexpr UINT bitmaps[] = {9218, 9219, 9208};
  // The clamp keeps the index inside the array: a style of 5 gives 9208 and a negative style gives
  // 9218.
  return bitmaps[std::clamp(GetToolBarButtonStyle(), 0, 2)];
}

BOOL CAdmSecRowEditFrame::OnCreateClient() {
  m_pView = new CAdmSecRowEditView(this);
  setCentralWidget(m_pView);
  // Goes through OnCommand like the menu and toolbar, so a double click and ID_RULE share one
  // path.
  QObject::connect(m_pView->m_list, &QAbstractItemView::doubleClicked, this, [this] { OnCommand(ID_RULE); });
  // Enter changes the rule of the selected rows; with none selected it does nothing.
  for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
    // Qt reports the main key as Return and the keypad key as Enter, hence one shortcut for each.
    // The context makes them work while the view or any control inside it has the focus.
    auto* enter = new QShortcut(QKeySequence(key), m_pView, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    QObject::connect(enter, &QShortcut::activated, this, [this] { OnCommand(ID_RULE); });
  }
  // QComboBox sends activated for a choice by the user but not for setCurrentIndex, so code that
  // moves the combo box must call SelectTable itself. Passing true allows the add prompt for a
  // table opened this way.
  QObject::connect(m_pView->m_tables, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (KvlListItem* table = m_pView->m_tables->GetListItem(index)) SelectTable(table, true);
  });
  return TRUE;
}

// Table SALES in library SHOP gives "SALES/SHOP". Tables are matched by this key, since two lists
// may hold different item objects for the same table.
CString CAdmSecRowEditFrame::TableKey(KvlListItem* item) {
  CString library, table;
  if (!TableNames(item, library, table)) return CString();
  return table + "/" + library;
}

int CAdmSecRowEditFrame::OpenEditor(const CObArray& tables, PelMainFrame* main, CAdmSecRowEditFrame*& frame,
                                    bool noAddPrompt, bool show) {
  PelChildFrame* found = nullptr;
  // The lambda limits the search to frames of this class, so other kinds of editor are not taken
  // for a match.
  const int answer = PelMainFrame::FindEditorFrame(
      tables, main, [](PelChildFrame* f) { return dynamic_cast<CAdmSecRowEditFrame*>(f) != nullptr; }, found);
  frame = dynamic_cast<CAdmSecRowEditFrame*>(found);
  if (answer == 1) {
    frame = new CAdmSecRowEditFrame(main);
    frame->SetAddPrompt(!noAddPrompt && PelGetAlwaysShowAddPrompt());
    frame->Create(QString(), main->ShouldMaximizeFrames() != 0);
    // The answer stays 1 when Open fails, with frame set to null. A caller therefore has to test
    // frame and not just the answer.
    if (!frame->Open(tables, show)) {
      frame->CloseDiscard();
      frame = nullptr;
    }
    return answer;
  }
  if (frame != nullptr && show) {
    if (QMdiSubWindow* window = frame->SubWindow()) main->MdiArea()->setActiveSubWindow(window);
  }
  return answer;
}

// Checks every item before any result set is opened. On failure the items already taken remain in
// m_tables, and the caller closes the frame with CloseDiscard; Destroy leaves the items alone
// unless SetOwnsItems was called.
BOOL CAdmSecRowEditFrame::Open(const CObArray& tables, bool show) {
  for (int i = 0; i < tables.GetSize(); ++i) {
    auto* item = static_cast<KvlListItem*>(tables[i]);
    if (TableKey(item).IsEmpty()) {
      AfxMessageBox(AdmSecText(kAdmSecUnsupportedItem), MB_OK | MB_ICONSTOP);
      return FALSE;
    }
    m_tables.push_back(item);
  }
  // The first table alone decides the datasource, and SelectTable opens every table on it, so the
  // given tables must share one.
  if (m_tables.empty() || !PelObjectDatasource(m_tables[0], m_datasource)) return FALSE;
  m_pManager = CAdmSecRowManager::GetObject();
  PelListSetManagerColumns(*m_pManager, *m_pView->m_list, TRUE);
  BeginBusy();
  // The catalog lists stay while their tables are edited here.
  for (KvlListItem* table : m_tables) PelHoldCatalogList(table, m_held);
  CString name;
  m_datasource.GetDatasourceName(name);
  if (QMdiSubWindow* window = SubWindow())
    window->setWindowTitle(KvToQString(AdmSecText(kRowTitle)) + " " + KvToQString(name));
  for (KvlListItem* table : m_tables) {
    // The item is appended, and its text is then replaced at the last index, count() - 1.
    m_pView->m_tables->InsertItem(table, -1);
    m_pView->m_tables->setItemText(m_pView->m_tables->count() - 1, TableText(table));
  }
  m_pView->m_tables->setCurrentIndex(0);
  // The prompt is held back here because AddPromptCheck runs once at the end, after the frame has
  // been shown.
  SelectTable(m_tables[0], false);
  EndBusy();
  m_bInitializing = FALSE;
  if (show) this->show();
  AddPromptCheck();
  return TRUE;
}

// Returns -2 for no tables or another datasource, 1 for the same set, 0 for no table in common and
// -1 for a partial overlap. With A and B open here, asking for A and B gives 1, for C gives 0, and
// for A alone gives -1, because one match is fewer than the two tables held.
int CAdmSecRowEditFrame::MatchTables(const CObArray& tables) {
  KvlDatasource datasource;
  if (tables.GetSize() == 0 || !PelObjectDatasource(static_cast<KvlListItem*>(tables[0]), datasource)) return -2;
  CString given, own;
  datasource.GetDatasourceName(given);
  m_datasource.GetDatasourceName(own);
  // Datasource names are compared without regard to case, whereas the table keys below must match
  // exactly.
  if (strcasecmp(given, own) != 0) return -2;
  int found = 0;
  for (int i = 0; i < tables.GetSize(); ++i) {
    const CString key = TableKey(static_cast<KvlListItem*>(tables[i]));
    found += std::any_of(m_tables.begin(), m_tables.end(), [&key](KvlListItem* t) { return TableKey(t) == key; });
  }
  if (found == tables.GetSize() && found == static_cast<int>(m_tables.size())) return 1;
  return found == 0 ? 0 : -1;
}

int CAdmSecRowEditFrame::UsesConnection(KvlConnection* connection) {
  // Looks at the shown table's result set only; before the first SelectTable there is none and the
  // answer is 0.
  return m_pData != nullptr && m_pData->GetConnection() == connection;
}

// Switches the shown table. The previous table's result set stays in m_results with its pending
// edits, so coming back to it neither reads again nor loses changes. The return value tells
// whether the table could be read.
BOOL CAdmSecRowEditFrame::SelectTable(KvlListItem* table, bool prompt) {
  BeginBusy();
  SetStatusTextId(kReading);
  m_pCurrent = table;
  bool openedNow = false;
  // The item pointer is the map key, so the items must live as long as m_results. A result set
  // that failed to open is kept too and is not tried again.
  auto found = m_results.find(table);
  if (found == m_results.end()) {
    CString library, name;
    TableNames(table, library, name);
    CAdmSecRowResultData* data = nullptr;
    // The view's handle goes in here, and Destroy passes the same handle to UnregisterControl
    // before freeing the data.
    m_pManager->OpenResultData(m_datasource, library, name, data, ViewHandle());
    found = m_results.emplace(table, data).first;
    openedNow = true;
  }
  m_pData = found->second;
  // A table that could not be read shows no rows: another table's rows would take its edits.
  FillRowList(table, *m_pView->m_list);
  EndBusy();
  // Only the first opening can prompt; returning to a table that is still empty does not ask
  // again.
  if (openedNow && prompt) AddPromptCheck();
  return m_pData->IsOpen();
}

// Moves the combo box alone. The rows shown do not change until SelectTable is called, as
// ShowFirstTable does.
BOOL CAdmSecRowEditFrame::SelectComboItem(KvlListItem* table) {
  for (int i = 0; i < m_pView->m_tables->count(); ++i)
    if (m_pView->m_tables->GetListItem(i) == table) {
      m_pView->m_tables->setCurrentIndex(i);
      return TRUE;
    }
  return FALSE;
}

void CAdmSecRowEditFrame::ShowFirstTable() {
  if (m_tables.empty()) return;
  SelectComboItem(m_tables[0]);
  SelectTable(m_tables[0], false);
}

// Replaces the contents of any given list with one table's rows. A table whose result set has not
// been opened yet leaves the list empty.
void CAdmSecRowEditFrame::FillRowList(KvlListItem* table, KvlListCtrl& list) {
  // Qt stacks override cursors, so this may run inside a caller that has already set one, such as
  // AddRows, as long as each set has its restore.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  list.setUpdatesEnabled(false);
  list.Model()->Clear();
  auto found = m_results.find(table);
  if (found != m_results.end())
    for (CAdmSecRowListItem* row : found->second->GetItems()) {
      // The image is worked out again on every fill, because the row may have been changed, saved
      // or undone since it was last shown.
      row->SetResource(AdmSecRowImage(row));
      KvlListInsertItem(list, row, -1, TRUE);
    }
  list.SortItems(0);
  list.setUpdatesEnabled(true);
  list.viewport()->update();
  QApplication::restoreOverrideCursor();
}

// Fills controls handed in by the caller with this editor's own table and row items, so those
// controls must let go of them before the editor frees them.
void CAdmSecRowEditFrame::LoadTableCombo(KvlComboBox& combo, KvlListCtrl& list) {
  combo.clear();
  for (KvlListItem* table : m_tables) {
    combo.InsertItem(table, -1);
    combo.setItemText(combo.count() - 1, TableText(table));
  }
  combo.setCurrentIndex(0);
  if (!m_tables.empty()) FillRowList(m_tables[0], list);
}

void CAdmSecRowEditFrame::RefillList(const std::function<void()>& change) {
  CStringArray names;
  // The selection is remembered as texts, not pointers, because change may free the items.
  PelListGetSelectedTexts(*m_pView->m_list, names);
  // indexAt gives row -1 when the list is empty, which the check below filters out. The position
  // is a plain row number: with first row 20 and only 10 rows left, no scrolling is done.
  const int top = m_pView->m_list->indexAt(QPoint(0, 0)).row();
  m_pView->m_list->Model()->Clear();
  change();
  FillRowList(m_pCurrent, *m_pView->m_list);
  if (top >= 0 && top < m_pView->m_list->GetItemCount())
    m_pView->m_list->scrollTo(m_pView->m_list->Model()->index(top, 0), QAbstractItemView::PositionAtTop);
  PelListSelectNames(*m_pView->m_list, names);
}

// Makes the table current first, opening its result set if needed, because the change goes through
// m_pData. An unknown key returns FALSE and changes nothing.
BOOL CAdmSecRowEditFrame::SetProfileRule(const char* tableKey, const char* profile, const char* rule) {
  auto table = std::find_if(m_tables.begin(), m_tables.end(), [tableKey](KvlListItem* t) { return TableKey(t) == tableKey; });
  if (table == m_tables.end()) return FALSE;
  if (*table != m_pCurrent) SelectTable(*table, false);
  return m_pData->SetProfileRule(profile, nullptr, nullptr, rule);
}

// The return value separates a profile without a rule from one whose rule is empty; rule comes
// back empty in both cases.
BOOL CAdmSecRowEditFrame::GetProfileRule(const char* profile, CString& rule) {
  const std::optional<CString> found = m_pData == nullptr ? std::nullopt : m_pData->GetProfileRule(profile);
  rule = found.value_or(CString());
  return found.has_value();
}

// Covers every table opened so far, not just the one shown. A table never selected has no result
// set and so no changes.
BOOL CAdmSecRowEditFrame::IsModified() {
  return std::any_of(m_results.begin(), m_results.end(), [](const auto& entry) { return entry.second->IsModified(); });
}

// Stops at the first table that fails, after collecting its messages. It sends but does not settle
// anything: the edits stay pending until ApplyAll, so a failed save can be tried again.
// SaveChanges supplies the transaction around it.
BOOL CAdmSecRowEditFrame::SaveAll() {
  m_messages.RemoveAll();
  for (const auto& [table, data] : m_results) {
    if (!data->IsModified()) continue;
    const BOOL saved = data->SaveChanges();
    m_messages.Append(*data->GetErrorMessages());
    if (!saved) return FALSE;
  }
  return TRUE;
}

// Marks the sent edits as done, so it belongs after a successful save. RebuildItems follows
// ApplyChanges to give the list a new set of items to show.
void CAdmSecRowEditFrame::ApplyAll() {
  // Applying frees rows the list's items show: the list lets go of them first.
  m_pView->m_list->Model()->Clear();
  for (const auto& [table, data] : m_results)
    if (data->IsModified()) {
      data->ApplyChanges(-1L);
      data->RebuildItems();
    }
}

BOOL CAdmSecRowEditFrame::SaveChanges() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  BeginBusy();
  SetStatusTextId(kSaving);
  m_pView->m_list->setUpdatesEnabled(false);
  // Every table's calls go in one transaction: a refusal at any table leaves the host as it was.
  KvlDatasource datasource(m_pData->GetConnection());
  BOOL saved = FALSE;
  if (datasource.Attach()) {
    // If the begin fails, SaveAll is skipped and nothing is sent.
    const BOOL sent = AdmSecBeginSave(datasource) && SaveAll();
    // Called whether or not sending worked, with sent telling which. Its own result decides, so a
    // failure at this last step also counts as not saved.
    saved = AdmSecEndSave(datasource, sent, m_messages);
    datasource.Release();
  }
  // After a failed save the edits are left pending and the list still shows them.
  if (saved) RefillList([this] { ApplyAll(); });
  m_pView->m_list->setUpdatesEnabled(true);
  EndBusy();
  QApplication::restoreOverrideCursor();
  // Dialogs wait until the busy state and wait cursor are gone; the messages come first, then the
  // outcome.
  if (!m_messages.IsEmpty()) {
    PelMessageListDlg messages(&m_messages, AdmSecText(kAdmSecSaveMessages), this);
    messages.DoModal();
  }
  AfxMessageBox(saved ? kAdmSecSaved : kAdmSecNotSaved, MB_OK | (saved ? MB_ICONINFORMATION : MB_ICONSTOP));
  return saved;
}

// Drops the pending changes of every opened table without asking, whereas UndoTable asks first and
// touches the shown table only.
void CAdmSecRowEditFrame::UndoAllChanges() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Removing frees added rows the list's items show: the list lets go of them first.
  m_pView->m_list->Model()->Clear();
  for (const auto& [table, data] : m_results)
    if (data->IsModified()) {
      data->RemoveChanges(-1L);
      data->RebuildItems();
    }
  if (m_pData != nullptr) FillRowList(m_pCurrent, *m_pView->m_list);
  QApplication::restoreOverrideCursor();
}

// Returns 1 once the frame is closed and 0 when it stays open, which happens on Cancel or when the
// save after Yes fails.
int CAdmSecRowEditFrame::CloseWithPrompt() {
  if (IsModified()) {
    // Brings this editor to the front so the user sees which one the question is about.
    if (QMdiSubWindow* window = SubWindow()) MainFrame()->MdiArea()->setActiveSubWindow(window);
    const int answer = AfxMessageBox(kAdmSecAskSave, MB_YESNOCANCEL);
    if (answer == IDCANCEL) return 0;
    if (answer == IDYES && !SaveChanges()) return 0;
    if (answer == IDNO)
      for (const auto& [table, data] : m_results) data->RemoveChanges(-1L);
  }
  Destroy();
  CloseFrame();
  return 1;
}

BOOL CAdmSecRowEditFrame::CloseDiscard() {
  for (const auto& [table, data] : m_results)
    if (data->IsModified()) data->RemoveChanges(-1L);
  Destroy();
  CloseFrame();
  return TRUE;
}

// Order matters: the list and combo box let go of their items, then the catalog lists and result
// sets are released, and the table items go last because they are the keys of m_results. The flag
// makes a second call harmless, as when the destructor runs after a normal close.
void CAdmSecRowEditFrame::Destroy() {
  if (m_destroyed) return;
  m_destroyed = true;
  if (m_pView != nullptr) {
    m_pView->m_list->Model()->Clear();
    m_pView->m_tables->clear();
  }
  PelReleaseCatalogLists(m_held);
  for (const auto& [table, data] : m_results) {
    // The view is taken off the result set's windows before the frame gives the data back to the
    // manager.
    data->UnregisterControl(ViewHandle());
    m_pManager->FreeResultData(data);
  }
  m_results.clear();
  m_pData = nullptr;
  m_pCurrent = nullptr;
  // Table items are deleted only after SetOwnsItems; otherwise they belong to someone else.
  if (m_ownsItems)
    for (KvlListItem* table : m_tables) delete table;
  m_tables.clear();
}

std::vector<CAdmSecRowListItem*> CAdmSecRowEditFrame::SelectedRows() const {
  KvlListItemArray items;
  m_pView->m_list->GetSelections(items);
  std::vector<CAdmSecRowListItem*> rows;
  // The cast relies on FillRowList, which puts nothing but row items into this list.
  for (int i = 0; i < items.GetSize(); ++i) rows.push_back(static_cast<CAdmSecRowListItem*>(items[i]));
  return rows;
}

CWnd* CAdmSecRowEditFrame::ViewHandle() const {
  // The result sets tell their windows of changes through this handle.
  return reinterpret_cast<CWnd*>(static_cast<QWidget*>(m_pView));
}

// Changes the item only; callers repaint the viewport once after their loop.
void CAdmSecRowEditFrame::RefreshRow(CAdmSecRowListItem* row) { row->SetResource(AdmSecRowImage(row)); }

// Handles two kinds of row. A row added here and not yet saved vanishes at once, while an existing
// row is only marked as deleted, stays visible and can be undone until a save.
void CAdmSecRowEditFrame::DeleteSelection() {
  const auto rows = SelectedRows();
  if (rows.empty() || AfxMessageBox(kAdmSecAskDelete, MB_YESNO) == IDNO) return;
  BeginBusy();
  for (auto at = rows.rbegin(); at != rows.rend(); ++at) {
    CAdmSecRowListItem* row = *at;
    if (row->IsAdd()) {
      // The row leaves the list before "*DELETE" is set, since that removal may free the item the
      // list would still show.
      m_pView->m_list->Model()->RemoveRows(PelListFindItem(*m_pView->m_list, row), 1);
      m_pData->SetProfileRule(row->GetProfile(), nullptr, nullptr, "*DELETE");
      continue;
    }
    if (!row->IsDeleted()) row->DeleteRow();
    RefreshRow(row);
  }
  m_pView->m_list->viewport()->update();
  EndBusy();
}

void CAdmSecRowEditFrame::UndoSelection() {
  if (AfxMessageBox(kAdmSecAskUndo, MB_YESNO) != IDYES) return;
  CStringArray names;
  PelListGetSelectedTexts(*m_pView->m_list, names);
  // SelectedRows returns a copy, so taking rows off the list inside the loop does not disturb it.
  for (CAdmSecRowListItem* row : SelectedRows()) {
    if (!row->IsModified()) continue;
    if (row->IsAdd()) {
      m_pView->m_list->Model()->RemoveRows(PelListFindItem(*m_pView->m_list, row), 1);
      m_pData->SetProfileRule(row->GetProfile(), nullptr, nullptr, "*DELETE");
      continue;
    }
    m_pData->UndoRow(row);
    RefreshRow(row);
  }
  // The selection is rebuilt from the saved names, as undone additions are no longer in the list.
  PelListDeselectAll(*m_pView->m_list);
  PelListSelectNames(*m_pView->m_list, names);
  m_pView->m_list->viewport()->update();
}

void CAdmSecRowEditFrame::UndoTable() {
  if (AfxMessageBox(kAdmSecAskUndo, MB_YESNO) != IDYES) return;
  // RemoveChanges may free added rows, so it runs inside RefillList, which empties the list
  // beforehand.
  RefillList([this] {
    m_pData->RemoveChanges(-1L);
    m_pData->RebuildItems();
  });
}

void CAdmSecRowEditFrame::AddPromptCheck() {
  // The question comes last, so the user sees it only for a table that was read and has no rows. A
  // table that failed to open also has an empty list but is ruled out by IsOpen.
  if (m_addPrompt && m_pData != nullptr && m_pData->IsOpen() && m_pView->m_list->GetItemCount() == 0 &&
      PelShowAddPrompt(this) == 1)
    OnCommand(ID_ADD);
}

// After IDOK the pointers in rows may be gone, so callers must not use them again. The names are
// taken before the dialog for the same reason.
int CAdmSecRowEditFrame::EditRules(const std::vector<CAdmSecRowListItem*>& rows) {
  CStringArray names;
  PelListGetSelectedTexts(*m_pView->m_list, names);
  CAdmSecRowRuleDlg dialog(m_pData, rows, this);
  const int result = static_cast<int>(dialog.DoModal());
  // A removal may have taken added rows' items: the list is filled anew before it paints.
  if (result == IDOK) {
    FillRowList(m_pCurrent, *m_pView->m_list);
    PelListSelectNames(*m_pView->m_list, names);
  }
  return result;
}

void CAdmSecRowEditFrame::AddRows() {
  CAdmSecAddRowAuthSheet sheet(m_pData, this);
  if (sheet.DoModal() != ID_WIZFINISH) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CStringArray profiles;
  sheet.GetChosenProfiles(profiles);
  // Every chosen profile gets the same rule, pending until a save.
  for (int i = 0; i < profiles.GetSize(); ++i) m_pData->SetProfileRule(profiles[i], nullptr, nullptr, sheet.GetRule());
  FillRowList(m_pCurrent, *m_pView->m_list);
  PelListSelectNames(*m_pView->m_list, profiles);
  // With the focus on the list and the new rows selected, Enter opens their rule directly.
  m_pView->m_list->setFocus();
  QApplication::restoreOverrideCursor();
}

void CAdmSecRowEditFrame::RunExport() {
  CAdmSecExportDlg dialog(this);
  // Offers just the tables selected so far that could be read; the others have no open result set.
  for (const auto& [table, data] : m_results)
    if (data->IsOpen()) dialog.AddResultData(data);
  dialog.DoModal();
}

void CAdmSecRowEditFrame::ShowProperties() {
  const auto rows = SelectedRows();
  // Needs exactly one row, and its profile item may be null; OnUpdateCommand applies the same
  // test.
  if (rows.size() == 1)
    if (KvlListItem* profile = rows[0]->GetProfileItem()) PelShowObjectProperties(profile, this);
}

BOOL CAdmSecRowEditFrame::OnCommand(UINT id) {
  switch (id) {
    case ID_ADD: AddRows(); return TRUE;
    case ID_DELETE: DeleteSelection(); return TRUE;
    case ID_RULE: {
      const auto rows = SelectedRows();
      // Double click and Enter arrive here without passing OnUpdateCommand, so an empty selection
      // has to be caught again.
      if (!rows.empty()) EditRules(rows);
      return TRUE;
    }
    case ID_DETAILS: AfxMessageBox(kNoDetails, MB_OK | MB_ICONINFORMATION); return TRUE;
    case ID_SHOW_ALL: AfxMessageBox("This should show/view all profiles in the editor!", MB_OK); return TRUE;
    case ID_UNDO: UndoSelection(); return TRUE;
    case ID_UNDO_ALL: UndoTable(); return TRUE;
    case ID_SAVE: SaveChanges(); return TRUE;
    case ID_PROPERTIES: ShowProperties(); return TRUE;
    case ID_EXPORT: RunExport(); return TRUE;
    // Closing by command takes the prompting path, so pending changes are not dropped unasked.
    case 57602: CloseWithPrompt(); return TRUE;
    default: return PelChildFrame::OnCommand(id);
  }
}

int CAdmSecRowEditFrame::OnUpdateCommand(UINT id) {
  const auto rows = SelectedRows();
  // Gives 0 for an empty selection, which also turns off delete and undo when no row is selected.
  const auto any = [&rows](auto test) { return std::any_of(rows.begin(), rows.end(), test) ? 1 : 0; };
  switch (id) {
    case ID_ADD: return m_pData != nullptr && m_pData->IsOpen() ? 1 : 0;
    case ID_SHOW_ALL: return 1;
    case ID_DELETE: return any([](CAdmSecRowListItem* row) { return !row->IsDeleted(); });
    case ID_RULE:
    case ID_DETAILS: return rows.empty() ? 0 : 1;
    case ID_EXPORT: return m_pView->m_list->GetItemCount() > 0 ? 1 : 0;
    case ID_UNDO: return any([](CAdmSecRowListItem* row) { return row->IsModified() != 0; });
    case ID_UNDO_ALL: return m_pData != nullptr && m_pData->IsModified() ? 1 : 0;
    case ID_SAVE:
      // The state query for save also keeps the title's modified mark up to date.
      SetModifiedTitle(IsModified() ? 1 : 0);
      return IsModified() ? 1 : 0;
    case ID_PROPERTIES: return rows.size() == 1 && rows[0]->GetProfileItem() != nullptr ? 1 : 0;
    default: return PelChildFrame::OnUpdateCommand(id);
  }
}
