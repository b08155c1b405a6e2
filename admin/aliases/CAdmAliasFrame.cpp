/*
 * Lets the user edit aliases in an MDI child frame and keeps the edits in the result data until a
 * save writes them to the host. OpenEditor finds or makes a frame, Initialise opens the result
 * data through the manager for the kind of the first item, and FillList puts its items in the
 * list. Commands reach OnCommand, which works on the result data and refreshes the rows, while
 * OnUpdateCommand decides what is enabled. The list points at items of the result data, so it is
 * emptied before that data is freed or applies its changes.
 */
#include "CAdmAliasFrame.h"

#include "AdmAliasTexts.h"
#include "CAdmAliasDialogs.h"
#include "CAdmAliasListCtrl.h"

#include <KvDialogCore.h>
#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlColumnListItem.h>
#include <KvlConnection.h>
#include <KvlDatabase.h>
#include <KvlDatasource.h>
#include <KvlFavoriteListItem.h>
#include <KvlListItemArray.h>
#include <KvlOwnerList.h>
#include <KvlTableListItem.h>
#include <PelEditorObjects.h>
#include <PelListImages.h>
#include <PelListUtils.h>
#include <PelMainFrame.h>
#include <PelMessageListDlg.h>
#include <PelPropsSheets.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>

#include <mfc/KvHooks.h>

#include <algorithm>
#include <strings.h>

namespace {

// Indexed by the numeric value of AdmAliasKind in Initialise, so the order here has to follow the
// enum.
constexpr UINT kKindTexts[] = {15019, 15020, 15021};
constexpr UINT kTitle = 4023, kSaving = 4063;
constexpr UINT kAskUndo = 15003, kAskDelete = 15452, kForbiddenAlias = 4025, kRefusedAlias = 4029;

}  // namespace

CAdmAliasEditView::CAdmAliasEditView(QWidget* parent) : CAdmFormView(parent) {
  m_header = KvControl<QLabel>(this, IDC_HEADER);
  m_list = KvControl<CAdmAliasListCtrl>(this, IDC_LIST);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_header);
  layout->addWidget(m_list, 1);
}

KvlListCtrl* CAdmAliasEditView::GetMainControl() { return m_list; }
QWidget* CAdmAliasEditView::GetHeaderControl() { return m_header; }

void CAdmAliasEditView::OnInitialUpdate() {
  CAdmFormView::OnInitialUpdate();
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  // Qt emits this signal only under the CustomContextMenu policy set above.
  connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const KvResMenu* popup = KvResources::FindMenu(kPopupMenu);
    if (popup == nullptr) return;
    QMenu* menu = KvCreateMenu(*popup, window(), this);
    // For a scroll area Qt reports the position in viewport coordinates, so it is mapped through
    // the viewport and not through the list, which would be off by the header and frame.
    menu->exec(m_list->viewport()->mapToGlobal(at));
    // Deletion is deferred to the event loop, so the menu outlives the handling of the action just
    // chosen in it.
    menu->deleteLater();
  });
}

void CAdmAliasEditView::keyPressEvent(QKeyEvent* event) {
  // Qt has separate codes for the main and the keypad Enter key. Without a handler in m_onEnter
  // the key goes on to the base class like any other.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_onEnter) {
    m_onEnter();
    return;
  }
  CAdmFormView::keyPressEvent(event);
}

CAdmAliasFrame::CAdmAliasFrame(PelMainFrame* main) : PelChildFrame(main) {}

CAdmAliasFrame::~CAdmAliasFrame() {
  // After a normal close CloseDown has already set m_pResultData to null, so this covers a frame
  // destroyed without one. The view still exists here, because Qt deletes child widgets later, in
  // the base class destructor.
  if (m_pResultData != nullptr) CloseDown();
}

UINT CAdmAliasFrame::GetToolBarBitmapId() const {
  static constexpr UINT bitmaps[] = {4208, 4207, 4209};  // small, medium, large
  // The clamp keeps the index inside the table: a style of -1 gives 4208 and a style of 5 gives
  // 4209.
  return bitmaps[std::clamp(GetToolBarButtonStyle(), 0, 2)];
}

