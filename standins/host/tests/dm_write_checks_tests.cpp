// What the host refuses to store, seen by an application through unixODBC's
// Driver Manager and KVODBC: values their column cannot hold, names past the
// host's limits, quoted names in its messages, and texts of control bytes.
#include "scratch_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stmttest;

namespace {

struct Refusal {
    SQLRETURN rc;
    Diagnostic first;
};

Refusal RunRefused(Session& session, const std::string& sql)
{
    std::vector<Diagnostic> diagnostics;
    SQLRETURN rc = session.RunOnce(sql, &diagnostics);
    return {rc, diagnostics.empty() ? Diagnostic{} : diagnostics.front()};
}

int CountRows(Session& session, const std::string& query)
{
    SQLHSTMT s = session.NewStatement();
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(s, Sql(query), SQL_NTS))) << Describe(session.StatementDiagnostics(s));
    return static_cast<int>(ColumnTexts(s, 1).size());
}

} // namespace

TEST(HostWrites, ValuesTheirColumnCannotHoldAreRefusedAndNotStored)
{
    Session session;
    ScratchTable table(session, "WCK_VALUES", "ID INTEGER, C CHAR(5), S SMALLINT, D DECIMAL(5,2), T TIME");
    struct Case {
        const char* values;
        const char* state;
    } cases[] = {
        // The literals go as parameters typed by their columns, so a value
        // that does not fit is refused before or when it reaches the host.
        {"(1, 'TOOLONGTEXT', 1, 1, '12:00:00')", "22001"},
        {"(1, 'ok', 40000, 1, '12:00:00')", "22003"},
        {"(1, 'ok', 1, 1000, '12:00:00')", "22003"},
        {"(1, 'ok', 1, 1, '24:00:00')", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        Refusal r = RunRefused(session, "INSERT INTO " + table.name() + " VALUES " + c.values);
        EXPECT_EQ(r.rc, SQL_ERROR);
        if (c.state) {
            EXPECT_EQ(r.first.state, c.state) << r.first.text;
        }
    }
    EXPECT_EQ(CountRows(session, "SELECT ID FROM " + table.name()), 0);

    // Bound parameters go through the same check; an UPDATE too.
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(SQLPrepare(s, Sql("INSERT INTO " + table.name() + " (ID, C, S) VALUES (1, ?, ?)"), SQL_NTS),
              SQL_SUCCESS);
    char text[32] = "abc";
    SQLLEN textLength = SQL_NTS, numberLength = 0;
    SQLINTEGER number = 40000;
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 5, 0, text, sizeof text, &textLength);
    SQLBindParameter(s, 2, SQL_PARAM_INPUT, SQL_C_LONG, SQL_SMALLINT, 0, 0, &number, 0, &numberLength);
    EXPECT_EQ(SQLExecute(s), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(s), "22003")) << Describe(session.StatementDiagnostics(s));
    number = 7;
    EXPECT_EQ(SQLExecute(s), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    Refusal update = RunRefused(session, "UPDATE " + table.name() + " SET C = 'TOOLONGTEXT' WHERE ID = 1");
    EXPECT_EQ(update.first.state, "22001") << update.first.text;
    EXPECT_EQ(CountRows(session, "SELECT ID FROM " + table.name() + " WHERE S = 7 AND C = 'abc'"), 1);
}

// A text into a number column and an INSERT without its NOT NULL key are
// refused with the host's SQLCODE and SQLSTATE, whether the literal goes as
// a parameter or stays in the text; nothing is stored.
TEST(HostWrites, ATextIntoANumberAndAMissingKeyAreRefusedWithTheHostsState)
{
    Session session;
    ScratchTable table(session, "WCK_KEYS", "ID INTEGER NOT NULL PRIMARY KEY, N INTEGER, NAME VARCHAR(20)");
    struct Case {
        const char* sql;
        SQLINTEGER sqlcode;
        const char* state;  // as an ODBC 2 application sees it
    } cases[] = {
        {"INSERT INTO %T VALUES (900, 'not a number', 'x')", -420, "22005"},
        {"INSERT INTO %T (N, NAME) VALUES (901, 'x')", -407, "23502"},
        {"INSERT INTO %T (ID, N, NAME) VALUES (NULL, 902, 'x')", -407, "23502"},
        {"INSERT INTO %T VALUES (NULL, 903, 'x')", -407, "23502"},
        {"INSERT INTO %T (NAME, ID) VALUES ('y', NULL)", -407, "23502"},
    };
    for (const Case& c : cases) {
        std::string sql = c.sql;
        sql.replace(sql.find("%T"), 2, table.name());
        SCOPED_TRACE(sql);
        Refusal r = RunRefused(session, sql);
        EXPECT_EQ(r.rc, SQL_ERROR);
        EXPECT_EQ(r.first.state, c.state) << r.first.text;
        EXPECT_EQ(r.first.native, c.sqlcode) << r.first.text;
    }
    // A null bound to the key is refused too, and a number bound to it is stored.
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(SQLPrepare(s, Sql("INSERT INTO " + table.name() + " (ID, NAME) VALUES (?, 'z')"), SQL_NTS), SQL_SUCCESS);
    SQLINTEGER id = 0;
    SQLLEN indicator = SQL_NULL_DATA;
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &id, 0, &indicator);
    EXPECT_EQ(SQLExecute(s), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(s), "23502")) << Describe(session.StatementDiagnostics(s));
    EXPECT_EQ(CountRows(session, "SELECT ID FROM " + table.name()), 0);
    id = 905;
    indicator = 0;
    EXPECT_EQ(SQLExecute(s), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    EXPECT_EQ(CountRows(session, "SELECT ID FROM " + table.name() + " WHERE ID = 905"), 1);
}

