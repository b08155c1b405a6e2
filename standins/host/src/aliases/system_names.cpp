/*
 * Turns SQL names of more than ten characters into ten-character names and keeps them as rows of
 * SYSTEM_NAMES, so that later calls find the same name again. Tables and columns share one path:
 * the public functions build a KeptNames for the scope, and systemNamesOf reads what is kept, then
 * makes what is missing inside a write transaction. LibraryColumnNames puts a cache in front of
 * that path for a caller walking many tables of one library. Callers pass all names of the scope,
 * because the short ones occupy numbers that a made name must go around.
 */
#include "system_names.h"

#include "catalog.h"
#include "codepage.h"
#include "file_members.h"
#include "library_store.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace kvhost {

namespace {

// Counted in characters: five from the name and five digits, as generatedSystemName builds them.
constexpr size_t kSystemNameLength = 10;
// The largest number that fits five digits; one more digit would make an eleven-character name.
constexpr int kLastNumber = 99999;

size_t characterCount(const std::string& text)
{
    // Counts the bytes that start a UTF-8 character by leaving out continuation bytes (binary
    // 10xxxxxx). "é" is C3 A9: C3 counts, A9 does not, so the result is 1.
    size_t characters = 0;
    for (char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters;
}

// The names kept for one library's tables (table empty) or one table's
// columns, keyed by the table or column they name.
class KeptNames {
public:
    KeptNames(const std::string& library, const std::string& table) : library_(library), table_(table) {}

    std::map<std::string, std::string> read(sqlite3* db) const
    {
        // An empty COLUMN_NAME marks a table's own row, so each query must filter on it; otherwise
        // table names and column names would mix in one map.
        const char* sql = table_.empty()
                              ? "SELECT TABLE_NAME, SYSTEM_NAME FROM SYSTEM_NAMES WHERE LIBRARY = ?1 AND COLUMN_NAME = ''"
                              : "SELECT COLUMN_NAME, SYSTEM_NAME FROM SYSTEM_NAMES WHERE LIBRARY = ?1 AND "
                                "TABLE_NAME = ?2 AND COLUMN_NAME <> ''";
        std::map<std::string, std::string> kept;
        SqliteStatement stmt;
        // A statement that cannot be prepared gives an empty map, the same as a scope with nothing
        // kept.
        if (sqlite3_prepare_v2(db, sql, -1, stmt.out(), nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, library_.c_str(), -1, SQLITE_TRANSIENT);
            if (!table_.empty())
                sqlite3_bind_text(stmt, 2, table_.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(stmt) == SQLITE_ROW)
                kept[columnText(stmt, 0)] = columnText(stmt, 1);
        }
        return kept;
    }

    // A plain INSERT, unlike the INSERT OR REPLACE of keepSystemNames: it is called just for names
    // that have no kept row. The result tells makeMissing whether the name may be handed out.
    bool keep(sqlite3* db, const std::string& name, const std::string& systemName) const
    {
        return table_.empty() ? runWithTexts(db, "INSERT INTO SYSTEM_NAMES VALUES (?1, ?2, '', ?3)",
                                             {library_, name, systemName})
                              : runWithTexts(db, "INSERT INTO SYSTEM_NAMES VALUES (?1, ?2, ?3, ?4)",
                                             {library_, table_, name, systemName});
    }

private:
    std::string library_, table_;
};

// Makes a system name for each long name without one, going around the
// short names and those kept; `kept` gains the names made.
void makeMissing(sqlite3* db, const KeptNames& scope, const std::vector<std::string>& names,
                 std::map<std::string, std::string>& kept)
{
    // Held in upper case because generatedSystemName looks up the upper-case form. A table really
    // called CUSTO00001 blocks that name for CUSTOMER_ORDERS.
    std::set<std::string> taken;
    for (const std::string& name : names)
        if (isSystemName(name))
            taken.insert(upper(name));
    for (const auto& [name, systemName] : kept)
        taken.insert(upper(systemName));
    for (const std::string& name : names) {
        if (isSystemName(name) || kept.count(name))
            continue;
        // Names sharing their first five characters get numbers in the order of `names`:
        // CUSTOMER_ORDERS takes CUSTO00001 and CUSTOMER_INVOICES after it CUSTO00002, because
        // `taken` grows with each one made.
        const std::string made = generatedSystemName(name, taken);
        // A name enters `kept` just when its row was written; with all numbers used or a failed
        // insert the name stays without a system name.
        if (!made.empty() && scope.keep(db, name, made)) {
            kept[name] = made;
            taken.insert(upper(made));
        }
    }
}

// Gives each long name of `names` a kept system name, making the missing
// ones in one write so that two jobs cannot hand out the same number.
std::map<std::string, std::string> systemNamesOf(const LibraryStore& store, const KeptNames& scope,
                                                 const std::vector<std::string>& names)
{
    std::map<std::string, std::string> found;
    // Also true for an empty list, so a scope without long names never opens the database.
    if (std::all_of(names.begin(), names.end(), isSystemName))
        return found;
    SqliteDatabase db;
    const std::string path = store.pathOf(kSystemLibraryName);
    // Without the create flag a missing database makes the open fail, and the caller gets an empty
    // map.
    if (sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return found;
    sqlite3_busy_timeout(db, 5000);
    std::map<std::string, std::string> kept = scope.read(db);
    // Checked before taking the write lock, so that a scope whose names are all kept is served by
    // reading alone.
    const bool missing = std::any_of(names.begin(), names.end(),
                                     [&](const std::string& name) { return !isSystemName(name) && !kept.count(name); });
    if (missing && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        // Read again under the lock: another job may have committed names between the first read
        // and BEGIN IMMEDIATE, and numbering from the old map could repeat them.
        kept = scope.read(db);
        makeMissing(db, scope, names, kept);
        // Names of a failed commit exist nowhere but in memory, so they are dropped and the stored
        // ones read back.
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            kept = scope.read(db);
        }
    }
    // The kept rows may cover names the caller did not pass; those still block their numbers but
    // are not returned.
    for (const std::string& name : names)
        if (!isSystemName(name) && kept.count(name))
            found[name] = kept[name];
    return found;
}

} // namespace

bool isSystemName(const std::string& name)
{
    return characterCount(name) <= kSystemNameLength;
}

std::string generatedSystemName(const std::string& name, const std::set<std::string>& taken)
{
    // The prefix keeps its own case and just the comparison ignores it: "customer_orders" gives
    // "custo00001", looked up as "CUSTO00001".
    const std::string prefix = cutToCharacters(name, 5);
    for (int number = 1; number <= kLastNumber; ++number) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%05d", number);
        const std::string made = prefix + digits;
        if (!taken.count(upper(made)))
            return made;
    }
    return {};
}

