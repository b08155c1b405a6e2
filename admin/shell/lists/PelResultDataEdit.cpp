// Undoing and deleting an editor item, rebuilding and freeing the items,
// the editors' manager and list item.
#include "PelResultData.h"

#include <KvResourceModule.h>
#include <KvlConnection.h>
#include <KvlDatabase.h>
#include <KvlWaitCallBackData.h>

namespace {

// What a save says when the source's driver is not the suite's.
constexpr unsigned kNoSendText = 15060;
constexpr unsigned kNoSendDetail = 15061;

}  // namespace

// Added rows leave the item, modified rows get their changes removed, and the item itself goes
// when all its rows were added. IsAdd is read before RemoveChanges, so it counts the state before
// the undo. An item without rows also meets the all-added test and is removed.
int PelResultData::UndoItemChanges(const char* key) {
  PelData* item = FindItem(key);
  if (item == nullptr) return 0;
  std::vector<int> added;
  for (size_t i = 0; i < item->m_rows.size(); ++i) {
    KvlRowInfo* row = item->m_rows[i];
    if (row->IsAdd()) added.push_back(static_cast<int>(i));
    if (row->IsModified()) KvlResultData::RemoveChanges(row);
    item->m_pListItem->SetResource(GetProfileImage(item->m_pListItem->GetString()));
  }
  const bool allAdded = added.size() == item->m_rows.size();
  // Erasing from the back keeps the remaining indexes right: with 1 and 3 noted, row 3 goes first
  // and row 1 is still at 1.
  for (auto at = added.rbegin(); at != added.rend(); ++at) item->m_rows.erase(item->m_rows.begin() + *at);
  if (allAdded)
    RemoveItem(key);
  else
    UpdateItem(key, item, 0);
  return 0;
}

// Deletes each row in the result set. Added rows also leave the item, while the others stay in it,
// so the state tests can still see them as deleted. Of three rows with one added, two remain and
// UpdateItem is called; if all three were added, the item is removed.
int PelResultData::DeleteItem(const char* key) {
  PelData* item = FindItem(key);
  if (item == nullptr) return 1;
  const size_t rows = item->m_rows.size();
  size_t added = 0;
  // Going backwards means an erase never shifts a row still to be visited. The row count was taken
  // before the loop because m_rows shrinks in it.
  for (size_t i = rows; i-- > 0;) {
    KvlRowInfo* row = item->m_rows[i];
    if (row->IsAdd()) {
      ++added;
      item->m_rows.erase(item->m_rows.begin() + static_cast<long>(i));
    }
    // Delete takes no row, so the row has to be made current first.
    MoveTo(row, 1);
    Delete();
  }
  if (added == rows)
    RemoveItem(key);
  else
    UpdateItem(key, item, 0);
  return 1;
}

// Groups the rows already held without reading again. The list items are made anew, so pointers to
// the old ones are no longer valid.
void PelResultData::RebuildItems() {
  m_items.clear();
  BuildItems();
}

// The items go before Close because they point into the result set's rows. It can run twice, as
// when FreeResultData calls it and the destructor follows; IsOpen prevents a second Close.
BOOL PelResultData::FreeItems() {
  m_items.clear();
  if (IsOpen()) Close();
  return 1;
}

BOOL PelResultData::IsDemoSource() const {
  return GetConnection() != nullptr && GetConnection()->IsKestrovaDemoDatasource();
}

// Without a connection both tests fail, so the message is added and the answer is FALSE. Each
// failing call adds its message again.
BOOL PelResultData::CanSendChanges() {
  KvlConnection* connection = GetConnection();
  if (connection != nullptr && connection->GetConnectionObject()->IsKestrovaDataSource()) return TRUE;
  if (IsDemoSource()) return TRUE;
  // Nothing can reach this source: the save fails and the changes stay pending.
  m_messages.Add(CString("E - ") + KvResources::LoadString(kNoSendText).toUtf8().constData() + "\n" +
                 KvResources::LoadString(kNoSendDetail).toUtf8().constData());
  return FALSE;
}

PelInfoManager::PelInfoManager() = default;

PelInfoManager::~PelInfoManager() {
  for (int i = 0; i < m_headings.GetSize(); ++i) delete m_headings[i];
}

// Hands out the manager's own heading objects, not copies. The destructor deletes them, so the
// receiver must not.
int PelInfoManager::GetColumnHeadings(KvlDisplayColumnArray& out) const {
  for (int i = 0; i < m_headings.GetSize(); ++i) out.Add(m_headings[i]);
  return 1;
}

CString* PelInfoManager::GetWaitText() {
  if (m_strWaitText.IsEmpty()) m_strWaitText = KvResources::LoadString(GetWaitTextId()).toUtf8().constData();
  return &m_strWaitText;
}

// The keys are indexed before Open, so the hooks that Open calls can already use HasItemKey. The
// manager keeps the result data even when opening fails: result is then set although the answer is
// FALSE, and it lives until FreeResultData or the manager's end.
BOOL PelInfoManager::OpenResultData(KvlDatasource& datasource, CObArray* items, PelResultData*& result, CWnd* window,
                                    KvlWaitCallBackData* wait) {
  if (wait != nullptr) wait->SetComment(*GetWaitText(), 0);
  result = nullptr;
  auto made = std::unique_ptr<PelResultData>(CreateResultData());
  made->IndexItems(items);
  const BOOL opened = made->Open(&datasource);
  if (opened) made->SetColumnHeadings(*GetHeadingArray());
  if (window != nullptr) made->RegisterControl(window);
  // The plain pointer must be taken before the move, which leaves made empty.
  result = made.get();
  m_results.push_back(std::move(made));
  if (wait != nullptr) wait->EndWait();
  return opened;
}

// After a match data is destroyed and must not be used again. A pointer the manager does not hold
// is left alone and gives 1.
BOOL PelInfoManager::FreeResultData(PelResultData* data) {
  for (auto at = m_results.begin(); at != m_results.end(); ++at)
    if (at->get() == data) {
      const BOOL freed = (*at)->FreeItems();
      m_results.erase(at);
      return freed;
    }
  return 1;
}

PelListItem::PelListItem(const char* name, UINT imageId, KvlRowInfo* row, PelResultData* data)
    : KvlDataListItem(imageId, reinterpret_cast<long>(row), data), m_strName(name) {}

// The state is worked out from the rows at each call, with the name as the key; the name must
// therefore equal the key the item was entered under, or the tests give FALSE.
int PelListItem::IsModified() { return Data()->IsItemModified(m_strName); }
int PelListItem::IsAdd() { return Data()->IsItemAdded(m_strName); }
// One deleted row is enough here, while IsAllDeleted needs every row deleted.
int PelListItem::IsDeleted() { return Data()->IsItemPartlyDeleted(m_strName); }
BOOL PelListItem::IsNew() { return Data()->IsItemNew(m_strName); }
BOOL PelListItem::IsAllDeleted() { return Data()->IsItemDeleted(m_strName); }
// When all rows were added, the entry is removed and its list item deleted, which can be this very
// object, so do not touch it after the call.
int PelListItem::UndoChanges() { return Data()->UndoItemChanges(m_strName); }
int PelListItem::DeleteItem() { return Data()->DeleteItem(m_strName); }
KvlListItem* PelListItem::GetProfileItem() const { return Data()->FindProfile(m_strName); }
