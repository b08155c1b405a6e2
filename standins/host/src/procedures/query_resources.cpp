// The rows live in KVAPLINI (AIAPP, AIGRP, AIKEYWD, AIVALUE, AITYPE,
// AICHGALW) of the product library's file. A call goes into the job's
// transaction; a refused call stores nothing.
#include "query_resources.h"

#include "attribute_list.h"
#include "codepage.h"
#include "job.h"
#include "library_store.h"
#include "product_library.h"
#include "profile_catalog.h"
#include "refusals.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <sqlite3.h>

#include <algorithm>

namespace kvhost {

namespace {

// Assignments for this application have their keywords and values checked. storedQueryResources
// spells the same name out in its SELECT, so the two must change together.
constexpr char kQueryProgram[] = "ORVEL";
// The table name must stand here once and without a library, since storeAssignments puts the
// qualified name in its place.
constexpr char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS KVAPLINI (AIAPP VARCHAR(10), AIGRP VARCHAR(10), AIKEYWD VARCHAR(30),"
    " AIVALUE VARCHAR(130), AITYPE VARCHAR(2), AICHGALW DECIMAL(3, 0))";

// The keyword's setting type, as the console writes it.
std::string settingType(const std::string& keyword)
{
    // Looks for the words anywhere in the keyword, while queryResourceTakes wants them at its end.
    return keyword.find("_LIMIT") != std::string::npos || keyword.find("_PRIORITY") != std::string::npos ? "KV"
                                                                                                          : "PC";
}

// `why` is filled only when `stored` is false.
struct StoreOutcome {
    bool stored = false;
    std::string why;
};

// Replaces each profile's rows of the assignments' keywords in `table`; its
// statements are done with before the caller ends the savepoint.
bool writeAssignments(sqlite3* db, const std::string& table, const std::string& application,
                      const std::vector<std::string>& profiles, const std::vector<ResourceAssignment>& assignments)
{
    // Both statements are prepared once and run again for each pair of profile and keyword. The
    // DELETE trims the stored columns, so rows padded with blanks are found too.
    SqliteStatement remove;
    SqliteStatement insert;
    bool ok = sqlite3_prepare_v2(db,
                                 ("DELETE FROM " + table +
                                  " WHERE trim(AIAPP) = ?1 AND trim(AIGRP) = ?2 AND trim(AIKEYWD) = ?3")
                                     .c_str(),
                                 -1, remove.out(), nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, ("INSERT INTO " + table + " VALUES (?1, ?2, ?3, ?4, ?5, 0)").c_str(), -1,
                                 insert.out(), nullptr) == SQLITE_OK;
    // The break leaves the inner loop alone, but `ok` stays false, so the remaining profiles
    // change nothing either.
    for (const std::string& profile : profiles)
        for (const ResourceAssignment& a : assignments) {
            if (!ok)
                break;
            // SQLite refuses to bind to a statement that has been stepped and not reset, so the
            // reset comes first. The first three parameters mean the same in both statements.
            for (sqlite3_stmt* stmt : {remove.get(), insert.get()}) {
                sqlite3_reset(stmt);
                sqlite3_bind_text(stmt, 1, application.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(stmt, 2, profile.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(stmt, 3, a.keyword.c_str(), -1, SQLITE_TRANSIENT);
            }
            // The old row goes before the new one comes, as the table has no unique key that would
            // stop a double. A DELETE that finds no row also ends in SQLITE_DONE. A keyword given
            // twice therefore ends with its last assignment, and one without a value ends here as
            // a removal.
            ok = sqlite3_step(remove) == SQLITE_DONE;
            if (ok && a.value) {
                sqlite3_bind_text(insert, 4, a.value->c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 5, settingType(a.keyword).c_str(), -1, SQLITE_TRANSIENT);
                ok = sqlite3_step(insert) == SQLITE_DONE;
            }
        }
    return ok;
}

// Inside the job's transaction: a rollback takes the rows back, and a
// refused call stores nothing.
StoreOutcome storeAssignments(Job& job, const std::string& application, const std::vector<std::string>& profiles,
                              const std::vector<ResourceAssignment>& assignments)
{
    StoreOutcome outcome;
    const std::string table = std::string(kProductLibraryName) + ".KVAPLINI";
    // The SELECT is not run here; its text only goes to databaseFor to get the connection.
    sqlite3* db = job.databaseFor("SELECT * FROM " + table);
    job.beginHeldWork();
    std::string create = kCreateTable;
    // Replaces the eight characters of the bare table name with the name qualified by the product
    // library.
    create.replace(create.find("KVAPLINI"), 8, table);
    // Outside held work the savepoint is the transaction: its release commits.
    const bool outermost = sqlite3_get_autocommit(db) != 0;
    // The savepoint comes before the CREATE TABLE, so a failure also takes back a table this call
    // made. The chain stops at the first step that fails.
    const bool ok = sqlite3_exec(db, "SAVEPOINT application_ini", nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                    writeAssignments(db, table, application, profiles, assignments);
    // A failed release counts as not stored, since in the outermost case it is the commit that
    // failed.
    outcome.stored = ok && sqlite3_exec(db, "RELEASE application_ini", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!outcome.stored) {
        // The message is copied before the rollback, whose own statements would replace it.
        outcome.why = sqlite3_errmsg(db);
        rollBackSavepoint(db, "application_ini", outermost);
    }
    return outcome;
}

} // namespace

// All checks come before the first write: argument count and NULLs, authority, the form of both
// lists, keywords and values, then the profiles. Arguments 0, 3 and 4 are not read and may be
// NULL.
void updateApplicationIni(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (call.parameters.size() != 6 || !call.parameters[1].second || !call.parameters[2].second ||
        !call.parameters[5].second) {
        replyWrongArguments(call, request, reply);
        return;
    }
    // Folded and trimmed so that "orvel " is treated as the query program as well.
    const std::string application = upper(trimRight(*call.parameters[1].second));
    // Stands before the lists are read, so a user without the authority gets -551 whatever the
    // arguments hold.
    if (!changesProductObjects(job)) {
        replySqlError(reply, request, -551, "42501", notAuthorizedToObject("KVAPLINI", kProductLibraryName, "*FILE"));
        return;
    }
    std::vector<std::string> profiles;
    std::vector<ResourceAssignment> assignments;
    std::string why;
    const auto refuse = [&](const std::string& reason) {
        replySqlError(reply, request, -171, "42815", "Argument of SP_UPDATE_APPLICATION_INI not valid: " + reason + ".");
    };
    if (!readResourceProfiles(*call.parameters[2].second, profiles, why) ||
        !readResourceAssignments(*call.parameters[5].second, assignments, why))
        return refuse(why);
    // For other applications only the form of the list is checked, and their keywords are stored
    // as given.
    if (application == kQueryProgram) {
        const auto& known = queryResourceDefaults();
        for (const ResourceAssignment& a : assignments) {
            // The keyword must be found among the defaults before its value is judged, because
            // queryResourceTakes would take an unknown one for a flag.
            const bool isKeyword = std::any_of(known.begin(), known.end(), [&](const auto& k) { return k.first == a.keyword; });
            if (!isKeyword)
                return refuse("the keyword " + a.keyword + " is unknown");
            // A removal carries no value, so a known keyword is enough for it.
            if (a.value && !queryResourceTakes(a.keyword, *a.value))
                return refuse("the keyword " + a.keyword + " does not take the value \"" + a.value->substr(0, 40) + "\"");
        }
    }
    // One missing profile refuses the whole call, before anything is written for the others.
    const std::map<std::string, HostProfile> all = readProfiles(job.config().dataFolder);
    for (const std::string& profile : profiles)
        if (!all.count(profile)) {
            replySqlError(reply, request, -204, "42704", profile + " in QSYS type *USRPRF not found.");
            return;
        }
    // Creates the product library on first use. It comes after the checks, so a call they refuse
    // does not leave a new library behind.
    if (!job.store().exists(kProductLibraryName) && !job.store().create(kProductLibraryName, why))
        return refuse(why);
    const StoreOutcome outcome = storeAssignments(job, application, profiles, assignments);
    if (!outcome.stored) {
        replySqlError(reply, request, -901, "58004", "KVAPLINI could not be changed: " + outcome.why + ".");
        return;
    }
    replySqlOk(reply, request);
}

// Opens the library's file read-only on a connection of its own and needs no job. If the file or
// the table is not there, the result is empty and the caller is left with the defaults.
std::map<std::string, std::string> storedQueryResources(const std::string& folder, const std::string& user)
{
    std::map<std::string, std::string> own, group;
    const std::map<std::string, HostProfile> all = readProfiles(folder);
    const auto found = all.find(user);
    const std::string groupName = found == all.end() ? std::string() : found->second.group;
    SqliteDatabase db;
    const std::string path = folder + "/" + kProductLibraryName + ".db";
    if (sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        SqliteStatement stmt;
        // Fetches the user's rows and the group's in one pass; the group column then decides which
        // map a row goes to.
        const char* sql = "SELECT trim(AIGRP), trim(AIKEYWD), AIVALUE FROM KVAPLINI WHERE trim(AIAPP) = 'ORVEL'"
                          " AND trim(AIGRP) IN (?1, ?2)";
        if (sqlite3_prepare_v2(db, sql, -1, stmt.out(), nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, user.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, groupName.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto text = [&](int i) {
                    // SQLite gives a null pointer for a NULL column, from which a std::string must
                    // not be built; such a value becomes empty text.
                    const unsigned char* v = sqlite3_column_text(stmt, i);
                    return v ? std::string(reinterpret_cast<const char*>(v)) : std::string();
                };
                (text(0) == user ? own : group)[text(1)] = text(2);
            }
        }
    }
    // emplace leaves an existing key alone, so the user's own row wins. With A_LIMIT 30 of its own
    // and A_LIMIT 60 and B_PRIORITY 20 from the group, the user gets 30 and 20. An own row with an
    // empty value still hides the group's.
    for (const auto& [keyword, value] : group)
        own.emplace(keyword, value);
    return own;
}

} // namespace kvhost
