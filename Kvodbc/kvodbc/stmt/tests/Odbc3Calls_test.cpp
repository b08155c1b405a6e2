// The calls of ODBC 3 and wide applications that unixODBC passes to an
// ODBC 2 driver as they are, through the Driver Manager against the
// stand-in: parameter counts, statement attributes, wide text and wide C
// data, 64-bit integers, doubles, and what the driver refuses.
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

using namespace stmttest;

namespace {

std::u16string Wide(const char16_t* text) { return text; }
SQLWCHAR* W(std::u16string& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }

} // namespace

TEST(Odbc3Calls, ParameterCountsTypeInfoAndTerminatorCountingLengths)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(SQLPrepare(s, Text("SELECT CUSTNO FROM KVDEMO.CUSTOMERS WHERE CUSTNO > ? AND CUSTNO < ?"), SQL_NTS),
              SQL_SUCCESS);
    SQLSMALLINT count = 0;
    EXPECT_EQ(SQLNumParams(s, &count), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    EXPECT_EQ(count, 2);

    // The ODBC 3 code of TIMESTAMP finds the driver's TIMESTAMP row.
    SQLHSTMT types = session.NewStatement();
    ASSERT_EQ(SQLGetTypeInfo(types, SQL_TYPE_TIMESTAMP), SQL_SUCCESS);
    EXPECT_EQ(ColumnTexts(types, 2), std::vector<std::string>{"11"});

    // A length that counts the terminator, as Qt passes it.
    const char query[] = "SELECT CUSTNO FROM KVDEMO.CUSTOMERS WHERE CUSTNO = 1001";
    SQLHSTMT counted = session.NewStatement();
    ASSERT_EQ(SQLExecDirect(counted, Text(query), SQLINTEGER(sizeof query)), SQL_SUCCESS)
        << Describe(session.StatementDiagnostics(counted));
    EXPECT_EQ(ColumnTexts(counted, 1), std::vector<std::string>{"1001"});

    SQLUINTEGER directions = 0;
    ASSERT_EQ(SQLGetInfo(session.dbc(), SQL_FETCH_DIRECTION, &directions, sizeof directions, nullptr), SQL_SUCCESS);
    EXPECT_EQ(directions, SQLUINTEGER(SQL_FD_FETCH_NEXT));
}

TEST(Odbc3Calls, StatementAttributesAreTheOptions)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    EXPECT_EQ(SQLSetStmtAttr(s, SQL_ATTR_MAX_ROWS, SQLPOINTER(7), 0), SQL_SUCCESS);
    SQLULEN value = 0;
    SQLINTEGER length = 0;
    EXPECT_EQ(SQLGetStmtAttr(s, SQL_ATTR_MAX_ROWS, &value, sizeof value, &length), SQL_SUCCESS);
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(SQLSetStmtAttrW(s, SQL_ATTR_CURSOR_TYPE, SQLPOINTER(SQL_CURSOR_FORWARD_ONLY), 0), SQL_SUCCESS);
    EXPECT_EQ(SQLSetStmtAttr(s, SQL_ATTR_ROW_ARRAY_SIZE, SQLPOINTER(1), 0), SQL_SUCCESS);
    EXPECT_EQ(SQLSetStmtAttr(s, SQL_ATTR_ROW_ARRAY_SIZE, SQLPOINTER(50), 0), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(SQLGetStmtAttr(s, SQL_ATTR_ROW_ARRAY_SIZE, &value, sizeof value, &length), SQL_SUCCESS);
    EXPECT_EQ(value, 1u);
    // An attribute that is no option of the driver is refused as unknown.
    EXPECT_EQ(SQLSetStmtAttr(s, SQL_ATTR_CURSOR_SCROLLABLE, SQLPOINTER(SQL_SCROLLABLE), 0), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(s), "S1092") ||
                HasState(session.StatementDiagnostics(s), "HY092"));
}

