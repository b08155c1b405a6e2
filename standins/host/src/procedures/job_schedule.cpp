/*
 * Keeps job schedule entries in a SQLite file of their own and serves the calls that add, read and
 * remove them. Adding validates the values and the job description first, then numbers and inserts
 * the entry in one transaction. Reading and removing find an entry by number and job name
 * together, and then compare its owner with the caller. Owners are stored and compared as the
 * trimmed, upper-case user name, so the three calls must fold it the same way.
 */
#include "job_schedule.h"

#include "catalog.h"
#include "library_objects.h"
#include "schedule_values.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"
#include "user_profiles.h"

#include <cstdio>
#include <sqlite3.h>

namespace kvhost {

namespace {

// A user keeps at most this many entries, the server at most a million.
constexpr int kEntriesPerUser = 64;
// The highest number that six digits can show. Numbers continue from the highest one kept, so gaps
// left by removed entries are not filled.
constexpr long kLastEntry = 999999;

// The insert in keepEntry names no columns, so its values depend on this column order. The entry
// number is text to keep its leading zeros.
const char kScheduleTable[] =
    "CREATE TABLE IF NOT EXISTS job_schedule (entry TEXT PRIMARY KEY, user_name TEXT NOT NULL,"
    " job_name TEXT NOT NULL, command TEXT, text TEXT, job_description TEXT, frequency TEXT,"
    " schedule_date TEXT, schedule_days TEXT, schedule_time TEXT, job_queue TEXT)";

// The schedule file, opened outside the job's connection so that no
// rollback of the job takes an entry back.
bool openSchedule(const Job& job, SqliteDatabase& db)
{
    const std::string path = job.config().dataFolder + "/job_schedule.sqlite";
    // The file and its table are made on first use, even when that use is a read or a removal.
    if (sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return false;
    // Other jobs open the same file, so a locked database is retried for up to five seconds before
    // the call fails.
    sqlite3_busy_timeout(db, 5000);
    return sqlite3_exec(db, kScheduleTable, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Fills the name with blanks to ten characters: NIGHTLY gets three. The min keeps the unsigned
// subtraction from wrapping for a longer name, which is returned uncut.
std::string paddedJobName(const std::string& name) { return name + std::string(10 - std::min<size_t>(10, name.size()), ' '); }

std::vector<std::optional<std::string>> argumentValues(const ProcedureCall& call)
{
    std::vector<std::optional<std::string>> values;
    for (size_t i = 0; i < call.parameters.size(); ++i)
        values.push_back(positionalArgument(call, i));
    return values;
}

// Job control is the third of the authority flags, and lets a user see and remove the entries of
// others.
bool jobControl(const Job& job) { return UserProfiles::authorityFlags(job.profile.specialAuthorities)[2] == 'Y'; }

// The first column of the first row, -1 when there is none; `bound` is ?1 when the query has it.
int64_t single(sqlite3* db, const std::string& sql, const std::string& bound)
{
    SqliteStatement stmt;
    // A query that cannot be prepared gives -1 just like one without a row, and keepEntry refuses
    // a negative number either way.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, stmt.out(), nullptr) != SQLITE_OK)
        return -1;
    if (sqlite3_bind_parameter_count(stmt) > 0)
        sqlite3_bind_text(stmt, 1, bound.c_str(), -1, SQLITE_TRANSIENT);
    return sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
}

// Keeps the entry under the next free number; empty when a bound is reached.
std::string keepEntry(sqlite3* db, const std::string& user, const ScheduleEntry& e)
{
    // IMMEDIATE takes the write lock before the count and the highest number are read. With a
    // plain BEGIN two jobs could read the same highest number and try to insert the same entry.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return {};
    const int64_t owned = single(db, "SELECT COUNT(*) FROM job_schedule WHERE user_name = ?1", user);
    // The cast makes MAX compare numbers instead of text, and COALESCE turns an empty table into
    // 0, so the first entry becomes 000001. The query has no parameter, so single() leaves the
    // user unbound.
    const int64_t last = single(db, "SELECT COALESCE(MAX(CAST(entry AS INTEGER)), 0) FROM job_schedule", user);
    std::string entry;
    // A user with 63 entries may add one more, one with 64 may not. The highest number may be
    // 999998 at most, since the new one is one above it.
    if (owned >= 0 && owned < kEntriesPerUser && last >= 0 && last < kLastEntry) {
        // Room for six digits and the closing null; the bound on the last number above keeps the
        // text from growing longer.
        char number[8];
        std::snprintf(number, sizeof number, "%06lld", static_cast<long long>(last + 1));
        SqliteStatement insert;
        const char* sql = "INSERT INTO job_schedule VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
        // Name and library share one column: the name takes the first ten characters and the
        // library starts at the eleventh.
        const std::string jobd = paddedJobName(e.jobdName) + e.jobdLibrary;
        // In the column order of job_schedule, as each value is bound to the parameter one above
        // its index.
        const std::string values[] = {number, user, e.jobName, e.command, e.text, jobd,
                                      e.frequency, e.date, e.days, e.time, e.jobQueue};
        if (sqlite3_prepare_v2(db, sql, -1, insert.out(), nullptr) == SQLITE_OK) {
            for (int i = 0; i < 11; ++i)
                sqlite3_bind_text(insert, i + 1, values[i].c_str(), -1, SQLITE_TRANSIENT);
            // The number is handed out only once the row is in; an empty entry is what makes the
            // transaction roll back below.
            if (sqlite3_step(insert) == SQLITE_DONE)
                entry = number;
        }
    }
    sqlite3_exec(db, entry.empty() ? "ROLLBACK" : "COMMIT", nullptr, nullptr, nullptr);
    return entry;
}

} // namespace

void scheduleJob(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (call.parameters.size() != 13) {
        replyWrongArguments(call, request, reply);
        return;
    }
    ScheduleEntry entry;
    // A returned text describes the value that was refused; without one the entry has been filled
    // and can be used.
    if (std::optional<std::string> fault = readScheduleValues(argumentValues(call), job.config().hostLibrary, entry)) {
        replySqlError(reply, request, -171, "42815", "Argument of SP_SCHEDULE_JOB not valid. " + *fault);
        return;
    }
    // Checked before the schedule is opened, so an entry without a usable job description takes no
    // number.
    if (!usableJobDescription(job, entry.jobdName, entry.jobdLibrary)) {
        replySqlError(reply, request, -204, "42704",
                      entry.jobdName + " in " + (entry.jobdLibrary.empty() ? "*LIBL" : entry.jobdLibrary) +
                          " type *JOBD not found.");
        return;
    }
    SqliteDatabase db;
    // A file that cannot be opened, a reached bound and a failed insert all come back as an empty
    // number and share the one resource error.
    const std::string number = openSchedule(job, db) ? keepEntry(db, upper(trimRight(job.user)), entry) : "";
    if (number.empty()) {
        replySqlError(reply, request, -904, "57011", "Resource limit exceeded.");
        return;
    }
    replyWholeResult(call.kind, request, {textResultColumn("ENTRY_NUMBER", 6)}, {Row{Value(number)}}, reply);
}

namespace {

// The members stand in the order of the SELECT in findEntry, which fills them by position; a
// change to one needs the same change in the other.
struct StoredEntry {
    std::string user, jobName, command, text, jobDescription, frequency, date, days, time, jobQueue;
};

// The entry of that number and job name; none when there is no such entry.
std::optional<StoredEntry> findEntry(sqlite3* db, const std::string& jobName, const std::string& entry)
{
    SqliteStatement stmt;
    // The number alone identifies a row. Asking for the job name as well keeps a number that has
    // since gone to another job from matching.
    const char* sql = "SELECT user_name, job_name, command, text, job_description, frequency, schedule_date,"
                      " schedule_days, schedule_time, job_queue FROM job_schedule WHERE entry = ?1 AND job_name = ?2";
    if (sqlite3_prepare_v2(db, sql, -1, stmt.out(), nullptr) != SQLITE_OK)
        return std::nullopt;
    sqlite3_bind_text(stmt, 1, entry.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, jobName.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) != SQLITE_ROW)
        return std::nullopt;
    return StoredEntry{columnText(stmt, 0), columnText(stmt, 1), columnText(stmt, 2), columnText(stmt, 3),
                       columnText(stmt, 4), columnText(stmt, 5), columnText(stmt, 6), columnText(stmt, 7),
                       columnText(stmt, 8), columnText(stmt, 9)};
}

// The job name and entry number a call names, each as the editor pads them.
bool entryArguments(const ProcedureCall& call, std::string& jobName, std::string& entry)
{
    if (call.parameters.size() != 2)
        return false;
    // A null argument counts as empty. The entry number is compared as text, so 42 does not find
    // 000042.
    jobName = upper(trimRight(positionalArgument(call, 0).value_or("")));
    entry = trimRight(positionalArgument(call, 1).value_or(""));
    return true;
}

} // namespace

void retrieveJobSchedule(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    std::string jobName, number;
    if (!entryArguments(call, jobName, number)) {
        replyWrongArguments(call, request, reply);
        return;
    }
    // The headings describe the S row only; the A and L rows put other values in the same seven
    // columns.
    const std::vector<Column> columns = {textResultColumn("ROW_CODE", 1),      textResultColumn("JOB_NAME", 10),
                                         textResultColumn("ENTRY_NUMBER", 6),  textResultColumn("SCHEDULE_DATE", 50),
                                         textResultColumn("SCHEDULE_DAYS", 70), textResultColumn("SCHEDULE_TIME", 50),
                                         textResultColumn("FREQUENCY", 50)};
    // Stays empty for an entry that is missing or belongs to someone else, so the caller gets an
    // empty result and not an error.
    std::vector<Row> rows;
    SqliteDatabase db;
    std::optional<StoredEntry> e = openSchedule(job, db) ? findEntry(db, jobName, number) : std::nullopt;
    // Another user's entry is seen only with job control authority.
    if (e && (e->user == upper(trimRight(job.user)) || jobControl(job))) {
        // The A row names what runs, the L row the last run: neither is a schedule.
        rows.push_back({"A", e->jobName, number, e->text, e->command, e->jobDescription, e->jobQueue});
        rows.push_back({"S", e->jobName, number, e->date, e->days, e->time, e->frequency});
        // Apart from the entry's own name, number and user, this row is made of fixed values;
        // nothing about runs is read from the file.
        rows.push_back({"L", e->jobName, number, "*NONE", "SCD", e->user, Value()});
    }
    replyWholeResult(call.kind, request, columns, rows, reply);
}

void removeJobSchedule(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    std::string jobName, number;
    if (!entryArguments(call, jobName, number)) {
        replyWrongArguments(call, request, reply);
        return;
    }
    SqliteDatabase db;
    std::optional<StoredEntry> e = openSchedule(job, db) ? findEntry(db, jobName, number) : std::nullopt;
    // Unlike the read, a removal tells a missing entry from one the user has no right to.
    if (!e) {
        replySqlError(reply, request, -204, "42704", "Job schedule entry " + jobName + " " + number + " not found.");
        return;
    }
    if (e->user != upper(trimRight(job.user)) && !jobControl(job)) {
        replySqlError(reply, request, -551, "42501", "Not authorized to job schedule entry " + jobName + " " + number + ".");
        return;
    }
    SqliteStatement remove;
    // The number is enough here: it is the primary key, and findEntry has already matched it with
    // the job name.
    if (sqlite3_prepare_v2(db, "DELETE FROM job_schedule WHERE entry = ?1", -1, remove.out(), nullptr) == SQLITE_OK) {
        sqlite3_bind_text(remove, 1, number.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(remove);
    }
    replySqlOk(reply, request);
}

} // namespace kvhost
