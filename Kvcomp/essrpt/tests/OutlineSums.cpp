/*
 * Loads a tab-separated outline into an in-memory SQLite database and sums its cells there, as a
 * second way to reach the numbers a report shows. The constructor fills a table of parent and
 * child members and a table of cells, and notes the four dimension roots in file order. Cell then
 * builds one query from these, joining each cell column to the members above it.
 */
#include "OutlineSums.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Empty fields between separators are kept, so "a,,b" split at the comma gives three fields, but a
// separator at the very end adds none.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    std::stringstream stream(text);
    for (std::string field; std::getline(stream, field, separator);)
        fields.push_back(field);
    return fields;
}

// Runs one statement that returns no rows; values fill ?1, ?2 and so on, as SQLite counts
// parameters from 1.
void Run(sqlite3* db, const std::string& sql, const std::vector<std::string>& values)
{
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(stmt, static_cast<int>(i + 1), values[i].c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
}

// Doubles each quote, as SQL text needs: O'Neil becomes 'O''Neil'.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

OutlineSums::OutlineSums(const std::string& outlineFile)
{
    sqlite3_open(":memory:", &m_db);
    Run(m_db, "CREATE TABLE members (parent TEXT, name TEXT, shared INTEGER)", {});
    Run(m_db, "CREATE TABLE cells (value REAL, m0 TEXT, m1 TEXT, m2 TEXT, m3 TEXT)", {});
    std::ifstream file(outlineFile);
    int dimensions = 0;
    for (std::string line; std::getline(file, line);) {
        const std::vector<std::string> f = Split(line, '\t');
        if ((f[0] == "member" || f[0] == "shared") && f.size() >= 5) {
            Run(m_db, "INSERT INTO members VALUES (?1, ?2, ?3)", {f[3], f[4], f[0] == "shared" ? "1" : "0"});
            // A parent of "-" marks a dimension's root. Its position must match the cell column m0
            // to m3.
            if (f[3] == "-")
                m_dimensions[dimensions++] = f[4];
        } else if (f[0] == "cell" && f.size() == 8) {
            Run(m_db, "INSERT INTO cells VALUES (CAST(?1 AS REAL), ?2, ?3, ?4, ?5)", {f[3], f[4], f[5], f[6], f[7]});
        }
    }
    EXPECT_EQ(dimensions, 4);
}

OutlineSums::~OutlineSums() { sqlite3_close(m_db); }

std::string OutlineSums::Cell(const std::map<std::string, std::string>& members) const
{
    // UNION ALL keeps repeated pairs, so a cell reached by two paths counts twice. Only unshared
    // rows start a tree, or a shared name would start twice.
    std::string sql = "WITH RECURSIVE under(top, node) AS (SELECT name, name FROM members WHERE shared = 0"
                      " UNION ALL SELECT u.top, m.name FROM under u JOIN members m ON m.parent = u.node)"
                      " SELECT CASE WHEN sum(c.value) IS NULL THEN '' ELSE printf('%.15g', sum(c.value)) END"
                      " FROM cells c";
    // "East+West" becomes IN ('East', 'West'); a dimension not given uses its root, which has all
    // its cells below it.
    for (int d = 0; d < 4; ++d) {
        const auto given = members.find(m_dimensions[d]);
        std::string tops;
        for (const std::string& top : Split(given != members.end() ? given->second : m_dimensions[d], '+'))
            tops += (tops.empty() ? "" : ", ") + Quoted(top);
        const std::string u = "u" + std::to_string(d);
        sql += " JOIN under " + u + " ON " + u + ".node = c.m" + std::to_string(d) + " AND " + u + ".top IN (" +
               tops + ")";
    }
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
    std::string text;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return text;
}
