// OwnedObArray: objects read from an archive into a scratch array, freed
// with it unless the reader takes them over first (and empties the array).
#pragma once

#include <mfc/Arrays.h>

struct OwnedObArray {
    CObArray items;
    OwnedObArray() = default;
    OwnedObArray(const OwnedObArray&) = delete;
    OwnedObArray& operator=(const OwnedObArray&) = delete;
    ~OwnedObArray()
    {
        for (int i = items.GetSize() - 1; i >= 0; --i)
            delete items[i];
    }
};