BOOL CAdmAliasFrame::OnCreateClient() {
  m_pView = new CAdmAliasEditView(this);
  setCentralWidget(m_pView);
  m_pView->OnInitialUpdate();
  // Edit requests from the list and from the Enter key go through OnCommand, so that a rename in
  // progress is dropped before the dialog opens.
  m_pView->List()->m_onEdit = [this] { OnCommand(ID_EDIT); };
  m_pView->List()->m_onRename = [this](int row, const CString& alias) { RenameRow(row, alias); };
  m_pView->m_onEnter = [this] { OnCommand(ID_EDIT); };
  return TRUE;
}

// Each kind is recognised by two item classes, the plain catalog item and its favorite
// counterpart. On FALSE, which a null item also gives, kind is left unset and must not be read.
BOOL CAdmAliasFrame::KindOf(KvlListItem* item, AdmAliasKind& kind) {
  if (dynamic_cast<KvlOwnerListItem*>(item) != nullptr || dynamic_cast<KvlFavoriteCollectionListItem*>(item))
    kind = AdmAliasKind::kLibrary;
  else if (dynamic_cast<KvlTableListItem*>(item) != nullptr || dynamic_cast<KvlFavoriteTableListItem*>(item))
    kind = AdmAliasKind::kTable;
  else if (dynamic_cast<KvlColumnListItem*>(item) != nullptr || dynamic_cast<KvlFavoriteColumnListItem*>(item))
    kind = AdmAliasKind::kColumn;
  else
    return FALSE;
  return TRUE;
}

int CAdmAliasFrame::OpenEditor(const CObArray& items, PelMainFrame* main, CAdmAliasFrame*& out, bool show) {
  PelChildFrame* found = nullptr;
  const int answer = PelMainFrame::FindEditorFrame(
      items, main, [](PelChildFrame* f) { return dynamic_cast<CAdmAliasFrame*>(f) != nullptr; }, found);
  out = dynamic_cast<CAdmAliasFrame*>(found);
  // Answer 1 means that no open editor fits. It is still returned when Initialise refuses the
  // items, so a caller has to test out as well as the answer.
  if (answer == 1) {
    out = new CAdmAliasFrame(main);
    out->Create(QString(), show && main->ShouldMaximizeFrames() != 0);
    if (!out->Initialise(items, show)) {
      out->CloseFrame();
      out = nullptr;
    }
    return answer;
  }
  if (out != nullptr && show)
    if (QMdiSubWindow* window = out->SubWindow()) main->MdiArea()->setActiveSubWindow(window);
  return answer;
}

// Takes the kind and the data source from the first item alone, so the caller passes items of one
// kind from one data source. FALSE comes back only before any member is set; if opening the result
// data fails, the messages are shown, the list stays empty and the result is still TRUE.
BOOL CAdmAliasFrame::Initialise(const CObArray& items, bool show) {
  KvlListItem* first = items.GetSize() > 0 ? static_cast<KvlListItem*>(items[0]) : nullptr;
  AdmAliasKind kind;
  KvlDatasource datasource;
  if (first == nullptr || !KindOf(first, kind) || !PelObjectDatasource(first, datasource)) return FALSE;
  m_pManager = AdmAliasManagerOf(kind);
  m_bColumns = kind == AdmAliasKind::kColumn;
  m_kindText = AdmAliasText(kKindTexts[static_cast<int>(kind)]);
  datasource.GetDatasourceName(m_strDatasource);
  // The title shows the name only up to the first semicolon: "SYS1;X" appears as "SYS1".
  // m_strDatasource keeps the full text, because EditsObjects compares against it.
  const int end = m_strDatasource.Find(';');
  const CString shown = end < 0 ? m_strDatasource : m_strDatasource.Left(end);
  const QString title = KvToQString(AdmAliasText(kTitle) + m_kindText + " - " + shown);
  if (QMdiSubWindow* window = SubWindow()) window->setWindowTitle(title);
  m_pView->GetHeaderControl()->setProperty("text", KvToQString(m_kindText));
  PelListSetManagerColumns(*m_pManager, *m_pView->List(), FALSE);
  BeginBusy();
  PelResultData* data = nullptr;
  const BOOL opened =
      m_pManager->OpenResultData(datasource, const_cast<CObArray*>(&items), data, nullptr, GetWaitCallBackData());
  // Stored even when opening failed, since the error messages shown further down are read from it.
  m_pResultData = static_cast<CAdmAliasResultData*>(data);
  if (opened) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The catalog lists stay while their objects are shown here.
    for (int i = 0; i < items.GetSize(); ++i) PelHoldCatalogList(static_cast<KvlListItem*>(items[i]), m_pinnedLists);
    FillList(*m_pView->List());
    QApplication::restoreOverrideCursor();
  }
  EndBusy();
  m_bInitializing = FALSE;
  if (show) this->show();
  if (!opened) {
    PelMessageListDlg messages(m_pResultData->GetErrorMessages(), "", this);
    messages.DoModal();
  }
  CStringArray names;
  names.Add(m_pResultData->GetItemKey(first));
  PelListSelectNames(*m_pView->List(), names);
  return TRUE;
}

