/*
 * Keeps a bounded list in memory of the procedure calls received by all jobs and lists a user's
 * own calls back as a result set. Recording turns the parameters into one text of SQL literals,
 * masks profile passwords where the procedure runs commands, and drops the oldest entry once the
 * list is full. One lock guards the list and its counter, since jobs share both.
 */
#include "procedure_record.h"

#include "catalog.h"
#include "codepage.h"
#include "profile_command_reader.h"

#include <deque>
#include <mutex>

namespace kvhost {

namespace {

constexpr size_t kKeptCalls = 1000;
constexpr size_t kKeptText = 16000;  // of a call's parameter list: the rest is cut

struct RecordedCall {
    int64_t number;
    std::string jobName, user, procedure;
    // Counts every parameter received, even when the text beside it was cut.
    int64_t parameterCount;
    std::string parameters;
};

std::mutex g_recordLock;
std::deque<RecordedCall> g_calls;
// Goes on rising when old calls are dropped, so a number is not used twice while the process runs.
int64_t g_lastCall = 0;

std::string literal(const std::optional<std::string>& value)
{
    if (!value)
        return "NULL";
    std::string quoted = "'";
    for (char c : *value)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

std::string parameterList(const ProcedureCall& call)
{
    std::string list;
    // An empty list can stand for "first parameter", because a literal is never empty: even an
    // empty value gives two quotes.
    for (const auto& parameter : call.parameters)
        list += (list.empty() ? "" : ",") + literal(parameter.second);
    return list.substr(0, kKeptText);
}

} // namespace

void recordProcedureCall(const Job& job, const ProcedureCall& call)
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    // A profile command's passwords never stay in the record.
    std::string parameters = parameterList(call);
    if (upper(call.name) == "SP_EXECUTE_COMMAND")
        parameters = maskProfilePasswords(parameters);
    g_calls.push_back({++g_lastCall, job.jobName(), job.user, call.name,
                       static_cast<int64_t>(call.parameters.size()), parameters});
    // One call is added at a time, so dropping one is enough to keep the limit.
    if (g_calls.size() > kKeptCalls)
        g_calls.pop_front();
}

void listProcedureCalls(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (!call.parameters.empty()) {
        replyWrongArguments(call, request, reply);
        return;
    }
    // Rows are copied under the lock and the reply is built after its release, so sending doesn't
    // hold up other jobs' calls. Calls are recorded before they are handled, so this listing call
    // is itself among the rows.
    std::vector<Row> rows;
    {
        std::lock_guard<std::mutex> lock(g_recordLock);
        for (const RecordedCall& c : g_calls)
            if (c.user == job.user)
                rows.push_back({c.number, c.jobName, c.procedure, c.parameterCount, c.parameters});
    }
    replyCatalogResult(job, call, request,
                       {integerResultColumn("CALL_NUMBER"), textResultColumn("JOB_NAME", 28),
                        textResultColumn("PROCEDURE", 128), integerResultColumn("PARAMETER_COUNT"),
                        textResultColumn("PARAMETERS", 16000)},
                       rows, reply);
}

} // namespace kvhost
