/*
 * Runs the security editor window: the selected objects above, the profiles with authorities on
 * them below. OpenEditor finds or creates a frame, and Initialise picks the kind's manager, opens
 * the result set and fills the profile list. Commands change the result set, and the list is then
 * repainted or refilled from it. The profile rows point to items that the result set owns, so code
 * that may free or rebuild items takes the rows out first; selections are remembered by name
 * across such steps. CloseDown releases the result set and the held catalog lists before the frame
 * closes.
 */
#include "CAdmSecEditFrame.h"

#include "AdmSecTexts.h"
#include "AdmSecTransaction.h"
#include "CAdmSecDialogs.h"
#include "CAdmSecExportDlg.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlApplicationList.h>
#include <KvlColumnListItem.h>
#include <KvlConnection.h>
#include <KvlDatasource.h>
#include <KvlFavoriteListItem.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlOwnerList.h>
#include <KvlTableListItem.h>
#include <PelAddPrompt.h>
#include <PelEditorObjects.h>
#include <PelListUtils.h>
#include <PelMainFrame.h>
#include <PelMessageListDlg.h>
#include <PelProfile.h>
#include <PelPropsSheets.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSet>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <mfc/KvHooks.h>

#include <strings.h>
#include <unistd.h>

namespace {

// Kind names, save texts and headers per kind.
constexpr UINT kKindNames[] = {9007, 9008, 9009, 9010};
// Indexed by KindIndex like the kind names, so a new kind needs an entry in both arrays.
constexpr UINT kSaveTexts[] = {9012, 9013, 9014, 9015};
constexpr UINT kTitle = 9005, kOpenFailed = 15012;

// Serves as index into four-entry arrays, so the enumerators must have the values 0 to 3 in the
// order of those arrays.
int KindIndex(AdmSecKind kind) { return static_cast<int>(kind); }

// The same number is both the control's id and the id of its text in the resources.
QLabel* Header(QWidget* parent, int id) {
  auto* header = KvControl<QLabel>(parent, id);
  header->setText(KvResources::LoadString(static_cast<unsigned>(id)));
  return header;
}

// The selected objects' list: tables and columns by their full names.
class CAdmSecSelectedListCtrl : public KvlListCtrl {
public:
  // Sets the text source in the constructor, so rows inserted later already show full names; items
  // that are neither catalog tables nor catalog columns keep their plain text.
  explicit CAdmSecSelectedListCtrl(QWidget* parent) : KvlListCtrl(parent) {
    Model()->SetTextSource([](KvlListItem* item, int) {
      CString text;
      if (auto* table = dynamic_cast<KvlTableListItem*>(item))
        table->GetFullName(text);
      else if (auto* column = dynamic_cast<KvlColumnListItem*>(item))
        column->GetFullName(text);
      else
        item->GetString(text);
      return KvToQString(text);
    });
  }
};

}  // namespace

CAdmSecEditSelectedView::CAdmSecEditSelectedView(QWidget* parent) : CAdmFormView(parent) {
  auto* layout = new QVBoxLayout(this);
  m_header = Header(this, IDC_HEADER);
  m_list = new CAdmSecSelectedListCtrl(this);
  m_list->setObjectName(QString::number(IDC_LIST));
  m_list->Create(this);
  layout->addWidget(m_header);
  layout->addWidget(m_list, 1);
}

CAdmSecEditProfilesView::CAdmSecEditProfilesView(QWidget* parent) : CAdmFormView(parent) {
  auto* layout = new QVBoxLayout(this);
  m_header = Header(this, IDC_HEADER);
  m_list = new PelDataListCtrl(this);
  m_list->setObjectName(QString::number(IDC_LIST));
  m_list->Create(this);
  // Gives the order that SortItems uses in FillProfilesList.
  m_list->SetSortFunction(&PelListCompareItems);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(m_header);
  layout->addWidget(m_list, 1);
}

