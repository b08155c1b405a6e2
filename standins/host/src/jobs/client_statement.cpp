#include "client_statement.h"

#include "job.h"
#include "refusals.h"
#include "sqlite_handles.h"

#include <sqlite3.h>

namespace kvhost {

std::optional<HostSqlError> prepareClientStatement(Job& job, sqlite3* db, const std::string& sql,
                                                   SqliteStatement& stmt, const char** tail)
{
    job.takeRefusedSql();
    job.takeRefusedChange();
    job.guardRowConditions({});
    const int prepared = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), stmt.out(), tail);
    job.endRowConditionGuard();
    if (prepared == SQLITE_OK && stmt)
        return std::nullopt;
    if (std::optional<HostSqlError> outside = job.takeRefusedSql())
        return outside;
    const std::string refused = job.takeRefusedChange();
    if (!refused.empty())
        return HostSqlError{-551, "42501", notAuthorizedToObject(refused, "*FILE")};
    return hostSqlError(sqlite3_errmsg(db), job.defaultCollection());
}

} // namespace kvhost
