#include "outline.h"

#include "server_fixture.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

namespace kvolap {

namespace {

struct Statement {
    const char* sql;
    size_t least;  // fields after the keyword
    size_t most;
};

const std::map<std::string, Statement>& Statements()
{
    static const std::map<std::string, Statement> statements = {
        {"server", {"INSERT INTO server VALUES (nullif(?1, '-'), coalesce(?2 = 'default', 0))", 0, 2}},
        {"user", {"INSERT INTO principals VALUES (?1, 'user')", 1, 1}},
        {"group", {"INSERT INTO principals VALUES (?1, 'group')", 1, 1}},
        {"database", {"INSERT INTO databases VALUES (?1, ?2, CAST(?3 AS INTEGER))", 3, 3}},
        {"alias", {"INSERT INTO aliases VALUES (?1, ?2, ?3)", 3, 3}},
        {"member", {"INSERT INTO members (app, db, parent, name, alias) VALUES (?1, ?2, nullif(?3, '-'), ?4, ?5)", 4, 5}},
        {"fault", {"INSERT INTO faults (function, status, level, message) VALUES (?1, CAST(?2 AS INTEGER),"
                   " CAST(?3 AS INTEGER), ?4)", 3, 4}},
    };
    return statements;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');)
        fields.push_back(field);
    return fields;
}

bool RunLine(sqlite3* db, const std::vector<std::string>& fields, std::string& why)
{
    const auto found = Statements().find(fields[0]);
    if (found == Statements().end() || fields.size() - 1 < found->second.least || fields.size() - 1 > found->second.most) {
        why = "bad line: " + fields[0];
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    bool done = sqlite3_prepare_v2(db, found->second.sql, -1, &stmt, nullptr) == SQLITE_OK;
    for (size_t i = 1; done && i < fields.size(); ++i)
        sqlite3_bind_text(stmt, static_cast<int>(i), fields[i].c_str(), -1, SQLITE_TRANSIENT);
    done = done && sqlite3_step(stmt) == SQLITE_DONE;
    if (!done)
        why = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return done;
}

bool RunOutline(sqlite3* db, const std::string& outline, std::string& why)
{
    if (sqlite3_exec(db, kFixtureSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return false;
    }
    std::stringstream lines(outline);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        if (!RunLine(db, Fields(line), why))
            return false;
    }
    return true;
}

} // namespace

bool WriteFixture(const std::string& root, const std::string& server, const std::string& outline, std::string& why)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(root) / server;
    std::error_code error;
    fs::create_directories(folder, error);
    fs::remove(folder / kFixtureFile, error);
    sqlite3* db = nullptr;
    const std::string path = (folder / kFixtureFile).string();
    bool done = sqlite3_open(path.c_str(), &db) == SQLITE_OK;
    if (!done)
        why = path + " cannot be created";
    done = done && RunOutline(db, outline, why);
    sqlite3_close(db);
    return done;
}

} // namespace kvolap
