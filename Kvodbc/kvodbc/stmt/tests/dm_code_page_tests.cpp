// Text across the code pages, through unixODBC's Driver Manager: texts the
// host code page cannot take (bytes that are not UTF-8) are refused with
// 22018 before anything reaches the host; host text that grows as PC text
// reports its length in PC bytes.
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace stmttest;

namespace {

struct UntranslatableCase {
    const char* what;
    std::function<SQLRETURN(SQLHSTMT)> call;
};


// Sent empty, the owner "\xff" used to stand for the library list and the
// procedure name "\xff" for every procedure.
const UntranslatableCase kCases[] = {
    {"SQLProcedures name",
     [](SQLHSTMT s) { return SQLProcedures(s, nullptr, 0, Text("KVDEMO"), SQL_NTS, Text("\xff"), SQL_NTS); }},
    {"SQLPrimaryKeys owner",
     [](SQLHSTMT s) { return SQLPrimaryKeys(s, nullptr, 0, Text("\xff"), SQL_NTS, Text("CUSTOMERS"), SQL_NTS); }},
    {"SQLColumns owner",
     [](SQLHSTMT s) { return SQLColumns(s, nullptr, 0, Text("KV\xff"), SQL_NTS, Text("CUSTOMERS"), SQL_NTS, nullptr, 0); }},
    {"SQLTables owner",
     [](SQLHSTMT s) { return SQLTables(s, nullptr, 0, Text("\xc9KVDEMO"), 7, Text("%"), SQL_NTS, nullptr, 0); }},
    {"CALL procedure name",
     [](SQLHSTMT s) { return SQLExecDirect(s, Text("{CALL KVDEMO.ORDER_\xffTOTAL(1)}"), SQL_NTS); }},
    {"table name in a query",
     [](SQLHSTMT s) { return SQLExecDirect(s, Text("SELECT * FROM KVDEMO.CUST\xffOMERS"), SQL_NTS); }},
};

} // namespace

TEST(UntranslatableText, IsRefusedBeforeTheHostAndTheStatementGoesOn)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    for (const UntranslatableCase& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(s), SQL_ERROR);
        // 22018, which the Driver Manager shows an ODBC 2 application as 22005.
        auto diagnostics = session.StatementDiagnostics(s);
        EXPECT_TRUE(HasState(diagnostics, "22018") || HasState(diagnostics, "22005")) << Describe(diagnostics);
        SQLFreeStmt(s, SQL_CLOSE);
        ASSERT_EQ(session.Run(s, "SELECT COUNT(*) FROM KVDEMO.CUSTOMERS"), SQL_SUCCESS);
        EXPECT_EQ(ColumnTexts(s, 1).size(), 1u);
    }
}

// Each "é" is one host byte and two bytes of PC text: lengths count PC
// bytes, so that a buffer sized by them takes the whole value.
TEST(MultibyteText, LengthsCountPcBytesInPiecesAndBoundColumns)
{
    Session session;
    const std::string value = "a\xc3\xa9\xc3\xa9z\xc3\xa9xy\xc3\xa9"; // 7 characters, 11 bytes
    ASSERT_EQ(session.RunOnce("CREATE TABLE KVDEMO.CPG_TEXT (V VARCHAR(20))"), SQL_SUCCESS);
    SQLHSTMT s = session.NewStatement();
    SQLLEN nts = SQL_NTS;
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0, const_cast<char*>(value.c_str()), 0,
                     &nts);
    EXPECT_EQ(session.Run(s, "INSERT INTO KVDEMO.CPG_TEXT VALUES (?)"), SQL_SUCCESS);
    SQLFreeStmt(s, SQL_RESET_PARAMS);

    ASSERT_EQ(session.Run(s, "SELECT V FROM KVDEMO.CPG_TEXT"), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
    // Every piece tells the bytes still to come, the first the whole value.
    std::string read;
    for (int calls = 0; calls < 20; ++calls) {
        char piece[4] = {};
        SQLLEN length = 0;
        SQLRETURN rc = SQLGetData(s, 1, SQL_C_CHAR, piece, sizeof piece, &length);
        if (rc == SQL_NO_DATA)
            break;
        ASSERT_TRUE(SQL_SUCCEEDED(rc)) << Describe(session.StatementDiagnostics(s));
        EXPECT_EQ(length, SQLLEN(value.size() - read.size())) << "after " << read.size() << " bytes";
        read += piece;
    }
    EXPECT_EQ(read, value);
    SQLFreeStmt(s, SQL_CLOSE);

    char bound[4] = {};
    SQLLEN boundLength = 0;
    SQLBindCol(s, 1, SQL_C_CHAR, bound, sizeof bound, &boundLength);
    ASSERT_EQ(session.Run(s, "SELECT V FROM KVDEMO.CPG_TEXT"), SQL_SUCCESS);
    EXPECT_EQ(SQLFetch(s), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(boundLength, SQLLEN(value.size()));
    SQLFreeStmt(s, SQL_CLOSE);
    SQLFreeStmt(s, SQL_UNBIND);
    EXPECT_EQ(session.RunOnce("DROP TABLE KVDEMO.CPG_TEXT"), SQL_SUCCESS);
}