// Adds to whatever the list already holds, so a refill clears the model first, as RebuildList
// does. The import wizard calls this too, to show the same items in its own list.
void CAdmAliasFrame::FillList(CAdmAliasListCtrl& list) {
  if (m_pResultData == nullptr) return;
  for (KvlListItem* item : m_pResultData->GetItems()) KvlListInsertItem(list, item, -1, TRUE);
}

std::vector<int> CAdmAliasFrame::SelectedRows() const {
  CUIntArray rows;
  m_pView->List()->GetSelections(rows);
  std::vector<int> out;
  for (int i = 0; i < rows.GetSize(); ++i) out.push_back(static_cast<int>(rows[i]));
  // Sorted upwards, so rows[0] is the topmost selected row; editing and showing details rely on
  // that when several rows are selected.
  std::sort(out.begin(), out.end());
  return out;
}

void CAdmAliasFrame::EditRow(int row) {
  CAdmAliasListCtrl& list = *m_pView->List();
  CAdmAliasListItem* item = list.GetItem(row);
  if (item == nullptr) return;
  CAdmAliasDlg dialog(&list, m_bColumns);
  dialog.SetRow(row);
  dialog.SetItem(item);
  dialog.Load(false);
  dialog.DoModal();
  list.RefreshRow(row);
}

// Changes the alias alone: the description and language are read back from the row and passed
// along unchanged, because SetAlias takes all three together.
void CAdmAliasFrame::RenameRow(int row, const CString& alias) {
  CAdmAliasListCtrl& list = *m_pView->List();
  CAdmAliasListItem* item = list.GetItem(row);
  if (item == nullptr) return;
  if (AdmAliasHasForbidden(alias)) {
    AfxMessageBox(kForbiddenAlias, MB_OK | MB_ICONSTOP);
    return;
  }
  CString shown, description, language;
  list.GetItemTexts(row, shown, description, language);
  // A control character is refused by the result set: the old alias stays.
  if (item->SetAlias(alias, description, language.IsEmpty() ? CString("*SY") : language) == 0)
    AfxMessageBox(kRefusedAlias, MB_OK | MB_ICONSTOP);
  // Runs after a refusal too, so the cell goes back to showing the stored alias instead of the
  // typed one.
  list.RefreshRow(row);
}

void CAdmAliasFrame::ShowSelected() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  CAdmAliasListCtrl& list = *m_pView->List();
  CAdmAliasShowDlg dialog(this);
  dialog.Init(list.GetItem(rows[0]), m_pResultData, m_pManager);
  dialog.DoModal();
  list.RefreshRow(rows[0]);
}

// Answers for the selection as a whole: one row that may not be deleted refuses them all, rows
// without data are passed over, and an empty selection gives false. With a connection language of
// EN, a DE row passes if it is the object's single row, but refuses the selection if the object
// has two.
bool CAdmAliasFrame::DeleteAllowed() {
  bool allowed = false;
  for (int row : SelectedRows()) {
    CAdmAliasListItem* item = m_pView->List()->GetItem(row);
    PelData* data = item != nullptr ? m_pResultData->FindItem(item->GetString()) : nullptr;
    if (data == nullptr) continue;
    CString alias, description, language;
    m_pView->List()->GetItemTexts(row, alias, description, language);
    const bool own = language.CompareNoCase(m_pResultData->GetLanguageId()) == 0;
    // The system value can be shown under its loaded text or as the literal *SYSVAL, so both
    // spellings are tested.
    const bool system = language == AdmAliasText(kAdmAliasSystemValue) || language == "*SYSVAL";
    // The object's one row in another language, or the connection's own language.
    if (own || (!system && data->m_rows.size() == 1))
      allowed = true;
    else
      return false;
  }
  return allowed;
}

