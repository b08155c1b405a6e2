// The tables FOR UPDATE cursors lock, found through SQLite's description of
// the prepared statement, and their waits.
#include "update_cursors.h"

#include "dialect_tokens.h"
#include "update_locks.h"

#include <sqlite3.h>

namespace kvhost {

namespace {

// Compares neighbouring tokens, so FOR UPDATE OF NAME counts too; a text of fewer than two tokens
// gives false.
bool asksForUpdate(const std::string& hostText)
{
    const std::vector<Token> tokens = tokenize(hostText);
    for (size_t i = 0; i + 1 < tokens.size(); ++i)
        if (tokens[i].word == "FOR" && tokens[i + 1].word == "UPDATE")
            return true;
    return false;
}

} // namespace

void noteUpdateCursor(Job& job, const std::string& hostText, ServerStatement& statement)
{
    sqlite3_stmt* stmt = statement.stmt;
    if (!stmt || sqlite3_column_count(stmt) == 0 || !asksForUpdate(hostText))
        return;
    // SQLite names no origin for a column that is an expression, so a cursor whose first column is
    // computed is left without a lock.
    const char* database = sqlite3_column_database_name(stmt, 0);
    const char* table = sqlite3_column_table_name(stmt, 0);
    const char* file = database ? sqlite3_db_filename(sqlite3_db_handle(stmt), database) : nullptr;
    if (!table || !file)
        return;
    // The file path, not the schema name, makes the key: jobs that attached one library under
    // different names still meet on the same lock. The other two fields serve the error message.
    statement.updateLock = std::string(file) + '\n' + table;
    statement.lockLibrary = std::string(database) == "main" ? job.mainLibrary() : database;
    statement.lockTable = table;
}

bool lockForFetch(Job& job, ServerStatement& statement, uint32_t request, ReplyMessage& reply)
{
    if (statement.updateLock.empty())
        return true;
    const std::chrono::milliseconds wait{job.config().lockWaitMs};
    // The job's address is the owner's identity, the same one endUpdateLocks releases by, so a
    // second fetch by this job passes at once.
    if (takeUpdateLock(statement.updateLock, &job, wait, [&job] { return job.mustStop(); }))
        return true;
    replySqlError(reply, request, -913, "57033",
                  "Row or object " + statement.lockTable + " in " + statement.lockLibrary + " type *FILE in use.");
    return false;
}

void endUpdateLocks(Job& job) { releaseUpdateLocks(&job); }

} // namespace kvhost
