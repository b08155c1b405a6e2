/*
 * Looks a typed profile name up in the manager's list first and asks the host only when that
 * fails. A cached item tells its kind by its image; a host row tells it by its type column, and
 * item then stays null.
 */
#include "AdmPrfQuickFind.h"

#include <KvlConnection.h>
#include <KvlDatasource.h>
#include <KvlListItemArray.h>
#include <KvlProfileList.h>
#include <KvlProfileManager.h>
#include <KvlResultData.h>

BOOL AdmPrfFindQuickProfile(KvlDatasource& datasource, const CString& name, KvlListItem*& item, BOOL& group) {
  KvlProfileManager* manager = KvlProfileManager::GetObjectA();
  KvlListItemArray cached;
  manager->GetListItems(datasource, nullptr, KvlProfileManager::kSpecialGroups, nullptr, 0, cached, 2, nullptr,
                        nullptr);
  item = manager->FindProfile(datasource, name);
  group = FALSE;
  if (item != nullptr) {
    const UINT image = item->GetResource();
    group = image == KvlProfileListItem::kGroup || image == KvlProfileListItem::kBoth;
    return TRUE;
  }
  CString upper = name;
  // Only the check uses the upper-case copy; the call sends the name as typed.
  upper.MakeUpper();
  // The procedure takes the name unquoted: only a profile name goes there.
  if (datasource.IsKestrovaDemoDatasource() || !KvlProfileList::IsProfileName(upper)) return FALSE;
  // From here on each path must reach Release, so the outcome is kept in found instead of returned
  // early.
  if (!datasource.Attach()) return FALSE;
  BOOL found = FALSE;
  KvlResultData list;
  list.Create(datasource.GetConnection(), 1, 0, -1, -1);
  if (list.GetRecordset() != nullptr &&
      list.Open("{CALL SP_LIST_PROFILES(" + name + ",NULL,NULL,NULL,NULL,2)}", nullptr) &&
      list.GetRecordCount() >= 2 && list.MoveTo(1L, 1)) {
    CString type;
    list.GetField(2L, type);
    // Without the trim a padded "*USRPRF" would compare as different and make a user look like a
    // group.
    type.TrimRight();
    group = type.CompareNoCase("*USRPRF") != 0;
    found = TRUE;
  }
  datasource.Release();
  return found;
}
