/*
 * Reads an editor's result set and groups its rows by key into items, each owning one list item
 * and pointing to its rows in sort-key order. Open reads the rows, sets the list name, calls
 * OnOpened and then builds the items; Reread repeats the reading and building on the present
 * connection. Derived classes supply the SQL, the keys and the list items. The result set has one
 * current row that these steps share, so code that moves it while comparing keys has to put it
 * back.
 */
#include "PelResultData.h"

#include <KvlProfileList.h>

#include <KvlConnection.h>
#include <KvlDatabase.h>
#include <KvlDatasource.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

PelData::PelData(KvlListItem* listItem, KvlRowInfo* firstRow) : m_pListItem(listItem) {
  if (firstRow != nullptr) m_rows.push_back(firstRow);
}

// Only the list item is owned. The row pointers are simply dropped, so they must not be used once
// the result set has let go of its rows.
PelData::~PelData() { delete m_pListItem; }

PelResultData::PelResultData() = default;

PelResultData::~PelResultData() { FreeItems(); }

BOOL PelResultData::Open(KvlDatasource* datasource) {
  if (!ReadRows(datasource)) return FALSE;
  CString name;
  datasource->GetDatasourceName(name);
  SetListName(name);
  OnOpened(datasource);
  BuildItems();
  return TRUE;
}

BOOL PelResultData::ReadRows(KvlDatasource* datasource) {
  // A failed Attach returns before the security bypass is switched on, so there is nothing to
  // undo. Past this point each path runs down to the ByPassODBCSecurity(0) and Release calls.
  if (!datasource->Attach()) return FALSE;
  datasource->ByPassODBCSecurity(1);
  datasource->GetVariable("LANGUAGEID", m_strLanguageId);
  // The demo source's rows are neither temporary nor checked against a server.
  const int checked = datasource->IsKestrovaDemoDatasource() ? 0 : 1;
  CStringArray statements;
  // Create answers nothing useful: the result set exists or not.
  Create(datasource->GetConnection(), checked, checked, GetSortColumn(), -1);
  // This stays 0 when Create left no recordset, so the method reports failure but still ends the
  // bypass and releases the source.
  int opened = 0;
  if (GetRecordset() != nullptr) {
    BuildSQL(datasource, statements);
    opened = KvlResultData::Open(statements);
  }
  datasource->ByPassODBCSecurity(0);
  datasource->Release();
  return opened;
}

// The items go first because they point to rows of the set about to be replaced. BuildItems runs
// even after a failed read, so OnBuildItems gets its call either way. Unlike Open, this does not
// call OnOpened or change the list name.
BOOL PelResultData::Reread() {
  KvlDatasource datasource(GetConnection());
  m_items.clear();
  const BOOL read = ReadRows(&datasource);
  BuildItems();
  return read;
}

CString PelResultData::GetDatasourceName() const {
  if (GetConnection() == nullptr) return CString();
  // The connection's name starts with the data source's, up to the first ';'.
  const CString& name = GetConnection()->GetConnectionName();
  const int end = name.Find(';');
  return end < 0 ? name : name.Left(end);
}

// A null array indexes nothing. When two items give the same key the later one replaces the
// earlier, so GetKeyCount counts distinct keys.
void PelResultData::IndexItems(const CObArray* items) {
  for (int i = 0; items != nullptr && i < items->GetSize(); ++i) {
    auto* item = static_cast<KvlListItem*>(items->GetAt(i));
    m_keys.SetAt(GetItemKey(item), item);
  }
}

BOOL PelResultData::HasItemKey(KvlListItem* item) {
  void* found = nullptr;
  return m_keys.Lookup(GetItemKey(item), found);
}

BOOL PelResultData::RemoveChanges() {
  KvlResultData::RemoveChanges(-1L);
  return 1;
}

BOOL PelResultData::ApplyChanges() {
  KvlResultData::ApplyChanges(-1L);
  return 1;
}

KvlListItem* PelResultData::FindProfile(const char* name) const {
  return m_pProfileList == nullptr ? nullptr : m_pProfileList->FindProfile(name);
}

UINT PelResultData::GetProfileImage(const char* name) const {
  const KvlListItem* profile = FindProfile(name);
  if (profile == nullptr) return KvlProfileListItem::kUser;
  const UINT image = profile->GetResource();
  const bool own = image == KvlProfileListItem::kUser || image == KvlProfileListItem::kPublic ||
                   image == KvlProfileListItem::kBoth;
  return own ? image : static_cast<UINT>(KvlProfileListItem::kGroup);
}

