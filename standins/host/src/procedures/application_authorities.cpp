// The rows live in table application_authorities (user_name, application,
// text, kind, parent, authority) of DIR/applications.sqlite.
#include "application_authorities.h"

#include "catalog.h"
#include "library_objects.h"
#include "product_library.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <sqlite3.h>

namespace kvhost {

namespace {

// The user's rows for one application, or every application ("*ALL");
// with user "*ALL" every profile's rows, each naming the application's user
// space (place 9) and the profile (place 10).
std::vector<Row> readApplicationRows(const std::string& folder, const std::string& user,
                                     const std::string& application)
{
    // Stays empty when the database cannot be opened or the query cannot be prepared, so the
    // caller then answers a result without rows rather than an error.
    std::vector<Row> rows;
    SqliteDatabase db;
    const std::string path = folder + "/applications.sqlite";
    if (sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        // Declared after db, so it is destroyed first: SQLite wants a statement finalized before
        // its connection closes.
        SqliteStatement stmt;
        // '*ALL' bound to either parameter switches that test off. Only the column side is folded
        // to upper case here, so the bound texts must already be upper case.
        const char* sql = "SELECT application, text, kind, parent, user_name, authority FROM application_authorities"
                          " WHERE (?1 = '*ALL' OR upper(user_name) = ?1)"
                          " AND (?2 = '*ALL' OR upper(trim(application)) = ?2) ORDER BY rowid";
        if (sqlite3_prepare_v2(db, sql, -1, stmt.out(), nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, user.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, application.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const bool everyProfile = user == "*ALL";
                const std::string profile = upper(trimRight(columnText(stmt, 4)));
                // Thirteen values matched by position to applicationColumns: five from the table,
                // four empty, the space and the profile at 9 and 10, one more empty, then the
                // authority at 12.
                rows.push_back({columnText(stmt, 0), columnText(stmt, 1), columnText(stmt, 2), columnText(stmt, 3),
                                columnText(stmt, 4), "", "", "", "",
                                everyProfile ? applicationSpace(columnText(stmt, 0)) : "",
                                everyProfile ? profile : "", "", columnText(stmt, 5)});
            }
        }
    }
    return rows;
}

std::vector<Column> applicationColumns()
{
    std::vector<Column> columns = {textResultColumn("APPLICATION_NAME", 18), textResultColumn("APPLICATION_TEXT", 50),
                                   textResultColumn("APPLICATION_KIND", 2), textResultColumn("PARENT_APPLICATION", 18),
                                   textResultColumn("USER_NAME", 10)};
    // Places 5 to 11 carry what the catalog library does not read.
    for (int place = 5; place <= 11; ++place)
        columns.push_back(textResultColumn("RESERVED_" + std::to_string(place), 10));
    columns.push_back(textResultColumn("AUTHORITY", 20));
    return columns;
}

} // namespace

std::string applicationSpace(const std::string& application)
{
    // Applications alike in their first ten characters share one space name: payroll_reports gives
    // PAYROLL_RE.
    return upper(trimRight(application)).substr(0, 10);
}

void listApplicationAuthorities(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (call.parameters.size() != 2) {
        replyWrongArguments(call, request, reply);
        return;
    }
    const std::string self = upper(trimRight(job.user));
    const std::string user = upper(positionalArgument(call, 1).value_or("*USER"));
    // Without the authority the flag stays false and the test below refuses *ALL. Another
    // profile's name is refused even to an administrator, who has to ask for *ALL.
    const bool everyProfile = user == "*ALL" && changesProductObjects(job);
    if (user != "*USER" && user != self && !everyProfile) {
        replySqlError(reply, request, -551, "42501", "Not authorized to the authorities of user " + user + ".");
        return;
    }
    std::string application = upper(positionalArgument(call, 0).value_or("*ALL"));
    // A NULL became *ALL above; an empty text means the same.
    if (application.empty())
        application = "*ALL";
    // Past the check the user is *USER, the own profile or *ALL, so self stands for the first two
    // and *USER never reaches the query.
    replyCatalogResult(job, call, request, applicationColumns(),
                       readApplicationRows(job.config().dataFolder, everyProfile ? "*ALL" : self, application), reply);
}

} // namespace kvhost