CAdmSecEditFrame::CAdmSecEditFrame(PelMainFrame* main) : PelChildFrame(main) {}

// The views are null if the client area was not created. The lists let go of their items before
// CloseDown frees the result set behind them; after an ordinary close m_pData is already null and
// nothing is freed twice.
CAdmSecEditFrame::~CAdmSecEditFrame() {
  if (m_pProfiles != nullptr) m_pProfiles->m_list->Model()->Clear();
  if (m_pSelected != nullptr) m_pSelected->m_list->Model()->Clear();
  if (m_pData != nullptr) CloseDown();
}

UINT CAdmSecEditFrame::GetToolBarBitmapId() const {
  static constexpr UINT bitmaps[] = {9210, 9211, 9208};
  // The style is limited to 0 to 2 so that an unexpected value cannot read outside the array.
  return bitmaps[std::clamp(GetToolBarButtonStyle(), 0, 2)];
}

BOOL CAdmSecEditFrame::OnCreateClient() {
  m_pSplitter = new QSplitter(Qt::Vertical, this);
  m_pSelected = new CAdmSecEditSelectedView(m_pSplitter);
  m_pProfiles = new CAdmSecEditProfilesView(m_pSplitter);
  m_pSplitter->setStretchFactor(0, 1);
  m_pSplitter->setStretchFactor(1, 3);
  setCentralWidget(m_pSplitter);
  // A double click goes through OnCommand, so it does the same as the Details command.
  QObject::connect(m_pProfiles->m_list, &QAbstractItemView::doubleClicked, this, [this] { OnCommand(ID_DETAILS); });
  return TRUE;
}

// Eleven title-bar heights plus a margin that is larger for toolbar style 1. With a title bar of
// 24 pixels that makes 11 * 24 + 16 = 280, or 296 with style 1.
int CAdmSecEditFrame::MinimumHeight() const {
  const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  return 11 * caption + (GetToolBarButtonStyle() == 1 ? 32 : 16);
}

void CAdmSecEditFrame::LayOutPanes() {
  // Inside the MDI area the subwindow is the one to size; a frame without one sizes itself.
  QWidget* window = SubWindow() != nullptr ? static_cast<QWidget*>(SubWindow()) : this;
  const int least = MinimumHeight();
  window->setMinimumHeight(least);
  if (!window->isMaximized() && window->height() < least) window->resize(window->width(), least);
  // The panes' share of the window: the splitter keeps it when the window is resized.
  const int height = std::max(m_pSplitter->height(), window->height());
  // A quarter goes to the objects and the rest to the profiles, so that no pixel is lost in the
  // division: 402 gives 100 and 302.
  m_pSplitter->setSizes({height / 4, height - height / 4});
}

// The comparison is strict, and a size of 0, which stands for unknown memory, also means no
// selection.
bool CAdmSecEditFrame::SelectsAddedRows(std::uint64_t physicalBytes) { return physicalBytes > 16000000u; }

namespace {

// sysconf gives -1 when it cannot answer, which ends up as 0 here. Both factors are widened before
// multiplying so that the product is formed in 64 bits.
std::uint64_t SecEditPhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGE_SIZE);
  return pages > 0 && size > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size) : 0;
}

// The actions of a menu and its popups that send the command.
void SecEditCommandActions(QMenu* menu, UINT id, QList<QAction*>& found) {
  if (menu == nullptr) return;
  // An entry that opens a popup is searched and not compared itself; the entries found are added
  // to the caller's list.
  for (QAction* action : menu->actions()) {
    if (action->menu() != nullptr)
      SecEditCommandActions(action->menu(), id, found);
    else if (KvMenuCommand(action) == id)
      found << action;
  }
}

}  // namespace