// The pointers still belong to the items: they end with RemoveItem, RebuildItems, Reread or
// FreeItems, so do not delete or keep them.
std::vector<KvlListItem*> PelResultData::GetItems() const {
  std::vector<KvlListItem*> items;
  for (const auto& [key, item] : m_items) items.push_back(item->m_pListItem);
  return items;
}

PelData* PelResultData::FindItem(const char* key) const {
  auto found = m_items.find(key);
  return found == m_items.end() ? nullptr : found->second.get();
}

// OnBuildItems comes first, so a derived class can enter empty items there that the rows then
// join. m_items is not cleared here; Reread and RebuildItems do that before calling, as otherwise
// the rows would be inserted a second time.
void PelResultData::BuildItems() {
  OnBuildItems();
  for (int i = 0; i < GetRecordCount(); ++i) {
    MoveTo(i, 0);
    AddCurrentRow();
  }
}

// The row is remembered at the start because finding its place in an existing item moves the
// current row from one compared row to the next. The final MoveTo brings it back.
void PelResultData::AddCurrentRow() {
  KvlRowInfo* row = GetRowInfo();
  const CString key = GetRowKey();
  if (PelData* item = FindItem(key)) {
    CString sortKey;
    GetRowSortKey(sortKey);
    AddRowToItem(sortKey, item);
    MoveTo(row, 0);
    return;
  }
  m_items[static_cast<const char*>(key)] = std::make_unique<PelData>(CreateListItem(key, row), row);
}

// The new item takes over listItem. An item already under the key is destroyed together with its
// list item.
PelData* PelResultData::AddEmptyItem(const char* key, KvlListItem* listItem) {
  auto& item = m_items[key];
  item = std::make_unique<PelData>(listItem, nullptr);
  return item.get();
}

// The row must be fetched before the search, which moves the current row. An equal key is no
// obstacle: the new row goes in front of the equal one that was found.
void PelResultData::AddRowToItem(const CString& sortKey, PelData* item) {
  KvlRowInfo* row = GetRowInfo();
  int position = 0;
  FindRowPosition(sortKey, item->m_rows, position);
  item->m_rows.insert(item->m_rows.begin() + position, row);
}

BOOL PelResultData::FindRowPosition(const char* sortKey, const std::vector<KvlRowInfo*>& rows, int& position) {
  // Compares with the row's sort key, read with its values loaded.
  auto compare = [&](int index) {
    MoveTo(rows[index], 1);
    CString key;
    GetRowSortKey(key);
    return strcasecmp(sortKey, key);
  };
  int low = 0, high = static_cast<int>(rows.size()) - 1, mid = -1;
  while (high - low + 1 >= 4) {
    mid = low + (high - low) / 2;
    const int order = compare(mid);
    if (order == 0) return position = mid, TRUE;
    (order > 0 ? low : high) = mid;
  }
  int at = mid == low ? low + 1 : low;
  for (; at <= high; ++at) {
    const int order = compare(at);
    if (order == 0) return position = at, TRUE;
    if (order < 0) break;
  }
  position = at;
  return FALSE;
}

template <typename Test>
BOOL PelResultData::AnyRow(const char* key, Test test) const {
  const PelData* item = FindItem(key);
  return item != nullptr && std::any_of(item->m_rows.begin(), item->m_rows.end(), test);
}

// The test for empty is needed because all_of is true for no rows, and an item from AddEmptyItem
// would otherwise count as both new and deleted.
template <typename Test>
BOOL PelResultData::EveryRow(const char* key, Test test) const {
  const PelData* item = FindItem(key);
  return item != nullptr && !item->m_rows.empty() && std::all_of(item->m_rows.begin(), item->m_rows.end(), test);
}

BOOL PelResultData::IsItemModified(const char* key) const { return AnyRow(key, [](KvlRowInfo* r) { return r->IsModified(); }); }
BOOL PelResultData::IsItemAdded(const char* key) const { return AnyRow(key, [](KvlRowInfo* r) { return r->IsAdd(); }); }
// With three rows of which one is added, IsItemAdded is TRUE but IsItemNew is FALSE.
BOOL PelResultData::IsItemNew(const char* key) const { return EveryRow(key, [](KvlRowInfo* r) { return r->IsAdd(); }); }
BOOL PelResultData::IsItemDeleted(const char* key) const { return EveryRow(key, [](KvlRowInfo* r) { return r->IsDelete(); }); }
BOOL PelResultData::IsItemPartlyDeleted(const char* key) const {
  return AnyRow(key, [](KvlRowInfo* r) { return r->IsDelete(); });
}

void PelResultData::RemoveItem(const char* key) { m_items.erase(key); }
