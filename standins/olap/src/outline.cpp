/*
 * Builds a server's SQLite fixture from outline text, one tab-separated line per row. The first
 * field of a line picks a Statement, which holds the SQL, the number of fields allowed and the
 * checks; RunLine splits the work into checking, binding and stepping. Lines run in order, since
 * later ones may name members that earlier ones added. Apply then loads every database as a cube
 * and writes a new stamp, all in one transaction, so a refused outline adds no rows.
 */
#include "outline.h"

#include "cube.h"
#include "olap_api.h"
#include "server_fixture.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <vector>

namespace kvolap {

namespace {

// A field that must be a member of the line's database already.
struct Check {
    // Fields are counted with the keyword as 0, so 1 is the application and 2 the database on
    // lines that have a check. The field must not lie beyond the statement's least number, because
    // CheckLine reads it without testing that it is there.
    size_t field;
    const char* what;
};

// Describes one keyword of the outline. Parameter ?N of the SQL takes field N, so the order of
// fields in a line and the numbers in the SQL must agree.
struct Statement {
    const char* sql;
    size_t least; // fields after the keyword
    size_t most;
    std::vector<std::pair<size_t, size_t>> limits; // field, most characters
    std::vector<Check> members;
    // Zero can mean none because field 0 is the keyword, which is never bound.
    size_t hexField = 0; // a field given as hexadecimal bytes (0: none)
};

constexpr size_t kApp = kMaxAppName;
constexpr size_t kName = kMaxMemberName;
// Application, database and value, then up to 16 members, one for each dimension.
constexpr size_t kMostCellFields = 3 + 16;

const std::map<std::string, Statement>& Statements()
{
    // An optional field left out stays unbound, which SQLite reads as NULL: a member line with
    // four fields gets a NULL alias. A dash is turned into NULL or an empty string only where the
    // SQL says so, as for a member's parent, which makes the member a dimension, or for a
    // variable's scope.
    static const std::map<std::string, Statement> statements = {
        {"server", {"INSERT INTO server VALUES (nullif(?1, '-'), coalesce(?2 = 'default', 0))", 0, 2,
                    {{1, kMaxServerName}}, {}, 0}},
        {"user", {"INSERT INTO principals VALUES (?1, 'user', ?2, nullif(?3, '-'))", 1, 3, {{1, kMaxUserName}}, {}, 0}},
        {"group", {"INSERT INTO principals (name, kind) VALUES (?1, 'group')", 1, 1, {{1, kMaxUserName}}, {}, 0}},
        {"database", {"INSERT INTO databases VALUES (?1, ?2, CAST(?3 AS INTEGER))", 3, 3, {{1, kApp}, {2, kApp}},
                      {}, 0}},
        {"access", {"INSERT INTO access VALUES (?1, ?2, ?3, CAST(?4 AS INTEGER))", 4, 4,
                    {{1, kMaxUserName}, {2, kApp}, {3, kApp}}, {}, 0}},
        {"alias", {"INSERT INTO aliases VALUES (?1, ?2, ?3)", 3, 3, {{1, kApp}, {2, kApp}, {3, kMaxAliasTable}}, {},
                   0}},
        {"object", {"INSERT INTO objects VALUES (?1, ?2, ?3, CAST(?4 AS INTEGER))", 4, 4,
                    {{1, kApp}, {2, kApp}, {3, kObjectNameSize}}, {}, 0}},
        {"memberalias", {"INSERT INTO member_aliases VALUES (?1, ?2, ?3, ?4, ?5)", 5, 5,
                         {{1, kApp}, {2, kApp}, {3, kMaxAliasTable}, {4, kName}, {5, kName}}, {{4, "member"}}, 0}},
        {"member", {"INSERT INTO members (app, db, parent, name, alias) VALUES (?1, ?2, nullif(?3, '-'), ?4, ?5)", 4,
                    5, {{1, kApp}, {2, kApp}, {3, kName}, {4, kName}, {5, kName}}, {{3, "parent"}}, 0}},
        {"shared", {"INSERT INTO members (app, db, parent, name, shared) VALUES (?1, ?2, ?3, ?4, 1)", 4, 4,
                    {{1, kApp}, {2, kApp}, {3, kName}, {4, kName}}, {{3, "parent"}, {4, "member"}}, 0}},
        {"time", {"INSERT INTO time_dimensions VALUES (?1, ?2, ?3)", 3, 3, {{1, kApp}, {2, kApp}, {3, kName}},
                  {{3, "dimension"}}, 0}},
        {"dts", {"INSERT INTO series (app, db, name, generation) VALUES (?1, ?2, ?3, CAST(?4 AS INTEGER))", 4, 4,
                 {{1, kApp}, {2, kApp}, {3, kName}}, {}, 0}},
        {"variable", {"INSERT INTO variables (app, db, name, value) VALUES (iif(?1 = '-', '', ?1),"
                      " iif(?2 = '-', '', ?2), ?3, ?4)", 4, 4,
                      {{1, kApp}, {2, kApp}, {3, kName}, {4, kMaxVariableValue}}, {}, 0}},
        {"cell", {"INSERT INTO cells (app, db, value, members) VALUES (?1, ?2, CAST(?3 AS REAL), ?4)", 4,
                  kMostCellFields, {{1, kApp}, {2, kApp}}, {}, 0}},
        {"version", {"INSERT OR REPLACE INTO settings SELECT 'release', CAST(?1 AS INTEGER) UNION ALL"
                     " SELECT 'version', CAST(?2 AS INTEGER) UNION ALL SELECT 'revision', CAST(?3 AS INTEGER)", 3, 3,
                     {}, {}, 0}},
        {"block", {"INSERT OR REPLACE INTO settings VALUES ('block', max(1, CAST(?1 AS INTEGER)))", 1, 1, {}, {}, 0}},
        {"fault", {"INSERT INTO faults (function, status, level, message) VALUES (?1, CAST(?2 AS INTEGER),"
                   " CAST(?3 AS INTEGER), ?4)", 3, 4, {}, {}, 0}},
        {"drop", {"INSERT INTO faults (function, kind) VALUES (?1, 'drop')", 1, 1, {}, {}, 0}},
        {"records", {"INSERT INTO faults (function, kind, count, bytes) VALUES (?1, 'records', CAST(?2 AS INTEGER),"
                     " ?3)", 2, 3, {}, {}, 3}},
        {"output", {"INSERT INTO faults (function, kind, bytes) VALUES (?1, 'output', ?2)", 1, 2, {}, {}, 2}},
    };
    return statements;
}

// Two tabs in a row give an empty field between them, but a tab at the end of the line adds none,
// so a last field that is empty counts as not given.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');)
        fields.push_back(field);
    return fields;
}

bool Unhex(const std::string& text, std::string& bytes)
{
    // Everything is checked before the conversion, so stoi meets only hexadecimal digits and
    // cannot throw. The text 0aFF gives the two bytes 10 and 255, and an empty text succeeds with
    // no bytes.
    if (text.size() % 2 != 0 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    for (size_t i = 0; i < text.size(); i += 2)
        bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return true;
}

// Looks only at rows written so far, this outline's included, so a parent must stand above its
// children in the text. Shared members do not count: a parent or a base must be a member in its
// own right.
bool IsMember(sqlite3* db, const std::vector<std::string>& fields, size_t field)
{
    // A dash names no member, as for the parent of a dimension, so there is nothing to look up.
    if (fields[field] == "-")
        return true;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM members WHERE app = ?1 AND db = ?2 AND name = ?3 AND shared = 0", -1, &stmt,
                       nullptr);
    // Fields 1 and 2, the application and the database, go to ?1 and ?2.
    for (int i = 0; i < 2; ++i)
        sqlite3_bind_text(stmt, i + 1, fields[static_cast<size_t>(i) + 1].c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, fields[field].c_str(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

// The checks a line must pass before it is written.
bool CheckLine(sqlite3* db, const Statement& statement, const std::vector<std::string>& fields, std::string& why)
{
    // A limit may concern an optional field, such as a member's alias, so its presence is tested
    // first. Lengths are in bytes: a two-byte UTF-8 letter counts twice.
    for (const auto& [field, most] : statement.limits)
        if (field < fields.size() && fields[field].size() > most) {
            why = "name too long for its field: " + fields[field];
            return false;
        }
    for (const Check& check : statement.members)
        if (!IsMember(db, fields, check.field)) {
            why = std::string("no such ") + check.what + ": " + fields[check.field];
            return false;
        }
    return true;
}

// The values bound to the statement: a cell's members join into one text,
// hexadecimal bytes become a blob.
bool Bind(sqlite3_stmt* stmt, const std::string& keyword, const Statement& statement, std::vector<std::string> fields,
          std::string& why)
{
    // The fields come by value because they are changed here. For a cell with value 12.5 and
    // members Jan and Cola, field 4 becomes Jan, a tab and Cola, and the rest is cut off, so there
    // are as many values as parameters. Field 4 exists because a cell line needs at least four
    // fields.
    if (keyword == "cell") {
        for (size_t i = 5; i < fields.size(); ++i)
            fields[4] += '\t' + fields[i];
        fields.resize(5);
    }
    for (size_t i = 1; i < fields.size(); ++i) {
        std::string bytes;
        if (i != statement.hexField) {
            // SQLITE_TRANSIENT makes SQLite take its own copy. The fields and the decoded bytes
            // are gone by the time RunLine steps the statement.
            sqlite3_bind_text(stmt, static_cast<int>(i), fields[i].c_str(), -1, SQLITE_TRANSIENT);
        } else if (Unhex(fields[i], bytes)) {
            sqlite3_bind_blob(stmt, static_cast<int>(i), bytes.data(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT);
        } else {
            why = "bad hexadecimal bytes: " + fields[i];
            return false;
        }
    }
    return true;
}

bool RunLine(sqlite3* db, const std::vector<std::string>& fields, std::string& why)
{
    // Field 0 exists because RunLines skips empty lines and any other line gives at least one
    // field. Unknown keywords and wrong numbers of fields get the same answer.
    const auto found = Statements().find(fields[0]);
    const size_t given = fields.size() - 1;
    if (found == Statements().end() || given < found->second.least || given > found->second.most) {
        why = "bad line: " + fields[0];
        return false;
    }
    if (!CheckLine(db, found->second, fields, why))
        return false;
    sqlite3_stmt* stmt = nullptr;
    bool done = sqlite3_prepare_v2(db, found->second.sql, -1, &stmt, nullptr) == SQLITE_OK &&
                Bind(stmt, fields[0], found->second, fields, why);
    done = done && sqlite3_step(stmt) == SQLITE_DONE;
    // A reason given by Bind is kept. SQLite's own message is read before the statement is
    // finalized, while it still belongs to the failed step.
    if (!done && why.empty())
        why = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return done;
}

bool RunLines(sqlite3* db, const std::string& outline, std::string& why)
{
    std::stringstream lines(outline);
    for (std::string line; std::getline(lines, line);) {
        // Only a # in the first column marks a comment; a line that starts with a space is read as
        // data and refused for its keyword.
        if (line.empty() || line[0] == '#')
            continue;
        // The first bad line ends the run, and Apply then leaves the transaction uncommitted.
        if (!RunLine(db, Fields(line), why))
            return false;
    }
    return true;
}

// Each database must read as a cube: every cell names one level-0 member of
// each dimension, in order, and no shared member stands under its own base.
bool CheckCubes(sqlite3* db, std::string& why)
{
    sqlite3_stmt* stmt = nullptr;
    // UNION drops duplicates, so each database is loaded once. Taking the cells as well brings in
    // a database that has cells but no members.
    sqlite3_prepare_v2(db, "SELECT app, db FROM members UNION SELECT app, db FROM cells", -1, &stmt, nullptr);
    bool valid = true;
    while (valid && sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string app = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const std::string database = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        // The cube is loaded through the same connection, so it sees the rows not yet committed.
        // This must stay ahead of the COMMIT to be able to refuse them.
        valid = LoadCube(db, app, database, why).has_value();
    }
    sqlite3_finalize(stmt);
    return valid;
}

// Running servers keep cubes while the stamp stays the same.
bool NewStamp(sqlite3* db, std::string& why)
{
    static std::random_device device;
    // Two 32-bit draws, one shifted by 31, fill at most 63 bits, so the stamp is never negative.
    // The last bit is set, so it is never 0 either.
    const long long stamp = static_cast<long long>((std::uint64_t{device()} << 31) ^ device()) | 1;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES (?1, ?2)", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, kStampSetting, -1, SQLITE_STATIC);
    sqlite3_bind_int64(stmt, 2, stamp);
    const bool done = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    if (!done)
        why = sqlite3_errmsg(db);
    return done;
}

// Every step runs only if those before it succeeded, and the first failure is carried through to
// the close.
bool Apply(const std::string& path, const std::string& outline, bool create, std::string& why)
{
    sqlite3* db = nullptr;
    bool done = sqlite3_open(path.c_str(), &db) == SQLITE_OK;
    if (!done)
        why = path + " cannot be opened";
    // The tables are made before BEGIN, so they stay when the outline is refused and only its rows
    // are taken back.
    if (done && create && sqlite3_exec(db, kFixtureSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        done = false;
    }
    // One transaction: a large outline is written in seconds, and a fixture
    // that does not read is left as it was.
    done = done && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The stamp changes in the same transaction as the rows, so another reader sees both new or
    // both old and cannot keep an old cube under a new stamp.
    done = done && RunLines(db, outline, why) && CheckCubes(db, why) && NewStamp(db, why);
    done = done && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closing without a COMMIT rolls the transaction back. The close is also needed after a failed
    // open, since SQLite usually gives a handle even then.
    sqlite3_close(db);
    return done;
}

} // namespace

// The old file is removed before the outline is read, so a refused outline does not bring the
// former fixture back; AppendFixture keeps it.
bool WriteFixture(const std::string& root, const std::string& server, const std::string& outline, std::string& why)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(root) / server;
    std::error_code error;
    // The error codes are not looked at: if the folder could not be made, opening the file in
    // Apply fails and gives the reason.
    fs::create_directories(folder, error);
    fs::remove(folder / kFixtureFile, error);
    return Apply((folder / kFixtureFile).string(), outline, true, why);
}

bool AppendFixture(const std::string& root, const std::string& server, const std::string& outline,
                   std::string& why)
{
    namespace fs = std::filesystem;
    const fs::path path = fs::path(root) / server / kFixtureFile;
    std::error_code error;
    // sqlite3_open would create a missing file, and without the tables each line would fail with a
    // less clear message.
    if (!fs::exists(path, error)) {
        why = path.string() + " does not exist";
        return false;
    }
    return Apply(path.string(), outline, false, why);
}

} // namespace kvolap
