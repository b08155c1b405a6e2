// Reads one database of a fixture into a cube.
#include "cube.h"

#include <sqlite3.h>

#include <functional>
#include <sstream>

namespace kvolap {

namespace {

// SQLite gives a null pointer for an SQL NULL, and a std::string must not be built from one, so
// such a column reads as empty text.
std::string Text(sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Runs the query on the database's rows, stopping when a row is refused.
bool EachRow(sqlite3* db, const char* sql, const std::string& application, const std::string& database,
             const std::function<bool(sqlite3_stmt*)>& row)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    // Every query passed in must use ?1 for the application and ?2 for the database.
    // SQLITE_TRANSIENT makes SQLite take its own copy of each string.
    sqlite3_bind_text(stmt, 1, application.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, database.c_str(), -1, SQLITE_TRANSIENT);
    bool kept = true;
    while (kept && sqlite3_step(stmt) == SQLITE_ROW)
        kept = row(stmt);
    sqlite3_finalize(stmt);
    return kept;
}

// An empty field in the middle is kept and one after a final tab is not: "a\t\tb" gives three
// fields, "a\t" gives one, and empty text gives none.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> fields;
    std::stringstream stream(text);
    for (std::string field; std::getline(stream, field, '\t');)
        fields.push_back(field);
    return fields;
}

// The order matters: members go in first, then Finish works out the dimension numbers, and only
// then can the aliases and time dimensions be looked up by name and attached.
bool LoadOutline(sqlite3* db, Cube& cube, const std::string& app, const std::string& database, std::string& why)
{
    const char* where = " WHERE app = ?1 COLLATE NOCASE AND db = ?2 COLLATE NOCASE";
    const std::string members = std::string("SELECT coalesce(parent, ''), name, coalesce(alias, ''), shared"
                                            " FROM members") + where + " ORDER BY seq";
    if (!EachRow(db, members.c_str(), app, database, [&](sqlite3_stmt* s) {
            // The reason is written before the insert, so that it already names the row when
            // AddMember refuses it.
            why = "member out of place: " + Text(s, 1);
            return cube.AddMember(Text(s, 0), Text(s, 1), Text(s, 2), sqlite3_column_int(s, 3) != 0);
        }))
        return false;
    if (!cube.Finish(why))
        return false;
    const std::string aliases = std::string("SELECT tbl, member, alias FROM member_aliases") + where;
    // The result is ignored here and in the two queries below, so a fixture without these tables
    // still loads as a bare outline.
    EachRow(db, aliases.c_str(), app, database, [&](sqlite3_stmt* s) {
        cube.AddAlias(Text(s, 0), cube.Find(Text(s, 1)), Text(s, 2));
        return true;
    });
    const std::string times = std::string("SELECT name FROM time_dimensions") + where;
    EachRow(db, times.c_str(), app, database, [&](sqlite3_stmt* s) {
        const int node = cube.Find(Text(s, 0));
        // Only a member without a parent, a dimension itself, can mark its dimension as time; a
        // name found deeper in the outline is passed over.
        if (node >= 0 && cube.Node(node).parent < 0)
            cube.AddTimeDimension(cube.Node(node).dimension);
        return true;
    });
    const std::string series = std::string("SELECT name, generation FROM series") + where + " ORDER BY seq";
    EachRow(db, series.c_str(), app, database, [&](sqlite3_stmt* s) {
        cube.AddSeries(Text(s, 0), sqlite3_column_int(s, 1));
        return true;
    });
    return true;
}

} // namespace

std::optional<Cube> LoadCube(sqlite3* db, const std::string& application, const std::string& database,
                             std::string& why)
{
    Cube cube;
    if (!LoadOutline(db, cube, application, database, why))
        return std::nullopt;
    // Cells come after the outline because AddCell resolves their tab-separated member names
    // against it. One refused cell fails the whole load, with the reason AddCell gave.
    const char* cells = "SELECT value, members FROM cells WHERE app = ?1 COLLATE NOCASE AND db = ?2 COLLATE NOCASE"
                        " ORDER BY seq";
    if (!EachRow(db, cells, application, database, [&](sqlite3_stmt* s) {
            return cube.AddCell(Split(Text(s, 1)), sqlite3_column_double(s, 0), why);
        }))
        return std::nullopt;
    return cube;
}

} // namespace kvolap
