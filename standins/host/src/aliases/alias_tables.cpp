/*
 * Loads the alias and column rule tables into maps once, then answers lookups from memory. The
 * AliasCatalog constructor opens the product library read-only and passes each query's rows
 * through eachRow, which sorts aliases into the wanted language's map or the *SY map and folds the
 * values into one hash, the revision. Key parts are trimmed and uppercased as they are read, and
 * lookups uppercase their arguments to match. ensureAliasTables works apart from the catalog, on
 * its own writable connection.
 */
#include "alias_tables.h"

#include "codepage.h"
#include "library_store.h"
#include "product_library.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <sqlite3.h>

#include <cstdio>
#include <functional>

namespace kvhost {

namespace {

// Each kind's rows as library, table, column, language, alias, description,
// headings 1-3.
constexpr const char* kAliasQueries[] = {
    "SELECT LALIB, '', '', LALNG, LAALS, LADESC, '', '', '' FROM KVPFLALS",
    "SELECT FALIB, FAFILE, '', FALNG, FAALS, FADESC, '', '', '' FROM KVPFFALS",
    "SELECT CALIB, CAFILE, CACOL, CALNG, CAALS, CADESC, CAHDG1, CAHDG2, CAHDG3 FROM KVPFCALS",
};
constexpr const char* kRulesQuery = "SELECT CTLIB, CTFILE, CTCOL, CTALWJN, CTALWRVL FROM KVCOLATR";

std::string aliasKeyPart(sqlite3_stmt* stmt, int column)
{
    return upper(trimRight(columnText(stmt, column)));
}

// A flag of KVCOLATR: anything but N (an empty one too) allows.
bool allows(const std::string& flag)
{
    return upper(trimRight(flag)) != "N";
}

// A query that cannot be prepared, as when its table does not exist, gives no rows and reports
// nothing, so a missing table reads like an empty one. An error while stepping ends the loop the
// same way.
void eachRow(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& each)
{
    SqliteStatement stmt;
    if (sqlite3_prepare_v2(db, sql, -1, stmt.out(), nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW)
            each(stmt);
}

} // namespace

AliasCatalog::AliasCatalog(const std::string& dataFolder, const std::string& language)
{
    const std::string path = LibraryStore(dataFolder).pathOf(kProductLibraryName);
    SqliteDatabase db;
    if (sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return;
    sqlite3_busy_timeout(db, 5000);
    // FNV-1a over every value read, as the refresh tokens hash their rows.
    uint64_t hash = 1469598103934665603ull;
    // The type number in front separates a NULL from an empty text, and the zero byte behind ends
    // the value, so "ab", "c" and "a", "bc" hash differently.
    auto mix = [&](sqlite3_stmt* stmt, int columns) {
        for (int i = 0; i < columns; ++i) {
            const std::string value = std::to_string(sqlite3_column_type(stmt, i)) + columnText(stmt, i);
            for (unsigned char c : value + '\0')
                hash = (hash ^ c) * 1099511628211ull;
        }
    };
    const std::string wanted = upper(language);
    for (const char* query : kAliasQueries)
        eachRow(db, query, [&](sqlite3_stmt* stmt) {
            // Mixed in before the language check, so that a row this catalog drops still changes
            // the revision.
            mix(stmt, 9);
            const std::string rowLanguage = aliasKeyPart(stmt, 3);
            if (rowLanguage != wanted && rowLanguage != kSystemLanguage)
                return;
            // With *SY itself as the wanted language, its rows land in own_. In either map emplace
            // keeps the first row of a duplicate key.
            auto& into = rowLanguage == wanted ? own_ : system_;
            ObjectAlias alias{trimRight(columnText(stmt, 4)), trimRight(columnText(stmt, 5)),
                              {trimRight(columnText(stmt, 6)), trimRight(columnText(stmt, 7)),
                               trimRight(columnText(stmt, 8))}};
            // An empty alias names nothing: the object keeps its name.
            if (!alias.alias.empty())
                into.emplace(Key{aliasKeyPart(stmt, 0), aliasKeyPart(stmt, 1), aliasKeyPart(stmt, 2)},
                             std::move(alias));
        });
    eachRow(db, kRulesQuery, [&](sqlite3_stmt* stmt) {
        mix(stmt, 5);
        rules_.emplace(Key{aliasKeyPart(stmt, 0), aliasKeyPart(stmt, 1), aliasKeyPart(stmt, 2)},
                       ColumnRules{allows(columnText(stmt, 3)), allows(columnText(stmt, 4))});
    });
    char text[24];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(hash));
    revision_ = text;
}

const ObjectAlias* AliasCatalog::find(const std::string& library, const std::string& table,
                                      const std::string& column) const
{
    // Names are uppercased but not trimmed here, while the stored keys are trimmed: a name passed
    // with trailing blanks finds nothing.
    const Key key{upper(library), upper(table), upper(column)};
    if (auto it = own_.find(key); it != own_.end())
        return &it->second;
    if (auto it = system_.find(key); it != system_.end())
        return &it->second;
    return nullptr;
}

ColumnRules AliasCatalog::rules(const std::string& library, const std::string& table, const std::string& column) const
{
    auto it = rules_.find(Key{upper(library), upper(table), upper(column)});
    return it == rules_.end() ? ColumnRules{} : it->second;
}

bool AliasCatalog::hasRules(const std::string& library, const std::string& table, const std::string& column) const
{
    return rules_.count(Key{upper(library), upper(table), upper(column)}) > 0;
}

bool ensureAliasTables(const std::string& productLibraryPath, std::string& why)
{
    SqliteDatabase db;
    char* error = nullptr;
    // Opened without the create flag, so a missing library fails here instead of appearing as an
    // empty file.
    bool done = sqlite3_open_v2(productLibraryPath.c_str(), db.out(), SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db, 5000);
    // Made already: nothing is written, so no lock is wanted beside a job's held work.
    bool present = false;
    if (done)
        eachRow(db, "SELECT count(*) = 4 FROM sqlite_master WHERE type = 'table' AND upper(name) IN"
                    " ('KVPFLALS', 'KVPFFALS', 'KVPFCALS', 'KVCOLATR')",
                [&](sqlite3_stmt* stmt) { present = sqlite3_column_int(stmt, 0) == 1; });
    // With three of the four tables there, present stays false and the IF NOT EXISTS statements
    // add just the fourth.
    if (done && !present)
        done = sqlite3_exec(db, kAliasTables, nullptr, nullptr, &error) == SQLITE_OK;
    // Only sqlite3_exec sets error; after a failed open the reason comes from the connection.
    if (!done)
        why = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    return done;
}

} // namespace kvhost
