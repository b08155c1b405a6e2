// The batch-job procedures. A job is seen only by the user who submitted it.
#include "batch_jobs.h"

#include "batch_runner.h"
#include "catalog.h"
#include "commands.h"
#include "library_objects.h"

namespace kvhost {

namespace {

// These 23 columns and the values of statusRow match by position only, so a column added, dropped
// or moved here needs the same change there.
std::vector<Column> statusColumns()
{
    return {textResultColumn("batch_handle", 20),    textResultColumn("job_name", 28),
            smallintResultColumn("batch_status"),    textResultColumn("description", 50),
            textResultColumn("file_name", 10),       textResultColumn("library_name", 10),
            integerResultColumn("sqlcode"),          textResultColumn("sqlstate", 5),
            textResultColumn("msgid", 7),            textResultColumn("msg_text", 254),
            textResultColumn("msg_help", 254),       integerResultColumn("result_row_count"),
            textResultColumn("start_time", 26),      textResultColumn("end_time", 26),
            textResultColumn("cpu_used", 20),        textResultColumn("file_option", 10),
            textResultColumn("public_authority", 10), smallintResultColumn("txn_isolation"),
            integerResultColumn("rowcount"),         textResultColumn("job_description", 21),
            textResultColumn("schedule_date", 10),   textResultColumn("schedule_time", 8),
            textResultColumn("select_statement", 16000)};
}

// A text as its status column holds it: what is longer is cut to the column.
Value fitted(const std::string& text, size_t width)
{
    // An empty text becomes an empty Value, not a text of length zero.
    return text.empty() ? Value{} : Value{text.substr(0, width)};
}

Row statusRow(const std::string& handle, const BatchJob& b)
{
    // The file and library are given only for a job that writes to a file, and the row count only
    // once the job has completed, so a count is never shown for a job still running or ended
    // early.
    return {handle.substr(0, 20), fitted(b.jobName, 28), b.state, fitted(b.description, 50),
            b.toFile ? Value{b.fileName} : Value{}, b.toFile ? Value{b.libraryName} : Value{}, Value{}, Value{},
            fitted(b.messageId, 7), fitted(b.message, 254), Value{},
            b.state == kBatchCompleted ? Value{b.rowCount} : Value{}, fitted(b.startTime, 26), fitted(b.endTime, 26),
            Value{}, fitted(b.fileOption, 10), fitted(b.publicAuthority, 10), b.isolation, b.maxRows,
            fitted(b.jobDescription, 21), fitted(b.scheduleDate, 10), fitted(b.scheduleTime, 8),
            b.select.substr(0, 16000)};
}

// A whole number argument (NULL: 0); none when the text is no number.
std::optional<int64_t> wholeArgument(const ProcedureCall& call, size_t i)
{
    const std::optional<std::string> text = positionalArgument(call, i);
    if (!text)
        return int64_t{0};
    // The scan starts past a leading minus, so "-15" passes while "1a" stops at index 1. For an
    // empty text, [0] reads the terminating null character, which the language allows; the next
    // line then refuses it.
    const size_t digits = text->find_first_not_of("0123456789", (*text)[0] == '-' ? 1 : 0);
    // Nine characters at most, the minus included, keep the value within 999999999, so stoll
    // cannot go out of range. A lone minus needs its own test: the scan finds nothing wrong with
    // it, but stoll would throw.
    if (text->empty() || digits != std::string::npos || text->size() > 9 || *text == "-")
        return std::nullopt;
    return std::stoll(*text);
}

std::string textArgument(const ProcedureCall& call, size_t i)
{
    // NULL and an empty text look the same to the callers.
    return positionalArgument(call, i).value_or("");
}

// Starts the job and answers its handle; the numbers must be numbers.
void submit(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply, BatchJob batch,
            size_t isolationAt, size_t rowLimitAt)
{
    // The two submissions carry these numbers at different places, so each caller says where. Both
    // are read before the job is handed over, so a bad number starts nothing.
    const std::optional<int64_t> isolation = wholeArgument(call, isolationAt), rows = wholeArgument(call, rowLimitAt);
    if (!isolation || !rows) {
        replySqlError(reply, request, -420, "22018", "Character in CAST argument not valid.");
        return;
    }
    batch.isolation = *isolation;
    batch.maxRows = *rows;
    batch.select = textArgument(call, 0);
    // The batch is moved from here on and must be complete by now; no handle back means the job
    // was not accepted.
    const std::optional<std::string> handle = submitBatchJob(job, std::move(batch));
    if (!handle) {
        replySqlError(reply, request, -904, "57011", "Resource limit exceeded.");
        return;
    }
    replyCatalogResult(job, call, request, {textResultColumn("JOB_HANDLE", 20)}, {{*handle}}, reply);
}

std::optional<BatchJob> ownJob(Job& job, const ProcedureCall& call)
{
    const std::optional<std::string> handle = positionalArgument(call, 0);
    // The lookup is made under the signed-on user's name, so another user's handle finds nothing.
    // A NULL handle or a wrong number of arguments also gives none, which the callers answer like
    // an unknown job.
    return handle && call.parameters.size() == 1 ? batchJobOf(job.user, *handle) : std::nullopt;
}

} // namespace

void submitBatchToSpace(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (call.parameters.size() != 9) {
        replyWrongArguments(call, request, reply);
        return;
    }
    BatchJob batch;
    batch.jobDescription = textArgument(call, 1);
    batch.publicAuthority = textArgument(call, 3);
    batch.scheduleDate = textArgument(call, 6);
    batch.description = textArgument(call, 7);
    batch.scheduleTime = textArgument(call, 8);
    // The isolation is at place 2 and the row limit at place 4; submit reads these and the select
    // at place 0.
    submit(job, call, request, reply, std::move(batch), 2, 4);
}

void submitBatchToFile(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (call.parameters.size() != 14) {
        replyWrongArguments(call, request, reply);
        return;
    }
    BatchJob batch;
    batch.toFile = true;
    batch.fileName = upper(textArgument(call, 1));
    const std::string library = upper(textArgument(call, 2));
    // The default is filled in before the name check, so the job's own collection has to pass it
    // too.
    batch.libraryName = library.empty() || library == "*CURLIB" ? job.defaultCollection() : library;
    // The file is named by system names, as the host names its objects.
    for (const auto& [name, what] : {std::pair{batch.fileName, "FILE"}, std::pair{batch.libraryName, "LIBRARY"}})
        if (!LibraryStore::validName(name)) {
            // The file is checked before the library, so when both are bad the reply names FILE.
            // Nothing has been submitted yet.
            replySqlError(reply, request, -171, "42815", std::string("Argument ") + what + " of SP_BATCH_FILE not valid.");
            return;
        }
    batch.fileOption = upper(textArgument(call, 3));
    batch.publicAuthority = textArgument(call, 4);
    batch.jobDescription = textArgument(call, 5);
    batch.scheduleDate = textArgument(call, 9);
    batch.description = textArgument(call, 10);
    batch.scheduleTime = textArgument(call, 11);
    // Here the isolation is at place 7 and the row limit at place 8, unlike the submission to the
    // space.
    submit(job, call, request, reply, std::move(batch), 7, 8);
}

void batchStatus(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    std::vector<Row> rows;
    if (const std::optional<BatchJob> batch = ownJob(job, call))
        rows.push_back(statusRow(*positionalArgument(call, 0), *batch));
    replyCatalogResult(job, call, request, statusColumns(), rows, reply);
}

void batchResults(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    const std::optional<BatchJob> batch = ownJob(job, call);
    // An unknown handle, a job not yet completed and a job whose rows went to a file all get the
    // same answer; the status row tells them apart.
    if (!batch || batch->state != kBatchCompleted || batch->toFile) {
        replySqlError(reply, request, -204, "42704", "Batch job results not found.");
        return;
    }
    replyCatalogResult(job, call, request, batch->columns, batch->rows, reply);
}

void removeBatch(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    // The outcome of the removal is not looked at: a wrong count, a NULL or an unknown handle gets
    // the same empty result as a job that was removed.
    if (call.parameters.size() == 1)
        if (const std::optional<std::string> handle = positionalArgument(call, 0))
            removeBatchJob(job.user, *handle);
    replyCatalogResult(job, call, request, {textResultColumn("JOB_HANDLE", 20)}, {}, reply);
}

void holdBatch(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    const std::string on = upper(textArgument(call, 0));
    // Either case of the letter is taken. A NULL arrives as an empty text and is refused like any
    // other value.
    if (call.parameters.size() != 1 || (on != "Y" && on != "N")) {
        replyWrongArguments(call, request, reply);
        return;
    }
    holdBatchJobs(job.user, on == "Y");
    replyCatalogResult(job, call, request, {textResultColumn("HOLD", 1)}, {{on}}, reply);
}

void stepBatch(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    // Read before the count is checked, so a call with the handle alone relies on a missing place
    // coming back as none. That gives an empty text, which means passing one state.
    const std::string how = upper(textArgument(call, 1));
    if (call.parameters.empty() || call.parameters.size() > 2 || (!how.empty() && how != "END")) {
        replyWrongArguments(call, request, reply);
        return;
    }
    // An unknown handle is no error: STEPPED is 0 for it and 1 for a job that was found.
    const bool known = stepBatchJob(job.user, textArgument(call, 0), how == "END");
    replyCatalogResult(job, call, request, {integerResultColumn("STEPPED")}, {{int64_t{known ? 1 : 0}}}, reply);
}

} // namespace kvhost
