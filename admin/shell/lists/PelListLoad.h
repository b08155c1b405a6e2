#pragma once
// Loading catalog lists into list controls: all rows, or only the rows the
// user may manage. "%" names every name, "*TOP" the top application group.
#include "PelExport.h"

#include <mfc/afx.h>

class KvlDatasource;
class KvlListCtrl;

// Each gives 1 when the catalog list came back (the list then shows it), 0
// when it is not available (the list keeps its old content).
PEL_EXPORT int PelListLoadLibraries(KvlListCtrl& list, KvlDatasource& datasource, const char* filter, int refresh,
                                    BOOL manageableOnly, BOOL waitWindow);
PEL_EXPORT int PelListLoadTables(KvlListCtrl& list, KvlDatasource& datasource, const char* library,
                                 const char* filter, int refresh, BOOL manageableOnly, BOOL waitWindow);
PEL_EXPORT int PelListLoadColumns(KvlListCtrl& list, KvlDatasource& datasource, const char* library,
                                  const char* table, const char* filter, int refresh, BOOL manageableOnly,
                                  BOOL waitWindow);
PEL_EXPORT int PelListLoadApplications(KvlListCtrl& list, KvlDatasource& datasource, const char* parentGroup,
                                       int refresh, BOOL manageableOnly, BOOL waitWindow);
// group and kind as KvlProfileManager::GetListItems takes them; always every profile of the kind.
PEL_EXPORT int PelListLoadProfiles(KvlListCtrl& list, KvlDatasource& datasource, const char* group, int kind,
                                   int refresh, BOOL waitWindow);
