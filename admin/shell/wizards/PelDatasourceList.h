#pragma once
// The data-source list of the data-source pages: the catalog's cached items
// under the manager's headings, one row preselected.
#include "PelExport.h"

class KvlDatasourceListItem;
class KvlListCtrl;

// Without a preselection the first row is selected; a preselected item not
// in the list leaves every row unselected.
PEL_EXPORT void PelFillDatasourceList(KvlListCtrl& list, KvlDatasourceListItem* preselected);
