// The array in which list items are handed over. It never deletes the items
// it holds: its destructor frees only the array.
#pragma once

#include "KvlListItem.h"

#include <mfc/Arrays.h>

class KvlListItemArray : public CObArray {
public:
    // No range check, as with the array's own access.
    KvlListItem* GetAt(int index) const { return static_cast<KvlListItem*>(CObArray::GetAt(index)); }
    KvlListItem* operator[](int index) const { return GetAt(index); }
};
