// Type information, column attributes and the catalog functions answered by
// the host's catalog procedures, through unixODBC's Driver Manager against
// the stand-in's demo library.
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace stmttest;

namespace {

// Every row, its columns joined by "|".
std::vector<std::string> Rows(SQLHSTMT s)
{
    // Stays 0 if the count cannot be had, so each fetched row then comes back as an empty string.
    SQLSMALLINT columns = 0;
    SQLNumResultCols(s, &columns);
    std::vector<std::string> rows;
    // SQL_SUCCEEDED also accepts SQL_SUCCESS_WITH_INFO. Any other return ends the list, an error
    // as much as SQL_NO_DATA.
    while (SQL_SUCCEEDED(SQLFetch(s))) {
        std::string row;
        for (SQLUSMALLINT i = 1; i <= columns; ++i) {
            // Zeroed for each column, so a value that could not be read shows as empty text and
            // not as the previous column's. At most 255 characters of a value are kept.
            char text[256] = {};
            SQLLEN length = 0;
            SQLGetData(s, i, SQL_C_CHAR, text, sizeof text, &length);
            // The length tells a null from an empty string, which would look the same in the
            // buffer.
            row += (i > 1 ? "|" : "") + std::string(length == SQL_NULL_DATA ? "<null>" : text);
        }
        rows.push_back(row);
    }
    // Closes the cursor but keeps the statement, so the caller can run its next catalog call on
    // the same handle. Left open, that call would fail with 24000.
    SQLFreeStmt(s, SQL_CLOSE);
    return rows;
}

SQLSMALLINT ColumnCount(SQLHSTMT s)
{
    // Starts at -1 so that a failed call cannot pass for a result without columns.
    SQLSMALLINT columns = -1;
    SQLNumResultCols(s, &columns);
    return columns;
}

} // namespace

// One statement serves every call here, so each result must be closed before the next request.
// Rows does that itself, and the calls after ColumnTexts rely on it as well.
TEST(TypeInformation, AllTypesOneTypeAndAnUnknownType)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(SQLGetTypeInfo(s, SQL_ALL_TYPES), SQL_SUCCESS);
    EXPECT_EQ(ColumnCount(s), 15);
    // The codes come in ascending order. Dates, times and timestamps carry the ODBC 2 codes 9, 10
    // and 11, and -1 (SQL_LONGVARCHAR) is absent, which agrees with the empty result further down.
    EXPECT_EQ(ColumnTexts(s, 2), (std::vector<std::string>{"-3", "-2", "1", "2", "3", "4", "5", "7", "8", "9", "10",
                                                           "11", "12"}));

    ASSERT_EQ(SQLGetTypeInfo(s, SQL_VARCHAR), SQL_SUCCESS);
    // The '|' in this text is two columns, the literal prefix and suffix, each a single quote with
    // the joining bar between them. That makes 15 values in all.
    EXPECT_EQ(Rows(s), (std::vector<std::string>{"VARCHAR|12|32739|'|'|MAX LENGTH|1|1|3|<null>|0|<null>|VARCHAR|<null>|<null>"}));
    ASSERT_EQ(SQLGetTypeInfo(s, SQL_DECIMAL), SQL_SUCCESS);
    EXPECT_EQ(Rows(s), (std::vector<std::string>{"DECIMAL|3|31|<null>|<null>|PRECISION, SCALE|1|0|2|0|0|0|DECIMAL|0|31"}));

    // LONG VARCHAR is not offered: the columns and no rows.
    ASSERT_EQ(SQLGetTypeInfo(s, SQL_LONGVARCHAR), SQL_SUCCESS);
    // Has to come before Rows, which closes the cursor and with it the described result.
    EXPECT_EQ(ColumnCount(s), 15);
    EXPECT_TRUE(Rows(s).empty());

    char name[32] = {};
    SQLSMALLINT length = 0;
    ASSERT_EQ(SQLGetTypeInfo(s, SQL_ALL_TYPES), SQL_SUCCESS);
    // Describing a column needs no fetch. The result is left open on purpose for the refusal
    // below.
    EXPECT_EQ(SQLDescribeCol(s, 13, Text(name), sizeof name, &length, nullptr, nullptr, nullptr, nullptr), SQL_SUCCESS);
    EXPECT_STREQ(name, "LOCAL_TYPE_NAME");

    // A cursor still open refuses a second call until it is closed.
    EXPECT_EQ(SQLGetTypeInfo(s, SQL_ALL_TYPES), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(s), "24000")) << Describe(session.StatementDiagnostics(s));
    ASSERT_EQ(SQLFreeStmt(s, SQL_CLOSE), SQL_SUCCESS);
    EXPECT_EQ(SQLGetTypeInfo(s, SQL_ALL_TYPES), SQL_SUCCESS);
}

