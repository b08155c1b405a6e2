// The explorer's removal of favourites and deletion of profiles.
#include "CAdmExplorerFrame.h"

#include "PelMainFrame.h"

#include <KvlDataClassManager.h>
#include <KvlDatasource.h>
#include <KvlFavoriteListItem.h>
#include <KvlProfileList.h>
#include <KvResourceModule.h>

#include <map>
#include <utility>

void CAdmExplorerFrame::RemoveFavorites() {
  KvlListItemArray items;
  GetSelectedItems(items);
  // The favourites to remove by data source and folder.
  std::map<std::pair<CString, CString>, CStringArray> names;
  for (int i = 0; i < items.GetSize(); ++i) {
    auto* favorite = dynamic_cast<KvlFavoriteObjectListItem*>(items[i]);
    const bool kind = dynamic_cast<KvlFavoriteCollectionListItem*>(items[i]) != nullptr ||
                      dynamic_cast<KvlFavoriteTableListItem*>(items[i]) != nullptr;
    if (favorite == nullptr || !kind) continue;
    KvlDatasource datasource;
    favorite->GetDatasource(datasource);
    names[{datasource.GetConnectionName(), favorite->GetFolder()}].Add(favorite->GetString());
  }
  if (names.empty()) return;
  // The panes follow the favourites notices; a removed node selected in the tree goes with its folder.
  if (!m_detailActive) m_tree->GoUp();
  setUpdatesEnabled(false);
  for (auto& [key, list] : names) {
    KvlDatasource datasource(key.first);
    KvlDataClassManager::GetObjectA()->RemoveFavorite(datasource, list, key.second, 1);
  }
  setUpdatesEnabled(true);
  update();
}

void CAdmExplorerFrame::DeleteProfiles() {
  KvlListItemArray items;
  GetSelectedItems(items);
  if (items.GetSize() == 0) return;
  BeginBusy();
  // A group whose members cannot be read is not deleted, nor is anything else.
  bool refused = false;
  for (int i = 0; i < items.GetSize(); ++i) {
    auto* group = dynamic_cast<KvlGroupProfileListItem*>(items[i]);
    if (group == nullptr) continue;
    KvlListItemArray members;
    if (group->GetChildren(members, nullptr, 0, nullptr)) continue;
    CString text;
    text.Format(KvResources::LoadString(15045).toUtf8().constData(), static_cast<const char*>(group->GetString()));
    AfxMessageBox(text, MB_OK);
    refused = true;
  }
  if (!refused) MainFrame()->DeleteProfiles(GetCurrentDatasourceItem(), items, GetWaitCallBackData());
  EndBusy();
}
