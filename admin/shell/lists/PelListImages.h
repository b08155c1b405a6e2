#pragma once
// Row images of list controls, the bold font and the sort call-backs of the
// console's lists.
#include "PelExport.h"

#include <mfc/afx.h>

class KvlListCtrl;
class KvlListItem;
class QWidget;

PEL_EXPORT void PelListSetItemImage(KvlListCtrl& list, UINT imageId, int row);
// Row -1: the item's row is looked up first.
PEL_EXPORT void PelListUpdateItemImage(KvlListCtrl& list, KvlListItem* item, int row);
// For an editor row naming a profile: the catalog profile's image, 16912 when unknown.
PEL_EXPORT void PelListUpdateProfileImage(KvlListCtrl& list, KvlListItem* item, int row);
PEL_EXPORT void PelListSetDisabledColors(KvlListCtrl& list);
// One bold font for the process, made from the first window's font.
PEL_EXPORT void PelSetBoldFont(QWidget* window);
// Comparisons for sorting: below 0, 0 or above 0. Case-insensitive.
PEL_EXPORT int PelCompareItemText(KvlListItem* first, KvlListItem* second, int column);
// Column n > 0 compares value n - 1 of two editor rows; an empty value sorts last.
PEL_EXPORT int PelCompareItemValue(KvlListItem* first, KvlListItem* second, int column);
