/*
 * Compares the security entries of the product library with the libraries and files that exist,
 * and records those that have lost their object. checkServerCatalog validates the option and the
 * caller, then opens the database and holds one transaction from clearing the old report to the
 * last delete. Inside it, readEntries loads all entries into memory, and each is tested against
 * the library store or against the schema of its library's own database. Any failed statement
 * rolls back the report and the deletions together.
 */
#include "catalog_check.h"

#include "codepage.h"
#include "job.h"
#include "library_store.h"
#include "product_library.h"
#include "server_settings.h"
#include "sqlite_handles.h"

#include <sqlite3.h>

#include <vector>

namespace kvhost {

namespace {

// An empty file name is what marks a library entry, and checkServerCatalog chooses its test and
// its delete by it.
struct Entry {
    std::string catalogFile;  // KVLIBSEC or KVFILSEC
    std::string library;
    std::string file;         // empty for a library entry
};

// Trims trailing blanks and folds to upper case, the form that both fileExists and the two DELETE
// statements compare with.
std::string text(sqlite3_stmt* statement, int column)
{
    const unsigned char* value = sqlite3_column_text(statement, column);
    return value ? trimRight(upper(reinterpret_cast<const char*>(value))) : std::string();
}

// Copies the rows out before returning, so the read is finished when the caller starts to delete
// from the same tables.
std::vector<Entry> readEntries(sqlite3* db)
{
    std::vector<Entry> entries;
    SqliteStatement statement;
    const char* sql = "SELECT 'KVLIBSEC', LBLIB, '' FROM KVLIBSEC UNION ALL "
                      "SELECT 'KVFILSEC', FLLIB, FLFILE FROM KVFILSEC";
    if (sqlite3_prepare_v2(db, sql, -1, statement.out(), nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            entries.push_back({text(statement, 0), text(statement, 1), text(statement, 2)});
    return entries;
}

// Each library is a database file of its own, so the name is looked up in that file's
// sqlite_master, where views count as files too. The file name must come in upper case, because
// only the stored side is folded.
bool fileExists(const LibraryStore& store, const std::string& library, const std::string& file)
{
    if (!store.exists(library))
        return false;
    SqliteDatabase db;
    if (sqlite3_open_v2(store.pathOf(library).c_str(), db.out(), SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    SqliteStatement statement;
    bool found = false;
    if (sqlite3_prepare_v2(db.get(), "SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND upper(name) = ?1",
                           -1, statement.out(), nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, file.c_str(), -1, SQLITE_TRANSIENT);
        found = sqlite3_step(statement) == SQLITE_ROW;
    }
    return found;
}

// Binds the values to ?1, ?2 and so on in their order. Only SQLITE_DONE counts as success, so it
// suits statements that return no rows.
bool run(sqlite3* db, const char* sql, const std::vector<std::string>& values)
{
    SqliteStatement statement;
    if (sqlite3_prepare_v2(db, sql, -1, statement.out(), nullptr) != SQLITE_OK)
        return false;
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(statement, static_cast<int>(i + 1), values[i].c_str(), -1, SQLITE_TRANSIENT);
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    return done;
}

} // namespace

HostCommandOutcome checkServerCatalog(Job& job, const std::string& deleteOrphans)
{
    const std::string option = upper(trimRight(deleteOrphans));
    if (option != "*NO" && option != "*YES")
        return {false, {"CPF0001", 40, "Error found on CHKSRVRCAT command.", ""}};
    if (!administersServer(job))
        return {false, {"CPF2189", 40, "Not authorized to check the server catalog.", ""}};
    const bool remove = option == "*YES";
    SqliteDatabase db;
    // Without the create flag a missing product library is an error and not a new, empty database.
    const bool opened = sqlite3_open_v2(job.store().pathOf(kProductLibraryName).c_str(), db.out(),
                                        SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    const HostCommandOutcome failed{false, {"CPF9898", 40, "The server catalog could not be checked.", ""}};
    if (!opened)
        return failed;
    sqlite3_busy_timeout(db.get(), 5000);
    if (!run(db.get(), "BEGIN IMMEDIATE", {}))
        return failed;
    // The old report is cleared inside the transaction, so a later failure brings it back.
    bool ok = run(db.get(), "DELETE FROM CHKCATPF", {});
    for (const Entry& entry : readEntries(db.get())) {
        const bool library = entry.file.empty();
        if (library ? job.store().exists(entry.library) : fileExists(job.store(), entry.library, entry.file))
            continue;
        // After one failure the remaining statements are skipped by the short circuit and the loop
        // just runs out. A missing file ORDERS in SALES under *NO is reported as KVFILSEC, *FILE,
        // SALES/ORDERS, N.
        ok = ok && run(db.get(), "INSERT INTO CHKCATPF VALUES (?1, ?2, ?3, ?4)",
                       {entry.catalogFile, library ? "*LIB" : "*FILE",
                        library ? entry.library : entry.library + "/" + entry.file, remove ? "Y" : "N"});
        // The condition folds the column the same way as text() did, so every row whose spelling
        // differs only in case or outer blanks goes at once.
        if (remove && library)
            ok = ok && run(db.get(), "DELETE FROM KVLIBSEC WHERE trim(upper(LBLIB)) = ?1", {entry.library});
        if (remove && !library)
            ok = ok && run(db.get(), "DELETE FROM KVFILSEC WHERE trim(upper(FLLIB)) = ?1 AND trim(upper(FLFILE)) = ?2",
                           {entry.library, entry.file});
    }
    if (!ok || !run(db.get(), "COMMIT", {})) {
        run(db.get(), "ROLLBACK", {});
        return failed;
    }
    return {true, {"CPC9803", 0, "Server catalog checked.", ""}};
}

} // namespace kvhost
