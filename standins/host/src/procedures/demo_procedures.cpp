// The demo procedures of library KVDEMO: each is a query over the job's
// connection whose input parameters are bound in order. A procedure with
// output parameters gives their values as its one result row.
#include "procedures.h"

#include "client_statement.h"
#include "commands.h"
#include "sql_errors.h"
#include "sqlite_handles.h"

#include <sqlite3.h>
#include <utility>

namespace kvhost {

namespace {

struct DemoProcedure {
    const char* name;
    int inputs;
    const char* outputName;  // null: the query's rows are a result set
    const char* outputType;
    const char* sql;
    const char* inputName;  // of the one input, as the catalog lists it
    const char* inputType;
};

constexpr DemoProcedure kDemoProcedures[] = {
    {"CUSTOMER_ORDERS", 1, nullptr, nullptr,
     "SELECT ORDERNO, ITEMNO, QUANTITY, ORDERDATE FROM KVDEMO.ORDERS WHERE CUSTNO = ?1 ORDER BY ORDERNO", "CUSTNO", "INTEGER"},
    {"ORDER_TOTAL", 1, "TOTAL", "DECIMAL(11,2)",
     "SELECT COALESCE(SUM(O.QUANTITY * I.PRICE), 0) FROM KVDEMO.ORDERS O JOIN KVDEMO.ITEMS I "
     "ON I.ITEMNO = O.ITEMNO WHERE O.CUSTNO = ?1", "CUSTNO", "INTEGER"},
};

const DemoProcedure* demoProcedure(const std::string& upperName)
{
    for (const DemoProcedure& p : kDemoProcedures)
        if (upperName == p.name)
            return &p;
    return nullptr;
}

std::vector<Column> resultColumns(const DemoProcedure& p, sqlite3_stmt* stmt)
{
    if (p.outputName)
        return {declaredColumn(p.outputName, p.outputType)};
    std::vector<Column> columns;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i)
        columns.push_back(describeColumn(stmt, i));
    return columns;
}

// Prepares the query with the call's inputs bound, as the caller's own
// statement (its row conditions and rights apply; `guard` gets what its
// steps check); null after replying with the error.
SqliteStatement boundQuery(Job& job, const DemoProcedure& p, const ProcedureCall& call, uint32_t request,
                           ReplyMessage& reply, RowGuard& guard)
{
    size_t wanted = static_cast<size_t>(p.inputs) + (p.outputName ? 1 : 0);
    bool library = call.collection.empty() || call.collection == "KVDEMO";
    if (!library || call.parameters.size() != wanted) {
        replySqlError(reply, request, -440, "42884",
                      "Routine " + call.name + " in " + (library ? std::string("KVDEMO") : call.collection) +
                          " not found with specified parameters.");
        return {};
    }
    sqlite3* db = job.databaseFor(p.sql);
    SqliteStatement stmt;
    const std::optional<HostSqlError> refused =
        db ? prepareClientStatement(job, db, p.sql, stmt, nullptr, &guard) : hostSqlError("", "KVDEMO");
    if (refused) {
        replySqlError(reply, request, refused->sqlcode, refused->state, refused->text);
        return {};
    }
    for (int i = 0; i < p.inputs; ++i) {
        const auto& value = call.parameters[static_cast<size_t>(i)].second;
        if (value)
            sqlite3_bind_text(stmt, i + 1, value->c_str(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
    }
    return stmt;
}

// Every row of the query, for a call that takes its rows in the reply.
bool allRows(Job& job, sqlite3_stmt* stmt, const RowGuard& guard, size_t columns, uint32_t request,
             ReplyMessage& reply, std::vector<Row>& rows)
{
    int rc;
    while ((rc = job.step(stmt, guard)) == SQLITE_ROW)
        rows.push_back(statementRow(stmt, columns));
    if (rc == SQLITE_DONE)
        return true;
    HostSqlError e = hostSqlError(sqlite3_errmsg(job.database()), "KVDEMO");
    replySqlError(reply, request, e.sqlcode, e.state, e.text);
    return false;
}

void runDemoProcedure(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    const DemoProcedure& p = *demoProcedure(call.name);
    RowGuard guard;
    SqliteStatement stmt = boundQuery(job, p, call, request, reply, guard);
    if (!stmt)
        return;
    std::vector<Column> columns = resultColumns(p, stmt);
    reply.recordFormat(request, columns);
    // A prepare only describes; an extended call leaves its rows to fetch
    // requests on the statement number it names.
    if (call.kind == kCmdPrepareStoredProc || call.kind == kCmdExtStoredProc) {
        if (call.kind == kCmdExtStoredProc) {
            job.releaseStatement(static_cast<int16_t>(call.option));
            ServerStatement& statement = job.statements[static_cast<int16_t>(call.option)];
            statement.stmt = std::move(stmt);
            statement.columns = columns;
            statement.rowGuard = guard;
            statement.open = true;
        }
        replySqlOk(reply, request);
        return;
    }
    std::vector<Row> rows;
    if (!allRows(job, stmt, guard, columns.size(), request, reply, rows))
        return;
    if (!rows.empty())
        reply.rows(request, columns, rows);
    replySqlOk(reply, request, static_cast<uint32_t>(rows.size()));
}

} // namespace

std::vector<ProcedureSignature> demoProcedureSignatures()
{
    std::vector<ProcedureSignature> signatures;
    for (const DemoProcedure& p : kDemoProcedures) {
        ProcedureSignature s{"KVDEMO", p.name, {{p.inputName, p.inputType}}, {}, p.outputName ? "" : p.sql};
        if (p.outputName)
            s.outputs.emplace_back(p.outputName, p.outputType);
        signatures.push_back(std::move(s));
    }
    return signatures;
}

ProcedureHandler findDemoProcedure(const std::string& upperName)
{
    return demoProcedure(upperName) ? runDemoProcedure : nullptr;
}

} // namespace kvhost
