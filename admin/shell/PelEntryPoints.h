#pragma once
// The entry points of the console's editors, sheets and wizards that other
// parts of the console provide. Each is null until its part is built in; the
// main frame's hooks call them, and a command whose entry is null is disabled.
#include "PelExport.h"

#include <mfc/afx.h>

class CAdmExplorerFrame;
class KvlDatasourceListItem;
class KvlListItem;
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
  using Editor = int (*)(KvlDatasourceListItem* item, PelMainFrame* main, int kind);
  using Profile = void (*)(PelMainFrame* main, KvlDatasourceListItem* item, KvlListItem* object,
                           KvlWaitCallBackData* wait);
  using OlapAction = void (*)(PelMainFrame* main, void* selection, KvlWaitCallBackData* wait);

  // Security, query resource, alias, server setup, data administrator.
  Wizard wizards[kPelWizardCount] = {};
  Import importAliases = nullptr;
  Import importSecurity = nullptr;
  Editor securityEditor = nullptr;
  Editor rowSecurityEditor = nullptr;
  Editor aliasEditor = nullptr;
  Editor resourceEditor = nullptr;
  int (*quickSheet)(PelMainFrame* main, const PelQuickSheetRequest& request) = nullptr;
  int (*queryResourceSheet)(PelMainFrame* main, KvlDatasourceListItem** item) = nullptr;
  // Create user, create group, change, delete (quick profile sheets).
  void (*quickProfileSheet)(PelMainFrame* main, KvlDatasourceListItem* item, int kind) = nullptr;
  Profile changeProfile = nullptr;
  Profile createGroupProfile = nullptr;
  Profile createUserProfile = nullptr;
  Profile copyProfile = nullptr;
  Profile deleteProfiles = nullptr;
  Profile manageGroupMembers = nullptr;
  // The OLAP actions of commands 15870, 15871, 15873, 15874 and 15878.
  OlapAction olapAddDatabases = nullptr;
  OlapAction olapEditDatabase = nullptr;
  OlapAction olapDeleteDatabases = nullptr;
  OlapAction olapDatabaseFormats = nullptr;
  OlapAction olapUserAccess = nullptr;
};

// The process's one table.
PEL_EXPORT PelEntryPoints& PelEntries();
// Whether any wizard is there to run: the console offers none until one is.
PEL_EXPORT bool PelAnyWizardAvailable();
