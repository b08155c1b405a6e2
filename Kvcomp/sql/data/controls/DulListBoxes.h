// Helpers of the SQL components' dialogs for lists and controls: where to
// insert into a list, the horizontal extent and tab stop of a list box, and
// showing and enabling a control in one call.
#pragma once

#include "KvsqlExport.h"

class QAbstractItemView;
class QListWidget;
class QWidget;

// The index just after the last selected item (a list with multiple or
// extended selection) or after the current one (other lists); the item
// count when nothing is selected.
KVSQL_EXPORT int InsertIndex(const QListWidget& list);
// The same for a list control: after the last selected row, or with single
// selection after the selected row; the row count when none is selected.
KVSQL_EXPORT int InsertIndex(const QAbstractItemView& list);
// Widens what the list scrolls across to 1.5 x characters average character
// widths when that is more than it scrolls across now.
KVSQL_EXPORT void SetListBoxScrollWidth(int characters, QListWidget& list);
// Makes what the list scrolls across the width of its widest item (0 when empty).
KVSQL_EXPORT void SetListBoxScrollWidth(QListWidget& list);
// One tab stop, count average characters of the list's font from the left.
KVSQL_EXPORT void SetListBoxTabStops(int count, QListWidget& list);
// 1 shows and enables the window, 0 hides and disables it.
KVSQL_EXPORT void ShowEnableWindow(QWidget& window, int show);
