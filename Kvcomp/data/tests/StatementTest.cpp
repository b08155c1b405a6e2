/*
 * Exercises KvlStatement from allocation to the end of the rows, the catalog lookup of a table,
 * and the functions that write SQL text. Statement calls answer TRUE or FALSE and leave the ODBC
 * code in m_nRetCode, which a caller needs to tell a fetched row from the end of the rows. The
 * SqlTexts tests work without a connection.
 */
#include "OdbcFixture.h"

#include <KvlSqlNames.h>
#include <KvlStatement.h>

#include <sqlext.h>

using namespace KvDataTest;

TEST_F(Connected, StatementReadsEveryKindOfValueAndEndsQuietly)
{
    MakeItems();
    KvlStatement statement(*m_db);
    // The count reads -1 until NumResultCols has succeeded.
    EXPECT_EQ(-1, statement.m_nColumns);
    ASSERT_TRUE(statement.AllocateStatement());
    ASSERT_TRUE(statement.ExecuteDirect("SELECT id, name, note, id * 1.5, id FROM items WHERE id = 2"));
    ASSERT_TRUE(statement.NumResultCols());
    EXPECT_EQ(5, statement.m_nColumns);

    CString name;
    short type = 0, scale = 0, nullable = 0;
    unsigned long size = 0;
    ASSERT_TRUE(statement.DescribeCol(2, name, type, size, scale, nullable));
    EXPECT_STREQ("name", name);
    EXPECT_EQ(20u, size);

    ASSERT_TRUE(statement.Fetch());
    EXPECT_EQ(SQL_SUCCESS, statement.m_nRetCode);
    long id = 0;
    short small = 0;
    double half = 0;
    CString text("stale"), note("stale");
    int isNull = -1;
    EXPECT_TRUE(statement.GetData(1, id, isNull));
    EXPECT_EQ(2, id);
    EXPECT_EQ(0, isNull);
    // The size has to leave room for the terminating null: 20 + 1 for the name column here, 40 + 1
    // for the note below.
    EXPECT_TRUE(statement.GetData(2, text, 21, isNull));
    EXPECT_STREQ("A", text);
    EXPECT_TRUE(statement.GetData(3, note, 41, isNull));
    // Reading a NULL succeeds like any other value; only the flag tells it from an empty string,
    // as the old text is cleared.
    EXPECT_EQ(1, isNull);
    EXPECT_STREQ("", note);
    EXPECT_TRUE(statement.GetData(4, half, isNull));
    EXPECT_DOUBLE_EQ(3.0, half);
    EXPECT_TRUE(statement.GetData(5, small, isNull));
    EXPECT_EQ(2, small);

    // Past the last row Fetch still returns TRUE, so a loop that tests only the return value would
    // not end there; SQL_NO_DATA in m_nRetCode marks the end.
    EXPECT_TRUE(statement.Fetch());
    EXPECT_EQ(SQL_NO_DATA, statement.m_nRetCode);
    EXPECT_EQ(0, statement.m_strErrors.GetSize());
}

TEST_F(Connected, PreparedStatementWritesRows)
{
    MakeItems();
    KvlStatement statement(*m_db);
    ASSERT_TRUE(statement.AllocateStatement());
    ASSERT_TRUE(statement.Prepare("DELETE FROM items WHERE id > 1"));
    ASSERT_TRUE(statement.Execute());
    statement.FreeStmt(SQL_DROP);
    EXPECT_EQ(nullptr, statement.m_hstmt);

    KvlStatement count(*m_db);
    ASSERT_TRUE(count.AllocateStatement());
    ASSERT_TRUE(count.ExecuteDirect("SELECT COUNT(*) FROM items"));
    ASSERT_TRUE(count.Fetch());
    long rows = 0;
    int isNull = 0;
    ASSERT_TRUE(count.GetData(1, rows, isNull));
    // MakeItems inserts ids 1 to 3 and the prepared delete removes 2 and 3, which leaves one row.
    EXPECT_EQ(1, rows);
}

TEST_F(Connected, StatementWithoutHandleFailsEveryCall)
{
    // No AllocateStatement call is made, so there is no handle: execution fails with
    // SQL_INVALID_HANDLE and the column count stays at -1.
    KvlStatement statement(*m_db);
    EXPECT_FALSE(statement.ExecuteDirect("SELECT 1"));
    EXPECT_EQ(SQL_INVALID_HANDLE, statement.m_nRetCode);
    EXPECT_FALSE(statement.NumResultCols());
    EXPECT_EQ(-1, statement.m_nColumns);
}

TEST_F(Connected, TableExistsOnlyWhenTheCatalogListsIt)
{
    MakeItems();
    EXPECT_TRUE(KvlDoesTableExist(m_env.m_henv, m_db->m_hdbc, "", "items"));
    EXPECT_FALSE(KvlDoesTableExist(m_env.m_henv, m_db->m_hdbc, "", "no_such_table"));
}

TEST(SqlTexts, StatementTextsLeaveOutEmptyQualifierAndOwner)
{
    CString out;
    KvlBuildSelectStarStatement(out, "", "", "T");
    EXPECT_STREQ("select * from T", out);
    // The given parts are joined by dots; an empty or null part drops out together with its dot.
    KvlBuildSelectStarStatement(out, "Q", "O", "T");
    EXPECT_STREQ("select * from Q.O.T", out);
    KvlBuildDeleteFromStatement(out, "", "LIB", "T");
    EXPECT_STREQ("delete from LIB.T", out);
    // The last argument is the number of columns, and one question mark is written for each.
    KvlBuildInsertStatement(out, "", "LIB", "TAB", 3);
    EXPECT_STREQ("insert into LIB.TAB values (?,?,?)", out);
    KvlBuildInsertStatement(out, nullptr, nullptr, "TAB", 1);
    EXPECT_STREQ("insert into TAB values (?)", out);
}

TEST(SqlTexts, OnlySystemNamesMayBecomeLibraries)
{
    // A name may have up to ten characters: ABCDEFGHIJ passes, and one letter more fails. A dollar
    // sign may come first, but a digit or an underscore may not, though both are accepted later,
    // as in $LIB_2.
    struct Case {
        const char* name;
        BOOL valid;
    } cases[] = {{"SALES", TRUE},     {"$LIB_2", TRUE},   {"a", TRUE},        {"ABCDEFGHIJ", TRUE},
                 {"ABCDEFGHIJK", FALSE}, {"1LIB", FALSE}, {"", FALSE},        {nullptr, FALSE},
                 {"X')}; DROP", FALSE},  {"LIB X", FALSE}, {"_LIB", FALSE}};
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, KvlIsValidSystemName(c.name)) << (c.name ? c.name : "null");
    EXPECT_FALSE(KvlCreateOwner(nullptr, nullptr, "X')}; DROP", TRUE));

    // The helper adds the outer quotes and doubles the inner one, while a null pointer becomes
    // NULL without quotes.
    EXPECT_STREQ("'it''s'", KvlSqlLiteralOrNull("it's"));
    EXPECT_STREQ("NULL", KvlSqlLiteralOrNull(nullptr));
}