void CAdmAliasFrame::DeleteSelection(bool ask) {
  if (ask && AfxMessageBox(kAskDelete, MB_YESNO) != IDYES) return;
  CAdmAliasListCtrl& list = *m_pView->List();
  // The row numbers are collected once before the loop, which counts on deleted aliases keeping
  // their place in the list; each row is refreshed, not removed.
  for (int row : SelectedRows()) {
    CString alias, description, language;
    list.GetItemTexts(row, alias, description, language);
    if (CAdmAliasListItem* item = list.GetItem(row)) {
      // The shown language may be the system value's text: the row's own code is asked for.
      PelData* data = m_pResultData->FindItem(item->GetString());
      if (data != nullptr && data->m_rows.size() == 1) {
        // GetField reads from the current record, so the result data is first moved to the
        // object's single row. With several rows the language text shown in the list is used as it
        // is.
        m_pResultData->MoveTo(data->m_rows[0], 1);
        language = m_pResultData->GetField(static_cast<long>(m_pResultData->GetLanguageColumn()));
      }
      m_pResultData->DeleteAlias(item->GetString(), language);
    }
    list.RefreshRow(row);
  }
}

void CAdmAliasFrame::UndoSelection() {
  if (AfxMessageBox(kAskUndo, MB_YESNO) != IDYES) return;
  CAdmAliasListCtrl& list = *m_pView->List();
  for (int row : SelectedRows()) {
    CAdmAliasListItem* item = list.GetItem(row);
    if (item == nullptr || !item->IsModified()) continue;
    m_pResultData->RemoveObjectChanges(item->GetString());
    list.RefreshRow(row);
  }
}

// Asks nothing itself. The question for ID_UNDO_ALL is put in OnCommand, so any other caller has
// to ask first if the user should have a say.
void CAdmAliasFrame::UndoAllChanges() {
  CAdmAliasListCtrl& list = *m_pView->List();
  for (int row = 0; row < list.GetItemCount(); ++row) {
    CAdmAliasListItem* item = list.GetItem(row);
    if (item == nullptr || !item->IsModified()) continue;
    m_pResultData->RemoveObjectChanges(item->GetString());
    list.RefreshRow(row);
  }
}

// Works for column editors only, because the result data is cast without a check. OnUpdateCommand
// enables the command just when m_bColumns is set.
void CAdmAliasFrame::RunAttributes() {
  CStringArray names;
  PelListGetSelectedTexts(*m_pView->List(), names);
  CAdmAliasAttributesDlg dialog(static_cast<CAdmAliasColumnResultData*>(m_pResultData), names, this);
  if (dialog.DoModal() != IDOK) return;
  m_pResultData->UpdateAllItems();
  // All rows are refreshed, not just the selected ones, since UpdateAllItems has gone over the
  // whole result data.
  for (int row = 0; row < m_pView->List()->GetItemCount(); ++row) m_pView->List()->RefreshRow(row);
}

void CAdmAliasFrame::RunExport() {
  CAdmAliasExportDlg dialog(this);
  dialog.AddResultData(m_pResultData);
  dialog.DoModal();
}

void CAdmAliasFrame::ShowProperties() {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 1) return;
  if (CAdmAliasListItem* item = m_pView->List()->GetItem(rows[0]))
    if (KvlListItem* object = item->GetCatalogItem()) PelShowObjectProperties(object, this);
}

// The selection is restored by name, because the old row numbers and items need not match the
// refilled list.
void CAdmAliasFrame::RebuildList(const CStringArray& names) {
  CAdmAliasListCtrl& list = *m_pView->List();
  list.Model()->Clear();
  FillList(list);
  PelListSelectNames(list, names);
}

