// DulPointerArray: an array of pointers it does not own, with an optional
// search callback that decides whether an element matches a key. The data
// engine keeps its data sources, connection managers and cached results in it.
#pragma once

#include "KvsqlExport.h"

#include <mfc/Arrays.h>

#include <cstdint>

enum SearchResult : std::int32_t { NoMatch = 0, Match = 1 };
using DulSearchFunction = SearchResult (*)(const void*, const void*);

class KVSQL_EXPORT DulPointerArray : public CPtrArray {
public:
    explicit DulPointerArray(DulSearchFunction callback = nullptr);
    ~DulPointerArray() override;

    void SetSearchFunction(DulSearchFunction callback) { m_search = callback; }
    // The first index from start whose element matches key (callback(element,
    // key)); -1 when none does or there is no callback.
    int Find(const void* key, int start) const;

protected:
    // The first index in first..last that matches (callback(key, element)),
    // last + 1 when none does; first when there is no callback or first > last.
    int Search(void* key, int first, int last) const;

private:
    DulSearchFunction m_search;
};

// Texts (const CString*) equal ignoring case, and equal with case.
KVSQL_EXPORT SearchResult DulMatchSymbolNoCase(const void* element, const void* key);
KVSQL_EXPORT SearchResult DulMatchSymbolWithCase(const void* element, const void* key);
