/*
 * Adds the work on OLAP databases to the general explorer. Menu commands are looked up in one
 * table whose rows give the selection they accept, their status text and the entry point to call;
 * ids not in the table go on to the base class. Enabling and running read the same row, so the two
 * stay in step. The Delete key takes a path of its own: the event filter notes which view it came
 * from, the selection is sorted into kinds, and each kind found is deleted by its own action.
 */
#include "CTrbExplorerFrame.h"

#include <KvlFavoriteListItem.h>
#include <KvlPivoraDatabase.h>
#include <KvlProfileList.h>
#include <PelMainFrame.h>

#include <QKeyEvent>

namespace {

// Picture ids double as object kinds: menus are registered by picture, and selections are tested
// against lists of them.
constexpr UINT kServerImage = 16946;
constexpr UINT kDatabaseClassImage = 16948;
constexpr UINT kDatabaseImage = KvlPivoraDatabaseListItem::kEssbaseImage;
constexpr UINT kSecondDatabaseImage = KvlPivoraDatabaseListItem::kRelationalImage;

// Indexed by OlapCommand::kind. Command 15871 has kind 1 and accepts either database picture;
// 15873 has kind 2 and accepts only the first.
const std::vector<UINT> kKindImages[] = {
    {kDatabaseClassImage}, {kDatabaseImage, kSecondDatabaseImage}, {kDatabaseImage}};

bool IsProfile(KvlListItem* item) { return dynamic_cast<KvlProfileListItem*>(item) != nullptr; }

bool IsFavorite(KvlListItem* item) {
  return dynamic_cast<KvlFavoriteCollectionListItem*>(item) != nullptr ||
         dynamic_cast<KvlFavoriteTableListItem*>(item) != nullptr;
}

// The item must not be null here, while the two tests above simply answer false for null.
bool IsDeletableDatabase(KvlListItem* item) { return item->GetResource() == kDatabaseImage; }

}  // namespace

const CTrbExplorerFrame::OlapCommand* CTrbExplorerFrame::FindOlapCommand(UINT id) {
  static const OlapCommand kCommands[] = {
      {15870, TRUE, 0, 150, &PelEntryPoints::olapAddDatabases},
      {15871, TRUE, 1, 174, &PelEntryPoints::olapEditDatabase},
      {15873, FALSE, 2, 175, &PelEntryPoints::olapDeleteDatabases},
      {15874, TRUE, 1, 176, &PelEntryPoints::olapDatabaseFormats},
      {15878, TRUE, 0, 177, &PelEntryPoints::olapUserAccess},
  };
  for (const OlapCommand& command : kCommands)
    if (command.id == id) return &command;
  // Null tells the callers to leave the id to the base class.
  return nullptr;
}

BOOL CTrbExplorerFrame::OnCreateClient() {
  const BOOL created = CAdmExplorerFrame::OnCreateClient();
  const UINT popups[][2] = {{kServerImage, 160}, {kDatabaseClassImage, 162}, {kDatabaseImage, 163},
                            {kSecondDatabaseImage, 163}};
  for (const auto& [image, menu] : popups) {
    TreeView()->AddPopupMenu(image, menu);
    DetailList()->AddPopupMenu(image, menu);
  }
  TreeView()->SetMenuOwner(MainFrame());
  DetailList()->SetMenuOwner(MainFrame());
  return created;
}

BOOL CTrbExplorerFrame::OlapSelection(const OlapCommand& command) {
  // The kind is not range-checked, so a new command needs a kind from 0 to 2 or a further row in
  // kKindImages.
  return IsSelectionValid(command.single, nullptr, kKindImages[command.kind], FALSE);
}

int CTrbExplorerFrame::OnUpdateCommand(UINT id) {
  const OlapCommand* command = FindOlapCommand(id);
  if (command == nullptr) return CAdmExplorerFrame::OnUpdateCommand(id);
  // The entry is tested first; without one the selection is not looked at.
  return PelEntries().*(command->action) != nullptr && OlapSelection(*command) ? 1 : 0;
}

BOOL CTrbExplorerFrame::OnCommand(UINT id) {
  const OlapCommand* command = FindOlapCommand(id);
  if (command == nullptr) return CAdmExplorerFrame::OnCommand(id);
  RunOlapCommand(*command);
  // The id counts as handled even when its entry is null or nothing is selected.
  return TRUE;
}

void CTrbExplorerFrame::RunOlapCommand(const OlapCommand& command) {
  PelEntryPoints::OlapAction action = PelEntries().*(command.action);
  // Leaving before BeginBusy keeps it paired with EndBusy; a return further down would have to end
  // the busy state itself.
  if (action == nullptr) return;
  BeginBusy();
  SetStatusTextId(command.status);
  KvlListItemArray items;
  GetSelectedItems(items);
  if (items.GetSize() > 0) {
    // Deleting takes the whole selection; the others its first item.
    void* selection = command.id == 15873 ? static_cast<void*>(&items) : static_cast<void*>(items[0]);
    // The action gets an untyped pointer: the item array for 15873, a single item for the others.
    // Each entry must cast it back to exactly that. The array is local and gone after this method.
    action(MainFrame(), selection, GetWaitCallBackData());
    if (command.id == 15874 && IsDetailViewActive()) KvlListRedrawItemText(*DetailList(), DetailList()->currentIndex().row());
  }
  EndBusy();
}

bool CTrbExplorerFrame::eventFilter(QObject* watched, QEvent* event) {
  const bool view = watched == TreeView() || watched == DetailList();
  if (view && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // The view that had the key is made the active one first, since OnDeleteKey asks for it
    // afterwards.
    SetDetailViewActive(watched == DetailList());
    return OnDeleteKey();
  }
  return CAdmExplorerFrame::eventFilter(watched, event);
}

bool CTrbExplorerFrame::OnDeleteKey() {
  KvlListItemArray items;
  GetSelectedItems(items);
  DeleteKindsOf(items);
  if (!IsDetailViewActive()) TreeView()->setFocus();
  // The key is taken even when the selection held nothing that can be deleted.
  return true;
}

void CTrbExplorerFrame::DeleteKindsOf(const KvlListItemArray& items) {
  // Each action works on the whole selection, so each kind runs once.
  bool profiles = false, favorites = false, databases = false;
  // All kinds are noted before the first action runs, and the items are not read again after that.
  // Three profiles and one favourite give one call of DeleteProfiles and one of RemoveFavorites.
  for (int i = 0; i < items.GetSize(); ++i) {
    profiles = profiles || IsProfile(items[i]);
    favorites = favorites || IsFavorite(items[i]);
    databases = databases || IsDeletableDatabase(items[i]);
  }
  if (profiles) DeleteProfiles();
  if (favorites) RemoveFavorites();
  // The lookup cannot give null, as 15873 is in the table.
  if (databases) RunOlapCommand(*FindOlapCommand(15873));
}
