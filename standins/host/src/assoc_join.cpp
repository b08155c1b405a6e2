// SP_ASSOC_JOIN_QUERY: the SELECT's rows in the reply (or as a cursor of an
// extended call); a text that is not one read-only SELECT is refused with
// SQL0084 and nothing runs.
#include "assoc_join.h"

#include "catalog.h"
#include "client_statement.h"
#include "commands.h"
#include "dialect.h"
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
    if (const std::optional<HostSqlError> member = memberNotFound(*given)) {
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
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const std::optional<HostSqlError> refused =
        db ? prepareClientStatement(job, db, *text, &stmt, &tail) : hostSqlError("", "");
    if (refused) {
        replySqlError(reply, request, refused->sqlcode, refused->state, refused->text);
        sqlite3_finalize(stmt);
        return;
    }
    if (!sqlite3_stmt_readonly(stmt) || !onlyBlanks(tail)) {
        sqlite3_finalize(stmt);
        replySqlError(reply, request, -84, "42612", "SQL statement not allowed.");
        return;
    }
    // Typed as a prepared statement's result is (an expression by its form).
    const std::vector<Column> columns = describeResult(db, stmt, *text);
    std::vector<Row> rows;
    int rc;
    while ((rc = job.step(stmt)) == SQLITE_ROW)
        rows.push_back(statementRow(stmt, columns.size()));
    const std::string failure = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    if (!failure.empty()) {
        const HostSqlError e = hostSqlError(failure.c_str(), "");
        replySqlError(reply, request, e.sqlcode, e.state, e.text);
        return;
    }
    replyCatalogResult(job, call, request, columns, rows, reply);
}

} // namespace kvhost
