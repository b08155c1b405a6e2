// Reading and changing the profiles' groups: DIR/profiles.sqlite holds the
// profiles that sign on, DIR/profile_groups.sqlite the kinds, texts and groups.
#include "profile_store.h"

#include "job.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <sqlite3.h>

#include <sstream>

namespace kvhost {

namespace {

std::vector<std::string> words(const std::string& text)
{
    // Reading with >> skips runs of blanks, so "sales  hr" gives SALES and HR, and an empty text
    // gives an empty list.
    std::istringstream in(text);
    std::vector<std::string> list;
    for (std::string word; in >> word;)
        list.push_back(upper(word));
    return list;
}

// Every profile, as far as the files could be read; `whole` says whether
// they were read whole.
std::map<std::string, HostProfile> profilesRead(const std::string& folder, bool& whole)
{
    std::map<std::string, HostProfile> profiles;
    // The sign-on file must be read before the groups file, because the kind worked out there
    // depends on signOn. In the other order no profile would become *BOTH.
    const RowsRead signOn = readRows(
        folder + "/profiles.sqlite",
        "SELECT user, special_authorities, current_library, disabled, password_expired FROM profiles",
        [&](sqlite3_stmt* stmt) {
            // Names are raised to upper case for the key, so that rows for "anna" and "ANNA" in
            // the two files meet in one entry.
            HostProfile& p = profiles[upper(columnText(stmt, 0))];
            p.name = upper(columnText(stmt, 0));
            p.signOn = true;
            p.specialAuthorities = columnText(stmt, 1);
            p.currentLibrary = columnText(stmt, 2);
            p.disabled = sqlite3_column_int(stmt, 3) != 0;
            p.expired = sqlite3_column_int(stmt, 4) != 0;
        });
    const RowsRead groups = readRows(
        folder + "/" + kProfileGroupsFile, "SELECT name, kind, text, group_profile, supplemental_groups FROM profile_groups",
        [&](sqlite3_stmt* stmt) {
            // This adds an entry for a profile that does not sign on, or fills in the one made
            // from its sign-on row.
            HostProfile& p = profiles[upper(columnText(stmt, 0))];
            p.name = upper(columnText(stmt, 0));
            const bool group = upper(columnText(stmt, 1)) == "*GRPPRF";
            // *BOTH is worked out here and not stored: a *GRPPRF row gives *BOTH with a sign-on
            // row and *GRPPRF without one. Any other stored kind reads as *USRPRF.
            p.kind = group ? (p.signOn ? "*BOTH" : "*GRPPRF") : "*USRPRF";
            p.text = columnText(stmt, 2);
            p.group = upper(columnText(stmt, 3));
            p.supplemental = words(columnText(stmt, 4));
        });
    const RowsRead settings =
        readRows(folder + "/" + kProfileGroupsFile, "SELECT name, keyword, value FROM profile_settings",
                [&](sqlite3_stmt* stmt) {
                    // Looked up with find and not with [], so that settings left under an unknown
                    // name do not bring a profile into being.
                    const auto found = profiles.find(upper(columnText(stmt, 0)));
                    if (found != profiles.end())
                        found->second.settings[columnText(stmt, 1)] = columnText(stmt, 2);
                });
    // One unread source is enough to clear `whole`, but the rows that were read stay in the map.
    // What to do with a partial result is left to the two functions below.
    whole = signOn != RowsRead::Unread && groups != RowsRead::Unread && settings != RowsRead::Unread;
    return profiles;
}

} // namespace

std::map<std::string, HostProfile> readProfiles(const std::string& folder)
{
    // The flag is dropped here, so a caller cannot tell a profile that does not exist from one
    // that could not be read. Where that matters, readWholeProfiles is the one to call.
    bool whole = false;
    return profilesRead(folder, whole);
}

std::optional<std::map<std::string, HostProfile>> readWholeProfiles(const std::string& folder)
{
    bool whole = false;
    std::map<std::string, HostProfile> profiles = profilesRead(folder, whole);
    return whole ? std::optional(std::move(profiles)) : std::nullopt;
}

bool saveProfileGroups(const std::string& folder, const HostProfile& profile, std::string& why)
{
    SqliteDatabase db;
    const std::string path = folder + "/" + kProfileGroupsFile;
    // Each step runs only if those before it succeeded, so the error SQLite still holds at the end
    // belongs to the step that failed.
    bool saved = sqlite3_open(path.c_str(), db.out()) == SQLITE_OK;
    // Waits up to five seconds for another connection's lock; without this a busy file would fail
    // at once.
    sqlite3_busy_timeout(db, 5000);
    saved = saved && sqlite3_exec(db, kCreateProfileGroups, nullptr, nullptr, nullptr) == SQLITE_OK;
    SqliteStatement stmt;
    // The values follow the column order of kCreateProfileGroups, and a change to one needs the
    // same change in the other. REPLACE writes the whole row, so the profile must come in
    // complete.
    const char* sql = "INSERT OR REPLACE INTO profile_groups VALUES (?1, ?2, ?3, ?4, ?5)";
    saved = saved && sqlite3_prepare_v2(db, sql, -1, stmt.out(), nullptr) == SQLITE_OK;
    if (saved) {
        // Joined with one blank, as words() splits the list again on reading: HR and OPS are
        // stored as "HR OPS".
        std::string supplemental;
        for (const std::string& name : profile.supplemental)
            supplemental += (supplemental.empty() ? "" : " ") + name;
        // *BOTH is stored as *GRPPRF, since profilesRead derives it again from the sign-on row.
        const std::string kind = profile.kind == "*USRPRF" ? "*USRPRF" : "*GRPPRF";
        const std::string values[] = {profile.name, kind, profile.text, profile.group, supplemental};
        for (int i = 0; i < 5; ++i)
            sqlite3_bind_text(stmt, i + 1, values[i].c_str(), -1, SQLITE_TRANSIENT);
        saved = sqlite3_step(stmt) == SQLITE_DONE;
    }
    if (!saved)
        why = db ? sqlite3_errmsg(db) : "the profile groups cannot be opened";
    return saved;
}

namespace {

// Runs the statements on the groups file, each with the name and the pair.
bool changeRows(const std::string& folder, const std::vector<std::pair<const char*, std::vector<std::string>>>& steps,
                std::string& why)
{
    SqliteDatabase db;
    const std::string path = folder + "/" + kProfileGroupsFile;
    bool done = sqlite3_open(path.c_str(), db.out()) == SQLITE_OK;
    sqlite3_busy_timeout(db, 5000);
    // The tables are created before the steps are prepared, because SQLite cannot prepare a
    // statement on a missing table. This lets each caller work on a new file without setting it
    // up.
    done = done && sqlite3_exec(db, kCreateProfileGroups, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(db, kCreateProfileSettings, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(db, kCreateLibraryOwners, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The steps stand or fall together. After a failure the rest of the loop does nothing and
    // COMMIT is not reached, so SQLite rolls the earlier steps back when the connection closes.
    for (const auto& [sql, values] : steps) {
        SqliteStatement stmt;
        done = done && sqlite3_prepare_v2(db, sql, -1, stmt.out(), nullptr) == SQLITE_OK;
        // Parameters count from 1 and the values from 0, so values[0] goes to ?1.
        for (size_t i = 0; done && i < values.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), values[i].c_str(), -1, SQLITE_TRANSIENT);
        done = done && sqlite3_step(stmt) == SQLITE_DONE;
    }
    done = done && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!done)
        why = db ? sqlite3_errmsg(db) : "the profile groups cannot be opened";
    return done;
}

} // namespace

bool saveProfileSettings(const std::string& folder, const std::string& name,
                         const std::map<std::string, std::string>& values, std::string& why)
{
    // Only the keywords given are replaced; the profile's other settings stay. An empty map is no
    // error: the transaction then commits without a step.
    std::vector<std::pair<const char*, std::vector<std::string>>> steps;
    for (const auto& [keyword, value] : values)
        steps.push_back({"INSERT OR REPLACE INTO profile_settings VALUES (?1, ?2, ?3)", {name, keyword, value}});
    return changeRows(folder, steps, why);
}

bool removeProfileRows(const std::string& folder, const std::string& name, std::string& why)
{
    // Both deletes share one transaction, so a failure cannot leave settings behind without their
    // groups row. Library records are not touched here; deleteUserProfile settles them beforehand.
    return changeRows(folder,
                      {{"DELETE FROM profile_groups WHERE name = ?1", {name}},
                       {"DELETE FROM profile_settings WHERE name = ?1", {name}}},
                      why);
}

bool setLibraryOwner(const std::string& folder, const std::string& library, const std::string& owner,
                     std::string& why)
{
    // Forgetting a library that has no record succeeds too, as a DELETE that matches no row still
    // completes.
    if (owner.empty())
        return changeRows(folder, {{"DELETE FROM library_owners WHERE library = ?1", {library}}}, why);
    return changeRows(folder, {{"INSERT OR REPLACE INTO library_owners VALUES (?1, ?2)", {library, owner}}}, why);
}

void noteLibraryOwner(Job& job, const std::string& library, bool created)
{
    // The library itself is made or gone either way; a lost record only
    // lets a later DLTUSRPRF *NODLT of its creator through.
    std::string why;
    // For a deleted library the empty owner makes setLibraryOwner remove the record, so that
    // nobody goes on owning a name that is free again.
    setLibraryOwner(job.config().dataFolder, library, created ? upper(trimRight(job.user)) : std::string(), why);
}

std::optional<std::string> libraryOwner(const std::string& folder, const std::string& library)
{
    // The row callback alone sets `owner`, so it stays empty when the file was read but holds no
    // such library. That keeps "no owner" apart from "could not be read".
    std::string owner;
    const RowsRead read = readRows(folder + "/" + kProfileGroupsFile,
                                   "SELECT owner FROM library_owners WHERE upper(library) = upper(?1)",
                                   [&](sqlite3_stmt* stmt) { owner = upper(columnText(stmt, 0)); }, {library});
    return read == RowsRead::Unread ? std::nullopt : std::optional<std::string>(owner);
}

std::vector<std::string> librariesOwnedBy(const std::string& folder, const std::string& owner)
{
    std::vector<std::string> libraries;
    readRows(folder + "/" + kProfileGroupsFile, "SELECT library, owner FROM library_owners ORDER BY library",
            [&](sqlite3_stmt* stmt) {
                // Only the stored owner is raised to upper case, so the caller must pass the name
                // in upper case already. Library names come back as they were stored.
                if (upper(columnText(stmt, 1)) == owner)
                    libraries.push_back(columnText(stmt, 0));
            });
    return libraries;
}

} // namespace kvhost
