// What the host counts of a job's statements, for tests that must see
// whether the client reused a prepared statement: every prepare that
// carries a text is counted, and SP_PREPARE_COUNT gives the count.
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
        replySqlError(reply, request, -440, "42884", "Routine " + call.name + " not found with specified parameters.");
        return;
    }
    Column count;
    count.name = "PREPARES";
    count.type = kInteger | 1;
    std::vector<Column> columns{count};
    reply.recordFormat(request, columns);
    reply.rows(request, columns, {Row{Value(static_cast<int64_t>(job.preparedTexts))}});
    replySqlOk(reply, request, 1);
}

} // namespace kvhost
