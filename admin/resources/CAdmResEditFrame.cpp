/*
 * Runs one editor window over the resource data of one data source: it opens the data, shows its
 * items as sorted rows and turns menu commands into calls on the data. Edits, additions and
 * deletions go to the result data first and reach the system with a save, while undo drops them.
 * Rows point straight at items the data owns, so an operation that may remove or rebuild items
 * remembers the selection as names, clears the rows, changes the data, refills the list and
 * selects the names again. Closing asks about pending changes and then frees the data.
 */
#include "CAdmResEditFrame.h"

#include "AdmResChecks.h"
#include "AdmResTexts.h"
#include "CAdmResAddPrfSheet.h"
#include "CAdmResEditSheet.h"
#include "CAdmResEditView.h"
#include "CAdmResourceManager.h"

#include <KvQtString.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlListItemArray.h>
#include <KvlProfileList.h>
#include <KvlWinApp.h>
#include <PelAddPrompt.h>
#include <PelListUtils.h>
#include <PelMainFrame.h>
#include <PelMessageListDlg.h>
#include <PelProfile.h>
#include <PelPropsSheets.h>

#include <mfc/KvHooks.h>

#include <QKeySequence>
#include <QMdiArea>
#include <QShortcut>
#include <QMdiSubWindow>

#include <algorithm>

namespace {

bool Ask(unsigned id) { return AfxMessageBox(AdmResText(id), MB_YESNO | MB_ICONQUESTION) == IDYES; }

// Rows redraw once at the end of a change of many.
class RedrawOff {
public:
  explicit RedrawOff(QAbstractItemView* list) : m_list(list) { m_list->setUpdatesEnabled(false); }
  // Works through scope, so an early return or break still switches redrawing back on. Two of
  // these on the same list must not nest, because the inner one would switch it on before the
  // outer change is done.
  ~RedrawOff() {
    m_list->setUpdatesEnabled(true);
    m_list->viewport()->update();
  }

private:
  QAbstractItemView* m_list;
};

}  // namespace

CAdmResEditFrame::CAdmResEditFrame(PelMainFrame* main) : PelChildFrame(main) {}

// Frees the data only when CloseWithPrompt has not done so already; that method sets the pointer
// to null after freeing.
CAdmResEditFrame::~CAdmResEditFrame() {
  if (m_pResultData != nullptr && m_pManager != nullptr) m_pManager->FreeResultData(m_pResultData);
}

// Skips child windows of other kinds and editors that hold no data. The names are compared whole,
// so the caller passes the name already cut at the semicolon.
CAdmResEditFrame* CAdmResEditFrame::FindEditor(PelMainFrame* main, const CString& datasourceName) {
  for (PelChildFrame* child : main->ChildFrames())
    if (auto* editor = dynamic_cast<CAdmResEditFrame*>(child);
        editor != nullptr && editor->m_pResultData != nullptr && editor->m_pResultData->GetDatasourceName() == datasourceName)
      return editor;
  return nullptr;
}

int CAdmResEditFrame::OpenEditor(KvlDatasource& datasource, PelMainFrame* main, CAdmResEditFrame*& out,
                                 BOOL noAddPrompt, BOOL show) {
  CString name = datasource.GetConnectionName();
  // The name ends at the first semicolon: "SRV1;X" becomes "SRV1", and a name without one stays
  // whole. Initialize and EditsDatasource cut it the same way, and these must agree or an open
  // editor would not be found again.
  if (const int semicolon = name.Find(';'); semicolon >= 0) name = name.Left(semicolon);
  out = FindEditor(main, name);
  int made = 0;
  if (out == nullptr) {
    auto* frame = new CAdmResEditFrame(main);
    // Set before Initialize, which reads the flag once the list is filled.
    frame->m_showAddPrompt = noAddPrompt ? FALSE : PelGetAlwaysShowAddPrompt();
    if (!frame->Create(KvToQString(AdmResText(kAdmResEditorTitle) + ": "), main->ShouldMaximizeFrames() != 0)) {
      // Here out is still null, which tells a caller this 0 from the 0 that means an open editor
      // was reused.
      delete frame;
      return 0;
    }
    out = frame;
    made = 1;
    frame->Initialize(datasource);
  }
  if (show && out != nullptr) out->ShowMaybeMaximized(TRUE);
  return made;
}

