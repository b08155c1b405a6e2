// Row helpers of the report dialogs' flat lists: the selected top-level row,
// selecting one, and where a dragged row lands when the list is reordered.
#pragma once

class QTreeWidget;

// The first selected top-level row, or -1.
int SelectedTopRow(const QTreeWidget* list);
// Selects only that row and makes it current; an absent row clears the selection.
void SelectTopRow(QTreeWidget* list, int row);
// The index a row dragged from `from` takes when dropped before `listRow`
// (-1: after the last of `count`); -1 when the drop moves nothing.
int DropLandingRow(int from, int listRow, int count);
