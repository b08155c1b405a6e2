#pragma once
// The OLAP actions behind the explorer's commands: add, edit and delete
// OLAP database definitions, and their number formats and user access.
class KvlWaitCallBackData;
class PelMainFrame;

void AdmOlapAddDatabases(PelMainFrame* main, void* item, KvlWaitCallBackData* wait);
void AdmOlapEditDatabase(PelMainFrame* main, void* item, KvlWaitCallBackData* wait);
// selection: the KvlListItemArray of the selected definitions.
void AdmOlapDeleteDatabases(PelMainFrame* main, void* selection, KvlWaitCallBackData* wait);

void AdmOlapDatabaseFormats(PelMainFrame* main, void* item, KvlWaitCallBackData* wait);

void AdmOlapUserAccess(PelMainFrame* main, void* item, KvlWaitCallBackData* wait);

// Posts F5 to the main frame: the views refresh.
void AdmOlapRefreshViews(PelMainFrame* main);
// Fills the OLAP entries of the console's entry table.
void AdmOlapInstallEntries();
