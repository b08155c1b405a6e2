/*
 * Turns a client's SQL text into a prepared statement under the job's rights. The text passes
 * unknownForm and restrictToRowConditions first; SQLite then prepares the restricted text while
 * the job's row guard is set, and a refusal taken from the job goes before SQLite's own message.
 */
#include "client_statement.h"

#include "job.h"
#include "refusals.h"
#include "sqlite_handles.h"

#include <sqlite3.h>

namespace kvhost {

std::optional<HostSqlError> prepareClientStatement(Job& job, sqlite3* db, const std::string& sql,
                                                   SqliteStatement& stmt, const char** tail, RowGuard* guard)
{
    // Refusals left from an earlier statement are dropped, or they would be reported as this
    // one's.
    job.takeRefusedSql();
    job.takeRefusedChange();
    RestrictedStatement restricted;
    std::optional<HostSqlError> refused = unknownForm(sql);
    if (!refused)
        refused = restrictToRowConditions(job, sql, restricted);
    if (refused)
        return refused;
    if (guard)
        *guard = restricted.guard;
    job.guardRowConditions(restricted.guard, restricted.text);
    // The tail points into the caller's text: the restriction goes before
    // the statement, so what follows it is at the same place from the end.
    const char* restrictedTail = nullptr;
    const int prepared = sqlite3_prepare_v2(db, restricted.text.c_str(), static_cast<int>(restricted.text.size()),
                                            stmt.out(), &restrictedTail);
    job.endRowConditionGuard();
    if (tail)
        *tail = restrictedTail ? sql.c_str() + sql.size() - (restricted.text.c_str() + restricted.text.size() -
                                                             restrictedTail)
                               : nullptr;
    // SQLite answers OK with no statement for text that holds only blanks or comments; that counts
    // as a failure here.
    if (prepared == SQLITE_OK && stmt)
        return std::nullopt;
    if (std::optional<HostSqlError> outside = job.takeRefusedSql())
        return outside;
    const std::string table = job.takeRefusedChange();
    if (!table.empty())
        return HostSqlError{-551, "42501", notAuthorizedToObject(table, "*FILE")};
    return hostSqlError(sqlite3_errmsg(db), job.defaultCollection());
}

} // namespace kvhost