// With FALSE this does nothing at all; it does not hide a window that is already visible.
void CAdmResEditFrame::ShowMaybeMaximized(BOOL show) {
  QMdiSubWindow* window = SubWindow();
  if (!show || window == nullptr) return;
  if (MainFrame()->ShouldMaximizeFrames())
    window->showMaximized();
  else
    window->show();
  MainFrame()->MdiArea()->setActiveSubWindow(window);
}

BOOL CAdmResEditFrame::OnCreateClient() {
  m_pView = new CAdmResEditView(this);
  setCentralWidget(m_pView);
  m_pView->OnInitialUpdate();
  m_pView->List()->m_onEdit = [this] { OnEditSettings(); };
  m_pView->m_onEnter = [this] {
    if (!SelectedItems().empty()) OnEditSettings();
  };
  // The accelerators the menu names, each routed as its command (and so only when enabled).
  const std::pair<QKeySequence, UINT> accelerators[] = {
      {QKeySequence("Ctrl+S"), ID_SAVE},  {QKeySequence(Qt::Key_Insert), ID_ADD}, {QKeySequence(Qt::Key_Delete), ID_DELETE},
      {QKeySequence("Ctrl+E"), ID_EDIT},  {QKeySequence("Ctrl+K"), ID_VERIFY},    {QKeySequence("Ctrl+Z"), ID_UNDO},
      {QKeySequence("Alt+Return"), ID_PROPERTIES}};
  for (const auto& [keys, command] : accelerators) {
    auto* shortcut = new QShortcut(keys, this);
    // The keys work only while the focus is inside this window, so several open editors can each
    // have the same set without clashing.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // The id is copied into the lambda because the loop variable is gone by the time the key is
    // pressed.
    connect(shortcut, &QShortcut::activated, this, [this, id = command] { MainFrame()->RouteCommand(id); });
  }
  return TRUE;
}

UINT CAdmResEditFrame::GetToolBarBitmapId() const {
  const int style = GetToolBarButtonStyle();
  // Style 0 takes 8216, style 2 takes 8215 and any other value falls to 8217.
  return style == 0 ? 8216 : style == 2 ? 8215 : 8217;
}

CAdmResEditListCtrl* CAdmResEditFrame::List() const { return m_pView->List(); }

// Loads the data into a window whose view already exists, since the rows go into List().
// OnCreateClient must therefore have run first. The return value tells whether the data could be
// opened.
BOOL CAdmResEditFrame::Initialize(KvlDatasource& datasource) {
  BeginBusy();
  m_pManager = CAdmResourceManager::GetObject();
  PelResultData* data = nullptr;
  const BOOL opened = m_pManager->OpenResultData(datasource, &m_pManager->GetDefaultList(), data, nullptr, nullptr);
  // Kept even when opening fails, so that whatever was handed out is freed on closing. The list is
  // filled only after a successful open.
  m_pResultData = static_cast<CAdmResourceResultData*>(data);
  if (opened) FillList(*List());
  CString name = datasource.GetConnectionName();
  if (const int semicolon = name.Find(';'); semicolon >= 0) name = name.Left(semicolon);
  setWindowTitle(KvToQString(AdmResText(kAdmResEditorTitle) + ": " + name));
  if (QMdiSubWindow* window = SubWindow()) window->setWindowTitle(windowTitle());
  EndBusy();
  // The prompt comes after EndBusy, and the window is shown first so that the question appears
  // over a visible editor. This happens even if the caller of OpenEditor asked for no showing.
  if (m_showAddPrompt && List()->GetItemCount() == 0) {
    ShowMaybeMaximized(TRUE);
    if (PelShowAddPrompt(this) == IDOK) OnAddProfiles();
  }
  return opened;
}

int CAdmResEditFrame::EditsDatasource(KvlDatasourceListItem* item) {
  if (item == nullptr || m_pResultData == nullptr) return 0;
  KvlDatasource datasource;
  item->GetDatasource(datasource);
  CString name = datasource.GetConnectionName();
  if (const int semicolon = name.Find(';'); semicolon >= 0) name = name.Left(semicolon);
  return m_pResultData->GetDatasourceName() == name ? 1 : 0;
}

int CAdmResEditFrame::UsesConnection(KvlConnection* connection) {
  return m_pResultData != nullptr && m_pResultData->GetConnection() == connection;
}

