// The rows live in KVAPLINI (AIAPP, AIGRP, AIKEYWD, AIVALUE, AITYPE,
// AICHGALW) of the product library's file. A call is stored at once in one
// SQLite transaction of its own, so a refused call stores nothing.
#include "query_resources.h"

#include "attribute_list.h"
#include "codepage.h"
#include "job.h"
#include "library_store.h"
#include "product_library.h"
#include "profile_catalog.h"

#include <sqlite3.h>

#include <algorithm>

namespace kvhost {

namespace {

// Only this application's keywords and values are checked before they are stored.
// storedQueryResources repeats the name inside its SQL text, so both must change together.
constexpr char kQueryProgram[] = "ORVEL";
// The table has no unique key, so storeAssignments itself has to keep one row for each
// application, profile and keyword. SQLite does not enforce the VARCHAR lengths.
constexpr char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS KVAPLINI (AIAPP VARCHAR(10), AIGRP VARCHAR(10), AIKEYWD VARCHAR(30),"
    " AIVALUE VARCHAR(130), AITYPE VARCHAR(2), AICHGALW DECIMAL(3, 0))";

// Takes 1 to 10 characters: capitals, #, @ and $ anywhere, digits and the underscore only after
// the first place. "Q1_A" passes, "1Q" and "q1" do not.
bool isHostName(const std::string& name)
{
    if (name.empty() || name.size() > 10)
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool first = (c >= 'A' && c <= 'Z') || c == '#' || c == '@' || c == '$';
        const bool later = (c >= '0' && c <= '9') || c == '_';
        if (!first && !(later && i > 0))
            return false;
    }
    return true;
}

// Accepts plain digits without a sign or leading zero, and both bounds count as inside. With 1 to
// 59940, "59940" passes while "59941" and "099" fail. The limit of six digits keeps stol from
// overflowing.
bool wholeNumber(const std::string& text, long low, long high)
{
    if (text.empty() || text.size() > 6 || (text[0] == '0' && text.size() > 1) ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const long value = std::stol(text);
    return value >= low && value <= high;
}

// The keyword's setting type, as the console writes it.
std::string settingType(const std::string& keyword)
{
    return keyword.find("_LIMIT") != std::string::npos || keyword.find("_PRIORITY") != std::string::npos ? "KV"
                                                                                                          : "PC";
}

struct StoreOutcome {
    bool stored = false;
    std::string why;
};

// Applies every assignment to every profile, so 2 profiles and 3 assignments make 6 delete steps,
// each followed by an insert if there is a value. All of them share one transaction, and the first
// failure undoes the lot.
StoreOutcome storeAssignments(const std::string& path, const std::string& application,
                              const std::vector<std::string>& profiles,
                              const std::vector<ResourceAssignment>& assignments)
{
    StoreOutcome outcome;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // SQLite can hand out a handle even when the open fails, so it must be closed here too.
        sqlite3_close(db);
        outcome.why = "the product library cannot be opened";
        return outcome;
    }
    // Waits up to five seconds for another connection's lock instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* insert = nullptr;
    // The order matters: BEGIN IMMEDIATE takes the write lock first, and the table must exist
    // before the statements that name it can be prepared. The chain stops at the first failure and
    // leaves the later statements null.
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db,
                                 "DELETE FROM KVAPLINI WHERE trim(AIAPP) = ?1 AND trim(AIGRP) = ?2"
                                 " AND trim(AIKEYWD) = ?3",
                                 -1, &remove, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "INSERT INTO KVAPLINI VALUES (?1, ?2, ?3, ?4, ?5, 0)", -1, &insert, nullptr) ==
                  SQLITE_OK;
    for (const std::string& profile : profiles)
        for (const ResourceAssignment& a : assignments) {
            // This leaves only the inner loop; for the remaining profiles the same test ends the
            // inner loop again before any statement is touched.
            if (!ok)
                break;
            // Both statements use the same first three parameters. A statement that has been
            // stepped must be reset before it can be bound again.
            for (sqlite3_stmt* stmt : {remove, insert}) {
                sqlite3_reset(stmt);
                sqlite3_bind_text(stmt, 1, application.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(stmt, 2, profile.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(stmt, 3, a.keyword.c_str(), -1, SQLITE_TRANSIENT);
            }
            // The delete always comes first. It keeps the insert from leaving a second row for the
            // same keyword, and for an assignment without a value it is the whole change.
            ok = sqlite3_step(remove) == SQLITE_DONE;
            // A missing value and an empty one differ: KEY followed by nothing removes the row,
            // while KEY "" stores a row with an empty value.
            if (ok && a.value) {
                sqlite3_bind_text(insert, 4, a.value->c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 5, settingType(a.keyword).c_str(), -1, SQLITE_TRANSIENT);
                ok = sqlite3_step(insert) == SQLITE_DONE;
            }
        }
    // Read before the cleanup, because later calls on the connection can replace the message.
    if (!ok)
        outcome.why = sqlite3_errmsg(db);
    // Statements must be finalized before sqlite3_close, which refuses to close a connection that
    // still has some. Finalizing a null statement does nothing.
    sqlite3_finalize(remove);
    sqlite3_finalize(insert);
    outcome.stored = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Also runs when BEGIN itself failed and no transaction is open; the result is ignored for
    // that reason.
    if (!outcome.stored)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return outcome;
}

} // namespace

// Names are separated by exactly one blank. A leading or doubled blank yields an empty name, which
// isHostName refuses. After a failure the list may hold the names read so far, so callers must go
// by the result.
bool readResourceProfiles(const std::string& text, std::vector<std::string>& profiles, std::string& why)
{
    profiles.clear();
    size_t at = 0;
    while (at < text.size()) {
        // When no blank follows, find returns npos and the minimum turns that into the end of the
        // text, which closes the last name.
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string name = text.substr(at, end - at);
        if (!isHostName(name)) {
            why = "the profile list holds \"" + name.substr(0, 20) + "\", which is no profile name";
            return false;
        }
        profiles.push_back(name);
        at = end + 1;
        // Without this test a final blank would pass unnoticed, since the loop would simply end.
        // For "A " the blank is at 1 and the length is 2, so it is caught; for "A" the sum is 2
        // and the length 1.
        if (end + 1 == text.size()) {
            why = "the profile list ends in a blank";
            return false;
        }
    }
    if (profiles.empty())
        why = "the profile list is empty";
    return !profiles.empty();
}

// Reads KEYWORD, a blank and an optional quoted value, with commas between assignments. X_LIMIT
// "5",Y_LIMIT followed by a blank gives X_LIMIT the value 5 and Y_LIMIT none. The blank is
// required even when no value follows.
bool readResourceAssignments(const std::string& text, std::vector<ResourceAssignment>& assignments,
                             std::string& why)
{
    assignments.clear();
    size_t at = 0;
    // The body runs at least once, so empty text is refused as a bad assignment 1. The loop
    // condition steps over the comma, and a comma at the very end leads to one more pass that
    // finds no keyword and refuses.
    do {
        const size_t start = at;
        while (at < text.size() && ((text[at] >= 'A' && text[at] <= 'Z') || text[at] == '_'))
            ++at;
        ResourceAssignment a{text.substr(start, at - start), std::nullopt};
        if (a.keyword.empty() || at >= text.size() || text[at] != ' ') {
            why = "assignment " + std::to_string(assignments.size() + 1) + " is not a keyword and a blank";
            return false;
        }
        ++at;
        if (at < text.size() && text[at] == '"') {
            // The value runs to the next quote with no escape, so it can hold commas but not a
            // quote.
            const size_t close = text.find('"', at + 1);
            if (close == std::string::npos) {
                why = "the value of " + a.keyword + " has no closing quote";
                return false;
            }
            a.value = text.substr(at + 1, close - at - 1);
            at = close + 1;
        }
        assignments.push_back(std::move(a));
        // The assignment was moved into the list just above, so the message takes the keyword from
        // there.
        if (at < text.size() && text[at] != ',') {
            why = "the assignment of " + assignments.back().keyword + " is not followed by a comma";
            return false;
        }
    } while (at++ < text.size());
    return true;
}

bool queryResourceTakes(const std::string& keyword, const std::string& value)
{
    if (keyword == "QUERY_TYPES_ALLOWED")
        return value == "1" || value == "2" || value == "3";
    // The length test demands something before the suffix and keeps the subtraction from wrapping
    // below zero.
    if (keyword.size() > 6 && keyword.compare(keyword.size() - 6, 6, "_LIMIT") == 0)
        return value.empty() || value == "*SYSVAL" || value == "*NOMAX" || wholeNumber(value, 1, 59940);
    if (keyword.size() > 9 && keyword.compare(keyword.size() - 9, 9, "_PRIORITY") == 0)
        return value.empty() || value == "*SAME" || wholeNumber(value, 1, 99);
    // The special values are compared one by one because isHostName refuses the asterisk.
    if (keyword == "BATCH_RESULTS_LIB" || keyword == "BATCH_JOBD_LIB")
        return value.empty() || isHostName(value) || value == "*LIBL" || value == "*CURLIB";
    if (keyword == "BATCH_JOBD")
        return value.empty() || isHostName(value) || value == "*USRPRF";
    if (keyword == "BATCH_RESULTS_AUTH")
        return value.empty() || isHostName(value) || value == "*ALL" || value == "*USE" || value == "*CHANGE" ||
               value == "*EXCLUDE" || value == "*LIBCRTAUT";
    // Every keyword without a case above ends here, where an empty value is refused too. A new
    // keyword that takes other values needs its own case before this line.
    return value == "0" || value == "1";  // the flags
}

void updateApplicationIni(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    // Arguments 1, 2 and 5, counted from 0, must have a value: the application, the profiles and
    // the assignments. The other three only have to be present.
    if (call.parameters.size() != 6 || !call.parameters[1].second || !call.parameters[2].second ||
        !call.parameters[5].second) {
        replyWrongArguments(call, request, reply);
        return;
    }
    const std::string application = upper(trimRight(*call.parameters[1].second));
    // Authority is checked before the lists are parsed, so a caller without it learns nothing
    // about their faults.
    if (!changesProductObjects(job)) {
        replySqlError(reply, request, -551, "42501",
                      "Not authorized to object KVAPLINI in " + std::string(kProductLibraryName) + " type *FILE.");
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
    // Assignments for any other application are stored after the form checks alone, with neither
    // keywords, values nor profiles looked up.
    if (application == kQueryProgram) {
        const auto& known = queryResourceDefaults();
        for (const ResourceAssignment& a : assignments) {
            const bool isKeyword = std::any_of(known.begin(), known.end(), [&](const auto& k) { return k.first == a.keyword; });
            if (!isKeyword)
                return refuse("the keyword " + a.keyword + " is unknown");
            // An assignment without a value removes the row, so there is nothing to check against
            // the keyword.
            if (a.value && !queryResourceTakes(a.keyword, *a.value))
                return refuse("the keyword " + a.keyword + " does not take the value \"" + a.value->substr(0, 40) + "\"");
        }
        const std::map<std::string, HostProfile> all = readProfiles(job.config().dataFolder);
        for (const std::string& profile : profiles)
            if (!all.count(profile)) {
                replySqlError(reply, request, -204, "42704", profile + " in QSYS type *USRPRF not found.");
                return;
            }
    }
    // Comes after every check, so a refused argument does not leave a newly created library
    // behind.
    if (!job.store().exists(kProductLibraryName) && !job.store().create(kProductLibraryName, why))
        return refuse(why);
    const StoreOutcome outcome =
        storeAssignments(job.store().pathOf(kProductLibraryName), application, profiles, assignments);
    if (!outcome.stored) {
        replySqlError(reply, request, -901, "58004", "KVAPLINI could not be changed: " + outcome.why + ".");
        return;
    }
    replySqlOk(reply, request);
}

// Collects the rows of the user and of its main group in two maps and merges them at the end.
// Supplemental groups are not asked. The user's name must have the stored spelling, as it is
// compared exactly.
std::map<std::string, std::string> storedQueryResources(const std::string& folder, const std::string& user)
{
    std::map<std::string, std::string> own, group;
    const std::map<std::string, HostProfile> all = readProfiles(folder);
    const auto found = all.find(user);
    const std::string groupName = found == all.end() ? std::string() : found->second.group;
    sqlite3* db = nullptr;
    const std::string path = folder + "/" + kProductLibraryName + ".db";
    // Opened read-only, so a missing library is not created by a read. If the file or the table is
    // not there, the result is an empty map.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* stmt = nullptr;
        const char* sql = "SELECT trim(AIGRP), trim(AIKEYWD), AIVALUE FROM KVAPLINI WHERE trim(AIAPP) = 'ORVEL'"
                          " AND trim(AIGRP) IN (?1, ?2)";
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, user.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, groupName.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto text = [&](int i) {
                    // The pointer is only good until the next step, so the text is copied; a null
                    // column becomes an empty string.
                    const unsigned char* v = sqlite3_column_text(stmt, i);
                    return v ? std::string(reinterpret_cast<const char*>(v)) : std::string();
                };
                (text(0) == user ? own : group)[text(1)] = text(2);
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    // emplace leaves an existing key alone, so the user's own setting wins: with 10 for the user
    // and 50 for the group the result is 10, and the group only fills gaps.
    for (const auto& [keyword, value] : group)
        own.emplace(keyword, value);
    return own;
}

} // namespace kvhost
