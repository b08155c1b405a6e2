#pragma once
// The lists' search fields, and the column lists' type-ahead: their rows are
// in no order, so the search walks from the focused row to the end and wraps
// round to it.
#include "PelExport.h"

class KvlListCtrl;
class QBoxLayout;
class QLineEdit;
class QWidget;

// The search field over a list: an edit of that id under parent, beside the
// label that names it, added to layout.
PEL_EXPORT QLineEdit* PelAddSearchField(QBoxLayout* layout, QWidget* parent, int editId);

// The row found for the typed prefix (case-insensitive), selected, focused
// and shown; -1 for an empty text or no match, which keeps the selection.
PEL_EXPORT int PelListSelectNextByPrefix(KvlListCtrl& list, const char* text);
