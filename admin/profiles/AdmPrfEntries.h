#pragma once
// The profile functions the explorer and the main frame reach through the
// console's entry table: the editor on a new, existing or promoted profile,
// the delete dialog, the group-membership dialog and the quick sheets.
class KvlDatasourceListItem;
class KvlListItem;
class KvlListItemArray;
class KvlWaitCallBackData;
class PelMainFrame;

void AdmCreateUserProfile(PelMainFrame* parent, KvlDatasourceListItem* item, KvlListItem* model,
                          KvlWaitCallBackData* wait);
void AdmCreateGroupProfile(PelMainFrame* parent, KvlDatasourceListItem* item, KvlListItem* model,
                           KvlWaitCallBackData* wait);
void AdmChangeProfile(PelMainFrame* parent, KvlDatasourceListItem* item, KvlListItem* profile,
                      KvlWaitCallBackData* wait);
void AdmPromoteUserToGroup(PelMainFrame* parent, KvlDatasourceListItem* item, KvlListItem* user,
                           KvlWaitCallBackData* wait);
// The delete dialog on the selected profiles.
void AdmDeleteProfiles(PelMainFrame* parent, KvlDatasourceListItem* item, const KvlListItemArray& profiles,
                       KvlWaitCallBackData* wait);

// The group-membership dialog on the groups of the selected profiles.
void AdmManageGroupMembers(PelMainFrame* parent, KvlDatasourceListItem* item, const KvlListItemArray& profiles,
                           KvlWaitCallBackData* wait);

// Puts the functions into the console's entry table.
void AdmPrfInstallEntries();
