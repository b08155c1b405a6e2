// The column widths of the builder's lists, kept in the program's profile
// (section "PreviousValues", one value per list named by the caller's key)
// as pixel widths separated by commas; a list whose first two columns can
// change places stores an order digit first ("1," when the given heading
// stood at the given column).
#pragma once

#include "KvsqlExport.h"

#include <mfc/Arrays.h>
#include <mfc/CString.h>

class KvlListCtrl;
class QTreeView;
class QTreeWidget;

// Fills widths with count widths: the stored ones (a short list repeats its
// last width, extra widths are ignored) or, without a sound stored value,
// the defaults. A stored value that is not numbers, a width outside 0 to
// 32767 or an order digit other than 0 or 1 is no sound value. Returns the
// order digit (0 without a sound value) when withOrder is set, else -1.
KVSQL_EXPORT int GetColumnWidths(const CString& key, int count, CUIntArray& widths, const CUIntArray& defaults,
                                 int withOrder);
// Stores the widths of the list's first count columns; with withOrder, the
// order digit says whether column `column` carries the text of string headingId.
KVSQL_EXPORT void StoreColumnWidths(const QTreeView& list, const CString& key, int count, int withOrder,
                                    unsigned headingId, int column);
// Gives the list one column per heading string, with the stored widths;
// with mayReorder, the widths of columns reorderColumn and reorderColumn + 1
// change places when the stored order differs from today's (the heading
// reorderHeadingId at reorderColumn).
KVSQL_EXPORT void SetListHeading(QTreeWidget& list, const CUIntArray& headingIds, const CString& key,
                                 const CUIntArray& defaults, int mayReorder, unsigned reorderHeadingId,
                                 int reorderColumn);
// The same for a list control over list items: display column k gets heading k.
KVSQL_EXPORT void SetListHeading(KvlListCtrl& list, const CUIntArray& headingIds, const CString& key,
                                 const CUIntArray& defaults, int mayReorder, unsigned reorderHeadingId,
                                 int reorderColumn);