TEST(ColumnAttributes, NumbersTextsAndRefusals)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    // No expected number is -1, so a call that returns success without storing a value is noticed.
    SQLLEN number = -1;
    char text[64] = {};
    SQLSMALLINT length = -1;
    // Nothing described yet (the Driver Manager itself refuses the call).
    EXPECT_EQ(SQLColAttributes(s, 1, SQL_COLUMN_NAME, text, sizeof text, &length, &number), SQL_ERROR);
    // Only the presence of a diagnostic is checked, not its SQLSTATE.
    EXPECT_FALSE(session.StatementDiagnostics(s).empty());

    ASSERT_EQ(SQLGetTypeInfo(s, SQL_ALL_TYPES), SQL_SUCCESS);
    EXPECT_EQ(SQLColAttributes(s, 0, SQL_COLUMN_COUNT, nullptr, 0, nullptr, &number), SQL_SUCCESS);
    EXPECT_EQ(number, 15);

    // Display sizes count the sign: a SMALLINT has 5 digits and shows in 6 characters (-32768), an
    // INTEGER has 10 and shows in 11, though its length is 4 bytes. Searchable 2 means everything
    // except LIKE, 3 means fully searchable, and updatable 2 means not known.
    struct Case {
        SQLUSMALLINT column;
        SQLUSMALLINT attribute;
        SQLLEN expected;
    } numbers[] = {
        {2, SQL_COLUMN_TYPE, SQL_SMALLINT},   {2, SQL_COLUMN_PRECISION, 5},   {2, SQL_COLUMN_NULLABLE, 0},
        {2, SQL_COLUMN_UNSIGNED, 0},          {2, SQL_COLUMN_SEARCHABLE, 2},  {2, SQL_COLUMN_DISPLAY_SIZE, 6},
        {3, SQL_COLUMN_TYPE, SQL_INTEGER},    {3, SQL_COLUMN_DISPLAY_SIZE, 11}, {3, SQL_COLUMN_LENGTH, 4},
        {1, SQL_COLUMN_TYPE, SQL_VARCHAR},    {1, SQL_COLUMN_LENGTH, 128},    {1, SQL_COLUMN_NULLABLE, 1},
        {1, SQL_COLUMN_CASE_SENSITIVE, 1},    {1, SQL_COLUMN_SEARCHABLE, 3},  {1, SQL_COLUMN_UPDATABLE, 2},
        {1, SQL_COLUMN_SCALE, 0},             {1, SQL_COLUMN_MONEY, 0},       {1, SQL_COLUMN_AUTO_INCREMENT, 0},
    };
    for (const Case& c : numbers) {
        // Reset for each case, because neighbouring cases can expect the same value and a stale
        // one would then pass.
        number = -1;
        EXPECT_EQ(SQLColAttributes(s, c.column, c.attribute, nullptr, 0, nullptr, &number), SQL_SUCCESS) << c.attribute;
        EXPECT_EQ(number, c.expected) << "column " << c.column << " attribute " << c.attribute;
    }

    EXPECT_EQ(SQLColAttributes(s, 13, SQL_COLUMN_LABEL, text, sizeof text, &length, nullptr), SQL_SUCCESS);
    EXPECT_STREQ(text, "LOCAL_TYPE_NAME");
    // The length leaves out the terminating null: LOCAL_TYPE_NAME has 15 characters.
    EXPECT_EQ(length, 15);
    EXPECT_EQ(SQLColAttributes(s, 1, SQL_COLUMN_TABLE_NAME, text, sizeof text, &length, nullptr), SQL_SUCCESS);
    // The buffer still held LOCAL_TYPE_NAME, so this also proves that the driver wrote an empty
    // string.
    EXPECT_STREQ(text, "");
    EXPECT_EQ(length, 0);

    // A name cut to the buffer: the full length and a warning.
    char small[4] = {};
    // Four bytes hold three characters and the terminator, so DATA_TYPE is cut to DAT while the
    // length still reports 9.
    EXPECT_EQ(SQLColAttributes(s, 2, SQL_COLUMN_NAME, small, sizeof small, &length, nullptr), SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(small, "DAT");
    EXPECT_EQ(length, 9);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(s), "01004"));

    // Column 0 is only for the count; numbers past the last column and
    // attributes past 18 are refused.
    EXPECT_EQ(SQLColAttributes(s, 0, SQL_COLUMN_NAME, text, sizeof text, &length, nullptr), SQL_ERROR);
    EXPECT_FALSE(session.StatementDiagnostics(s).empty());
    // 16 is the first number past the 15 columns. The next call uses a valid column, so only its
    // attribute can be the reason for refusal.
    EXPECT_EQ(SQLColAttributes(s, 16, SQL_COLUMN_TYPE, nullptr, 0, nullptr, &number), SQL_ERROR);
    EXPECT_EQ(SQLColAttributes(s, 1, 19, nullptr, 0, nullptr, &number), SQL_ERROR);
    // These diagnostics belong to the last call alone, since each ODBC call on a handle first
    // clears those of the one before.
    EXPECT_FALSE(session.StatementDiagnostics(s).empty());
}

