/*
 * Carries out the grant and revoke commands for user spaces by changing rows of
 * application_authorities in the applications database. changeObjectAuthority cleans and checks
 * the keywords, then the caller's right, then the profile, and only after that opens the database.
 * A space is translated into the applications that belong to it, and writeAuthority changes the
 * profile's row for each of them in one transaction. An empty list of applications is how a
 * missing object shows itself.
 */
#include "object_authorities.h"

#include "application_authorities.h"
#include "job.h"
#include "library_store.h"
#include "product_library.h"
#include "profile_catalog.h"
#include "refusals.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <sqlite3.h>

#include <set>
#include <vector>

namespace kvhost {

namespace {

HostCommandOutcome outcome(bool ok, const std::string& id, const std::string& text)
{
    return {ok, {id, static_cast<uint16_t>(ok ? 0 : 40), text, ""}};
}

// Strips blanks at both ends and folds to upper case; text of blanks alone becomes an empty
// string, the same as a keyword not given.
std::string trimmed(const std::string& text)
{
    const size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : upper(trimRight(text.substr(start)));
}

// Once preparing fails, both the binding and the step are skipped and the result is false.
bool runAuthorityChange(sqlite3* db, const char* sql, const std::vector<std::string>& values)
{
    SqliteStatement stmt;
    bool done = sqlite3_prepare_v2(db, sql, -1, stmt.out(), nullptr) == SQLITE_OK;
    for (size_t i = 0; done && i < values.size(); ++i)
        sqlite3_bind_text(stmt, static_cast<int>(i + 1), values[i].c_str(), -1, SQLITE_TRANSIENT);
    done = done && sqlite3_step(stmt) == SQLITE_DONE;
    return done;
}

// The applications whose user space is `space`.
std::vector<std::string> applicationsIn(sqlite3* db, const std::string& space)
{
    // The space of an application is worked out by applicationSpace and not stored in a column, so
    // the filter runs here and not in the SQL. Several applications can share one space, and all
    // of them are returned.
    std::vector<std::string> found;
    SqliteStatement stmt;
    if (sqlite3_prepare_v2(db, "SELECT DISTINCT upper(trim(application)) FROM application_authorities", -1, stmt.out(),
                           nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW)
            if (applicationSpace(columnText(stmt, 0)) == space)
                found.push_back(columnText(stmt, 0));
    return found;
}

// Sets (or, with an empty authority, removes) the profile's row of each
// application; a new row takes the application's text, kind and parent.
bool writeAuthority(sqlite3* db, const std::vector<std::string>& applications, const std::string& profile,
                    const std::string& verb, const std::string& aut)
{
    // One transaction covers all applications of the space, so a failure at the second also undoes
    // the first.
    bool done = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Shared by the statements below, which is why each passes the profile first and the
    // application second. The numbers let the UPDATE use ?3 ahead of them in its text.
    const char* match = " WHERE upper(trim(user_name)) = ?1 AND upper(trim(application)) = ?2";
    for (const std::string& application : applications) {
        if (!done)
            break;
        if (verb == "RVKOBJAUT" && aut == "*ALL") {
            done = runAuthorityChange(db, (std::string("DELETE FROM application_authorities") + match).c_str(), {profile, application});
        } else if (verb == "RVKOBJAUT") {
            // Revoking object management leaves the right to use it.
            done = runAuthorityChange(db,
                       (std::string("UPDATE application_authorities SET authority = substr(authority, 1, 1) || 'N' ||"
                                    " substr(authority, 3)") + match).c_str(),
                       {profile, application});
        } else {
            // The last string serves *EXCLUDE, the only other value the caller lets through for a
            // grant. It is kept as a row of its own, whereas revoking *ALL deletes the row.
            const std::string authority = aut == "*ALL" ? "YYNYY" : aut == "*USE" ? "YNNYY" : "NNNNN";
            done = runAuthorityChange(db, (std::string("UPDATE application_authorities SET authority = ?3") + match).c_str(),
                       {profile, application, authority});
            // Zero changes means the profile had no row yet, since SQLite also counts rows whose
            // value stays the same. LIMIT 1 takes the application's details from a single existing
            // row, so exactly one new row is made.
            if (done && sqlite3_changes(db) == 0)
                done = runAuthorityChange(db,
                           "INSERT INTO application_authorities SELECT ?1, application, text, kind, parent, ?3"
                           " FROM application_authorities WHERE upper(trim(application)) = ?2 LIMIT 1",
                           {profile, application, authority});
        }
    }
    sqlite3_exec(db, done ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return done;
}

} // namespace

HostCommandOutcome changeObjectAuthority(Job& job, const std::string& verb,
                                         const std::map<std::string, std::string>& keywords, bool malformed)
{
    const bool grant = verb == "GRTOBJAUT";
    // The three reference and list keywords are known here only so that they may be present but
    // blank; the check further down refuses any content in them.
    const std::set<std::string> known = grant ? std::set<std::string>{"AUTL", "REFOBJ", "REFOBJTYPE", "OBJTYPE", "OBJ",
                                                                       "USER", "AUT"}
                                              : std::set<std::string>{"AUTL", "OBJTYPE", "OBJ", "USER", "AUT"};
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : keywords) {
        // An unknown keyword only sets the flag, so it ends in the same answer as the other syntax
        // errors.
        if (!known.count(key))
            malformed = true;
        values[key] = trimmed(value);
    }
    // Indexing the map gives an empty string for a keyword that was not sent, so absent and blank
    // are treated alike from here on.
    const std::string object = values["OBJ"];
    const size_t slash = object.find('/');
    const std::string library = slash == std::string::npos ? "" : object.substr(0, slash);
    const std::string space = slash == std::string::npos ? "" : object.substr(slash + 1);
    const std::string profile = values["USER"];
    const std::string aut = values["AUT"];
    const std::set<std::string> auts = grant ? std::set<std::string>{"*USE", "*ALL", "*EXCLUDE"}
                                             : std::set<std::string>{"*ALL", "*OBJMGT"};
    // All faults of form are answered together and before the authority check, so later steps can
    // rely on valid names and on an authority that fits the verb.
    if (malformed || !values["AUTL"].empty() || !values["REFOBJ"].empty() || !values["REFOBJTYPE"].empty() ||
        values["OBJTYPE"] != "*USRSPC" || !LibraryStore::validName(library) || !LibraryStore::validName(space) ||
        !UserProfiles::validUser(profile) || !auts.count(aut))
        return outcome(false, "CPF0001", "Error found on " + verb + " command.");
    if (!changesProductObjects(job))
        return outcome(false, "CPF2189", notAuthorizedToObject(space, library, "*USRSPC"));
    if (!readProfiles(job.config().dataFolder).count(profile))
        return outcome(false, "CPF2204", "User profile " + profile + " not found.");
    SqliteDatabase db;
    const std::string path = job.config().dataFolder + "/applications.sqlite";
    std::vector<std::string> applications;
    // A database that cannot be opened leaves the list empty, and the command then answers that
    // the object was not found.
    if (sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        // Only the job's host library is taken to hold these spaces; any other library gets the
        // not found answer without a query.
        if (library == upper(job.config().hostLibrary))
            applications = applicationsIn(db, space);
    }
    // The conditions run in order, and writeAuthority is called within the second, so the change
    // happens only when the space has applications. The success messages are reached only after it
    // returned true.
    HostCommandOutcome result =
        applications.empty()
            ? outcome(false, "CPF2105", "Object " + space + " in " + library + " type *USRSPC not found.")
        : !writeAuthority(db, applications, profile, verb, aut)
            ? outcome(false, "CPF9898", "Authority on " + space + " in " + library + " was not changed.")
        : grant ? outcome(true, "CPC2201", "Authority given to user " + profile + " for object " + space + ".")
                : outcome(true, "CPC2202", "Authority revoked from user " + profile + " for object " + space + ".");
    return result;
}

} // namespace kvhost
