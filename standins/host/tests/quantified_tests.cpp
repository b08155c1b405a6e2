// The host's quantified comparisons (ANY, SOME, ALL over a sub-select) on
// SQLite: the host's answer for every operator, for an empty sub-select
// (ALL true, ANY false) and for nulls on either side.
#include "dialect.h"
#include "typed_rewrites.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

class QuantifiedComparisons : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        // S holds group A (2, 7), group B (5 and a null); group E is empty.
        const char* setup = "CREATE TABLE T (ID INTEGER, X INTEGER);"
                            "INSERT INTO T VALUES (1, 1), (2, 5), (3, 10), (4, NULL);"
                            "CREATE TABLE S (G CHAR(1), V INTEGER);"
                            "INSERT INTO S VALUES ('A', 2), ('A', 7), ('B', 5), ('B', NULL);";
        ASSERT_EQ(sqlite3_exec(db, setup, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(db); }

    // The first column of every row, separated by commas, or the error.
    std::string rows(const std::string& hostQuery, const std::vector<std::string>& parameters = {})
    {
        std::string sql = kvhost::withHostTypes(db, kvhost::toSqliteDialect(hostQuery));
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return "error: " + std::string(sqlite3_errmsg(db)) + " in " + sql;
        for (size_t p = 0; p < parameters.size(); ++p)
            if (std::isdigit(static_cast<unsigned char>(parameters[p][0])))
                sqlite3_bind_int64(stmt, static_cast<int>(p) + 1, std::stoll(parameters[p]));
            else
                sqlite3_bind_text(stmt, static_cast<int>(p) + 1, parameters[p].c_str(), -1, SQLITE_TRANSIENT);
        std::string out;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out += (out.empty() ? "" : ",") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return out;
    }
    std::string where(const std::string& condition) { return rows("SELECT ID FROM T WHERE " + condition + " ORDER BY ID"); }

    sqlite3* db = nullptr;
};

TEST_F(QuantifiedComparisons, EveryOperatorGivesTheHostsAnswer)
{
    struct Case {
        const char* condition;
        const char* ids;
    } cases[] = {
        {"X > ALL (SELECT V FROM S WHERE G = 'A')", "3"},
        {"X > ANY (SELECT V FROM S WHERE G = 'A')", "2,3"},
        {"X >= ALL (SELECT V FROM S WHERE G = 'A')", "3"},
        {"X<=SOME(SELECT V FROM S WHERE G = 'A')", "1,2"},
        {"X < ALL (SELECT V FROM S WHERE G = 'A')", "1"},
        {"X = ANY (SELECT V FROM S WHERE G = 'A')", ""},
        {"X = SOME (SELECT V FROM S WHERE V > 3)", "2"},
        {"X = ALL (SELECT V FROM S WHERE G = 'A' AND V > 5)", ""},
        {"X <> ALL (SELECT V FROM S WHERE G = 'A')", "1,2,3"},
        {"X <> ANY (SELECT V FROM S WHERE V = 5)", "1,3"},
        {"X != ALL (SELECT V FROM S WHERE G = 'A')", "1,2,3"},
        {"X ^= ALL (SELECT V FROM S WHERE G = 'A')", "1,2,3"},
        {"X \xC2\xAC= ALL (SELECT V FROM S WHERE G = 'A')", "1,2,3"},
        {"X !> ALL (SELECT V FROM S WHERE G = 'A')", "1"},
        {"X \xC2\xAC< ANY (SELECT V FROM S WHERE G = 'A')", "2,3"},
        // A null among the rows: what no row decides stays unknown.
        {"X <> ALL (SELECT V FROM S WHERE G = 'B')", ""},
        {"X > ANY (SELECT V FROM S WHERE G = 'B')", "3"},
        {"NOT (X < ALL (SELECT V FROM S WHERE G = 'B'))", "2,3"},
        // No row at all: ALL is true and ANY false, also for a null X.
        {"X < ALL (SELECT V FROM S WHERE G = 'E')", "1,2,3,4"},
        {"NOT X = ANY (SELECT V FROM S WHERE G = 'E')", "1,2,3,4"},
        {"X > SOME (SELECT V FROM S WHERE G = 'E')", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(where(c.condition), c.ids) << c.condition;
}

TEST_F(QuantifiedComparisons, OperandsAndSubSelectsKeepTheirMeaning)
{
    struct Case {
        const char* condition;
        const char* ids;
    } cases[] = {
        // The whole expression is the left operand, a CASE one too.
        {"ID = 4 OR X - 3 > ANY (SELECT V FROM S WHERE S.V < T.X)", "3,4"},
        {"ID > 2 AND CASE WHEN X > 4 THEN X ELSE 0 END >= ALL (SELECT V FROM S WHERE G = 'A')", "3"},
        // A correlated sub-select, one with its own order and limit, nested quantifiers.
        {"X >= ALL (SELECT V FROM S WHERE V < T.X)", "1,2,3,4"},
        {"X >= ALL (SELECT V FROM S WHERE V IS NOT NULL ORDER BY V FETCH FIRST 2 ROWS ONLY)", "2,3"},
        {"X < ALL (SELECT V FROM S WHERE V > ANY (SELECT V FROM S WHERE G = 'A'))", "1"},
        // ALL of UNION ALL and quoted text are no quantifiers.
        {"ID IN (SELECT 1 UNION ALL SELECT 2) AND 'X > ALL (SELECT' <> ''", "1,2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(where(c.condition), c.ids) << c.condition;

    EXPECT_EQ(rows("SELECT G FROM S GROUP BY G HAVING MAX(V) > ALL (SELECT X FROM T WHERE X < 10) ORDER BY G"), "A");
    // Markers keep their order: the left operand's before the sub-select's
    // (swapped, G = 6 would find no row and make ALL true).
    EXPECT_EQ(rows("SELECT ID FROM T WHERE ? > ALL (SELECT V FROM S WHERE G = ?) AND ID = 1", {"6", "B"}), "");
    EXPECT_EQ(rows("SELECT ID FROM T WHERE ? > ALL (SELECT V FROM S WHERE G = ?) AND ID = 1", {"8", "A"}), "1");
}

} // namespace
