/*
 * The editors' catalog items are recognised here by dynamic_cast, first as catalog items or
 * favourites of a given kind, and then turned into a data source or a slash-separated key. The
 * hold and release functions work as a pair on a vector the caller owns: what the first one counts
 * and locks, the second undoes.
 */
#include "PelEditorObjects.h"

#include <KvlColumnListItem.h>
#include <KvlDataListItem.h>
#include <KvlDatasource.h>
#include <KvlFavoriteListItem.h>
#include <KvlOwnerList.h>
#include <KvlResultData.h>
#include <KvlTableListItem.h>

#include <algorithm>

namespace {

// The cast is unchecked, so callers first prove with dynamic_cast that the item is of a type to
// which the getter belongs.
template <class Item>
CString SystemName(KvlListItem* item, void (Item::*get)(CString&) const) {
  CString name;
  (static_cast<Item*>(item)->*get)(name);
  name.TrimRight();
  return name;
}

}  // namespace

// On false, which a null item gives too, datasource is left untouched.
bool PelObjectDatasource(KvlListItem* item, KvlDatasource& datasource) {
  if (auto* favorite = dynamic_cast<KvlFavoriteListItem*>(item)) {
    favorite->GetDatasource(datasource);
    return true;
  }
  if (auto* data = dynamic_cast<KvlDataListItem*>(item)) {
    data->GetDatasource(datasource);
    return true;
  }
  return false;
}

CString PelLibraryKey(KvlListItem* item) {
  if (dynamic_cast<KvlOwnerListItem*>(item) != nullptr) return SystemName(item, &KvlOwnerListItem::GetOwnerSystemName);
  if (dynamic_cast<KvlFavoriteCollectionListItem*>(item) != nullptr)
    return SystemName(item, &KvlFavoriteObjectListItem::GetOwnerSystemName);
  return CString();
}

// The name comes first and the library last: "ORDERS  " in "SALES  " gives "ORDERS/SALES".
// PelBuildOrFilter splits keys of this form.
CString PelTableKey(KvlListItem* item) {
  if (dynamic_cast<KvlTableListItem*>(item) != nullptr)
    return SystemName(item, &KvlTableListItem::GetTableSystemName) + "/" +
           SystemName(item, &KvlTableListItem::GetOwnerSystemName);
  if (dynamic_cast<KvlFavoriteTableListItem*>(item) != nullptr)
    return SystemName(item, &KvlFavoriteTableListItem::GetTableSystemName) + "/" +
           SystemName(item, &KvlFavoriteObjectListItem::GetOwnerSystemName);
  return CString();
}

CString PelColumnKey(KvlListItem* item) {
  if (dynamic_cast<KvlColumnListItem*>(item) != nullptr)
    return SystemName(item, &KvlColumnListItem::GetColumnSystemName) + "/" +
           SystemName(item, &KvlColumnListItem::GetTableSystemName) + "/" +
           SystemName(item, &KvlColumnListItem::GetOwnerSystemName);
  if (dynamic_cast<KvlFavoriteColumnListItem*>(item) != nullptr)
    return SystemName(item, &KvlFavoriteColumnListItem::GetColumnSystemName) + "/" +
           SystemName(item, &KvlFavoriteColumnListItem::GetTableSystemName) + "/" +
           SystemName(item, &KvlFavoriteObjectListItem::GetOwnerSystemName);
  return CString();
}

void PelHoldCatalogList(KvlListItem* item, std::vector<KvlResultData*>& held) {
  auto* data = dynamic_cast<KvlDataListItem*>(item);
  KvlResultData* list = data != nullptr ? data->GetResultData() : nullptr;
  // Several items can come from one list; it is counted and locked for the first only, to match
  // the single release. Items without a list are passed over.
  if (list == nullptr || std::find(held.begin(), held.end(), list) != held.end()) return;
  list->IncrementUseCount();
  list->LockData();
  held.push_back(list);
}

void PelReleaseCatalogLists(std::vector<KvlResultData*>& held) {
  for (KvlResultData* list : held) {
    // Undone in the reverse order of holding: the use count still keeps the list while it is
    // unlocked.
    list->UnlockData();
    list->DecrementUseCount();
  }
  // Emptying the vector makes a second release harmless and lets it be used again.
  held.clear();
}
