// SYSTABLES, the host's system catalog of tables and views, reachable
// unqualified: when a statement that names it is prepared and each time it
// runs, the job's temporary table of that name is filled with a row per
// table and view the user may see (system name, library, 'T' or 'V', text).
#include "job.h"

#include "catalog.h"
#include "library_objects.h"
#include "sqlite_handles.h"

#include <sqlite3.h>

#include <algorithm>
#include <string_view>

namespace kvhost {

namespace {

const char kCreate[] = "CREATE TEMP TABLE IF NOT EXISTS SYSTABLES (SYSTEM_TABLE_NAME VARCHAR(10), "
                       "SYSTEM_TABLE_SCHEMA VARCHAR(10), TABLE_TYPE CHAR(1), TABLE_TEXT VARCHAR(50))";

// Asked at every statement, so the text is searched in any case in place.
size_t findSystemTables(const std::string& text, size_t from)
{
    constexpr std::string_view kName = "SYSTABLES";
    const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), kName.begin(),
                                   kName.end(), [](char c, char name) { return c == name || c == name - 'A' + 'a'; });
    return found == text.end() ? std::string::npos : static_cast<size_t>(found - text.begin());
}

bool NamesSystemTables(const std::string& text)
{
    for (size_t at = findSystemTables(text, 0); at != std::string::npos; at = findSystemTables(text, at + 1)) {
        const bool startsWord = at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) ||
                                             text[at - 1] == '_' || text[at - 1] == '.' || text[at - 1] == '/');
        const size_t end = at + 9;
        const bool endsWord = end == text.size() || !(std::isalnum(static_cast<unsigned char>(text[end])) ||
                                                      text[end] == '_');
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

struct SystemTableRow {
    std::string name, library, type, text;
};

std::vector<SystemTableRow> visibleTables(Job& job)
{
    const std::shared_ptr<const CatalogSettings> settings = job.sharedObjectSettings();
    std::vector<SystemTableRow> rows;
    for (const std::string& library : librariesOf(job, "%")) {
        for (const CatalogTable& table : tablesOf(job, library)) {
            if (!mayUseTable(job, *settings, library, table.name, false))
                continue;
            rows.push_back({table.name, library, table.type == "VIEW" ? "V" : "T",
                            settings->find(library, table.name).text});
        }
    }
    return rows;
}

} // namespace

// The job fills its own table: what the user's statements may not create
// (the default collection may have no library) the job may. The table stays
// and only its rows are replaced, so statements prepared on it stay valid.
void Job::refreshSystemTables(const std::string& sql)
{
    if (!db_ || !NamesSystemTables(sql))
        return;
    const std::vector<SystemTableRow> rows = visibleTables(*this);
    sqlite3_set_authorizer(db_, nullptr, nullptr);
    // One transaction for the whole refill: row by row, each insert into the
    // pages the delete freed would be journalled and committed on its own.
    sqlite3_exec(db_, "SAVEPOINT kvhost_systables", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, kCreate, nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "DELETE FROM temp.SYSTABLES", nullptr, nullptr, nullptr);
    SqliteStatement insert;
    sqlite3_prepare_v2(db_, "INSERT INTO temp.SYSTABLES VALUES (?1, ?2, ?3, ?4)", -1, insert.out(), nullptr);
    for (const SystemTableRow& row : rows) {
        const std::string* values[] = {&row.name, &row.library, &row.type, &row.text};
        for (int i = 0; i < 4; ++i)
            sqlite3_bind_text(insert, i + 1, values[i]->c_str(), static_cast<int>(values[i]->size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    insert.reset();
    sqlite3_exec(db_, "RELEASE kvhost_systables", nullptr, nullptr, nullptr);
    sqlite3_set_authorizer(db_, authorize, this);
    systemTablesFilledIn_ = requestsHandled_;
}

void Job::refreshSystemTablesToRun(const std::string& sql)
{
    if (systemTablesFilledIn_ + 1 < requestsHandled_ || systemTablesFilledIn_ == 0)
        refreshSystemTables(sql);
}

} // namespace kvhost