// Carries m_toggled over to the frame menu and this frame's toolbar. Checkable is set before
// checked, because a QAction that is not checkable does not count as checked. Menu entries stay
// checkable, while the toolbar button is checkable just while the state is on.
void CAdmSecEditFrame::ShowToggleState() {
  QList<QAction*> items;
  SecEditCommandActions(MainFrame()->GetFrameMenu(GetResourceId()), ID_TOGGLE, items);
  for (QAction* item : items) {
    item->setCheckable(true);
    item->setChecked(m_toggled);
  }
  if (QToolBar* bar = GetToolBar())
    for (QAction* button : bar->actions())
      if (KvMenuCommand(button) == ID_TOGGLE) {
        button->setCheckable(m_toggled);
        button->setChecked(m_toggled);
      }
}

// Catalog and favourite items of the same sort give the same kind; applications have one item
// class. For any other item, null included, the result is FALSE and kind is left unset.
BOOL CAdmSecEditFrame::KindOf(KvlListItem* item, AdmSecKind& kind) {
  if (dynamic_cast<KvlOwnerListItem*>(item) != nullptr || dynamic_cast<KvlFavoriteCollectionListItem*>(item))
    kind = AdmSecKind::kLibrary;
  else if (dynamic_cast<KvlTableListItem*>(item) != nullptr || dynamic_cast<KvlFavoriteTableListItem*>(item))
    kind = AdmSecKind::kTable;
  else if (dynamic_cast<KvlColumnListItem*>(item) != nullptr || dynamic_cast<KvlFavoriteColumnListItem*>(item))
    kind = AdmSecKind::kColumn;
  else if (dynamic_cast<KvlApplicationListItem*>(item) != nullptr)
    kind = AdmSecKind::kApplication;
  else
    return FALSE;
  return TRUE;
}

int CAdmSecEditFrame::OpenEditor(const CObArray& objects, PelMainFrame* main, CAdmSecEditFrame*& frame,
                                 bool noAddPrompt, bool activate) {
  PelChildFrame* found = nullptr;
  // The lambda limits the search to security editors. An answer of 1 asks for a new frame; with
  // other answers the frame found, if any, is handed back.
  const int answer = PelMainFrame::FindEditorFrame(
      objects, main, [](PelChildFrame* f) { return dynamic_cast<CAdmSecEditFrame*>(f) != nullptr; }, found);
  frame = dynamic_cast<CAdmSecEditFrame*>(found);
  if (answer == 1) {
    frame = new CAdmSecEditFrame(main);
    // Set before Initialise, which reads it at its end. The caller's noAddPrompt wins over the
    // user's setting.
    frame->m_bShowAddPrompt = !noAddPrompt && PelGetAlwaysShowAddPrompt();
    frame->Create(QString(), main->ShouldMaximizeFrames() != 0);
    // The order is fixed: Create has to come first because the splitter and the views must exist
    // before the panes are sized and Initialise fills them.
    frame->LayOutPanes();
    // The caller gets a null frame with answer 1 when Initialise refuses the objects, so test the
    // frame and not just the answer.
    if (!frame->Initialise(objects, activate)) frame = nullptr;
    return answer;
  }
  if (frame != nullptr && activate) {
    if (QMdiSubWindow* window = frame->SubWindow()) main->MdiArea()->setActiveSubWindow(window);
  }
  return answer;
}

