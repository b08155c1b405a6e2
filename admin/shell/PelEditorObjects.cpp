/*
 * Finds the data source behind a list item and keeps catalog lists in use while they are needed.
 */
#include "PelEditorObjects.h"

#include <KvlDataListItem.h>
#include <KvlDatasource.h>
#include <KvlFavoriteListItem.h>
#include <KvlResultData.h>

#include <algorithm>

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

// A list already held is skipped, so several items of one list take one count and one lock,
// matching the single release below.
void PelHoldCatalogList(KvlListItem* item, std::vector<KvlResultData*>& held) {
  auto* data = dynamic_cast<KvlDataListItem*>(item);
  KvlResultData* list = data != nullptr ? data->GetResultData() : nullptr;
  if (list == nullptr || std::find(held.begin(), held.end(), list) != held.end()) return;
  list->IncrementUseCount();
  list->LockData();
  held.push_back(list);
}

// Undoes the hold in reverse order, and the emptied vector makes a second call harmless.
void PelReleaseCatalogLists(std::vector<KvlResultData*>& held) {
  for (KvlResultData* list : held) {
    list->UnlockData();
    list->DecrementUseCount();
  }
  held.clear();
}
