// The host's procedure catalogs (837 procedures, 835 their columns): the
// procedures of the libraries with their parameters and result columns.
#include "catalog.h"

#include "kvo_texts.h"

#include "commands.h"
#include "sqlite_handles.h"

#include <algorithm>
#include <sqlite3.h>

namespace kvhost {

namespace {

using namespace kvotext;
// Both lists take their library and procedure patterns from the first two of these; only the
// column list reads kColumn.
enum RoutinesText { kOwner = ProcParamProcOwner, kProcedure = ProcParamProcName, kColumn = ProcParamColumn };

// SQL_PT_PROCEDURE; SQL_PARAM_INPUT 1, SQL_RESULT_COL 3, SQL_PARAM_OUTPUT 4.
constexpr int64_t kProcedureType = 1;
enum ColumnKind : int64_t { kInput = 1, kResultColumn = 3, kOutput = 4 };

// Both lists start here, so the same owner and procedure patterns cover the same procedures in
// either. The owner pattern is resolved to library names first; a procedure then needs its library
// to be exactly one of those and its name to fit the pattern. The order of demoProcedureSignatures
// is kept, as nothing is sorted here.
std::vector<ProcedureSignature> matchingProcedures(Job& job, const ProcedureCall& call)
{
    std::vector<std::string> libraries = librariesOf(job, patternParameter(call, kOwner));
    std::string pattern = patternParameter(call, kProcedure);
    std::vector<ProcedureSignature> found;
    for (const ProcedureSignature& p : demoProcedureSignatures())
        if (std::find(libraries.begin(), libraries.end(), p.library) != libraries.end() && catalogLike(pattern, p.name))
            found.push_back(p);
    return found;
}

// The 13 values stand in the order of the columns that listProcedureColumns declares, so change
// both together. Scale is null except for decimals; radix is 10 for decimals and for ODBC types 4
// and 5 (integer and smallint), otherwise null. A decimal with scale 2 gives 2 and 10, an integer
// null and 10, a text column two nulls.
Row procedureColumnRow(Job& job, const ProcedureSignature& p, const Column& c, int64_t kind)
{
    return {job.config().systemName, p.library, p.name, c.name, kind, int64_t{odbcType(c)}, odbcTypeName(c),
            int64_t{odbcPrecision(c)}, int64_t{odbcLength(c)}, c.decimal() ? Value{int64_t{c.scale}} : Value{},
            c.decimal() || odbcType(c) == 4 || odbcType(c) == 5 ? Value{int64_t{10}} : Value{}, int64_t{1}, Value{}};
}

// Prepares the result query without stepping it, since SQLite knows a statement's columns once it
// is compiled; no row is read. databaseFor has to succeed before database() is used. A procedure
// without a query, or whose query does not compile, gets an empty list here and keeps its
// parameter rows.
std::vector<Column> resultColumnsOf(Job& job, const ProcedureSignature& p)
{
    std::vector<Column> columns;
    SqliteStatement stmt;
    if (!p.resultQuery.empty() && job.databaseFor(p.resultQuery) &&
        sqlite3_prepare_v2(job.database(), p.resultQuery.c_str(), -1, stmt.out(), nullptr) == SQLITE_OK)
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            columns.push_back(describeColumn(stmt, i));
    return columns;
}

} // namespace

// The result set count is 1 for a procedure with a query text, which is not prepared here: two
// inputs, one output and a query give 2, 1 and 1.
void listProcedures(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    std::vector<Row> rows;
    for (const ProcedureSignature& p : matchingProcedures(job, call))
        rows.push_back({job.config().systemName, p.library, p.name, int64_t(p.inputs.size()), int64_t(p.outputs.size()),
                        int64_t{p.resultQuery.empty() ? 0 : 1}, Value{}, kProcedureType});
    replyCatalogResult(job, call, request,
                       {textResultColumn("PROCEDURE_QUALIFIER", 18), textResultColumn("PROCEDURE_OWNER", 128),
                        textResultColumn("PROCEDURE_NAME", 128), smallintResultColumn("NUM_INPUT_PARAMS"),
                        smallintResultColumn("NUM_OUTPUT_PARAMS"), smallintResultColumn("NUM_RESULT_SETS"),
                        textResultColumn("REMARKS", 254), smallintResultColumn("PROCEDURE_TYPE")},
                       rows, reply);
}

// Rows come procedure by procedure: inputs, outputs, then result columns. The pattern is tested
// per column, so a procedure with no fitting column name adds no row.
void listProcedureColumns(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    std::string pattern = patternParameter(call, kColumn);
    std::vector<Row> rows;
    for (const ProcedureSignature& p : matchingProcedures(job, call)) {
        auto add = [&](const Column& c, int64_t kind) {
            if (catalogLike(pattern, c.name))
                rows.push_back(procedureColumnRow(job, p, c, kind));
        };
        for (const auto& [name, type] : p.inputs)
            add(declaredColumn(name, type), kInput);
        for (const auto& [name, type] : p.outputs)
            add(declaredColumn(name, type), kOutput);
        for (const Column& c : resultColumnsOf(job, p))
            add(c, kResultColumn);
    }
    replyCatalogResult(job, call, request,
                       {textResultColumn("PROCEDURE_QUALIFIER", 18), textResultColumn("PROCEDURE_OWNER", 128),
                        textResultColumn("PROCEDURE_NAME", 128), textResultColumn("COLUMN_NAME", 128),
                        smallintResultColumn("COLUMN_TYPE"), smallintResultColumn("DATA_TYPE"),
                        textResultColumn("TYPE_NAME", 128), integerResultColumn("PRECISION"),
                        integerResultColumn("LENGTH"), smallintResultColumn("SCALE"), smallintResultColumn("RADIX"),
                        smallintResultColumn("NULLABLE"), textResultColumn("REMARKS", 254)},
                       rows, reply);
}

} // namespace kvhost
