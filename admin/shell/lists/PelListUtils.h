#pragma once
// Helpers for the list controls of the explorer, the editors, the wizards
// and the import dialogs: columns from catalog headings, selection by
// prefix or by names, texts, and arrays of items.
#include "PelExport.h"

#include <mfc/Arrays.h>
#include <mfc/afx.h>

class KvlDisplayColumnArray;
class KvlInfoManager;
class KvlListCtrl;
class KvlListItem;
class QWidget;

PEL_EXPORT void PelListSetColumns(KvlDisplayColumnArray& headings, KvlListCtrl& list, BOOL deleteHeadings);
PEL_EXPORT void PelListSetManagerColumns(KvlInfoManager& manager, KvlListCtrl& list, BOOL deleteHeadings);
PEL_EXPORT int PelGetAverageCharWidth(QWidget* window);
// The row whose item is item; -1 when absent.
PEL_EXPORT int PelListFindItem(KvlListCtrl& list, const KvlListItem* item);
PEL_EXPORT void PelListDeselectAll(KvlListCtrl& list);
// The lists' sort order: parameter 0 compares the items' texts, any other
// value that field; case-insensitive (Unicode case folding).
PEL_EXPORT int PelListCompareItems(KvlListItem* first, KvlListItem* second, long parameter);
PEL_EXPORT int PelListCompareText(const char* first, const char* second);
// The row found for a typed prefix (see the explorer's type-ahead); with
// select it is selected, focused and shown.
PEL_EXPORT int PelListSelectByPrefix(KvlListCtrl& list, const char* text, BOOL select);
PEL_EXPORT KvlListItem* PelListGetFirstSelectedData(KvlListCtrl& list);
// Names and rows in the same ascending byte order, walked together.
PEL_EXPORT void PelListSelectSorted(KvlListCtrl& list, const CStringArray& names);
PEL_EXPORT void PelListSelectNames(KvlListCtrl& list, const CStringArray& names);
PEL_EXPORT void PelListGetAllTexts(KvlListCtrl& list, CStringArray& texts);
PEL_EXPORT void PelListGetSelectedTexts(KvlListCtrl& list, CStringArray& texts);
// Library, favourite collection, table, column ("LIB/TABLE/COLUMN" by system
// names) or application; other items leave name as it is.
PEL_EXPORT void PelGetItemObjectName(KvlListItem* item, CString& name);
PEL_EXPORT void PelDeleteObArray(CObArray& array);
// The text without blanks at either end.
PEL_EXPORT CString PelBothTrimmed(CString text);
PEL_EXPORT void PelRemoveItemByName(CObArray& array, const char* name);
PEL_EXPORT void PelRemoveItemsByName(CObArray& array, const CObArray& other);