// Rebuilds the rows from the data, leaving the list empty when there is none. The rows come out
// ascending by PelListCompareItems, and AddProfilesAndSelect relies on that same comparison to
// find its rows.
void CAdmResEditFrame::FillList(CAdmResEditListCtrl& list) {
  list.Model()->Clear();
  if (m_pResultData == nullptr) return;
  for (KvlListItem* item : m_pResultData->GetItems()) KvlListInsertItem(list, item, list.GetItemCount(), TRUE);
  list.Model()->SortWith([](KvlListItem* a, KvlListItem* b) { return PelListCompareItems(a, b, 0); },
                         Qt::AscendingOrder);
}

// The result is a copy of the selection but the pointers are still the data's items, so it must
// not be used after a step that may remove them.
std::vector<KvlListItem*> CAdmResEditFrame::SelectedItems() const {
  KvlListItemArray items;
  List()->GetSelections(items);
  std::vector<KvlListItem*> selected;
  for (int i = 0; i < items.GetSize(); ++i) selected.push_back(items[i]);
  return selected;
}

BOOL CAdmResEditFrame::IsModified() { return m_pResultData != nullptr && m_pResultData->IsModified(); }

BOOL CAdmResEditFrame::HasProfile(KvlListItem* item) { return m_pResultData != nullptr && m_pResultData->HasItem(item); }

void CAdmResEditFrame::CollectProfileSettings(KvlListItem* item, AdmResSettings& settings) {
  m_pResultData->CollectSettings({item}, settings);
}

void CAdmResEditFrame::ApplyProfileSettings(const std::vector<KvlListItem*>& items, const AdmResSettings& settings) {
  m_pResultData->ApplySettings(items, settings);
  // A profile added by the settings needs its row.
  CStringArray names;
  List()->SelectedNames(names);
  // A differing count, such as 5 rows against 6 items, shows that the settings brought in another
  // profile, and the list is refilled with its selection restored by name. With equal counts the
  // existing rows stay and are only repainted.
  if (static_cast<int>(m_pResultData->GetItems().size()) != List()->GetItemCount()) {
    FillList(*List());
    List()->SelectNames(names);
  }
  List()->viewport()->update();
}

void CAdmResEditFrame::GetDefaultSettings(AdmResSettings& settings) {
  CAdmResourceManager::GetObject()->GetDefaultSettings(settings);
}

void CAdmResEditFrame::AddProfilesAndSelect(const std::vector<KvlListItem*>& profiles, const AdmResSettings& settings) {
  CAdmResEditListCtrl& list = *List();
  RedrawOff redraw(&list);
  m_pResultData->AddProfiles(profiles, settings);
  FillList(list);
  list.clearSelection();
  // Rows and profiles are walked together and the row never moves back, so the profiles must come
  // in list order. With rows A, B, C, D and profiles B, D the walk stops at row 1 and then at row
  // 3. Given D before B, it would stay at row 3 and B would not be selected.
  int row = 0;
  for (KvlListItem* profile : profiles) {
    const CString name = profile->GetString();
    while (row < list.GetItemCount() && PelListCompareItems(list.GetListItem(row), profile, 0) < 0) ++row;
    if (row >= list.GetItemCount()) break;
    if (list.GetListItem(row)->GetString() == name) {
      list.SetRowSelected(row, true);
      list.setCurrentIndex(list.Model()->index(row, 0));
    }
  }
}

void CAdmResEditFrame::SelectRow(int index) { List()->SetRowSelected(index, true); }
void CAdmResEditFrame::DeselectRow(int index) { List()->SetRowSelected(index, false); }

// The picture starts from the profile's own resource, or the user one when the row has no profile,
// and is swapped for its changed variant while the item has pending changes.
void CAdmResEditFrame::SetItemImage(KvlListItem* item) {
  auto* listItem = static_cast<PelListItem*>(item);
  KvlListItem* profile = listItem->GetProfileItem();
  const UINT image = profile != nullptr ? profile->GetResource() : static_cast<UINT>(KvlProfileListItem::kUser);
  listItem->SetResource(listItem->IsModified() ? AdmResChangedImage(image) : image);
}

// The sheet works on settings collected from all the selected items together. Leaving it by
// anything but OK ends here, before the data has been touched.
void CAdmResEditFrame::OnEditSettings() {
  const std::vector<KvlListItem*> items = SelectedItems();
  if (items.empty()) return;
  AdmResSettings settings;
  KvlWinApp::App()->BeginWaitCursor();
  m_pResultData->CollectSettings(items, settings);
  KvlWinApp::App()->EndWaitCursor();
  CAdmResEditSheet sheet(items, settings, m_pResultData->Datasource(), this);
  if (sheet.DoModal() != IDOK) return;
  ApplyProfileSettings(items, settings);
  // Items are checked against the data first, because applying the settings runs before this loop
  // and only items still held may be given a picture.
  for (KvlListItem* item : items)
    if (m_pResultData->HasItem(item)) SetItemImage(item);
  List()->viewport()->update();
}