TEST(CatalogProcedures, EachFunctionListsTheDemoLibrary)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    // Each case gives the width of the result, then the 1-based column to read and its text in
    // every row, in order.
    struct Case {
        const char* name;
        // Wrapping the calls lets functions with different argument lists share one table. Nothing
        // is sent while the table is built; each call runs in the loop below, on the statement
        // captured by reference.
        std::function<SQLRETURN()> call;
        SQLSMALLINT columns;
        SQLUSMALLINT column;
        // An empty list still demands success and the full set of columns, only without rows, as
        // for row version and foreign keys. The single "0" for statistics is the row type
        // SQL_TABLE_STAT, the row about the table itself.
        std::vector<std::string> expected;
    } cases[] = {
        {"primary key", [&] { return SQLPrimaryKeys(s, nullptr, 0, Text("KVDEMO"), SQL_NTS, Text("ORDERS"), SQL_NTS); },
         6, 4, {"ORDERNO"}},
        {"primary key through the library list",
         [&] { return SQLPrimaryKeys(s, nullptr, 0, nullptr, 0, Text("CUSTOMERS"), SQL_NTS); }, 6, 4, {"CUSTNO"}},
        {"best row id", [&] { return SQLSpecialColumns(s, SQL_BEST_ROWID, nullptr, 0, Text("KVDEMO"), SQL_NTS,
                                                        Text("ITEMS"), SQL_NTS, SQL_SCOPE_SESSION, SQL_NULLABLE); },
         8, 2, {"ITEMNO"}},
        {"row version", [&] { return SQLSpecialColumns(s, SQL_ROWVER, nullptr, 0, Text("KVDEMO"), SQL_NTS,
                                                        Text("ITEMS"), SQL_NTS, SQL_SCOPE_SESSION, SQL_NULLABLE); },
         8, 2, {}},
        {"statistics", [&] { return SQLStatistics(s, nullptr, 0, Text("KVDEMO"), SQL_NTS, Text("CUSTOMERS"), SQL_NTS,
                                                   SQL_INDEX_ALL, SQL_QUICK); },
         13, 7, {"0"}},
        {"table privileges", [&] { return SQLTablePrivileges(s, nullptr, 0, Text("KVDEMO"), SQL_NTS, Text("IT%"), SQL_NTS); },
         7, 6, {"SELECT", "INSERT", "UPDATE", "DELETE", "REFERENCES"}},
        {"column privileges", [&] { return SQLColumnPrivileges(s, nullptr, 0, Text("KVDEMO"), SQL_NTS, Text("ITEMS"),
                                                                SQL_NTS, Text("PRICE"), SQL_NTS); },
         8, 7, {"SELECT", "INSERT", "UPDATE", "REFERENCES"}},
        {"foreign keys", [&] { return SQLForeignKeys(s, nullptr, 0, Text("KVDEMO"), SQL_NTS, Text("ORDERS"), SQL_NTS,
                                                      nullptr, 0, nullptr, 0, nullptr, 0); },
         13, 3, {}},
        {"procedures", [&] { return SQLProcedures(s, nullptr, 0, Text("KVDEMO"), SQL_NTS, Text("%ORDER%"), SQL_NTS); },
         8, 3, {"CUSTOMER_ORDERS", "ORDER_TOTAL"}},
        {"procedure columns", [&] { return SQLProcedureColumns(s, nullptr, 0, Text("KVDEMO"), SQL_NTS,
                                                                Text("ORDER_TOTAL"), SQL_NTS, Text("%"), SQL_NTS); },
         13, 4, {"CUSTNO", "TOTAL"}},
    };
    for (const Case& c : cases) {
        // A failed call ends the test, as there would be no result to read. The checks below only
        // record a mismatch, so the remaining cases still run.
        ASSERT_EQ(c.call(), SQL_SUCCESS) << c.name << Describe(session.StatementDiagnostics(s));
        EXPECT_EQ(ColumnCount(s), c.columns) << c.name;
        EXPECT_EQ(ColumnTexts(s, c.column), c.expected) << c.name;
    }
}

