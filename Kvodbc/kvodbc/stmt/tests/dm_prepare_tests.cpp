// The statement object through unixODBC's Driver Manager: options, cursor
// names, prepare and execute against the host stand-in.
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace stmttest;

namespace {

SQLCHAR* Text(const char* s)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s));
}

} // namespace

TEST(StatementOptions, StoredValuesAndRefusals)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    SQLULEN value = 0;
    // A rowset larger than the driver keeps is cut, with a warning and no diagnostic.
    EXPECT_EQ(SQLSetStmtOption(s, SQL_ROWSET_SIZE, 70000), SQL_SUCCESS_WITH_INFO);
    EXPECT_TRUE(session.StatementDiagnostics(s).empty());
    EXPECT_EQ(SQLGetStmtOption(s, SQL_ROWSET_SIZE, &value), SQL_SUCCESS);
    EXPECT_EQ(value, 65535u);
    EXPECT_EQ(SQLSetStmtOption(s, SQL_MAX_ROWS, 10), SQL_SUCCESS);
    EXPECT_EQ(SQLGetStmtOption(s, SQL_MAX_ROWS, &value), SQL_SUCCESS);
    EXPECT_EQ(value, 10u);
    EXPECT_EQ(SQLSetStmtOption(s, SQL_CONCURRENCY, SQL_CONCUR_LOCK), SQL_SUCCESS);
    EXPECT_EQ(SQLGetStmtOption(s, SQL_CONCURRENCY, &value), SQL_SUCCESS);
    EXPECT_EQ(value, SQLULEN(SQL_CONCUR_LOCK));

    struct Refused {
        SQLUSMALLINT option;
        SQLULEN value;
    };
    for (Refused r : {Refused{SQL_NOSCAN, SQL_NOSCAN_ON}, Refused{SQL_KEYSET_SIZE, 5},
                      Refused{SQL_CONCURRENCY, SQL_CONCUR_VALUES}, Refused{SQL_CURSOR_TYPE, SQL_CURSOR_STATIC},
                      Refused{SQL_MAX_LENGTH, SQLULEN(-1)}}) {
        EXPECT_EQ(SQLSetStmtOption(s, r.option, r.value), SQL_ERROR) << r.option;
        EXPECT_FALSE(session.StatementDiagnostics(s).empty()) << r.option;
    }
}

TEST(CursorNames, NameTakenByAnotherStatementIsRefusedAndTheOldNameKept)
{
    Session session;
    SQLHSTMT first = session.NewStatement();
    SQLHSTMT second = session.NewStatement();
    ASSERT_EQ(SQLSetCursorName(first, Text("ORDERS_CSR"), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLSetCursorName(second, Text("MINE"), SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(SQLSetCursorName(second, Text("ORDERS_CSR"), SQL_NTS), SQL_ERROR);
    EXPECT_FALSE(session.StatementDiagnostics(second).empty());

    char name[32] = {};
    SQLSMALLINT length = 0;
    ASSERT_EQ(SQLGetCursorName(second, reinterpret_cast<SQLCHAR*>(name), sizeof name, &length), SQL_SUCCESS);
    EXPECT_STREQ(name, "MINE");
    // A buffer too small gets what fits, the whole length and a truncation warning.
    char small[4] = {};
    EXPECT_EQ(SQLGetCursorName(first, reinterpret_cast<SQLCHAR*>(small), sizeof small, &length),
              SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(small, "ORD");
    EXPECT_EQ(length, 10);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(first), "01004"))
        << Describe(session.StatementDiagnostics(first));
}

TEST(CursorNames, NoNameAndNoCursorIsAnError)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    char name[32] = {};
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQLGetCursorName(s, reinterpret_cast<SQLCHAR*>(name), sizeof name, &length), SQL_ERROR);
    EXPECT_FALSE(session.StatementDiagnostics(s).empty());
}
