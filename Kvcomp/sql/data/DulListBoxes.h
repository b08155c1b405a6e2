// Helpers of the SQL components' dialogs for list boxes and controls: the
// horizontal extent and tab stop of a list, and showing and enabling a
// control in one call.
#pragma once

#include "KvsqlExport.h"

class QListWidget;
class QWidget;

// Widens what the list scrolls across to 1.5 x characters average character
// widths when that is more than it scrolls across now.
KVSQL_EXPORT void SetListBoxScrollWidth(int characters, QListWidget& list);
// One tab stop, count average characters of the list's font from the left.
KVSQL_EXPORT void SetListBoxTabStops(int count, QListWidget& list);
// 1 shows and enables the window, 0 hides and disables it.
KVSQL_EXPORT void ShowEnableWindow(QWidget& window, int show);