// Writes the pending changes, then brings the catalog and the list in line with them. On failure
// the list and the pending changes stay as they were, so the user can correct and save again.
int CAdmAliasFrame::SaveChanges() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  BeginBusy();
  SetStatusTextId(kSaving);
  CStringArray names;
  // The selected names are taken now, because the list is emptied before RebuildList needs them.
  PelListGetSelectedTexts(*m_pView->List(), names);
  KvlDatasource datasource(m_pResultData->GetConnection());
  int saved = 0;
  if (datasource.Attach()) {
    const bool transaction = m_pResultData->GetConnection()->GetConnectionObject()->IsKestrovaDataSource() != 0;
    if (transaction) {
      datasource.EnableTransactions(1);
      datasource.StartTransaction();
    }
    saved = m_pResultData->SaveChanges() ? 1 : 0;
    if (transaction) {
      // A commit that fails fails the save: nothing is applied and every change stays pending.
      if (saved && !datasource.Commit()) {
        saved = 0;
        m_pResultData->GetErrorMessages()->Append(datasource.GetConnection()->GetConnectionObject()->m_strErrors);
      }
      // Reached both when writing failed and when the commit failed, as the latter has set saved
      // back to 0. Transactions are switched off again in either case.
      if (!saved) datasource.Rollback();
      datasource.EnableTransactions(0);
    }
    datasource.Release();
  }
  if (saved) {
    // The catalog learns the new names only once they are on the host.
    m_pResultData->NotifyCatalog();
    // The rows point at items of the result data, so they go before ApplyChanges reworks those
    // items.
    m_pView->List()->Model()->Clear();
    m_pResultData->ApplyChanges();
    RebuildList(names);
  }
  EndBusy();
  QApplication::restoreOverrideCursor();
  // Messages can come with a successful save as well, so they are shown whatever the outcome. The
  // wait cursor is restored beforehand, so the dialogs do not appear under it.
  if (!m_pResultData->GetErrorMessages()->IsEmpty()) {
    PelMessageListDlg messages(m_pResultData->GetErrorMessages(), AdmAliasText(kAdmAliasSaveMessages), this);
    messages.DoModal();
  }
  AfxMessageBox(saved ? kAdmAliasSaved : kAdmAliasNotSaved, MB_OK | (saved ? MB_ICONINFORMATION : MB_ICONSTOP));
  return saved;
}

BOOL CAdmAliasFrame::IsModified() { return m_pResultData != nullptr && m_pResultData->IsModified(); }

// Returns 1 once the editor is closed and 0 when it stays open, either because the user cancelled
// or because the save failed.
int CAdmAliasFrame::CloseWithPrompt() {
  if (IsModified()) {
    // Brings this editor to the front, so the user sees which one the question is about.
    if (QMdiSubWindow* window = SubWindow()) MainFrame()->MdiArea()->setActiveSubWindow(window);
    const int answer = AfxMessageBox(kAdmAliasAskSave, MB_YESNOCANCEL);
    if (answer == IDCANCEL) return 0;
    if (answer == IDYES) {
      const int saved = SaveChanges();
      if (saved != 1) return saved;
    }
    if (answer == IDNO) m_pResultData->RemoveChanges();
  }
  CloseDown();
  CloseFrame();
  return 1;
}

int CAdmAliasFrame::CloseDiscard() {
  if (IsModified()) m_pResultData->RemoveChanges();
  CloseDown();
  CloseFrame();
  return 1;
}

// Empties the list first, then releases the held catalog lists and frees the result data, so no
// row is left pointing at a freed item. With m_pResultData null afterwards, IsModified is false
// and EditsObjects no longer matches.
void CAdmAliasFrame::CloseDown() {
  if (m_pView != nullptr) m_pView->List()->Model()->Clear();
  PelReleaseCatalogLists(m_pinnedLists);
  if (m_pResultData != nullptr && m_pManager != nullptr) m_pManager->FreeResultData(m_pResultData);
  m_pResultData = nullptr;
}

void CAdmAliasFrame::SetOwnsItems(bool owns) {
  if (m_pResultData != nullptr) m_pResultData->SetOwnsItems(owns);
}

// This and the two update methods below use the result data without a test, so they may be called
// only between a successful Initialise and CloseDown.
CStringArray* CAdmAliasFrame::GetErrorMessages() { return m_pResultData->GetErrorMessages(); }

int CAdmAliasFrame::UpdateAlias(const char* key, const char* alias, const char* description, const char* language) {
  return m_pResultData->UpdateAlias(key, alias, description, language);
}

int CAdmAliasFrame::SetColumnAlias(const char* key, const char* alias, const char* description, const char* language,
                                   const char* heading1, const char* heading2, const char* heading3, bool allowJoin,
                                   bool allowList) {
  const CString second(heading2), third(heading3);
  CString headings(heading1);
  // An empty middle heading keeps its line when a third one follows, so the third stays in third
  // place: "A", "" and "C" give "A\r\n\r\nC", while "A" alone gives just "A".
  if (!second.IsEmpty() || !third.IsEmpty()) headings += "\r\n" + second;
  if (!third.IsEmpty()) headings += "\r\n" + third;
  return static_cast<CAdmAliasColumnResultData*>(m_pResultData)
      ->SetColumnAlias(key, alias, description, language, headings, allowJoin, allowList);
}