// The kind and the data source are taken from the first object, so the caller must pass objects of
// one kind and one source. FALSE means that the first object was missing or unsupported; a failed
// open shows its messages and still returns TRUE.
BOOL CAdmSecEditFrame::Initialise(const CObArray& objects, bool activate) {
  KvlListItem* first = objects.GetSize() > 0 ? static_cast<KvlListItem*>(objects[0]) : nullptr;
  KvlDatasource datasource;
  if (first == nullptr || !KindOf(first, m_kind) || !PelObjectDatasource(first, datasource)) {
    AfxMessageBox(AdmSecText(kAdmSecUnsupportedItem), MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  for (int i = 0; i < objects.GetSize(); ++i)
    KvlListInsertItem(*m_pSelected->m_list, static_cast<KvlListItem*>(objects[i]), -1, TRUE);
  m_pManager = AdmSecManagerOf(m_kind);
  m_strKindName = AdmSecText(kKindNames[KindIndex(m_kind)]);
  m_saveTextId = kSaveTexts[KindIndex(m_kind)];
  datasource.GetDatasourceName(m_strDatasource);
  // The title shows the name up to the first semicolon: "SALES;X=1" becomes "SALES".
  // m_strDatasource keeps the whole name, which EditsObjects compares.
  const int end = m_strDatasource.Find(';');
  const CString shown = end < 0 ? m_strDatasource : m_strDatasource.Left(end);
  if (QMdiSubWindow* window = SubWindow())
    window->setWindowTitle(KvToQString(AdmSecText(kTitle) + m_strKindName + " - " + shown));
  // The columns must be there before FillProfilesList inserts and sorts the rows.
  PelListSetManagerColumns(*m_pManager, *m_pProfiles->m_list, FALSE);
  BeginBusy();
  PelResultData* data = nullptr;
  const BOOL opened = m_pManager->OpenResultData(datasource, const_cast<CObArray*>(&objects), data, nullptr,
                                                 GetWaitCallBackData());
  // The cast relies on AdmSecManagerOf giving a manager whose result sets are CAdmSecResultData.
  m_pData = static_cast<CAdmSecResultData*>(data);
  if (!opened) {
    EndBusy();
    PelMessageListDlg messages(m_pData->GetErrorMessages(), AdmSecText(kOpenFailed), this);
    messages.DoModal();
    return TRUE;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The catalog lists stay while their objects are shown here.
  for (int i = 0; i < objects.GetSize(); ++i) PelHoldCatalogList(static_cast<KvlListItem*>(objects[i]), m_lists);
  FillProfilesList();
  QApplication::restoreOverrideCursor();
  EndBusy();
  m_bInitializing = FALSE;
  if (activate) show();
  // The prompt appears just when no profile has an authority yet, and OK there leads straight to
  // the add sheet.
  if (m_bShowAddPrompt && m_pProfiles->m_list->GetItemCount() == 0 && PelShowAddPrompt(this) == IDOK)
    OnCommand(ID_ADD);
  return TRUE;
}

// Rebuilds the rows from the result set's items, which drops the selection; callers that want to
// keep it save the names first. Without a result set the list stays empty.
void CAdmSecEditFrame::FillProfilesList() {
  PelDataListCtrl& list = *m_pProfiles->m_list;
  list.Model()->Clear();
  if (m_pData == nullptr) return;
  for (KvlListItem* item : m_pData->GetItems()) KvlListInsertItem(list, item, -1, TRUE);
  list.SortItems(0);
}

// The cast holds because the rows come from the result set's items through FillProfilesList. The
// result is a separate vector, so callers can remove rows while they walk through it.
std::vector<CAdmSecListItem*> CAdmSecEditFrame::SelectedProfiles() const {
  KvlListItemArray items;
  m_pProfiles->m_list->GetSelections(items);
  std::vector<CAdmSecListItem*> profiles;
  for (int i = 0; i < items.GetSize(); ++i) profiles.push_back(static_cast<CAdmSecListItem*>(items[i]));
  return profiles;
}

void CAdmSecEditFrame::SetLevelOfSelection(int level) {
  BeginBusy();
  for (CAdmSecListItem* item : SelectedProfiles()) {
    if (level == kAdmSecRead) item->SetRead();
    if (level == kAdmSecManage) item->SetManage();
    if (level == kAdmSecExclude) item->SetExclude();
    // The image is asked for after the level has been set, because the result set derives it from
    // the current rows.
    item->SetResource(m_pData->GetItemImage(item->GetString()));
  }
  m_pProfiles->m_list->viewport()->update();
  EndBusy();
}

void CAdmSecEditFrame::AddProfiles(const CStringArray& profiles, int level) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  BeginBusy();
  SetStatusText("Adding Profile Settings...");
  for (int i = 0; i < profiles.GetSize(); ++i) m_pData->AddProfile(profiles[i], level);
  // The new profiles reach the list through a full refill, which also sorts them in. The selection
  // has to wait for this, since the refill clears it.
  FillProfilesList();
  if (SelectsAddedRows(SecEditPhysicalMemory())) SelectAddedRows(profiles);
  EndBusy();
  QApplication::restoreOverrideCursor();
}

// Compares each row's name with a set of the added names. Select without Clear adds each match to
// the selection, so several new rows end up selected together, the last match being the current
// one.
void CAdmSecEditFrame::SelectAddedRows(const CStringArray& profiles) {
  QSet<QString> added;
  for (int i = 0; i < profiles.GetSize(); ++i) added.insert(KvToQString(profiles[i]));
  PelDataListCtrl& list = *m_pProfiles->m_list;
  for (int row = 0; row < list.GetItemCount(); ++row)
    if (added.contains(KvToQString(list.GetListItem(row)->GetString())))
      list.selectionModel()->setCurrentIndex(list.Model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

BOOL CAdmSecEditFrame::HasProfile(KvlListItem* item) {
  return m_pData != nullptr && m_pData->FindItem(item->GetString()) != nullptr;
}

void CAdmSecEditFrame::GetAllItems(CObArray& objects, CObArray& profiles) {
  KvlListItemArray all;
  KvlListGetAllListItems(*m_pSelected->m_list, all);
  objects.Append(all);
  // The array is used twice: without emptying it, the objects would also be appended to the
  // profiles.
  all.RemoveAll();
  KvlListGetAllListItems(*m_pProfiles->m_list, all);
  profiles.Append(all);
}

// A profile added since the last save vanishes at once, because the host knows nothing of it. An
// existing one keeps its row, with the deleted image, until a save carries the deletion out or an
// undo brings it back.
void CAdmSecEditFrame::DeleteSelection() {
  if (AfxMessageBox(kAdmSecAskDelete, MB_YESNO) != IDYES) return;
  BeginBusy();
  for (CAdmSecListItem* item : SelectedProfiles()) {
    if (item->IsNew()) {
      const int row = PelListFindItem(*m_pProfiles->m_list, item);
      // The item goes with its added rows: the row leaves the list first.
      m_pProfiles->m_list->Model()->RemoveRows(row, 1);
      item->DeleteItem();
      continue;
    }
    // The item stays valid here, as its rows are only marked, so its image can still be changed.
    item->DeleteItem();
    item->SetResource(kAdmSecDeletedImage);
  }
  m_pProfiles->m_list->viewport()->update();
  EndBusy();
}

void CAdmSecEditFrame::UndoSelection() {
  if (AfxMessageBox(kAdmSecAskUndo, MB_YESNO) != IDYES) return;
  CStringArray names;
  // The names are taken before any row is removed, so that the surviving profiles can be selected
  // again at the end.
  PelListGetSelectedTexts(*m_pProfiles->m_list, names);
  for (CAdmSecListItem* item : SelectedProfiles()) {
    if (!item->IsModified()) continue;
    if (item->IsNew()) {
      // The row goes first: undoing an added profile takes its item away, and the list must not
      // keep a pointer to it. Nothing may use the item after UndoChanges in this branch.
      m_pProfiles->m_list->Model()->RemoveRows(PelListFindItem(*m_pProfiles->m_list, item), 1);
      item->UndoChanges();
      continue;
    }
    item->UndoChanges();
    item->SetResource(m_pData->GetItemImage(item->GetString()));
  }
  ReselectProfiles(names);
  m_pProfiles->m_list->viewport()->update();
}

void CAdmSecEditFrame::ReselectProfiles(const CStringArray& names) {
  PelListDeselectAll(*m_pProfiles->m_list);
  PelListSelectNames(*m_pProfiles->m_list, names);
}

// Makes the items anew from the rows and shows them. The names have to be collected by the caller
// before it clears the list, because the old items and their selection do not survive.
void CAdmSecEditFrame::RebuildList(const CStringArray& names) {
  m_pProfiles->m_list->Model()->Clear();
  m_pData->RebuildItems();
  m_pData->UpdateAllItems();
  FillProfilesList();
  ReselectProfiles(names);
}

void CAdmSecEditFrame::UndoAll() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CStringArray names;
  PelListGetSelectedTexts(*m_pProfiles->m_list, names);
  // The list is emptied before RemoveChanges, which may drop items it still points to; RebuildList
  // then clears an already empty list.
  m_pProfiles->m_list->Model()->Clear();
  m_pData->RemoveChanges();
  RebuildList(names);
  QApplication::restoreOverrideCursor();
}

// Sends the changes between AdmSecBeginSave and AdmSecEndSave, then reports the outcome. If the
// data source cannot be attached nothing is sent and the result is FALSE.
BOOL CAdmSecEditFrame::Save() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  BeginBusy();
  SetStatusTextId(m_saveTextId);
  KvlDatasource datasource(m_pData->GetConnection());
  BOOL saved = FALSE;
  if (datasource.Attach()) {
    // SaveChanges runs only if the begin succeeded. The end call runs in either case and learns
    // through sent how things went; its result, not sent, decides whether the save counts.
    const BOOL sent = AdmSecBeginSave(datasource) && m_pData->SaveChanges();
    saved = AdmSecEndSave(datasource, sent, *m_pData->GetErrorMessages());
    datasource.Release();
  }
  // The changes are applied locally only after the save has ended well; otherwise they stay marked
  // as modified and can be saved again.
  if (saved) ShowSaved();
  m_pProfiles->m_list->setFocus();
  EndBusy();
  QApplication::restoreOverrideCursor();
  // Messages are shown whatever the outcome, because a successful save can leave some too. The
  // wait cursor is already gone, so the dialog can be used normally.
  if (!m_pData->GetErrorMessages()->IsEmpty()) {
    PelMessageListDlg messages(m_pData->GetErrorMessages(), AdmSecText(kAdmSecSaveMessages), this);
    messages.DoModal();
  }
  AfxMessageBox(saved ? kAdmSecSaved : kAdmSecNotSaved, MB_OK | (saved ? MB_ICONINFORMATION : MB_ICONSTOP));
  return saved;
}

void CAdmSecEditFrame::ShowSaved() {
  CStringArray names;
  PelListGetSelectedTexts(*m_pProfiles->m_list, names);
  m_pProfiles->m_list->Model()->Clear();
  // The changes become the stored state before the reread, and RebuildList comes last because both
  // steps can alter the rows that the items are made from.
  m_pData->ApplyChanges();
  // Another console may have changed the same objects: the list shows what the host now holds.
  if (!m_pData->IsDemoSource()) m_pData->Reread();
  RebuildList(names);
}

// Just sends the changes: unlike Save, it neither begins nor ends the save, shows no messages and
// leaves the list as it is. Whoever calls it takes care of those steps.
BOOL CAdmSecEditFrame::SaveChanges() { return m_pData->SaveChanges(); }
BOOL CAdmSecEditFrame::ApplyChanges() {
  // Applying can remove items, such as deleted profiles, so the list is emptied before and
  // refilled after. RemoveChanges follows the same pattern.
  m_pProfiles->m_list->Model()->Clear();
  const BOOL applied = m_pData->ApplyChanges();
  FillProfilesList();
  return applied;
}
BOOL CAdmSecEditFrame::RemoveChanges() {
  m_pProfiles->m_list->Model()->Clear();
  const BOOL removed = m_pData->RemoveChanges();
  FillProfilesList();
  return removed;
}
BOOL CAdmSecEditFrame::IsModified() { return m_pData != nullptr && m_pData->IsModified(); }
CStringArray* CAdmSecEditFrame::GetErrorMessages() { return m_pData->GetErrorMessages(); }
void CAdmSecEditFrame::SetOwnsObjects(bool owns) {
  if (m_pData != nullptr) m_pData->SetOwnsObjects(owns);
}

// Closes without asking. CloseDown must come before CloseFrame, while the lists and the result set
// can still be reached.
BOOL CAdmSecEditFrame::DiscardAndClose() {
  if (IsModified()) RemoveChanges();
  CloseDown();
  CloseFrame();
  return TRUE;
}

// Returns 1 once the frame is closed and 0 when it stays open, either because the user cancelled
// or because the save failed. The frame is brought to the front first, so that the question
// clearly belongs to it.
int CAdmSecEditFrame::SaveAndClose() {
  if (IsModified()) {
    if (QMdiSubWindow* window = SubWindow()) MainFrame()->MdiArea()->setActiveSubWindow(window);
    const int answer = AfxMessageBox(kAdmSecAskSave, MB_YESNOCANCEL);
    if (answer == IDCANCEL) return 0;
    if (answer == IDYES && !Save()) return 0;
    if (answer == IDNO) RemoveChanges();
  }
  CloseDown();
  CloseFrame();
  return 1;
}

// The order matters: the list drops its rows before the result set that owns their items is freed.
// Setting m_pData to null makes a later IsModified or HasProfile answer no and keeps the
// destructor from freeing again.
void CAdmSecEditFrame::CloseDown() {
  if (m_pProfiles != nullptr) m_pProfiles->m_list->Model()->Clear();
  PelReleaseCatalogLists(m_lists);
  if (m_pData != nullptr && m_pManager != nullptr) m_pManager->FreeResultData(m_pData);
  m_pData = nullptr;
}

// Tells how the objects relate to those edited here. With keys A and B in the editor, A and B give
// 1 (the same set), A alone or A with C gives -1 (an overlap), and C gives 0 (nothing shared).
// Another kind also gives 0. Another data source, or an editor without a result set, gives -2.
int CAdmSecEditFrame::EditsObjects(const CObArray& objects) {
  AdmSecKind kind;
  KvlListItem* first = objects.GetSize() > 0 ? static_cast<KvlListItem*>(objects[0]) : nullptr;
  if (first == nullptr || !KindOf(first, kind) || kind != m_kind) return 0;
  KvlDatasource datasource;
  CString name;
  if (PelObjectDatasource(first, datasource)) datasource.GetDatasourceName(name);
  // Data source names are compared without regard to case.
  if (m_pData == nullptr || strcasecmp(name, m_strDatasource) != 0) return -2;
  int known = 0;
  for (int i = 0; i < objects.GetSize(); ++i) known += m_pData->HasItemKey(static_cast<KvlListItem*>(objects[i]));
  if (known == objects.GetSize() && known == m_pData->GetKeyCount()) return 1;
  return known == 0 ? 0 : -1;
}

int CAdmSecEditFrame::UsesConnection(KvlConnection* connection) {
  return m_pData != nullptr && m_pData->GetConnection() == connection;
}

void CAdmSecEditFrame::RunExport() {
  CAdmSecExportDlg dialog(this);
  dialog.AddResultData(m_pData);
  dialog.DoModal();
}

void CAdmSecEditFrame::RunAddSheet() {
  KvlDatasource datasource(m_pData->GetConnection());
  CAdmSecAddPrfSheet sheet(datasource, m_strKindName, m_pManager, m_pData, this);
  // Anything but Finish leaves the result set alone, since the sheet itself changes nothing there.
  if (sheet.DoModal() != ID_WIZFINISH) return;
  CStringArray profiles;
  int level = -1;
  sheet.GetChoice(profiles, level);
  AddProfiles(profiles, level);
}

void CAdmSecEditFrame::RunDetails() {
  KvlListItemArray profiles, objects;
  m_pProfiles->m_list->GetSelections(profiles);
  KvlListGetAllListItems(*m_pSelected->m_list, objects);
  CAdmSecDetailsDlg details(m_pData, profiles, objects, this);
  details.DoModal();
  // The dialog writes levels into the result set and sets new images on the items, so the list
  // needs repainting whichever button closed it.
  m_pProfiles->m_list->viewport()->update();
}

void CAdmSecEditFrame::ShowProperties() {
  const auto selected = SelectedProfiles();
  if (selected.size() == 1)
    if (KvlListItem* profile = selected[0]->GetProfileItem()) PelShowObjectProperties(profile, this);
}

// TRUE means that the command was handled here, even if the user then declined a question; unknown
// commands go to the base class.
BOOL CAdmSecEditFrame::OnCommand(UINT id) {
  switch (id) {
    case ID_READ: SetLevelOfSelection(kAdmSecRead); return TRUE;
    case ID_MANAGE: SetLevelOfSelection(kAdmSecManage); return TRUE;
    case ID_EXCLUDE: SetLevelOfSelection(kAdmSecExclude); return TRUE;
    case ID_ADD: RunAddSheet(); return TRUE;
    case ID_DETAILS: RunDetails(); return TRUE;
    case ID_DELETE: DeleteSelection(); return TRUE;
    case ID_UNDO: UndoSelection(); return TRUE;
    case ID_UNDO_ALL:
      if (AfxMessageBox(kAdmSecAskUndo, MB_YESNO) == IDYES) UndoAll();
      return TRUE;
    case ID_SAVE: Save(); return TRUE;
    case ID_PROPERTIES: ShowProperties(); return TRUE;
    case ID_EXPORT: RunExport(); return TRUE;
    case ID_TOGGLE:
      m_toggled = !m_toggled;
      ShowToggleState();
      return TRUE;
    case 57602: SaveAndClose(); return TRUE;
    default: return PelChildFrame::OnCommand(id);
  }
}

// Gives 1 to enable a command and 0 to disable it. It follows the selection and the result set as
// they are at the moment of the call.
int CAdmSecEditFrame::OnUpdateCommand(UINT id) {
  const auto selected = SelectedProfiles();
  // With an empty selection any_of is false, so Delete and Undo need no separate test for that.
  const auto any = [&selected](auto test) { return std::any_of(selected.begin(), selected.end(), test) ? 1 : 0; };
  switch (id) {
    case ID_READ:
    case ID_EXCLUDE:
    case ID_DETAILS: return selected.empty() ? 0 : 1;
    case ID_MANAGE: return !selected.empty() && m_kind != AdmSecKind::kColumn ? 1 : 0;
    case ID_ADD: return 1;
    case ID_TOGGLE:
      // The menu is shared by every security editor: it shows the active one's state.
      ShowToggleState();
      return 1;
    case ID_DELETE: return any([](CAdmSecListItem* item) { return !item->IsDeleted(); });
    case ID_UNDO: return any([](CAdmSecListItem* item) { return item->IsModified() != 0; });
    case ID_UNDO_ALL: return IsModified() ? 1 : 0;
    case ID_SAVE:
      // The modified mark in the title is refreshed along with the Save command's state, so
      // removing this case would also stop the title from following changes.
      SetModifiedTitle(IsModified() ? 1 : 0);
      return IsModified() ? 1 : 0;
    case ID_PROPERTIES: return selected.size() == 1 && selected[0]->GetProfileItem() != nullptr ? 1 : 0;
    case ID_EXPORT: return m_pProfiles->m_list->GetItemCount() > 0 && m_kind != AdmSecKind::kApplication ? 1 : 0;
    default: return PelChildFrame::OnUpdateCommand(id);
  }
}
