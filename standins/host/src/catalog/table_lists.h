// The tables of each library as a job's catalog calls last listed them, and
// the refresh tokens of the table lists made from them. Each host name comes
// from reading the table's CREATE text and each token from every value of a
// list, which cost more than asking whether anything changed, so both are
// kept while their libraries' schemas, the store's set of libraries and the
// job's settings stay as they were.
#pragma once

#include "catalog_table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kvhost {

class CatalogSettings;

class TableLists {
public:
    // What a list was made from: the library's schema version and the
    // store's count of created and removed libraries.
    struct Source {
        int64_t schemaVersion = 0;
        uint64_t storeChanges = 0;
        bool operator==(const Source&) const = default;
    };

    // What a table list call's rows were made from: the settings object
    // (held, so that no later one can take its address) and each listed
    // library, in the order listed, with its source.
    struct CallSource {
        std::shared_ptr<const CatalogSettings> settings;
        std::vector<std::pair<std::string, Source>> libraries;
        bool operator==(const CallSource&) const = default;
    };

    // The list kept for `library` when it was made from `source`, else null.
    const std::vector<CatalogTable>* find(const std::string& library, const Source& source) const;
    void keep(const std::string& library, const Source& source, std::vector<CatalogTable> tables);

    // The token kept for a call (its arguments as `call`) when its rows were
    // made from `source`, else null.
    const std::string* findToken(const std::string& call, const CallSource& source) const;
    void keepToken(const std::string& call, CallSource source, std::string token);

private:
    struct Kept {
        Source source;
        std::vector<CatalogTable> tables;
    };
    struct KeptToken {
        CallSource source;
        std::string token;
    };
    std::unordered_map<std::string, Kept> kept_;
    std::unordered_map<std::string, KeptToken> tokens_;
};

} // namespace kvhost