// Tells how the given objects relate to this editor: -2 for another data source or no data, 0 for
// another kind or no shared object, 1 for exactly the same set and -1 for an overlap. With three
// keys here and two of them asked for, known is 2, which matches the request but not the key
// count, so the answer is -1.
int CAdmAliasFrame::EditsObjects(const CObArray& objects) {
  AdmAliasKind kind;
  KvlListItem* first = objects.GetSize() > 0 ? static_cast<KvlListItem*>(objects[0]) : nullptr;
  KvlDatasource datasource;
  CString name;
  if (first == nullptr || !PelObjectDatasource(first, datasource)) return -2;
  datasource.GetDatasourceName(name);
  if (m_pResultData == nullptr || strcasecmp(name, m_strDatasource) != 0) return -2;
  if (!KindOf(first, kind) || AdmAliasManagerOf(kind) != m_pManager) return 0;
  int known = 0;
  for (int i = 0; i < objects.GetSize(); ++i) known += m_pResultData->HasItemKey(static_cast<KvlListItem*>(objects[i]));
  if (known == objects.GetSize() && known == m_pResultData->GetKeyCount()) return 1;
  return known == 0 ? 0 : -1;
}

int CAdmAliasFrame::UsesConnection(KvlConnection* connection) {
  return m_pResultData != nullptr && m_pResultData->GetConnection() == connection;
}

BOOL CAdmAliasFrame::OnCommand(UINT id) {
  // These first drop a rename in progress without committing it.
  if (id == ID_EDIT || id == ID_SAVE || id == ID_CLOSE) m_pView->List()->AbandonRename();
  switch (id) {
    case ID_EDIT: {
      const std::vector<int> rows = SelectedRows();
      // With several rows selected the topmost is edited. With none the command still counts as
      // handled.
      if (!rows.empty()) EditRow(rows[0]);
      return TRUE;
    }
    case ID_SHOW: ShowSelected(); return TRUE;
    case ID_DELETE: DeleteSelection(true); return TRUE;
    case ID_ATTRIBUTES: RunAttributes(); return TRUE;
    case ID_EXPORT: RunExport(); return TRUE;
    case ID_PROPERTIES: ShowProperties(); return TRUE;
    case ID_UNDO: UndoSelection(); return TRUE;
    case ID_UNDO_ALL:
      if (AfxMessageBox(kAskUndo, MB_YESNO) == IDYES) UndoAllChanges();
      return TRUE;
    case ID_SAVE: SaveChanges(); return TRUE;
    case ID_CLOSE: CloseWithPrompt(); return TRUE;
    default: return PelChildFrame::OnCommand(id);
  }
}

int CAdmAliasFrame::OnUpdateCommand(UINT id) {
  // After CloseDown or before Initialise there is nothing to work on, so of the editor's own
  // commands only close is enabled. The cases below can then use m_pResultData freely.
  if (m_pResultData == nullptr) return id == ID_CLOSE ? 1 : PelChildFrame::OnUpdateCommand(id);
  const std::vector<int> rows = SelectedRows();
  switch (id) {
    case ID_EDIT:
    case ID_SHOW:
    case ID_PROPERTIES: return rows.size() == 1 ? 1 : 0;
    case ID_DELETE: return DeleteAllowed() ? 1 : 0;
    case ID_ATTRIBUTES: return m_bColumns ? 1 : 0;
    case ID_UNDO:
      return std::any_of(rows.begin(), rows.end(),
                         [this](int row) {
                           CAdmAliasListItem* item = m_pView->List()->GetItem(row);
                           return item != nullptr && item->IsModified();
                         })
                 ? 1
                 : 0;
    case ID_UNDO_ALL: return IsModified() ? 1 : 0;
    case ID_SAVE:
      // The modified mark in the title is kept current from here, as a side effect of asking
      // whether save is enabled.
      SetModifiedTitle(IsModified() ? 1 : 0);
      return IsModified() ? 1 : 0;
    case ID_EXPORT: return m_pResultData->GetRecordCount() > 0 ? 1 : 0;
    case ID_CLOSE: return 1;
    default: return PelChildFrame::OnUpdateCommand(id);
  }
}
