#pragma once
// Moving a tree's or a list's selection to given objects, for the sheets,
// wizards and editors that open on a selection.
#include "PelExport.h"

#include <mfc/Arrays.h>
#include <mfc/afx.h>

struct CRuntimeClass;
class KvlItemView;
class KvlListCtrl;
class KvlListItem;

// From the selection up to its data source, then that source's first child
// of the image (the source opened once when it has no children yet).
PEL_EXPORT void PelTreeSelectDatasource(KvlItemView& tree, UINT imageId);
PEL_EXPORT void PelTreeExpandSelected(KvlItemView& tree, UINT imageId);
PEL_EXPORT void PelTreeExpandSelectedOfClass(KvlItemView& tree, const CRuntimeClass* runtimeClass);
// From the selection up to the nearest node of the class (or image), then its
// child that carries exactly the item.
PEL_EXPORT void PelTreeSelectChildOfClass(KvlItemView& tree, const CRuntimeClass* runtimeClass, KvlListItem* item);
PEL_EXPORT void PelTreeSelectChildOfKind(KvlItemView& tree, UINT imageId, KvlListItem* item);
PEL_EXPORT void PelTreeExpandSelection(KvlItemView& tree, int, int);
// Selects the rows of the items (given in the list's row order).
PEL_EXPORT void PelListSelectItems(KvlListCtrl& list, const CObArray& items);
PEL_EXPORT void PelListSelectItemsOf(KvlListCtrl& source, KvlListCtrl& target);
