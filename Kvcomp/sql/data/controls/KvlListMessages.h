// The messages the builder's lists send their parents.
#pragma once

#include "KvsqlExport.h"

class QWidget;

// An entry was moved within a list: wParam the list, lParam the source in
// the low and the target in the high 16 bits.
const unsigned UM_MOVEITEM = 0x0400 + 5555;
// Entries of a list were dropped on another list: sent to the source
// list's parent (which takes the source list's selection), both parameters 0.
const unsigned UM_ADDITEM = 0x0400 + 5556;
// A list without stored texts asks its parent for an entry's text: wParam
// the entry, lParam a KvlItemTextRequest. The parent answers the text's
// length, and fills the buffer when one is given (KvlFillItemText).
const unsigned UM_GETITEMTEXT = 0x0400 + 319;

struct KvlItemTextRequest {
    char* buffer;   // null when only the length is asked
    int bufferSize; // bytes the buffer holds, the end included
    QWidget* list;
    unsigned id;
};

// Copies what fits of text into the request's buffer, ended, and returns
// the text's whole length.
KVSQL_EXPORT int KvlFillItemText(const KvlItemTextRequest& request, const char* text);
