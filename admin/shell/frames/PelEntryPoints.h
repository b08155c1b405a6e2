#pragma once
// The entry points of the console's editors, sheets and wizards that other
// parts of the console provide. Each is null until its part is built in; the
// main frame's hooks call them, and a command whose entry is null is disabled.
#include "PelExport.h"

#include <mfc/afx.h>

class CAdmExplorerFrame;
class KvlDatasource;
class KvlDatasourceListItem;
class KvlListItem;
class KvlListItemArray;
class KvlWaitCallBackData;
class PelMainFrame;
class QWidget;

// One quick sheet as the main frame sets it up (sheet kinds: 0 library, 1
// table, 2 column, 3 application).
struct PelQuickSheetRequest {
  int sheet = 0;
  UINT captionId = 0;  // 0: the sheet's own caption
  CString prompt;
  int check = 0;      // the data-source page's check (0 to 7)
  UINT bitmapId = 0;  // 0: no picture
  KvlDatasourceListItem* item = nullptr;
};

enum : int { kPelWizardCount = 5 };

struct PelEntryPoints {
  using Wizard = int (*)(QWidget* parent, KvlDatasourceListItem** item, CAdmExplorerFrame* explorer);
  using Import = void (*)(PelMainFrame* main, KvlDatasourceListItem** item);
  // The editors open on the selected catalog items of one data source.
  using Editor = int (*)(PelMainFrame* main, KvlDatasourceListItem* item, const KvlListItemArray& items);
  using AliasEditor = int (*)(PelMainFrame* main, KvlDatasourceListItem* item, const KvlListItemArray& show,
                              const KvlListItemArray& select);
  using ResourceEditor = int (*)(PelMainFrame* main, KvlDatasourceListItem* item, KvlListItem* application);
  using Profile = void (*)(PelMainFrame* main, KvlDatasourceListItem* item, KvlListItem* object,
                           KvlWaitCallBackData* wait);
  using Profiles = void (*)(PelMainFrame* main, KvlDatasourceListItem* item, const KvlListItemArray& profiles,
                            KvlWaitCallBackData* wait);
  // A modal server dialog on a data source; its DoModal result.
  using ServerDialog = int (*)(QWidget* parent, KvlDatasourceListItem* item);
  using OlapAction = void (*)(PelMainFrame* main, void* selection, KvlWaitCallBackData* wait);

  // Security, query resource, alias, server setup, data administrator.
  Wizard wizards[kPelWizardCount] = {};
  Import importAliases = nullptr;
  Import importSecurity = nullptr;
  Editor securityEditor = nullptr;
  Editor rowSecurityEditor = nullptr;
  AliasEditor aliasEditor = nullptr;
  ResourceEditor resourceEditor = nullptr;
  int (*quickSheet)(PelMainFrame* main, const PelQuickSheetRequest& request) = nullptr;
  int (*queryResourceSheet)(PelMainFrame* main, KvlDatasourceListItem** item) = nullptr;
  // Create user, create group, change, delete (quick profile sheets).
  void (*quickProfileSheet)(PelMainFrame* main, KvlDatasourceListItem* item, int kind) = nullptr;
  Profile changeProfile = nullptr;
  Profile createGroupProfile = nullptr;
  Profile createUserProfile = nullptr;
  Profile copyProfile = nullptr;
  Profiles deleteProfiles = nullptr;
  Profiles manageGroupMembers = nullptr;
  // The OLAP actions of commands 15870, 15871, 15873, 15874 and 15878.
  OlapAction olapAddDatabases = nullptr;
  OlapAction olapEditDatabase = nullptr;
  OlapAction olapDeleteDatabases = nullptr;
  OlapAction olapDatabaseFormats = nullptr;
  OlapAction olapUserAccess = nullptr;

  // The explorer's server dialogs (commands 15879, 15825, 15867, 15894,
  // 18002, 18001 and 15851). The options sheet only shows the settings when
  // save is not allowed.
  int (*serverOptionsSheet)(QWidget* parent, KvlDatasourceListItem* item, BOOL saveAllowed) = nullptr;
  int (*dataAdminWizard)(QWidget* parent, KvlDatasourceListItem* item, CAdmExplorerFrame* explorer) = nullptr;
  ServerDialog catalogCleanup = nullptr;
  ServerDialog statementAudit = nullptr;
  ServerDialog jdbcMapping = nullptr;
  int (*memberAliases)(QWidget* parent, const KvlListItemArray& members, const char* tableName,
                       KvlDatasourceListItem* item) = nullptr;
  // The user collection dialog on the data source: library in, the new one
  // out; IDOK when chosen.
  int (*userCollection)(QWidget* parent, KvlDatasource& datasource, CString& library) = nullptr;
  // The one-library (kind 0) or one-table (1) security sheet in selection
  // mode for the data source: TRUE when it ended with Finish, the chosen
  // items then in chosen.
  BOOL (*favoriteSheet)(QWidget* parent, int kind, KvlDatasourceListItem* item, KvlListItemArray& chosen) = nullptr;
};

// The process's one table.
PEL_EXPORT PelEntryPoints& PelEntries();
// Whether any wizard is there to run: the console offers none until one is.
PEL_EXPORT bool PelAnyWizardAvailable();
