// SP_ASSOC_JOIN_QUERY: the SELECT's rows in the reply (or as a cursor of an
// extended call); a text that is not one read-only SELECT is refused with
// SQL0084 and nothing runs.
#include "assoc_join.h"
#include "file_members.h"

#include "catalog.h"
#include "client_statement.h"
#include "commands.h"
#include "dialect.h"
#include "sqlite_handles.h"
#include "table_members.h"
#include "typed_rewrites.h"
#include "library_objects.h"
#include "result_types.h"
#include "sql_errors.h"

#include <sqlite3.h>

namespace kvhost {

namespace {

bool onlyBlanks(const char* tail)
{
    return std::string(tail ? tail : "").find_first_not_of(" ;\n\t\r") == std::string::npos;
}

} // namespace

void associativeJoinQuery(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    const std::optional<std::string> given = call.parameters.size() == 1 ? positionalArgument(call, 0) : std::nullopt;
    if (!given) {
        replyWrongArguments(call, request, reply);
        return;
    }
    if (const std::optional<HostSqlError> member = unknownMember(job, *given)) {
        replySqlError(reply, request, member->sqlcode, member->state, member->text);
        return;
    }
    // As a prepared statement is: the host's dialect, then the forms that
    // need the tables' types (DIGITS and CHAR of a decimal column).
    std::string sql = toSqliteDialect(*given, job.config().systemName);
    sqlite3* db = job.databaseFor(sql);
    if (db)
        sql = withHostTypes(db, sql);
    const std::string* text = &sql;
    SqliteStatement stmt;
    const char* tail = nullptr;
    const std::optional<HostSqlError> refused =
        db ? prepareClientStatement(job, db, *text, stmt, &tail) : hostSqlError("", "");
    if (refused) {
        replySqlError(reply, request, refused->sqlcode, refused->state, refused->text);
        return;
    }
    if (!sqlite3_stmt_readonly(stmt) || !onlyBlanks(tail)) {
        replySqlError(reply, request, -84, "42612", "SQL statement not allowed.");
        return;
    }
    // Typed as a prepared statement's result is (an expression by its form).
    const std::vector<Column> columns = describeResult(db, stmt, *text);
    // The rows are held until the reply is made: no more than a job's memory.
    std::vector<Row> rows;
    size_t held = 0;
    int rc = SQLITE_DONE;
    while (held <= job.config().jobMemory && (rc = job.step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i < static_cast<int>(columns.size()); ++i)
            held += static_cast<size_t>(sqlite3_column_bytes(stmt, i)) + sizeof(Value);
        rows.push_back(statementRow(stmt, columns.size()));
    }
    const std::string failure = rc == SQLITE_DONE || rc == SQLITE_ROW ? std::string() : sqlite3_errmsg(db);
    if (held > job.config().jobMemory) {
        replySqlError(reply, request, -904, "57011", "Resource limit exceeded.");
        return;
    }
    if (!failure.empty()) {
        const HostSqlError e = hostSqlError(failure.c_str(), "");
        replySqlError(reply, request, e.sqlcode, e.state, e.text);
        return;
    }
    replyCatalogResult(job, call, request, columns, rows, reply);
}

} // namespace kvhost
