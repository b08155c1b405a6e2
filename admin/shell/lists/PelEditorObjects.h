#pragma once
// What the editors share about the catalog objects they were opened with:
// the data source they come from, and keeping their catalog lists while
// they are shown.
#include "PelExport.h"

#include <mfc/afx.h>

#include <vector>

class KvlDatasource;
class KvlListItem;
class KvlResultData;

// The data source of a catalog object or a favourite; FALSE for any other item.
PEL_EXPORT bool PelObjectDatasource(KvlListItem* item, KvlDatasource& datasource);
// The keys of a library, a table or a column, from a catalog item or a
// favourite: system names without trailing blanks, "LIB", "TABLE/LIB",
// "COLUMN/TABLE/LIB"; empty for an item of another kind.
PEL_EXPORT CString PelLibraryKey(KvlListItem* item);
PEL_EXPORT CString PelTableKey(KvlListItem* item);
PEL_EXPORT CString PelColumnKey(KvlListItem* item);
// Keeps the catalog list holding the item (when it has one) read and cached
// until released; each list is held once.
PEL_EXPORT void PelHoldCatalogList(KvlListItem* item, std::vector<KvlResultData*>& held);
// Lets every held list go and empties held.
PEL_EXPORT void PelReleaseCatalogLists(std::vector<KvlResultData*>& held);
