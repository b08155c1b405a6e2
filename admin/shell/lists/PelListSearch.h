#pragma once
// The column lists' type-ahead: their rows are in no order, so the search
// walks from the focused row to the end and wraps round to it.
#include "PelExport.h"

class KvlListCtrl;

// The row found for the typed prefix (case-insensitive), selected, focused
// and shown; -1 for an empty text or no match, which keeps the selection.
PEL_EXPORT int PelListSelectNextByPrefix(KvlListCtrl& list, const char* text);
