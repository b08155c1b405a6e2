// The tables of each library as a job's catalog calls last listed them, and
// the refresh tokens of the table lists made from them. Each host name comes
// from reading the table's CREATE text and each token from every value of a
// list, which cost more than asking whether anything changed, so both are
// kept while their libraries' schemas, the store's set of libraries and the
// user's settings stay as they were. The tables are kept per job; the tokens
// are shared by the jobs of the process, so that the first list call of a
// new job can confirm a list an earlier job of the user made.
#pragma once

#include "catalog_table.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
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
    // (held, so that no later one can take its address; one object is read
    // for one user's files as they stand) and each listed library, in the
    // order listed, with its source.
    struct CallSource {
        std::shared_ptr<const CatalogSettings> settings;
        std::vector<std::pair<std::string, Source>> libraries;
        bool operator==(const CallSource&) const = default;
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

// The tokens of table list calls, shared by every job of the process. The
// call names the server's store and every argument and server value the
// rows depend on besides the source; a token is found only for a source
// equal to the one its rows were made from.
class TableListTokens {
public:
    static TableListTokens& shared();

    std::optional<std::string> find(const std::string& call, const TableLists::CallSource& source) const;
    void keep(const std::string& call, TableLists::CallSource source, std::string token);

private:
    struct Kept {
        TableLists::CallSource source;
        std::string token;
    };
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Kept> kept_;
};

} // namespace kvhost
