// The host's description of result columns: expressions typed by the
// host's rules, columns nullable as their tables declare them.
#include "codepage.h"
#include "dialect.h"
#include "host_functions.h"
#include "result_types.h"
#include "typed_rewrites.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using kvhost::Column;

// Each test gets its own in-memory database with one table T that mixes NOT NULL and nullable
// columns. A description is compared as text, such as "484(9,2) null": base type, length, scale
// and nullability.
class ResultTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        // The context must point to its text before the functions are registered with it. Both are
        // members of the fixture, so they outlive the connection that TearDown closes.
        context.text = &text;
        kvhost::registerHostFunctions(db, &context);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE T (I INTEGER NOT NULL, S SMALLINT, D DECIMAL(9,2) NOT NULL, "
                               "N NUMERIC(5,1), F DOUBLE, C CHAR(10) NOT NULL, V VARCHAR(30), DT DATE, TS TIMESTAMP)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(db); }

    // The description of the one result column of SELECT expression FROM T.
    std::string describe(const std::string& expression, const std::string& tail = " FROM T")
    {
        return describeQuery("SELECT " + expression + tail);
    }

    // The description of result column `index` (the last for -1).
    std::string describeQuery(const std::string& query, int index = 0)
    {
        // The dialect is translated first and the host's types are worked in afterwards; the
        // resulting text is both prepared and handed to describeResult, so statement and text
        // agree.
        std::string sql = kvhost::withHostTypes(db, kvhost::toSqliteDialect(query));
        sqlite3_stmt* stmt = nullptr;
        // A statement that does not prepare returns SQLite's message as its description, which
        // then shows up in the failed comparison.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return std::string("error: ") + sqlite3_errmsg(db);
        std::vector<Column> columns = kvhost::describeResult(db, stmt, sql);
        sqlite3_finalize(stmt);
        const Column& c = columns.at(index < 0 ? columns.size() - 1 : static_cast<size_t>(index));
        return std::to_string(c.baseType()) + "(" + std::to_string(c.length) + "," + std::to_string(c.scale) + ")" +
               (c.nullable() ? " null" : "");
    }

    sqlite3* db = nullptr;
    kvhost::HostText text{37};
    kvhost::FunctionContext context;
};

TEST_F(ResultTypes, ExpressionsAreDescribedByTheHostsRules)
{
    // Worked sizes: D + N has 7 integer digits, scale 2 and one digit for a carry, so (10,2). D *
    // 2 counts the integer as 11 digits, 9 + 11 = 20. AVG(D) leaves 31 - 7 = 24 digits of scale.
    // SUM is nullable even over a NOT NULL column, COUNT is not.
    struct Case {
        const char* expression;
        const char* described;  // host type code (length,scale) and " null" when nullable
    } cases[] = {
        {"COUNT(*)", "496(0,0)"},
        {"COUNT(DISTINCT V) AS N", "496(0,0)"},
        {"SUM(D)", "484(31,2) null"},
        {"SUM(I)", "496(0,0) null"},
        {"AVG(D)", "484(31,24) null"},
        {"MAX(C)", "452(10,0) null"},
        {"CAST(I AS DECIMAL(7,3))", "484(7,3)"},
        {"CAST(V AS CHAR(40))", "452(40,0) null"},
        {"CAST('12' AS INTEGER)", "496(0,0)"},
        {"CAST(D AS NUMERIC(31,4))", "488(31,4)"},
        {"CAST(I AS BIGINT)", "484(19,0)"},
        {"I + 1", "496(0,0)"},
        {"D * 2", "484(20,2)"},
        {"D + N", "484(10,2) null"},
        {"D + 1.5", "484(10,2)"},
        {"F * I", "480(8,0) null"},
        {"C CONCAT 'x'", "448(11,0)"},
        {"LENGTH(V)", "496(0,0) null"},
        {"UPPER(C)", "448(10,0)"},
        {"DIGITS(DECIMAL(D, 9, 2))", "452(9,0)"},
        {"DIGITS(S)", "452(5,0) null"},
        {"DIGITS(D)", "452(9,0)"},
        {"TS - TS", "484(20,6) null"},
        {"DATE(TS)", "384(0,0) null"},
        {"CURRENT DATE", "384(0,0)"},
        {"COALESCE(V, 'none')", "448(30,0)"},
        {"'it''s'", "448(4,0)"},
        {"CASE WHEN I > 1 THEN D ELSE 0 END", "484(13,2)"},
        {"CASE WHEN I > 1 THEN D END", "484(9,2) null"},
        {"DECIMAL(F, 11, 3)", "484(11,3) null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(c.expression), c.described) << c.expression;
}

TEST_F(ResultTypes, ColumnsKeepTheirTablesNotNullUnlessTheQueryAddsNulls)
{
    EXPECT_EQ(describe("I"), "496(0,0)");
    EXPECT_EQ(describe("V"), "448(30,0) null");
    // A LEFT JOIN makes even the left table's NOT NULL column nullable; in the next case the
    // nullable S does the same through the UNION.
    EXPECT_EQ(describe("A.I", " FROM T A LEFT JOIN T B ON A.I = B.I"), "496(0,0) null");
    EXPECT_EQ(describe("I", " FROM T UNION SELECT S FROM T"), "496(0,0) null");
    EXPECT_EQ(describeQuery("WITH W AS (SELECT D FROM T) SELECT SUM(D) FROM W"), "484(31,2) null");
    // Beside a *, the items after it are the last columns.
    EXPECT_EQ(describeQuery("SELECT T.*, I + 1 FROM T", -1), "496(0,0)");
    EXPECT_EQ(describe("I + 1, T.*"), "496(0,0)");
    // A marker or an unknown function keeps the text fallback.
    EXPECT_EQ(describe("?"), "448(254,0) null");
}

} // namespace