TEST(Odbc3Calls, AnUnconvertedCTypeIsRefusedWithAMessageNamingIt)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    SQL_NUMERIC_STRUCT number{};
    SQLLEN length = sizeof number;
    EXPECT_EQ(SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_NUMERIC, SQL_DECIMAL, 10, 2, &number, 0, &length),
              SQL_ERROR);
    std::vector<Diagnostic> diagnostics = session.StatementDiagnostics(s);
    ASSERT_TRUE(HasState(diagnostics, "07006")) << Describe(diagnostics);
    EXPECT_NE(Describe(diagnostics).find("parameter 1 has C type SQL_C_NUMERIC (2), which the driver does not "
                                         "convert"),
              std::string::npos)
        << Describe(diagnostics);
}

// Text goes in and out as UTF-16; a column size counts characters.
TEST(Odbc3Calls, WideTextAndWideColumnsKeepEveryCharacter)
{
    Session session;
    std::string library = FreshLibrary(session, "WIDE");
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + library + ".DISHES (NAME VARCHAR(11), ID BIGINT)"), SQL_SUCCESS);

    SQLHSTMT insert = session.NewStatement();
    std::u16string sql = u"INSERT INTO " + std::u16string(library.begin(), library.end()) + u".DISHES VALUES (?, ?)";
    ASSERT_EQ(SQLPrepareW(insert, W(sql), SQL_NTS), SQL_SUCCESS) << Describe(session.StatementDiagnostics(insert));
    std::u16string name = Wide(u"Smörgåsbord");
    SQLLEN nameLength = SQLLEN(name.size() * 2);
    int64_t id = 9007199254740993LL;
    SQLLEN idLength = sizeof id;
    ASSERT_EQ(SQLBindParameter(insert, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_VARCHAR, 11, 0, W(name), 0, &nameLength),
              SQL_SUCCESS);
    ASSERT_EQ(SQLBindParameter(insert, 2, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &id, 0, &idLength),
              SQL_SUCCESS);
    ASSERT_EQ(SQLExecute(insert), SQL_SUCCESS) << Describe(session.StatementDiagnostics(insert));
    // The same eleven characters as UTF-8, thirteen bytes, fit as well.
    const char* narrow = "Smörgåsbord";
    SQLLEN narrowLength = SQL_NTS;
    ASSERT_EQ(SQLBindParameter(insert, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 11, 0, SQLPOINTER(narrow), 0,
                               &narrowLength),
              SQL_SUCCESS);
    EXPECT_EQ(SQLExecute(insert), SQL_SUCCESS) << Describe(session.StatementDiagnostics(insert));

    SQLHSTMT select = session.NewStatement();
    std::u16string query = u"SELECT NAME, ID FROM " + std::u16string(library.begin(), library.end()) + u".DISHES";
    ASSERT_EQ(SQLExecDirectW(select, W(query), SQL_NTS), SQL_SUCCESS);
    SQLWCHAR column[8] = {};
    SQLSMALLINT columnLength = 0;
    ASSERT_EQ(SQLDescribeColW(select, 1, column, 8, &columnLength, nullptr, nullptr, nullptr, nullptr), SQL_SUCCESS);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(column), size_t(columnLength)), u"NAME");
    SQLWCHAR text[16] = {};
    SQLLEN textLength = 0;
    int64_t back = 0;
    ASSERT_EQ(SQLBindCol(select, 1, SQL_C_WCHAR, text, sizeof text, &textLength), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(select), SQL_SUCCESS) << Describe(session.StatementDiagnostics(select));
    EXPECT_EQ(textLength, SQLLEN(name.size() * 2));
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(text)), name);
    ASSERT_EQ(SQLGetData(select, 2, SQL_C_SBIGINT, &back, sizeof back, nullptr), SQL_SUCCESS);
    EXPECT_EQ(back, id);

    // A wide SQLGetData in pieces, as pyodbc reads text: it reaches the
    // driver as made (the driver exports SQLAllocHandle), every character
    // comes, and the driver still says it is an ODBC 2.10 driver.
    SQLHSTMT pieces = session.NewStatement();
    ASSERT_EQ(SQLExecDirectW(pieces, W(query), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(pieces), SQL_SUCCESS);
    std::u16string read;
    SQLWCHAR piece[5] = {};
    SQLRETURN rc;
    while ((rc = SQLGetData(pieces, 1, SQL_C_WCHAR, piece, sizeof piece, &textLength)) != SQL_NO_DATA) {
        ASSERT_TRUE(SQL_SUCCEEDED(rc)) << Describe(session.StatementDiagnostics(pieces));
        read += reinterpret_cast<char16_t*>(piece);
    }
    EXPECT_EQ(read, name);
    char version[8] = {};
    ASSERT_EQ(SQLGetInfo(session.dbc(), SQL_DRIVER_ODBC_VER, version, sizeof version, nullptr), SQL_SUCCESS);
    EXPECT_STREQ(version, "02.10");
}

