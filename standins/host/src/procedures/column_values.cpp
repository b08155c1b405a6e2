/*
 * Answers a request for the value list of one column. The call's table and owner are resolved to a
 * catalog table, the user's right to it is checked, and the column is translated to its system
 * name. Only then is the SQLite file of kept values read. Each step that fails replies with its
 * own SQL error and ends the call, so a reply carries either one error or one result. The result
 * repeats the same four naming cells in front of the three cells kept for each value.
 */
#include "column_values.h"

#include "catalog.h"
#include "library_objects.h"
#include "refusals.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <sqlite3.h>

namespace kvhost {

namespace {

// The three compared columns are folded to upper case here, so the bound values must be upper case
// too. The rowid order keeps the values as they were written instead of sorting them.
constexpr const char* kValuesQuery =
    "SELECT value, remarks1, remarks2 FROM column_values WHERE upper(library) = ?1 AND upper(table_name) = ?2 "
    "AND upper(column_name) = ?3 ORDER BY rowid";

// The value, remarks1 and remarks2 of each row kept for the column; none
// when the file or its table is missing.
std::vector<Row> keptValues(const std::string& folder, const CatalogTable& table, const std::string& column)
{
    std::vector<Row> rows;
    SqliteDatabase db;
    const std::string path = folder + "/column_values.sqlite";
    // Opening read-only keeps a lookup from creating an empty file where none exists; the open
    // then fails and the list stays empty.
    if (sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        SqliteStatement stmt;
        if (sqlite3_prepare_v2(db, kValuesQuery, -1, stmt.out(), nullptr) == SQLITE_OK) {
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the string from
            // upper() is gone once this statement ends.
            sqlite3_bind_text(stmt, 1, upper(table.library).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, upper(table.name).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 3, upper(column).c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(stmt) == SQLITE_ROW)
                rows.push_back({columnTextOrNull(stmt, 0), columnTextOrNull(stmt, 1), columnTextOrNull(stmt, 2)});
        }
    }
    return rows;
}

// The system name of the column named by its system or listed name, among
// those the user may see; empty when none.
std::string systemColumn(Job& job, const CatalogSettings& settings, const CatalogTable& table,
                         const std::string& named)
{
    const std::string wanted = upper(named);
    for (const CatalogColumn& c : columnsOf(job, table.library, table.name)) {
        // A hidden column is passed over before its name is compared, so asking for it gives the
        // same SQL0205 as a column that does not exist.
        if (settings.find(table.library, table.name, c.name).hidden)
            continue;
        if (upper(c.name) == wanted || upper(listedName(settings, table.library, table.name, c.name)) == wanted)
            return c.name;
    }
    return {};
}

std::vector<Column> valueColumns()
{
    // The order must match the rows built in columnValues: four naming cells, then value, remarks1
    // and remarks2, seven in all.
    return {textResultColumn("table_qualifier", 18), textResultColumn("table_owner", 128),
            textResultColumn("table_name", 128),     textResultColumn("column_name", 128),
            textResultColumn("Column_Value", 254),   textResultColumn("Column_Remarks1", 50),
            textResultColumn("Column_Remarks2", 50)};
}

} // namespace

void columnValues(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    const std::optional<std::string> table = positionalArgument(call, 0), owner = positionalArgument(call, 1),
                                     column = positionalArgument(call, 3);
    // The qualifier at position 2 must be present although it is not read, and the owner may be
    // null or empty.
    if (call.parameters.size() != 4 || !table || table->empty() || !column || column->empty()) {
        replyWrongArguments(call, request, reply);
        return;
    }
    // Used only in the not-found message; the lookup below gets the owner as the caller gave it.
    const std::string library = owner && !owner->empty() ? upper(*owner) : "*LIBL";
    CatalogSettings settings(job.config().dataFolder, job.user);
    const std::vector<CatalogTable> found = namedTables(job, owner, table, settings);
    if (found.empty()) {
        replySqlError(reply, request, -204, "42704", upper(*table) + " in " + library + " type *FILE not found.");
        return;
    }
    const CatalogTable& t = found.front();
    // Checked before the column is looked up, so a user without the right does not learn which
    // columns the table has.
    if (!mayUseTable(job, settings, t.library, t.name, false)) {
        replySqlError(reply, request, -551, "42501", notAuthorizedToObject(t.name, t.library, "*FILE"));
        return;
    }
    const std::string systemName = systemColumn(job, settings, t, *column);
    if (systemName.empty()) {
        replySqlError(reply, request, -205, "42703",
                      "Column " + upper(*column) + " not in table " + t.name + " in " + t.library + ".");
        return;
    }
    const std::string& longLibrary = settings.find(t.library, "*LIB").longName;
    const std::string listedOwner = longLibrary.empty() ? t.library : longLibrary;
    // The client sees listed names here, while the kept values are looked up by the system name.
    const Row names{job.config().systemName, listedOwner, listedName(settings, t.library, t.name),
                    listedName(settings, t.library, t.name, systemName)};
    std::vector<Row> rows;
    for (const Row& kept : keptValues(job.config().dataFolder, t, systemName)) {
        Row row = names;
        row.insert(row.end(), kept.begin(), kept.end());
        rows.push_back(row);
    }
    replyCatalogResult(job, call, request, valueColumns(), rows, reply);
}

} // namespace kvhost
