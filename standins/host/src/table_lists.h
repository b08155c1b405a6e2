// The tables of each library as a job's catalog calls last listed them. Each
// host name comes from reading the table's CREATE text, which costs more
// than the list itself, so a list is kept while its library's schema and the
// store's set of libraries stay as they were.
#pragma once

#include "catalog_table.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kvhost {

class TableLists {
public:
    // What a list was made from: the library's schema version and the
    // store's count of created and removed libraries.
    struct Source {
        int64_t schemaVersion = 0;
        uint64_t storeChanges = 0;
        bool operator==(const Source&) const = default;
    };

    // The list kept for `library` when it was made from `source`, else null.
    const std::vector<CatalogTable>* find(const std::string& library, const Source& source) const;
    void keep(const std::string& library, const Source& source, std::vector<CatalogTable> tables);

private:
    struct Kept {
        Source source;
        std::vector<CatalogTable> tables;
    };
    std::unordered_map<std::string, Kept> kept_;
};

} // namespace kvhost