// The text of a double reads back as the same double.
TEST(Odbc3Calls, DoublesReachTheHostWhole)
{
    Session session;
    std::string library = FreshLibrary(session, "DBL");
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + library + ".MEASURES (N INTEGER, V DOUBLE)"), SQL_SUCCESS);
    SQLHSTMT insert = session.NewStatement();
    ASSERT_EQ(SQLPrepare(insert, Text(("INSERT INTO " + library + ".MEASURES VALUES (?, ?)").c_str()), SQL_NTS),
              SQL_SUCCESS);
    const double values[] = {0.1 + 0.2, DBL_MAX, -5e-324};
    for (int n = 0; n < 3; ++n) {
        double value = values[n];
        SQLBindParameter(insert, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 10, 0, &n, 0, nullptr);
        SQLBindParameter(insert, 2, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &value, 0, nullptr);
        ASSERT_EQ(SQLExecute(insert), SQL_SUCCESS) << Describe(session.StatementDiagnostics(insert));
    }
    SQLHSTMT select = session.NewStatement();
    ASSERT_EQ(SQLExecDirect(select, Text(("SELECT V FROM " + library + ".MEASURES ORDER BY N").c_str()), SQL_NTS),
              SQL_SUCCESS);
    for (double expected : values) {
        ASSERT_EQ(SQLFetch(select), SQL_SUCCESS);
        double back = 0;
        ASSERT_EQ(SQLGetData(select, 1, SQL_C_DOUBLE, &back, sizeof back, nullptr), SQL_SUCCESS);
        EXPECT_EQ(back, expected);
    }
}

// A wide SQL type names the narrow one: a procedure call, whose parameters
// the host does not describe, builds its values from the types bound.
TEST(Odbc3Calls, WideSqlTypesOfParametersAreTheirNarrowOnes)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    std::u16string value = Wide(u"Crème brûlée");
    SQLLEN length = SQL_NTS;
    ASSERT_EQ(SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 20, 0, W(value), 0, &length),
              SQL_SUCCESS);
    ASSERT_EQ(SQLExecDirect(s, Text("{CALL SP_ECHO_VALUE(?)}"), SQL_NTS), SQL_SUCCESS)
        << Describe(session.StatementDiagnostics(s));
    EXPECT_EQ(ColumnTexts(s, 1), std::vector<std::string>{"Crème brûlée"});
    // The call's text goes whole, though its UTF-8 is longer than its host bytes.
    const char* narrow = "Crème brûlée";
    ASSERT_EQ(SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0, SQLPOINTER(narrow), 0, &length),
              SQL_SUCCESS);
    ASSERT_EQ(SQLExecDirect(s, Text("{CALL SP_ECHO_VALUE(?)}"), SQL_NTS), SQL_SUCCESS)
        << Describe(session.StatementDiagnostics(s));
    EXPECT_EQ(ColumnTexts(s, 1), std::vector<std::string>{"Crème brûlée"});
}
