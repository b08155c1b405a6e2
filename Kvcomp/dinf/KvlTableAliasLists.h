// What the alias updates of the table and column managers share: which
// cached lists they touch, the rows of a list matched on system names, and
// the lists that live only in the sub-file cache.
#pragma once

#include <mfc/CString.h>

#include <functional>
#include <vector>

class KvlConnection;
class KvlDataManager;
class KvlObjectList;
class KvlResultData;
class KvlRowInfo;

// Parameter n of a list name as the alias updates compare it: the field with
// its first and last characters (the quotes) blanked and the blanks trimmed.
CString KveAliasListParameter(const char* listName, int n);
// Whether the list's name begins with the connection's name (without regard to case).
int KveIsListOfConnection(const KvlResultData* list, const KvlConnection* connection);
// Every cached object list of the manager, taken before any of them changes.
std::vector<KvlObjectList*> KveCachedObjectLists(const KvlDataManager& manager);
// The rows whose fields at columns equal values (without regard to case),
// each left current with its values loaded when visit runs.
void KveVisitMatchingRows(KvlResultData& list, const std::vector<int>& columns,
                          const std::vector<const char*>& values, const std::function<void()>& visit);
// Applies a list's changed rows to the cache and sends notice 2034; nothing
// when no row changed.
void KveFinishAliasUpdate(KvlResultData& list);
// Each named list that the manager does not hold is opened from the sub-file
// cache, updated and freed again, which leaves its changed rows cached.
void KveUpdateCacheOnlyLists(KvlDataManager& manager, KvlConnection* connection, const std::vector<CString>& names,
                             const std::function<void(KvlObjectList&)>& update);
