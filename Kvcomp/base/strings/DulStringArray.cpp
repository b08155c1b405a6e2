/*
 * Adds to and searches a string array that is either kept in order or left in insertion order, as
 * its flags say. Insertion and search share one comparison, so the halving search relies on the
 * very order Add produced. That holds only while elements of a sorted array enter through Add and
 * are not changed in place.
 */
#include "DulStringArray.h"

DulStringArray::DulStringArray(BOOL sorted, BOOL noCase) : fSorted(sorted), fNoCase(noCase)
{
}

BOOL DulStringArray::IsSorted() const
{
    return fSorted;
}

BOOL DulStringArray::IsNoCase() const
{
    return fNoCase;
}

int DulStringArray::CompareText(const CString& element, const char* text) const
{
    return fNoCase ? element.CompareNoCase(text) : element.Compare(text);
}

// Cuts the element to the prefix's length first: "abcdef" against "abc" compares equal. Shorter
// elements are compared whole.
int DulStringArray::ComparePrefix(const CString& element, const CString& prefix) const
{
    return CompareText(element.Left(prefix.GetLength()), prefix);
}

int DulStringArray::Add(const char* text)
{
    // A null pointer is stored as an empty text.
    if (text == nullptr)
        text = "";
    if (!fSorted || GetSize() == 0)
        return CStringArray::Add(CString(text));
    // Halves the range until the place is known. Adding "c" to "b", "d": mid 0 is smaller, so low
    // becomes 1; mid 1 is larger and equals low, so "c" goes in at 1. An equal element ends the
    // search at once, and the new one lands before it.
    int low = 0;
    int high = GetSize() - 1;
    for (;;) {
        int mid = (low + high) / 2;
        int order = CompareText(GetAt(mid), text);
        int at = -1;
        if (order == 0)
            at = mid;
        else if (order < 0 && mid == high)
            at = mid + 1;
        else if (order > 0 && mid == low)
            at = mid;
        if (at >= 0) {
            InsertAt(at, CString(text));
            return at;
        }
        if (order < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
}

template <typename Order>
int DulStringArray::Search(int start, Order order, bool lowest) const
{
    int low = start + 1 < 0 ? 0 : start + 1;
    int high = GetSize() - 1;
    if (!fSorted) {
        for (int i = low; i <= high; ++i)
            if (order(GetAt(i)) == 0)
                return i;
        return -1;
    }
    while (low <= high) {
        int mid = (low + high) / 2;
        int sign = order(GetAt(mid));
        if (sign == 0) {
            // Stops at low, so the walk never returns an element at or before start.
            while (lowest && mid > low && order(GetAt(mid - 1)) == 0)
                --mid;
            return mid;
        }
        if (sign < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

int DulStringArray::Find(const char* text, int start) const
{
    if (text == nullptr)
        return -1;
    // Among equal elements of a sorted array the first one hit is returned: index 1 for "a", "a",
    // "a".
    return Search(start, [&](const CString& element) { return CompareText(element, text); }, false);
}

int DulStringArray::FindPrefix(const char* prefix, int start) const
{
    if (prefix == nullptr)
        return -1;
    CString part(prefix);
    // The lowest match, so that a caller can walk all matches from it.
    return Search(start, [&](const CString& element) { return ComparePrefix(element, part); }, true);
}
