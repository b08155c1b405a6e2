/*
 * Reads and writes server-wide settings in one SQLite file of the data folder. A read starts from
 * a built-in initial value and lets a stored row replace it, so a setting has a row only once it
 * was written. A write first checks the job's authority, then stores all values in one
 * transaction. Both open their own connection through Store and map names through canonical(), so
 * they agree on the key.
 */
#include "server_settings.h"

#include "job.h"
#include "sqlite_handles.h"
#include "user_profiles.h"

#include <sqlite3.h>

namespace kvhost {

namespace {

constexpr char kFile[] = "/server_settings.sqlite";
constexpr char kEnforce[] = "ENF_SCSEC_ALLOBJ";

// Two names share one key. If a write holds both, the map's order puts ENF_KVSEC_ALLOBJ first, so
// the value given for ENF_SCSEC_ALLOBJ is the one that stays.
std::string canonical(const std::string& name)
{
    return name == "ENF_KVSEC_ALLOBJ" ? kEnforce : name;
}

// The value of a setting nobody changed yet.
std::string initialValue(const Job& job, const std::string& name)
{
    if (name == kEnforce)
        return job.config().enforceAllObject;
    if (name == "DEFAULT_FILE_AUTHORITY" || name == "JDE_CACHE_USAGE")
        return "1";
    if (name == "LIBRARY_ACCESS")
        return "*ALL";
    return "0";
}

struct Store {
    explicit Store(const Job& job, int flags)
    {
        const std::string path = job.config().dataFolder + kFile;
        if (sqlite3_open_v2(path.c_str(), db.out(), flags, nullptr) != SQLITE_OK) {
            // SQLite may leave a handle even when opening fails; dropping it makes a null `db` the
            // one sign of failure that the code below tests.
            db.reset();
            return;
        }
        // Waits up to five seconds for another connection's lock instead of failing at once.
        sqlite3_busy_timeout(db, 5000);
    }
    bool exec(const char* sql) { return db != nullptr && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    SqliteDatabase db;
};

} // namespace

bool isServerSetting(const std::string& name)
{
    static const char* const names[] = {"DEFAULT_LIB_AUTHORITY", "DEFAULT_FILE_AUTHORITY", "ENF_SCSEC_ALLOBJ",
                                        "ENF_KVSEC_ALLOBJ",      "LIBRARY_ACCESS",         "CLEAR_BATCH_BY_OWNER_ONLY",
                                        "ALLOW_CLEAR_FOR_GROUP", "JDE_CACHE_USAGE",        "LIB_LIST_ENV",
                                        "INVALIDATE_CACHES"};
    for (const char* known : names)
        if (name == known)
            return true;
    return false;
}

std::optional<std::string> readServerSetting(const Job& job, const std::string& name)
{
    const std::string key = canonical(name);
    // Setting it drops the caches at once: it holds nothing and reads as 0.
    if (key == "INVALIDATE_CACHES")
        return std::string("0");
    std::string value = initialValue(job, key);
    // Read-only, so a read never creates the file; without a file, table or row the initial value
    // stands.
    Store store(job, SQLITE_OPEN_READONLY);
    SqliteStatement stmt;
    if (store.db != nullptr &&
        sqlite3_prepare_v2(store.db, "SELECT value FROM settings WHERE name = ?1", -1, stmt.out(), nullptr) ==
            SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0) != nullptr)
            value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    return value;
}

bool administersServer(const Job& job)
{
    const std::string flags = UserProfiles::authorityFlags(job.profile.specialAuthorities);
    return flags.size() >= 2 && (flags[0] == 'Y' || flags[1] == 'Y');
}

bool writeServerSettings(const Job& job, const std::map<std::string, std::string>& values, std::string& why)
{
    if (!administersServer(job)) {
        why = "not authorized";
        return false;
    }
    Store store(job, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // The table is made before the transaction; IMMEDIATE then takes the write lock at the start,
    // not at the first insert.
    bool ok = store.exec("CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value TEXT)") &&
              store.exec("BEGIN IMMEDIATE");
    for (const auto& [name, value] : values) {
        if (!ok || canonical(name) == "INVALIDATE_CACHES")
            continue;
        SqliteStatement stmt;
        ok = sqlite3_prepare_v2(store.db, "INSERT OR REPLACE INTO settings VALUES (?1, ?2)", -1, stmt.out(), nullptr) ==
             SQLITE_OK;
        if (ok) {
            // canonical() returns a temporary that is gone after this statement, so SQLite must
            // take its own copy.
            sqlite3_bind_text(stmt, 1, canonical(name).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, value.c_str(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(stmt) == SQLITE_DONE;
        }
    }
    ok = ok && store.exec("COMMIT");
    if (!ok) {
        store.exec("ROLLBACK");
        why = store.db != nullptr ? sqlite3_errmsg(store.db) : "the settings cannot be opened";
    }
    return ok;
}

} // namespace kvhost
