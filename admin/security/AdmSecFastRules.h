#pragma once
// The quick object sheets' rules without any window: what Add by name does
// with the objects a name found, the message when it found none, and the
// full system name that keeps a table or column from being listed twice.
#include <mfc/afx.h>

class KvlListItem;
class KvlListItemArray;

// Object kinds of the quick sheets: 0 library, 1 table, 2 column.
enum : int { kAdmFastLibrary = 0, kAdmFastTable = 1, kAdmFastColumn = 2 };

enum class AdmSecFastFound { kNothing, kNotManaged, kAdd };
// Nothing found, found with an object the user may not manage, or all addable.
AdmSecFastFound AdmSecFastClassify(const KvlListItemArray& found);
// The message of a name that found nothing: 15071 the library, 15072
// LIB/TABLE, 15070 LIB/TABLE.COLUMN.
CString AdmSecFastNotFoundText(int kind, const char* library, const char* table, const char* column);
// LIB/TABLE of a table item, LIB/TABLE/COLUMN of a column item, else the item's text.
CString AdmSecFastSystemName(KvlListItem* item);
// The items whose full system name neither a listed item nor an earlier
// one of items has (exact byte comparison).
void AdmSecFastNewItems(const KvlListItemArray& listed, const KvlListItemArray& items, KvlListItemArray& added);
