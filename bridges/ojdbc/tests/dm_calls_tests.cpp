// The statement and connection calls not met in the data tests, and a value
// the VM has no room for.
#include "dm.h"

#include <cstring>
#include <thread>

using namespace ojdbctest;

// Goes through the calls in the order a program would make them: connection attributes, a prepared
// statement described before it is executed, catalog results and a syntax error. The table stays
// empty, which the row checks rely on.
TEST_F(Db, DescriptionAttributesAndCatalogCalls)
{
    ASSERT_EQ(connect("DSN=H2;UID=sa"), SQL_SUCCESS);
    exec("DROP TABLE IF EXISTS K");
    exec("CREATE TABLE K(ID INT PRIMARY KEY, V VARCHAR(10))");
    exec("CREATE INDEX KV ON K(V)");
    char text[128] = {};
    SQLINTEGER len = 0;
    EXPECT_EQ(SQLNativeSql(dbc, (SQLCHAR*)"SELECT 1", SQL_NTS, (SQLCHAR*)text, sizeof text, &len), SQL_SUCCESS);
    EXPECT_STREQ(text, "SELECT 1");
    // 7 is no autocommit value, so the check below proves that the driver wrote the attribute.
    SQLUINTEGER autocommit = 7;
    EXPECT_EQ(SQLGetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(autocommit, SQL_AUTOCOMMIT_ON);
    EXPECT_EQ(SQLGetConnectAttr(dbc, SQL_ATTR_CURRENT_CATALOG, text, sizeof text, &len), SQL_SUCCESS);
    EXPECT_STREQ(text, "MAIN");

    stmt = newStmt();
    SQLULEN size = 0;
    EXPECT_EQ(SQLGetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, &size, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(size, 1u);
    // The driver keeps this address and writes to it at execute. The variable must outlive the
    // execution, and 9 shows whether it was written too early.
    SQLULEN processed = 9;
    EXPECT_EQ(SQLSetStmtAttr(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0), SQL_SUCCESS);
    EXPECT_EQ(processed, 9u) << "written after the execute, not before";
    EXPECT_EQ(SQLSetCursorName(stmt, (SQLCHAR*)"C1", SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLPrepare(stmt, (SQLCHAR*)"SELECT ID AS ABCDEFGHIJKL, V FROM K", SQL_NTS), SQL_SUCCESS);
    SQLSMALLINT count = 0, nameLen = 0, type = 0, digits = 0, nullable = 0;
    EXPECT_EQ(SQLNumResultCols(stmt, &count), SQL_SUCCESS);
    EXPECT_EQ(count, 2);
    char name[8];
    SQLULEN colSize = 0;
    // Eight bytes hold seven characters and the NUL, so ABCDEFGHIJKL comes back as ABCDEFG. The
    // length still tells the full 12, and the record counts 13 because it includes the terminator.
    EXPECT_EQ(SQLDescribeCol(stmt, 1, (SQLCHAR*)name, sizeof name, &nameLen, &type, &colSize, &digits, &nullable),
              SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(name, "ABCDEFG");
    EXPECT_EQ(nameLen, 12);
    EXPECT_EQ(type, SQL_INTEGER);
    // The record has to be read before the next call on the statement, which would clear it.
    Diag d = diag(SQL_HANDLE_STMT, stmt);
    EXPECT_EQ(d.state, "01004");
    EXPECT_NE(d.text.find("(13 chars, including NULL termination) was too long for receiving buffer (8 bytes)"), std::string::npos)
        << d.text;
    SQLLEN number = 0;
    SQLSMALLINT textLen = 0;
    EXPECT_EQ(SQLColAttribute(stmt, 2, SQL_DESC_TYPE_NAME, text, sizeof text, &textLen, nullptr), SQL_SUCCESS);
    EXPECT_STREQ(text, "CHARACTER VARYING");
    EXPECT_EQ(SQLColAttribute(stmt, 2, SQL_DESC_LENGTH, nullptr, 0, nullptr, &number), SQL_SUCCESS);
    EXPECT_EQ(number, 10);
    ASSERT_EQ(SQLExecute(stmt), SQL_SUCCESS);
    // An execution without parameter markers still counts as one set of parameters.
    EXPECT_EQ(processed, 1u);
    SQLLEN rows = 0;
    EXPECT_EQ(SQLRowCount(stmt, &rows), SQL_SUCCESS);
    // A query has no count of changed rows, and -1 says that the number is not known.
    EXPECT_EQ(rows, -1);
    EXPECT_EQ(SQLFetch(stmt), SQL_NO_DATA);
    EXPECT_EQ(SQLMoreResults(stmt), SQL_NO_DATA);

    SQLFreeStmt(stmt, SQL_CLOSE);
    EXPECT_EQ(SQLSpecialColumns(stmt, SQL_BEST_ROWID, nullptr, 0, nullptr, 0, (SQLCHAR*)"K", SQL_NTS, SQL_SCOPE_SESSION, SQL_NULLABLE),
              SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    SQLLEN ind = 0;
    // Column 2 of this catalog result is the column's name; the primary key ID is the best row
    // identifier.
    SQLGetData(stmt, 2, SQL_C_CHAR, text, sizeof text, &ind);
    EXPECT_STREQ(text, "ID");
    SQLFreeStmt(stmt, SQL_CLOSE);
    EXPECT_EQ(SQLStatistics(stmt, nullptr, 0, nullptr, 0, (SQLCHAR*)"K", SQL_NTS, SQL_INDEX_ALL, SQL_QUICK), SQL_SUCCESS);
    int indexes = 0;
    while (SQLFetch(stmt) == SQL_SUCCESS)
        ++indexes;
    // The primary key and the index KV give at least two rows. The result may also hold a row for
    // the table itself, so the check sets no upper bound.
    EXPECT_GE(indexes, 2);
    SQLFreeStmt(stmt, SQL_CLOSE);

    EXPECT_EQ(SQLExecDirect(stmt, (SQLCHAR*)"SELEC 1", SQL_NTS), SQL_ERROR);
    EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_STMT, stmt, 1, SQL_DIAG_CLASS_ORIGIN, text, sizeof text, &textLen), SQL_SUCCESS);
    EXPECT_STREQ(text, "ISO 9075");
    EXPECT_EQ(SQLEndTran(SQL_HANDLE_ENV, env, SQL_COMMIT), SQL_SUCCESS);
}

// The value may prove too large at the execute, the fetch or the read. rc is carried through the
// three steps, each tried only after success, so the test accepts the error from whichever step
// meets it.
TEST_F(Db, ValuePastTheVmsMemoryFailsAndTheProcessGoesOn)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connect("DRIVER={Kestrova ODBC New};URL={jdbc:h2:mem:big};UID=sa")))
        << diag(SQL_HANDLE_DBC, dbc).text;
    stmt = newStmt();
    SQLRETURN rc = SQLExecDirect(stmt, (SQLCHAR*)"SELECT REPEAT('x', 200000000)", SQL_NTS);
    if (SQL_SUCCEEDED(rc))
        rc = SQLFetch(stmt);
    if (SQL_SUCCEEDED(rc)) {
        char buf[16];
        SQLLEN ind = 0;
        rc = SQLGetData(stmt, 1, SQL_C_CHAR, buf, sizeof buf, &ind);
    }
    EXPECT_EQ(rc, SQL_ERROR);
    EXPECT_FALSE(diag(SQL_HANDLE_STMT, stmt).state.empty());
    // The same statement is used again on purpose: after the failure it must still run a query and
    // fetch its row.
    SQLFreeStmt(stmt, SQL_CLOSE);
    ASSERT_EQ(SQLExecDirect(stmt, (SQLCHAR*)"SELECT 7", SQL_NTS), SQL_SUCCESS) << diag(SQL_HANDLE_STMT, stmt).text;
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
}

// A thread that did not make the connection uses it twice with statements of its own. Two rounds
// are needed to show that attaching works again after the thread was detached.
TEST_F(Db, AnotherThreadIsAttachedAndLetGo)
{
    ASSERT_EQ(connect("DSN=H2;UID=sa"), SQL_SUCCESS);
    SQLINTEGER value = 0;
    std::thread worker([&] {
        for (int round = 0; round < 2; ++round) {
            SQLHSTMT s = nullptr;
            ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &s), SQL_SUCCESS);
            ASSERT_EQ(SQLExecDirect(s, (SQLCHAR*)"SELECT 5", SQL_NTS), SQL_SUCCESS);
            ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
            SQLLEN ind = 0;
            SQLGetData(s, 1, SQL_C_SLONG, &value, 0, &ind);
            // Freeing the statement detaches this thread; the next round attaches it again.
            SQLFreeHandle(SQL_HANDLE_STMT, s);
        }
    });
    // value is written by the worker without a lock, so it may be read only after the join.
    worker.join();
    EXPECT_EQ(value, 5);
}