void CAdmResEditFrame::OnAddProfiles() {
  CAdmResAddPrfSheet sheet(AdmResText(kAdmResAddCaption), this);
  // The wizard's pages work from these members, so they are filled in before DoModal.
  sheet.m_datasource = m_pResultData->Datasource();
  sheet.m_pResultData = m_pResultData;
  sheet.m_pManager = m_pManager;
  // A wizard reports success as ID_WIZFINISH, not IDOK; any other result counts as cancelled.
  if (sheet.DoModal() != ID_WIZFINISH) return;
  KvlWinApp::App()->BeginWaitCursor();
  AdmResSettings settings;
  // Mode 1 copies from the existing profiles picked on the last page; any other mode starts the
  // new profiles from the defaults.
  if (sheet.CopiesSettings())
    m_pResultData->CollectSettings(sheet.Selection(), settings);
  else
    GetDefaultSettings(settings);
  AddProfilesAndSelect(sheet.ChosenProfiles(), settings);
  KvlWinApp::App()->EndWaitCursor();
}

void CAdmResEditFrame::OnDelete() {
  const std::vector<KvlListItem*> items = SelectedItems();
  if (items.empty() || !Ask(15004)) return;
  // Names are taken while the rows still exist, since both the deletion and the later selection
  // work by name.
  CStringArray names;
  List()->SelectedNames(names);
  // The rows go first: an added profile's item goes with its rows.
  RedrawOff redraw(List());
  List()->Model()->Clear();
  for (int i = 0; i < names.GetSize(); ++i) m_pResultData->DeleteItem(names[i]);
  FillList(*List());
  // Profiles that still have a row after the deletion are selected again; names without one are
  // passed over.
  List()->SelectNames(names);
}

void CAdmResEditFrame::OnVerify() {
  CStringArray messages;
  KvlWinApp::App()->BeginWaitCursor();
  m_pResultData->VerifyProfiles(SelectedItems(), messages);
  KvlWinApp::App()->EndWaitCursor();
  if (messages.GetSize() > 0) {
    PelMessageListDlg dialog(&messages, "", this);
    dialog.DoModal();
  } else {
    AfxMessageBox(AdmResText(kAdmResAllValid), MB_OK | MB_ICONINFORMATION);
  }
}

void CAdmResEditFrame::OnUndo() {
  if (!Ask(15003)) return;
  CAdmResEditListCtrl& list = *List();
  RedrawOff redraw(&list);
  CStringArray names;
  list.SelectedNames(names);
  // The rows go first: undoing an added profile removes its item.
  list.Model()->Clear();
  for (int i = 0; i < names.GetSize(); ++i) {
    const CString& name = names[i];
    PelData* item = m_pResultData->FindItem(name);
    // A selection may mix changed and unchanged profiles, so those with nothing to undo are
    // skipped. They still get their rows back from FillList.
    if (item == nullptr || !static_cast<PelListItem*>(item->m_pListItem)->IsModified()) continue;
    // Read before the undo, because an added profile's item no longer exists afterwards.
    const bool added = static_cast<PelListItem*>(item->m_pListItem)->IsNew();
    m_pResultData->UndoItemChanges(name);
    // The item is looked up again by name, so nothing depends on the pointer from before the undo.
    if (!added) SetItemImage(m_pResultData->FindItem(name)->m_pListItem);
  }
  FillList(list);
  list.SelectNames(names);
}

// Expects names collected before the data was changed. The rows are cleared ahead of the rebuild,
// so none of them can go on pointing at an earlier item.
void CAdmResEditFrame::Refresh(const CStringArray& names) {
  List()->Model()->Clear();
  m_pResultData->RebuildItems();
  m_pResultData->UpdateAllItems();
  FillList(*List());
  List()->SelectNames(names);
}

// Asks nothing itself; the menu command puts the question before calling it.
void CAdmResEditFrame::UndoAllChanges() {
  CAdmResEditListCtrl& list = *List();
  RedrawOff redraw(&list);
  KvlWinApp::App()->BeginWaitCursor();
  CStringArray names;
  list.SelectedNames(names);
  m_pResultData->RemoveChanges();
  Refresh(names);
  KvlWinApp::App()->EndWaitCursor();
}

