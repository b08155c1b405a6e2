// Application texts the host code page cannot take (bytes that are not
// UTF-8), through unixODBC's Driver Manager: each call is refused with
// 22018 before anything reaches the host, and the statement stays usable.
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <functional>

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
