#include "batch_select.h"
#include "file_members.h"

#include "catalog.h"
#include "client_statement.h"
#include "commands.h"
#include "dialect.h"
#include "library_objects.h"
#include "refusals.h"
#include "result_types.h"
#include "sqlite_handles.h"
#include "table_members.h"
#include "typed_rewrites.h"

#include <sqlite3.h>

namespace kvhost {

namespace {

BatchOutcome failed(int64_t state, const std::string& messageId, const std::string& message)
{
    BatchOutcome outcome;
    outcome.state = state;
    outcome.messageId = messageId;
    outcome.message = message;
    return outcome;
}

BatchOutcome sqlFailure(const HostSqlError& e)
{
    return failed(kBatchSqlError, sqlMessageId(e.sqlcode), e.text);
}

// The column as a table declares it.
std::string declarationOf(const Column& c)
{
    const std::string length = "(" + std::to_string(c.length) + ")";
    const std::string digits = "(" + std::to_string(c.length) + "," + std::to_string(c.scale) + ")";
    switch (c.baseType()) {
    case kDate: return "DATE";
    case kTime: return "TIME";
    case kTimestamp: return "TIMESTAMP";
    case kChar: return "CHAR" + length;
    case kFloat: return c.length == 4 ? "REAL" : "DOUBLE";
    case kDecimal: return "DECIMAL" + digits;
    case kNumeric: return "NUMERIC" + digits;
    case kInteger: return c.length == 8 ? "BIGINT" : "INTEGER";
    case kSmallint: return "SMALLINT";
    default: return "VARCHAR" + length;
    }
}

void bindValue(sqlite3_stmt* stmt, int i, const Value& v)
{
    if (const auto* n = std::get_if<int64_t>(&v))
        sqlite3_bind_int64(stmt, i, *n);
    else if (const auto* d = std::get_if<double>(&v))
        sqlite3_bind_double(stmt, i, *d);
    else if (const auto* s = std::get_if<std::string>(&v))
        sqlite3_bind_text(stmt, i, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(stmt, i);
}

// What a kept row takes of memory, near enough.
size_t heldSize(const Row& row)
{
    size_t size = sizeof(Row);
    for (const Value& v : row)
        size += sizeof(Value) + (std::holds_alternative<std::string>(v) ? std::get<std::string>(v).capacity() : 0);
    return size;
}

std::string createText(const std::string& file, const std::vector<Column>& columns)
{
    std::string sql = "CREATE TABLE IF NOT EXISTS " + quotedName(file) + " (";
    for (size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + quotedName(columns[i].name) + " " + declarationOf(columns[i]);
    return sql + ")";
}

bool fileExists(sqlite3* db, const std::string& file)
{
    SqliteStatement stmt;
    bool exists = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND upper(name) = ?1", -1,
                           stmt.out(), nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, file.c_str(), -1, SQLITE_TRANSIENT);
        exists = sqlite3_step(stmt) == SQLITE_ROW;
    }
    return exists;
}

// Adds the rows to the file (its name quoted); the statement is done with
// before the caller ends the transaction.
bool insertRows(sqlite3* db, const std::string& file, const BatchOutcome& outcome)
{
    std::string insert = "INSERT INTO " + file + " VALUES (";
    for (size_t i = 0; i < outcome.columns.size(); ++i)
        insert += i ? ", ?" : "?";
    SqliteStatement stmt;
    bool ok = sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, stmt.out(), nullptr) == SQLITE_OK;
    for (size_t r = 0; ok && r < outcome.rows.size(); ++r) {
        for (size_t i = 0; i < outcome.rows[r].size(); ++i)
            bindValue(stmt, static_cast<int>(i) + 1, outcome.rows[r][i]);
        ok = sqlite3_step(stmt) == SQLITE_DONE && sqlite3_reset(stmt) == SQLITE_OK;
    }
    return ok;
}

// Makes or replaces the file as the option says and adds the rows, all or
// nothing; the message of a failure, empty on success.
std::string fillFile(sqlite3* db, const BatchJob& batch, const BatchOutcome& outcome)
{
    const std::string file = quotedName(batch.fileName);
    const bool exists = fileExists(db, batch.fileName);
    if (exists && batch.fileOption == "*CREATE")
        return "File " + batch.fileName + " not created in library " + batch.libraryName + ".";
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::string sql = exists && batch.fileOption == "*REPLACE" ? "DROP TABLE " + file : std::string();
    bool ok = sql.empty() || sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, createText(batch.fileName, outcome.columns).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && insertRows(db, file, outcome);
    const std::string why = ok ? std::string() : "File " + batch.fileName + " in " + batch.libraryName + " not written.";
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return why;
}

// The rows go to LIB/FILE: the library must exist and be open to the user's
// changes, the option must be known.
BatchOutcome writeFile(Job& job, const BatchJob& batch, BatchOutcome outcome)
{
    if (!job.store().exists(batch.libraryName))
        return failed(kBatchFailed, "CPF2110", "Library " + batch.libraryName + " not found.");
    if (!mayChangeLibrary(job, batch.libraryName))
        return failed(kBatchFailed, "CPF2182", notAuthorizedToLibrary(batch.libraryName));
    // The file is written as a client's INSERT would write it: with the
    // right to change the table (the library's, above, keeps the product's
    // library to the profiles that may change the product).
    if (!mayUseTable(job, CatalogSettings(job.config().dataFolder, job.user), batch.libraryName, batch.fileName, true))
        return failed(kBatchFailed, "CPF2189", notAuthorizedToObject(batch.fileName, batch.libraryName, "*FILE"));
    if (!LibraryStore::validName(batch.fileName) ||
        (batch.fileOption != "*CREATE" && batch.fileOption != "*REPLACE" && batch.fileOption != "*ADD"))
        return failed(kBatchFailed, "CPF7302", "File " + batch.fileName + " not created in library " + batch.libraryName + ".");
    std::string why = "Library " + batch.libraryName + " not found.";
    SqliteDatabase db;
    if (sqlite3_open_v2(job.store().pathOf(batch.libraryName).c_str(), db.out(), SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        why = fillFile(db, batch, outcome);
    }
    if (!why.empty())
        return failed(kBatchFailed, "CPF7302", why);
    outcome.rows.clear();
    return outcome;
}

// Prepares the one read-only SELECT (its SQLite text left in sql); its
// error otherwise.
std::optional<HostSqlError> prepareSelect(Job& job, const std::string& select, sqlite3*& db, SqliteStatement& stmt,
                                          std::string& sql)
{
    if (std::optional<HostSqlError> member = unknownMember(job, select))
        return member;
    sql = toSqliteDialect(select, job.config().systemName);
    db = job.databaseFor(sql);
    if (!db)
        return hostSqlError("out of memory", job.defaultCollection());
    sql = withHostTypes(db, sql);
    const char* tail = nullptr;
    if (std::optional<HostSqlError> refused = prepareClientStatement(job, db, sql, stmt, &tail))
        return refused;
    if (!sqlite3_stmt_readonly(stmt) || std::string(tail ? tail : "").find_first_not_of(" ;\n\t") != std::string::npos)
        return HostSqlError{-84, "42612", "The statement is not one read-only SELECT."};
    return std::nullopt;
}

} // namespace

BatchOutcome runBatchSelect(Job& job, const BatchJob& batch)
{
    sqlite3* db = nullptr;
    SqliteStatement stmt;
    std::string sql;
    if (std::optional<HostSqlError> e = prepareSelect(job, batch.select, db, stmt, sql))
        return sqlFailure(*e);
    BatchOutcome outcome;
    // Typed as a prepared statement's result is, expressions by their form.
    outcome.columns = describeResult(db, stmt, sql);
    int rc = SQLITE_DONE;
    // The rows are held until the job is removed: no more than a job's memory.
    size_t held = 0;
    while ((batch.maxRows <= 0 || outcome.rowCount < batch.maxRows) && (rc = job.step(stmt)) == SQLITE_ROW) {
        outcome.rows.push_back(statementRow(stmt, outcome.columns.size()));
        ++outcome.rowCount;
        held += heldSize(outcome.rows.back());
        if (held > job.config().jobMemory)
            return sqlFailure({-904, "57011", "Resource limit exceeded."});
    }
    const std::string error = rc == SQLITE_ROW || rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db);
    // A SELECT stopped at its row limit lets go of the library before its file is written.
    stmt.reset();
    if (!error.empty())
        return sqlFailure(hostSqlError(error, job.defaultCollection()));
    return batch.toFile ? writeFile(job, batch, std::move(outcome)) : outcome;
}

} // namespace kvhost