TEST(HostWrites, QuotedAndOverlongNamesInTheHostsErrors)
{
    Session session;
    Refusal missing = RunRefused(session, "SELECT * FROM KVDEMO.\"A\"\"B\"");
    EXPECT_EQ(missing.first.native, -204);
    EXPECT_NE(missing.first.text.find("\"A\"\"B\" in KVDEMO"), std::string::npos) << missing.first.text;

    const std::string tooLong(129, 'N');
    for (std::string sql : {"CREATE TABLE KVDEMO." + tooLong + " (A INTEGER)",
                            "CREATE TABLE KVDEMO.WCK_NAMES (" + tooLong + " INTEGER)"}) {
        Refusal r = RunRefused(session, sql);
        EXPECT_EQ(r.rc, SQL_ERROR);
        EXPECT_EQ(r.first.state, "42622") << r.first.text;
        EXPECT_EQ(r.first.native, -107) << r.first.text;
    }
    EXPECT_EQ(RunRefused(session, "SELECT * FROM KVDEMO.WCK_NAMES").first.native, -204);
}

// The driver answers a searched change of no row with a warning and a row count of 0.
TEST(HostWrites, ChangesOfNoRowCountZero)
{
    Session session;
    ScratchTable table(session, "WCK_NOROW", "ID INTEGER");
    for (std::string sql : {"UPDATE " + table.name() + " SET ID = 2 WHERE ID = 99",
                            "DELETE FROM " + table.name() + " WHERE ID = 99"}) {
        SQLHSTMT s = session.NewStatement();
        EXPECT_EQ(SQLExecDirect(s, Sql(sql), SQL_NTS), SQL_SUCCESS_WITH_INFO) << sql;
        EXPECT_TRUE(HasState(session.StatementDiagnostics(s), "01S03")) << sql;
        SQLLEN rows = -1;
        EXPECT_EQ(SQLRowCount(s, &rows), SQL_SUCCESS);
        EXPECT_EQ(rows, 0) << sql;
    }
}

// Every control byte, the blank and '@' (the EBCDIC blank's byte) come back
// byte for byte.
TEST(HostWrites, ControlBytesAndBlanksRoundTrip)
{
    Session session;
    ScratchTable table(session, "WCK_BYTES", "ID INTEGER, V VARCHAR(200)");
    std::string value;
    for (int b = 1; b <= 0x40; ++b)
        value += static_cast<char>(b);
    value += "  end";
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(SQLPrepare(s, Sql("INSERT INTO " + table.name() + " VALUES (1, ?)"), SQL_NTS), SQL_SUCCESS);
    SQLLEN length = static_cast<SQLLEN>(value.size());
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 200, 0, value.data(), length, &length);
    ASSERT_EQ(SQLExecute(s), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));

    SQLHSTMT q = session.NewStatement();
    ASSERT_EQ(SQLExecDirect(q, Sql("SELECT V FROM " + table.name()), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(q), SQL_SUCCESS);
    char back[256] = {};
    SQLLEN backLength = 0;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLGetData(q, 1, SQL_C_CHAR, back, sizeof back, &backLength)));
    EXPECT_EQ(std::string(back, static_cast<size_t>(backLength)), value);
}

// The driver sends literals as parameters of the types the host described:
// a number beside an expression (a text marker) still compares as a number,
// and a text of digits as a text with a text column.
TEST(HostWrites, LiteralNumbersSentAsTextsCompareAsNumbers)
{
    Session session;
    ScratchTable table(session, "WCK_NUMBERS", "ID INTEGER, V VARCHAR(20), CODE CHAR(4)");
    for (const char* row : {"(1, 'ab', '007')", "(2, 'abcd', '10')", "(3, 'abcd', '1.50')"})
        ASSERT_EQ(session.RunOnce("INSERT INTO " + table.name() + " VALUES " + row), SQL_SUCCESS) << row;
    struct Case {
        const char* where;
        int rows;
    } cases[] = {
        {"LENGTH(V) = 4", 2},
        {"ID + 1 = 3", 1},
        {"ID * 1.5 = 4.5", 1},
        {"ID > -1", 3},
        {"CODE = '007'", 1},
        {"CODE = '10'", 1},
        {"CODE = '1.50'", 1},
        {"ID = 2", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountRows(session, "SELECT ID FROM " + table.name() + " WHERE " + c.where), c.rows) << c.where;
    EXPECT_EQ(CountRows(session, "SELECT V FROM " + table.name() + " GROUP BY V HAVING COUNT(*) > 1"), 1);
}