TEST(CatalogProcedures, AnOpenCursorRefusesTheCallUntilClosed)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    // A null procedure name sets no restriction. The call must succeed, or no cursor would be open
    // to cause the refusal.
    ASSERT_EQ(SQLProcedures(s, nullptr, 0, Text("KVDEMO"), SQL_NTS, nullptr, 0), SQL_SUCCESS);
    EXPECT_EQ(SQLPrimaryKeys(s, nullptr, 0, Text("KVDEMO"), SQL_NTS, Text("ORDERS"), SQL_NTS), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(s), "24000")) << Describe(session.StatementDiagnostics(s));
    ASSERT_EQ(SQLFreeStmt(s, SQL_CLOSE), SQL_SUCCESS);
    // Repeats the refused call unchanged, which shows that the open cursor was the only obstacle.
    ASSERT_EQ(SQLPrimaryKeys(s, nullptr, 0, Text("KVDEMO"), SQL_NTS, Text("ORDERS"), SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(ColumnTexts(s, 4), (std::vector<std::string>{"ORDERNO"}));

    // The host's names come back through SQLColAttributes as through SQLDescribeCol.
    ASSERT_EQ(SQLPrimaryKeys(s, nullptr, 0, Text("KVDEMO"), SQL_NTS, Text("ORDERS"), SQL_NTS), SQL_SUCCESS);
    char name[32] = {};
    SQLSMALLINT length = 0;
    SQLLEN number = 0;
    // Both attributes are read from the description alone, before any row is fetched.
    EXPECT_EQ(SQLColAttributes(s, 5, SQL_COLUMN_NAME, name, sizeof name, &length, nullptr), SQL_SUCCESS);
    EXPECT_STREQ(name, "KEY_SEQ");
    EXPECT_EQ(SQLColAttributes(s, 5, SQL_COLUMN_TYPE, nullptr, 0, nullptr, &number), SQL_SUCCESS);
    EXPECT_EQ(number, SQL_SMALLINT);
}

TEST(CatalogProcedures, AnAsynchronousCallIsCompletedByCallingAgain)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(SQLSetStmtOption(s, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON), SQL_SUCCESS);
    SQLRETURN rc;
    int calls = 0;
    // In ODBC a pending call is polled by calling the same function again on the same statement.
    // Any return other than SQL_STILL_EXECUTING is the final result. The driver may also finish on
    // the first call, so the number of repeats is not checked.
    while ((rc = SQLProcedures(s, nullptr, 0, Text("KVDEMO"), SQL_NTS, Text("CUSTOMER%"), SQL_NTS)) ==
           SQL_STILL_EXECUTING)
        ++calls;
    ASSERT_EQ(rc, SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    // Switched off before the rows are read, because a fetch could otherwise answer
    // SQL_STILL_EXECUTING too.
    ASSERT_EQ(SQLSetStmtOption(s, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF), SQL_SUCCESS);
    EXPECT_EQ(ColumnTexts(s, 3), (std::vector<std::string>{"CUSTOMER_ORDERS"}));
}