// Returns nonzero when the save succeeded, which CloseWithPrompt uses to decide whether it may go
// on closing.
int CAdmResEditFrame::SaveChanges() {
  KvlWinApp::App()->BeginWaitCursor();
  BeginBusy();
  SetStatusTextId(kAdmResSaving);
  CStringArray names;
  List()->SelectedNames(names);
  const BOOL saved = m_pResultData->SaveChanges();
  // Only a successful save makes the pending changes the new state. After a failure the items and
  // rows stay as they are, so the user can correct them or try again.
  if (saved) {
    m_pResultData->ApplyChanges();
    Refresh(names);
  }
  List()->viewport()->update();
  EndBusy();
  KvlWinApp::App()->EndWaitCursor();
  // Messages are shown whether or not the save succeeded, and the final box then gives the overall
  // outcome.
  if (m_pResultData->GetErrorMessages()->GetSize() > 0) {
    PelMessageListDlg dialog(m_pResultData->GetErrorMessages(), AdmResText(kAdmResSaveCaption), this);
    dialog.DoModal();
  }
  AfxMessageBox(AdmResText(saved ? 15005 : 15006), MB_OK | (saved ? MB_ICONINFORMATION : MB_ICONSTOP));
  return saved;
}

// Returns 1 once the window is closed and 0 when it stays open, either because the user cancelled
// or because the save chosen with Yes failed. No drops the changes before the data is freed.
int CAdmResEditFrame::CloseWithPrompt() {
  if (IsModified()) {
    const int answer = AfxMessageBox(AdmResText(15007), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return 0;
    if (answer == IDYES && !SaveChanges()) return 0;
    if (answer == IDNO) m_pResultData->RemoveChanges();
  }
  // Rows go before the items they point at are freed.
  List()->Model()->Clear();
  if (m_pResultData != nullptr) {
    m_pManager->FreeResultData(m_pResultData);
    // Set to null so that the destructor does not free the data a second time.
    m_pResultData = nullptr;
  }
  CloseFrame();
  return 1;
}

BOOL CAdmResEditFrame::OnCommand(UINT id) {
  switch (id) {
    case ID_ADD: OnAddProfiles(); return TRUE;
    case ID_DELETE: OnDelete(); return TRUE;
    case ID_EDIT: OnEditSettings(); return TRUE;
    case ID_VERIFY: OnVerify(); return TRUE;
    case ID_UNDO: OnUndo(); return TRUE;
    case ID_UNDO_ALL:
      if (Ask(15003)) UndoAllChanges();
      return TRUE;
    case ID_SAVE: SaveChanges(); return TRUE;
    case ID_PROPERTIES: {
      const std::vector<KvlListItem*> items = SelectedItems();
      if (!items.empty())
        if (KvlListItem* profile = static_cast<PelListItem*>(items[0])->GetProfileItem()) PelShowObjectProperties(profile, this);
      return TRUE;
    }
    case ID_NOTHING: return TRUE;
    case ID_CLOSE: CloseWithPrompt(); return TRUE;
    default: return PelChildFrame::OnCommand(id);
  }
}

// Returns whether a command is enabled. Without data every command is left to the base class.
int CAdmResEditFrame::OnUpdateCommand(UINT id) {
  if (m_pResultData == nullptr) return PelChildFrame::OnUpdateCommand(id);
  const std::vector<KvlListItem*> items = SelectedItems();
  switch (id) {
    case ID_ADD:
    case ID_NOTHING:
    case ID_CLOSE: return 1;
    case ID_DELETE:
      // One selected row that is not yet wholly deleted is enough to enable the command, even if
      // the others are.
      return !items.empty() && std::any_of(items.begin(), items.end(), [](KvlListItem* item) {
        return !static_cast<PelListItem*>(item)->IsAllDeleted();
      });
    case ID_EDIT:
    case ID_VERIFY: return !items.empty();
    case ID_UNDO:
      return std::any_of(items.begin(), items.end(),
                         [](KvlListItem* item) { return static_cast<PelListItem*>(item)->IsModified() != 0; });
    case ID_UNDO_ALL: return IsModified();
    case ID_SAVE: {
      const BOOL modified = IsModified();
      // Asking about Save also brings the title's modified mark up to date, so this case does more
      // than answer.
      SetModifiedTitle(modified);
      return modified;
    }
    case ID_PROPERTIES:
      return items.size() == 1 && static_cast<PelListItem*>(items[0])->GetProfileItem() != nullptr;
    default: return PelChildFrame::OnUpdateCommand(id);
  }
}
