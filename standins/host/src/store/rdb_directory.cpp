/*
 * Keeps the relational database directory as one SQLite table in the system library's file.
 * Filling creates the table if needed, then writes the local entry and after it the remote ones;
 * listing reads the names back in order. The two share only the file, each opening its own
 * connection.
 */
#include "rdb_directory.h"

#include "file_members.h"
#include "library_store.h"
#include "sqlite_handles.h"

namespace kvhost {

namespace {

constexpr char kDirectoryTable[] =
    "CREATE TABLE IF NOT EXISTS QADBXRDBD (DBXRDBN VARCHAR(18) NOT NULL PRIMARY KEY, DBXRMTN VARCHAR(254),"
    " DBXRDBT VARCHAR(1))";

bool addEntry(sqlite3* db, const std::string& name, const char* address, const char* type)
{
    SqliteStatement stmt;
    // The name is the primary key, so an entry replaces an earlier one of that name and filling
    // again on a later run adds no duplicates.
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO QADBXRDBD VALUES (?1, ?2, ?3)", -1, stmt.out(), nullptr) !=
        SQLITE_OK)
        return false;
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, address, -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 3, type, -1, SQLITE_STATIC);
    return sqlite3_step(stmt) == SQLITE_DONE;
}

} // namespace

bool isRdbName(const std::string& name)
{
    if (name.empty() || name.size() > 18)
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

bool fillRdbDirectory(const LibraryStore& store, const std::string& localName, const std::vector<std::string>& remotes,
                      std::string& why)
{
    SqliteDatabase db;
    const std::string path = store.pathOf(kSystemLibraryName);
    bool done = sqlite3_open(path.c_str(), db.out()) == SQLITE_OK &&
                sqlite3_exec(db, kDirectoryTable, nullptr, nullptr, nullptr) == SQLITE_OK &&
                addEntry(db, localName, "*LOCAL", "L");
    // After a failure the remaining names are skipped, but entries already written stay.
    for (const std::string& remote : remotes)
        done = done && addEntry(db, remote, "127.0.0.1", "R");
    if (!done)
        why = path + ": the relational database directory cannot be written";
    return done;
}

std::vector<std::string> rdbDirectoryNames(const LibraryStore& store)
{
    std::vector<std::string> names;
    SqliteDatabase db;
    // Declared after the connection so that it is finalised first: sqlite3_close refuses while a
    // statement is open.
    SqliteStatement stmt;
    const std::string path = store.pathOf(kSystemLibraryName);
    // A missing file or table gives an empty list.
    if (sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT DBXRDBN FROM QADBXRDBD ORDER BY DBXRDBN", -1, stmt.out(), nullptr) ==
            SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    return names;
}

} // namespace kvhost
