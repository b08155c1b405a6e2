// A string array that can keep itself sorted, with exact and prefix search.
// Its flags are fixed at construction and not archived.
#pragma once

#include <mfc/Arrays.h>

class DulStringArray : public CStringArray {
public:
    explicit DulStringArray(BOOL sorted = FALSE, BOOL noCase = FALSE);

    CString operator[](int index) const { return GetAt(index); }
    CString& operator[](int index) { return ElementAt(index); }

    BOOL IsSorted() const;
    BOOL IsNoCase() const;

    // In a sorted array, inserts at the text's place in the order; otherwise
    // appends. Returns the index.
    int Add(const char* text);
    // An element equal to text, or whose first characters equal prefix,
    // among those after index start (-1: all); -1 when there is none.
    int Find(const char* text, int start = -1) const;
    int FindPrefix(const char* prefix, int start = -1) const;

private:
    int CompareText(const CString& element, const char* text) const;
    int ComparePrefix(const CString& element, const CString& prefix) const;
    // The index of an element after start that order (element -> sign, 0 on
    // a match) matches: one by one when unsorted, by halves when sorted, and
    // there with `lowest` the first of matching neighbours; -1 for none.
    template <typename Order>
    int Search(int start, Order order, bool lowest) const;

    BOOL fSorted;
    BOOL fNoCase;
};
