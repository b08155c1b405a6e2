// The lookup the data source's caches share: a failed entry is dropped by
// the lookup that finds it and counts as not found.
#pragma once

#include "DulStateKinds.h"

// The entry of list the key finds, with its index; a failed one goes through
// remove(index) and null is returned.
template <class Entry, class List, class Key, class Remove>
Entry* FindKeptCacheEntry(const List& list, const Key& key, int& index, Remove remove)
{
    const int found = list.Find(&key, 0);
    if (found < 0)
        return nullptr;
    auto* entry = static_cast<Entry*>(list[found]);
    if (IsFailedState(entry->ResultSetState())) {
        remove(found);
        return nullptr;
    }
    index = found;
    return entry;
}