std::map<std::string, std::string> tableSystemNames(const LibraryStore& store, const std::string& library,
                                                    const std::vector<std::string>& tables)
{
    // The empty table name puts KeptNames into its table mode.
    return systemNamesOf(store, KeptNames(library, {}), tables);
}

std::map<std::string, std::string> columnSystemNames(const LibraryStore& store, const std::string& library,
                                                     const std::string& table, const std::vector<std::string>& columns)
{
    return systemNamesOf(store, KeptNames(library, table), columns);
}

std::map<std::string, std::string> LibraryColumnNames::of(const std::string& table,
                                                          const std::vector<std::string>& columns)
{
    if (std::all_of(columns.begin(), columns.end(), isSystemName))
        return {};
    // The optional tells "not read yet" from "read, nothing kept", so the rows are fetched once,
    // at the first table with a long column name. If that read fails the cache starts empty, and
    // each table falls back to columnSystemNames below.
    if (!kept_) {
        kept_.emplace();
        for (const KeptSystemName& k : keptSystemNames(store_))
            if (k.library == library_ && !k.column.empty())
                (*kept_)[k.table][k.column] = k.systemName;
    }
    std::map<std::string, std::string>& known = (*kept_)[table];
    const bool missing = std::any_of(columns.begin(), columns.end(), [&](const std::string& name) {
        return !isSystemName(name) && !known.count(name);
    });
    // Replaces the table's whole entry, which is why `columns` must be all of its columns and not
    // just the missing ones.
    if (missing)
        known = columnSystemNames(store_, library_, table, columns);
    std::map<std::string, std::string> found;
    for (const std::string& name : columns)
        if (!isSystemName(name) && known.count(name))
            found[name] = known.at(name);
    return found;
}

std::string systemNameOf(const std::map<std::string, std::string>& kept, const std::string& name)
{
    if (isSystemName(name))
        return name;
    const auto found = kept.find(name);
    return found == kept.end() ? std::string() : found->second;
}

std::vector<KeptSystemName> keptSystemNames(const LibraryStore& store)
{
    // Treats an unreadable database like an empty one; a caller that must tell them apart uses
    // readKeptSystemNames.
    return readKeptSystemNames(store).value_or(std::vector<KeptSystemName>{});
}

std::optional<std::vector<KeptSystemName>> readKeptSystemNames(const LibraryStore& store)
{
    std::vector<KeptSystemName> kept;
    // A job making names holds QSYS only for its commit: wait that out
    // rather than read no names.
    const RowsRead read = readRows(store.pathOf(kSystemLibraryName),
                                   "SELECT LIBRARY, TABLE_NAME, COLUMN_NAME, SYSTEM_NAME FROM SYSTEM_NAMES",
                                   [&](sqlite3_stmt* stmt) {
                                       // The order follows both the SELECT list and the members of
                                       // KeptSystemName.
                                       kept.push_back({columnText(stmt, 0), columnText(stmt, 1), columnText(stmt, 2),
                                                       columnText(stmt, 3)});
                                   });
    // Rows gathered before the read broke off are discarded, so a partial list never passes for
    // the whole.
    if (read == RowsRead::Unread)
        return std::nullopt;
    return kept;
}

void keepSystemNames(const LibraryStore& store, const std::vector<KeptSystemName>& names)
{
    SqliteDatabase db;
    const std::string path = store.pathOf(kSystemLibraryName);
    if (!names.empty() && sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        // The rows are written one by one with no transaction around the loop, so those already
        // written stay if a later one fails.
        for (const KeptSystemName& k : names)
            runWithTexts(db, "INSERT OR REPLACE INTO SYSTEM_NAMES VALUES (?1, ?2, ?3, ?4)",
                         {k.library, k.table, k.column, k.systemName});
    }
}

} // namespace kvhost
