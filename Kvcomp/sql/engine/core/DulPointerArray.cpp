// DulPointerArray: searching the array through its callback.
#include "DulPointerArray.h"

#include <mfc/CString.h>

// Linear searches over the stored pointers, with the match left to the callback, and two ready
// callbacks for CString elements. Without a callback nothing is compared.
DulPointerArray::DulPointerArray(DulSearchFunction callback) : m_search(callback)
{
}

DulPointerArray::~DulPointerArray() = default;

int DulPointerArray::Find(const void* key, int start) const
{
    if (!m_search || start < 0)
        return -1;
    // A start at or past the end skips the loop and gives -1.
    for (int i = start; i < GetSize(); ++i) {
        if (m_search(GetAt(i), key) == Match)
            return i;
    }
    return -1;
}

int DulPointerArray::Search(void* key, int first, int last) const
{
    if (!m_search || first > last)
        return first;
    // Also bounded by the size, but a miss still counts from last: three elements searched over
    // 0..9 give 10.
    for (int i = first; i <= last && i < GetSize(); ++i) {
        if (m_search(key, GetAt(i)) == Match)
            return i;
    }
    return last + 1;
}

SearchResult DulMatchSymbolNoCase(const void* element, const void* key)
{
    // Both pointers are cast unchecked, so elements and key must be CString objects and not null.
    const auto* a = static_cast<const CString*>(element);
    const auto* b = static_cast<const CString*>(key);
    return a->CompareNoCase(*b) == 0 ? Match : NoMatch;
}

SearchResult DulMatchSymbolWithCase(const void* element, const void* key)
{
    const auto* a = static_cast<const CString*>(element);
    const auto* b = static_cast<const CString*>(key);
    return a->Compare(*b) == 0 ? Match : NoMatch;
}
