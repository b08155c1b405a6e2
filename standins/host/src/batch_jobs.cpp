// Batch jobs of the result space. Jobs live for the server's run, shared by
// all connections, each kept with its owner's name; only the owner sees it.
#include "batch_jobs.h"

#include "catalog.h"
#include "commands.h"
#include "dialect.h"
#include "library_objects.h"
#include "sql_errors.h"

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <mutex>

namespace kvhost {

namespace {

// The one state in which batchResults hands out rows.
constexpr int64_t kCompleted = 15;
constexpr int64_t kFailedSql = 20;

// Filled as a local by submitBatchToSpace and then moved into g_jobs, after which nothing changes
// it. State 0 is never seen by a client, since runSelect sets one of the two states above on every
// path.
struct BatchJob {
    std::string owner;
    std::string select;
    int64_t state = 0;
    std::string messageId;
    std::string message;
    std::vector<Column> columns;
    std::vector<Row> rows;
};

// Guards g_jobs and g_lastJob. ownJob returns a pointer into the map, so its callers hold this
// lock until they are done with the job.
std::mutex g_jobsLock;
std::map<std::string, BatchJob> g_jobs;
int g_lastJob = 0;

// Runs one read-only SELECT; anything else, or a failure, ends the job in
// state 20 with the host's message.
void runSelect(Job& job, BatchJob& batch)
{
    const std::string sql = toSqliteDialect(batch.select);
    sqlite3* db = job.databaseFor(sql);
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // Text of blanks or comments prepares without error but gives no statement, hence the test of
    // stmt. The tail test lets "SELECT 1; " through and refuses "SELECT 1; SELECT 2" before
    // anything runs.
    if (!db || sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, &tail) != SQLITE_OK || !stmt ||
        !sqlite3_stmt_readonly(stmt) || std::string(tail ? tail : "").find_first_not_of(" ;\n\t") != std::string::npos) {
        const HostSqlError e = hostSqlError(db && !stmt ? sqlite3_errmsg(db) : "not a single SELECT", "");
        batch.state = kFailedSql;
        batch.messageId = "SQL" + std::to_string(-e.sqlcode);
        batch.message = stmt ? "The statement is not one read-only SELECT." : e.text;
        // A refused statement, such as an UPDATE, was still prepared and must be released; for a
        // null one this does nothing.
        sqlite3_finalize(stmt);
        return;
    }
    // The columns come first because their count sets the width of each row read below.
    for (int i = 0; i < sqlite3_column_count(stmt); ++i)
        batch.columns.push_back(describeColumn(stmt, i));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        batch.rows.push_back(statementRow(stmt, batch.columns.size()));
    // Rows read before a failure stay in the job and in the count batchStatus gives, but
    // batchResults does not serve them.
    batch.state = rc == SQLITE_DONE ? kCompleted : kFailedSql;
    if (rc != SQLITE_DONE)
        batch.message = hostSqlError(sqlite3_errmsg(db), "").text;
    sqlite3_finalize(stmt);
}

std::vector<Column> statusColumns()
{
    // The order must match the values batchStatus puts into its row.
    std::vector<Column> columns{textResultColumn("batch_handle", 20), textResultColumn("job_name", 28),
                                smallintResultColumn("batch_status"), textResultColumn("description", 50),
                                textResultColumn("file_name", 10),    textResultColumn("library_name", 10),
                                textResultColumn("msgid", 7),         textResultColumn("msg_text", 200),
                                integerResultColumn("result_row_count"), textResultColumn("select_statement", 1000)};
    return columns;
}

// The job of the handle argument that belongs to the signed-on user.
BatchJob* ownJob(Job& job, const ProcedureCall& call)
{
    const std::optional<std::string> handle = positionalArgument(call, 0);
    auto found = handle ? g_jobs.find(*handle) : g_jobs.end();
    // Another user's handle looks just like an unknown one, so a caller cannot learn that the job
    // exists.
    return found != g_jobs.end() && found->second.owner == job.user ? &found->second : nullptr;
}

} // namespace

void submitBatchToSpace(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    // All nine arguments must be sent, though just the first, the SELECT, is used.
    if (call.parameters.size() != 9) {
        replyWrongArguments(call, request, reply);
        return;
    }
    BatchJob batch;
    batch.owner = job.user;
    batch.select = positionalArgument(call, 0).value_or("");
    // Runs before the lock is taken, so a long SELECT does not hold up other users' batch calls.
    runSelect(job, batch);
    std::lock_guard<std::mutex> lock(g_jobsLock);
    char handle[16];
    // The counter moves under the lock, so no two jobs of the server's run share a handle; the
    // first is KVB000001.
    std::snprintf(handle, sizeof handle, "KVB%06d", ++g_lastJob);
    g_jobs[handle] = std::move(batch);
    replyCatalogResult(job, call, request, {textResultColumn("JOB_HANDLE", 20)}, {{std::string(handle)}}, reply);
}

void batchStatus(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    std::lock_guard<std::mutex> lock(g_jobsLock);
    std::vector<Row> rows;
    // ownJob finds a job just when the handle was sent, so the argument has a value inside this
    // branch. Without a job the reply is the column list with no rows.
    if (const BatchJob* batch = call.parameters.size() == 1 ? ownJob(job, call) : nullptr)
        rows.push_back({*positionalArgument(call, 0), job.jobName(), batch->state, Value{}, Value{}, Value{},
                        batch->messageId.empty() ? Value{} : Value{batch->messageId},
                        batch->message.empty() ? Value{} : Value{batch->message},
                        static_cast<int64_t>(batch->rows.size()), batch->select});
    replyCatalogResult(job, call, request, statusColumns(), rows, reply);
}

void batchResults(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    std::lock_guard<std::mutex> lock(g_jobsLock);
    const BatchJob* batch = call.parameters.size() == 1 ? ownJob(job, call) : nullptr;
    if (!batch || batch->state != kCompleted) {
        replySqlError(reply, request, -204, "42704", "Batch job results not found.");
        return;
    }
    // The lock is still held here, because the columns and rows are read in place from the map and
    // removeBatch could otherwise erase them meanwhile.
    replyCatalogResult(job, call, request, batch->columns, batch->rows, reply);
}

void removeBatch(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    std::lock_guard<std::mutex> lock(g_jobsLock);
    if (call.parameters.size() == 1 && ownJob(job, call))
        g_jobs.erase(*positionalArgument(call, 0));
    // The same empty result whether a job was erased or the handle matched none of the user's
    // jobs.
    replyCatalogResult(job, call, request, {textResultColumn("JOB_HANDLE", 20)}, {}, reply);
}

} // namespace kvhost
