// Procedures that let a test see what the host received: SP_PREPARE_COUNT
// gives the job's prepares that carried a text (was a prepared statement
// reused?), SP_ECHO_VALUE gives its argument back and whether it was null,
// SP_UNKNOWN_STATEMENTS the requests that named a statement the job did not hold.
#include "catalog.h"
#include "commands.h"
#include "procedures.h"

namespace kvhost {

void countedPrepare(Job& job, Request& request, ReplyMessage& reply)
{
    // Statement number, then the text's length word: a release has none.
    WireReader peek = request.body;
    peek.i16();
    if (peek.u16() > 0 && !peek.failed())
        ++job.preparedTexts;
    prepareStatement(job, request, reply);
}

void prepareCount(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (!call.parameters.empty()) {
        replyWrongArguments(call, request, reply);
        return;
    }
    replyWholeResult(call.kind, request, {integerResultColumn("PREPARES")},
                     {Row{Value(static_cast<int64_t>(job.preparedTexts))}}, reply);
}

void unknownStatements(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (!call.parameters.empty()) {
        replyWrongArguments(call, request, reply);
        return;
    }
    std::vector<Column> columns{integerResultColumn("REQUEST_KIND"), integerResultColumn("STATEMENT_NUMBER")};
    std::vector<Row> rows;
    for (const auto& [requestKind, statement] : job.unknownStatements)
        rows.push_back(Row{Value(static_cast<int64_t>(requestKind)), Value(static_cast<int64_t>(statement))});
    replyCatalogResult(job, call, request, columns, rows, reply);
}

void echoValue(Job&, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (call.parameters.size() != 1) {
        replyWrongArguments(call, request, reply);
        return;
    }
    const auto& value = call.parameters[0].second;
    Column text;
    text.name = "VALUE";
    text.length = 80;
    Column kind = text;
    kind.name = "KIND";
    replyWholeResult(call.kind, request, {text, kind},
                     {Row{value ? Value(*value) : Value(), Value(std::string(value ? "TEXT" : "NULL VALUE"))}}, reply);
}

} // namespace kvhost
