/*
 * Turns the table names in statements into catalog entries, and reads and writes the rows QSYS
 * keeps about tables. A name is parsed from tokens by qualifiedTableName, then findNamedTable
 * settles its library and spelling or fills in an SQL error. tableOrigin and writeSystemRows work
 * on the database the job supplies, while keepTableCreator chooses between that and a connection
 * of its own.
 */
#include "table_objects.h"

#include "catalog.h"
#include "codepage.h"
#include "file_members.h"
#include "job.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <sqlite3.h>

namespace kvhost {

namespace {

constexpr const char* kOriginQuery = "SELECT CREATION, CREATOR FROM QSYS.TABLE_CREATORS WHERE LIBRARY = ?1 AND TABLE_NAME = ?2";
constexpr const char* kKeepCreator = "INSERT OR REPLACE INTO %QSYS%TABLE_CREATORS (LIBRARY, TABLE_NAME, CREATOR)"
                                     " VALUES (?1, ?2, ?3)";

// The qualifier is "QSYS." on the job's connection, and empty where the QSYS file is opened
// directly and its tables need no schema name.
std::string keepCreatorText(const char* qualifier)
{
    std::string sql = kKeepCreator;
    sql.replace(sql.find("%QSYS%"), 6, qualifier);
    return sql;
}

// Compares without regard to case but returns the catalog's spelling. An invalid or absent library
// gives no name, so a search can go on to the next one.
std::optional<std::string> listedName(Job& job, const std::string& library, const std::string& table)
{
    if (!LibraryStore::validName(library) || !job.store().exists(library))
        return std::nullopt;
    for (const CatalogTable& t : tablesOf(job, library))
        if (upper(t.name) == upper(table))
            return t.name;
    return std::nullopt;
}

} // namespace

bool qualifiedTableName(const std::vector<Token>& t, size_t& i, StatementTable& named)
{
    if (i >= t.size() || heldName(t[i]).empty())
        return false;
    named = {{}, heldName(t[i++])};
    // A separator counts only when a name follows it. For LIB/ITEMS, LIB is first taken as the
    // table, then moved to the library, and i advances by 3; for ITEMS alone it advances by 1.
    if (i + 1 < t.size() && (t[i].text == "." || t[i].text == "/") && !heldName(t[i + 1]).empty()) {
        named = {named.table, heldName(t[i + 1])};
        i += 2;
    }
    return true;
}

std::optional<StatementTable> findNamedTable(Job& job, const StatementTable& named, HostSqlError& notFound)
{
    std::vector<std::string> libraries{named.library};
    if (named.library.empty()) {
        libraries = {job.defaultCollection()};
        for (const std::string& lib : job.libraryList())
            libraries.push_back(lib);
    }
    // The first library that lists the table wins, so the default collection hides a table of the
    // same name further down the list.
    for (const std::string& library : libraries)
        if (std::optional<std::string> listed = listedName(job, library, named.table))
            return StatementTable{library, *listed};
    const std::string where = named.library.empty() ? std::string("*LIBL") : named.library;
    notFound = {-204, "42704", named.table + " in " + where + " type *FILE not found."};
    return std::nullopt;
}

TableOrigin tableOrigin(Job& job, const StatementTable& table)
{
    TableOrigin origin;
    sqlite3* db = job.databaseFor(kOriginQuery);
    SqliteStatement stmt;
    // When the query cannot be prepared or finds no row, the origin keeps its defaults, so callers
    // cannot tell the two apart.
    if (db && sqlite3_prepare_v2(db, kOriginQuery, -1, stmt.out(), nullptr) == SQLITE_OK) {
        // SQLITE_TRANSIENT makes SQLite copy the text, as the string from upper() is gone once
        // this statement ends.
        sqlite3_bind_text(stmt, 1, upper(table.library).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, upper(table.table).c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            origin = {sqlite3_column_int64(stmt, 0), columnText(stmt, 1)};
    }
    return origin;
}

bool writeSystemRows(Job& job, const std::string& sql, const std::vector<std::string>& values)
{
    sqlite3* db = job.databaseFor(sql);
    if (!db)
        return false;
    // Raised only around the run, and lowered before the result is returned, whether it succeeded
    // or not.
    job.writingSystemLibrary = true;
    const bool done = runWithTexts(db, sql, values);
    job.writingSystemLibrary = false;
    return done;
}

void keepTableCreator(Job& job, const std::string& library, const std::string& table)
{
    const std::vector<std::string> values{upper(library), upper(table), upper(trimRight(job.user))};
    // A second writer of QSYS would wait for the job's own held work.
    sqlite3* held = job.database();
    // An open read transaction on QSYS counts here as well as a write.
    if (held && sqlite3_txn_state(held, kSystemLibraryName) > SQLITE_TXN_NONE) {
        writeSystemRows(job, keepCreatorText("QSYS."), values);
        return;
    }
    SqliteDatabase db;
    const std::string path = job.store().pathOf(kSystemLibraryName);
    // Without SQLITE_OPEN_CREATE a missing QSYS file is not created: the open fails and no creator
    // is kept.
    if (sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, kAuthorityWaitMs);
        runWithTexts(db, keepCreatorText(""), values);
    }
}

HostSqlError tokenNotValid(const std::vector<Token>& t, size_t i)
{
    const std::string token = i < t.size() && !t[i].text.empty() ? t[i].text : std::string("END OF STATEMENT");
    return {-104, "42601", "Token " + token + " was not valid."};
}

} // namespace kvhost
