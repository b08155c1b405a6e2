/*
 * Finds the result set by pointer in the manager's cache and detaches it before closing and
 * deleting it, so the cache never keeps a dangling pointer.
 */
#include "AdmPrfResults.h"

#include <KvlDataManager.h>
#include <KvlResultData.h>

int AdmReleaseResults(KvlResultData* data) {
  if (data != nullptr && data->IsOpen()) data->PurgeResults();
  return 1;
}

int AdmFreeResultData(KvlDataManager* manager, KvlResultData* data) {
  bool kept = false;
  for (int i = 0; i < manager->GetCachedListCount() && !kept; ++i) kept = manager->GetCachedList(i) == data;
  if (!kept) return 1;
  manager->DetachResults(data);
  AdmReleaseResults(data);
  delete data;
  return 1;
}
