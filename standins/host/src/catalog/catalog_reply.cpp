// How a catalog result reaches the caller: rows in the reply, a cursor the
// caller fetches from, or a description; and the refresh tokens that let a
// caller keep a list it already holds.
#include "catalog.h"
#include "library_objects.h"

#include "commands.h"
#include "sqlite_handles.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sqlite3.h>
#include <utility>

namespace kvhost {

namespace {

// Table and column list calls of every job, and those answered with 9301.
std::atomic<int64_t> listCalls{0};
std::atomic<int64_t> listsConfirmed{0};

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

bool storeRows(sqlite3* db, const std::string& table, size_t columns, const std::vector<Row>& rows)
{
    std::string names, markers;
    for (size_t i = 1; i <= columns; ++i) {
        names += (i > 1 ? ", c" : "c") + std::to_string(i);
        markers += (i > 1 ? ", ?" : "?") + std::to_string(i);
    }
    std::string create = "DROP TABLE IF EXISTS " + table + "; CREATE TABLE " + table + " (n INTEGER PRIMARY KEY, " + names + ")";
    if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    SqliteStatement insert;
    std::string sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + markers + ")";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, insert.out(), nullptr) != SQLITE_OK)
        return false;
    bool ok = true;
    for (const Row& row : rows) {
        for (size_t i = 0; i < columns; ++i)
            bindValue(insert, static_cast<int>(i + 1), i < row.size() ? row[i] : Value{});
        ok = ok && sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    return ok;
}

// Keeps the rows as an open cursor under the call's statement number.
bool openResultCursor(Job& job, const ProcedureCall& call, const std::vector<Column>& columns,
                      const std::vector<Row>& rows)
{
    auto number = static_cast<int16_t>(call.option);
    job.releaseStatement(number);
    sqlite3* db = job.scratchDatabase();
    std::string table = "result_" + std::to_string(static_cast<uint16_t>(number));
    if (!db || !storeRows(db, table, columns.size(), rows))
        return false;
    std::string names;
    for (size_t i = 1; i <= columns.size(); ++i)
        names += (i > 1 ? ", c" : "c") + std::to_string(i);
    SqliteStatement select;
    std::string sql = "SELECT " + names + " FROM " + table + " ORDER BY n";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, select.out(), nullptr) != SQLITE_OK)
        return false;
    ServerStatement& statement = job.statements[number];
    statement.stmt = std::move(select);
    statement.columns = columns;
    statement.open = true;
    return true;
}

} // namespace

void replyCatalogResult(Job& job, const ProcedureCall& call, uint32_t request, const std::vector<Column>& columns,
                        const std::vector<Row>& rows, ReplyMessage& reply)
{
    if (call.kind == kCmdExtStoredProc && job.config().wholeCatalogResults) {
        replyWholeResult(call.kind, request, columns, rows, reply);
        return;
    }
    if (call.kind == kCmdExtStoredProc && !openResultCursor(job, call, columns, rows)) {
        replySqlError(reply, request, -901, "58004", "SQL system error.");
        return;
    }
    reply.recordFormat(request, columns);
    if (call.kind == kCmdStoredProc && !rows.empty())
        reply.rows(request, columns, rows);
    replySqlOk(reply, request, call.kind == kCmdStoredProc ? static_cast<uint32_t>(rows.size()) : 0);
}

std::string refreshToken(const std::vector<Row>& rows, const std::string& revision)
{
    // FNV-1a over every value with its kind, so that a changed, added or
    // removed row changes the token.
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&](const std::string& bytes) {
        for (unsigned char c : bytes)
            hash = (hash ^ c) * 1099511628211ull;
    };
    mix(revision);
    for (const Row& row : rows) {
        for (const Value& v : row) {
            mix(std::to_string(v.index()) + ":" + valueText(v));
            mix(std::string(1, '\0'));
        }
        mix("\n");
    }
    char text[32];
    std::snprintf(text, sizeof text, "KV%016llX%06zu", static_cast<unsigned long long>(hash), rows.size() % 1000000);
    return text;
}

void stampRefreshToken(std::vector<Row>& rows, size_t tokenColumn, const std::string& token)
{
    for (Row& row : rows) {
        row.resize(std::max(row.size(), tokenColumn + 1));
        row[tokenColumn] = token;
    }
}

bool replyStillCurrent(Job& job, const std::optional<std::string>& callerToken, const std::string& token,
                       uint32_t request, ReplyMessage& reply)
{
    ++listCalls;
    const bool forced = job.forcedStillCurrent > 0;
    if (forced)
        --job.forcedStillCurrent;
    if (!forced && (!callerToken || callerToken->empty() || *callerToken != token))
        return false;
    ++listsConfirmed;
    // The message says "keep what you have"; the call itself succeeded.
    reply.hostMessages(request, {{"SQL9301", 20, "Cached catalog list is still current.", ""}});
    replySqlOk(reply, request);
    return true;
}

// g++ 12 takes the copied row's text alternative for uninitialised, inside
// std::variant's own copy (a false report of that version alone).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
void catalogListCounts(Job&, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (!call.parameters.empty()) {
        replyWrongArguments(call, request, reply);
        return;
    }
    replyWholeResult(call.kind, request, {integerResultColumn("LIST_CALLS"), integerResultColumn("CONFIRMED")},
                     {Row{Value(int64_t(listCalls)), Value(int64_t(listsConfirmed))}}, reply);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void forceStillCurrent(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    // A test's tool: it tells a client that its lists are current when they
    // are not, so a server not started for tests knows no such procedure.
    if (!job.config().forTests) {
        replySqlError(reply, request, -440, "42884", "Procedure " + call.name + " not found.");
        return;
    }
    const std::optional<std::string> count = call.parameters.size() == 1 ? positionalArgument(call, 0) : std::nullopt;
    if (!count || count->empty() || count->size() > 4 || count->find_first_not_of("0123456789") != std::string::npos) {
        replyWrongArguments(call, request, reply);
        return;
    }
    job.forcedStillCurrent = std::stoll(*count);
    replyCatalogResult(job, call, request, {integerResultColumn("STILL_CURRENT")},
                       {Row{Value(job.forcedStillCurrent)}}, reply);
}

} // namespace kvhost
