// The statement object through unixODBC's Driver Manager: options, cursor
// names, prepare and execute against the host stand-in.
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <unistd.h>

using namespace stmttest;

namespace {

// The test host stopped, so that no request finds a reply until it goes on
// again; it goes on at the latest when the test ends, however it ends.
class StoppedHost : public kvtest::StoppedHost {
public:
    // The process to stop is the host that the shared environment runs, so while this object holds
    // it, requests on all sessions go unanswered, not just those of the statement under test.
    StoppedHost() : kvtest::StoppedHost(dmtest::DriverEnvironment::Get().host().pid()) {}
};

} // namespace

// Options taken are read back through the same handle, and values the driver refuses must fail
// outright with a diagnostic. The next test covers the milder outcome, a replaced value with a
// warning.
TEST(StatementOptions, StoredValuesAndRefusals)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    SQLULEN value = 0;
    EXPECT_EQ(SQLSetStmtOption(s, SQL_MAX_ROWS, 10), SQL_SUCCESS);
    EXPECT_EQ(SQLGetStmtOption(s, SQL_MAX_ROWS, &value), SQL_SUCCESS);
    EXPECT_EQ(value, 10u);
    EXPECT_EQ(SQLSetStmtOption(s, SQL_CONCURRENCY, SQL_CONCUR_LOCK), SQL_SUCCESS);
    EXPECT_EQ(SQLGetStmtOption(s, SQL_CONCURRENCY, &value), SQL_SUCCESS);
    EXPECT_EQ(value, SQLULEN(SQL_CONCUR_LOCK));

    // Pairs that must end in SQL_ERROR, with no replacement value put in their place.
    struct Refused {
        SQLUSMALLINT option;
        SQLULEN value;
    };
    // SQL_CONCURRENCY was accepted above with SQL_CONCUR_LOCK and is refused here with
    // SQL_CONCUR_VALUES, so the refusal depends on the value and not on the option alone.
    // SQLULEN(-1) is the largest number the unsigned type holds.
    for (Refused r : {Refused{SQL_NOSCAN, SQL_NOSCAN_ON}, Refused{SQL_KEYSET_SIZE, 5},
                      Refused{SQL_CONCURRENCY, SQL_CONCUR_VALUES},
                      Refused{SQL_MAX_LENGTH, SQLULEN(-1)}}) {
        EXPECT_EQ(SQLSetStmtOption(s, r.option, r.value), SQL_ERROR) << r.option;
        // The diagnostics are read right after the failing call, because the next ordinary ODBC
        // call on the handle discards them.
        EXPECT_FALSE(session.StatementDiagnostics(s).empty()) << r.option;
    }
}

// A cursor type or rowset the statement cannot serve is replaced by the one
// SQLFetch serves, with 01S02: applications go on with what they got.
TEST(StatementOptions, ValuesTheDriverLacksAreReplacedWithAWarning)
{
    Session session;
    // The field stored is what the option must read back as once value has been replaced.
    struct Replaced {
        SQLUSMALLINT option;
        SQLULEN value;
        SQLULEN stored;
    };
    // The rowset 70000 does not fit into 16 bits, where it would be cut to 70000 - 65536 = 4464.
    // The expected 1 shows that the replacement goes by the full number.
    for (Replaced r : {Replaced{SQL_CURSOR_TYPE, SQL_CURSOR_STATIC, SQL_CURSOR_FORWARD_ONLY},
                       Replaced{SQL_CURSOR_TYPE, SQL_CURSOR_KEYSET_DRIVEN, SQL_CURSOR_FORWARD_ONLY},
                       Replaced{SQL_ROWSET_SIZE, 20, 1}, Replaced{SQL_ROWSET_SIZE, 70000, 1}}) {
        // A new statement for each case keeps a replacement made by the case before from passing
        // as this one's result.
        SQLHSTMT s = session.NewStatement();
        EXPECT_EQ(SQLSetStmtOption(s, r.option, r.value), SQL_SUCCESS_WITH_INFO) << r.option << " " << r.value;
        EXPECT_TRUE(HasState(session.StatementDiagnostics(s), "01S02")) << r.option << " " << r.value;
        // The start value 99 is none of the expected ones, so a read that succeeds without writing
        // anything is noticed.
        SQLULEN value = 99;
        EXPECT_EQ(SQLGetStmtOption(s, r.option, &value), SQL_SUCCESS);
        EXPECT_EQ(value, r.stored) << r.option << " " << r.value;
    }
    // Through the attribute call too, and a fetch after it serves rows.
    SQLHSTMT s = session.NewStatement();
    // Integer attributes travel in the pointer argument itself, so the cast carries a number and
    // not an address, and the length argument has no meaning for them.
    EXPECT_EQ(SQLSetStmtAttr(s, SQL_ATTR_CURSOR_TYPE, SQLPOINTER(SQL_CURSOR_STATIC), 0), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(SQLSetStmtAttr(s, SQL_ROWSET_SIZE, SQLPOINTER(10), 0), SQL_SUCCESS_WITH_INFO);
    // Plain SQL_SUCCESS is expected: the warning belongs to the calls that set the options and
    // must not come up again at the execute.
    ASSERT_EQ(SQLExecDirect(s, Text("SELECT CUSTNO FROM KVDEMO.CUSTOMERS"), SQL_NTS), SQL_SUCCESS)
        << Describe(session.StatementDiagnostics(s));
    EXPECT_EQ(SQLFetch(s), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
}

// Both statements belong to one connection, which is the scope in which ODBC wants cursor names to
// be unique.
TEST(CursorNames, NameTakenByAnotherStatementIsRefusedAndTheOldNameKept)
{
    Session session;
    SQLHSTMT first = session.NewStatement();
    SQLHSTMT second = session.NewStatement();
    ASSERT_EQ(SQLSetCursorName(first, Text("ORDERS_CSR"), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLSetCursorName(second, Text("MINE"), SQL_NTS), SQL_SUCCESS);
    // The second statement already has a name of its own at this point, so the read below can tell
    // a refusal that leaves it alone from one that clears or overwrites it.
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
    // Four bytes hold three characters and the terminator, hence ORD. The length still counts all
    // 10 characters of ORDERS_CSR, from which an application can tell that it needs 11 bytes.
    EXPECT_STREQ(small, "ORD");
    EXPECT_EQ(length, 10);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(first), "01004"))
        << Describe(session.StatementDiagnostics(first));
}

// The statement is fresh, with no name set and no query run, so there is nothing to report. The
// call must say so with an error and a diagnostic, not with an empty name.
TEST(CursorNames, NoNameAndNoCursorIsAnError)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    char name[32] = {};
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQLGetCursorName(s, reinterpret_cast<SQLCHAR*>(name), sizeof name, &length), SQL_ERROR);
    EXPECT_FALSE(session.StatementDiagnostics(s).empty());
}

namespace {

SQLLEN RowCount(SQLHSTMT s)
{
    // The value -99 is neither a possible count nor the -1 that a query gives, so a call that
    // leaves the count unset shows up in the caller's comparison.
    SQLLEN count = -99;
    EXPECT_EQ(SQLRowCount(s, &count), SQL_SUCCESS);
    return count;
}

// The return code goes back unchecked, so that callers can expect errors and warnings as well as
// success. The text is passed as terminated, not with a length.
SQLRETURN Direct(SQLHSTMT s, const std::string& sql)
{
    return SQLExecDirect(s, Text(sql.c_str()), SQL_NTS);
}

// The rows of a table, counted by deleting them.
SQLLEN RowsIn(Session& session, const std::string& table)
{
    // A statement of its own leaves the caller's handle, its cursor and its diagnostics alone. The
    // table is empty afterwards, so a test can count this way once, as its last look at the rows.
    SQLHSTMT s = session.NewStatement();
    // SQL_SUCCEEDED also takes success with a warning, so a delete that comes with one still
    // counts. A failed delete gives -1, which no expected number of rows equals.
    if (!SQL_SUCCEEDED(Direct(s, "DELETE FROM " + table)))
        return -1;
    return RowCount(s);
}

} // namespace

TEST(Isql, RunsCreateInsertSelectAndDeleteAsText)
{
    Session session;
    std::string lib = FreshLibrary(session, "ISQL");
    int status = 0;
    // The first argument carries data source, user and password, the second the statements, one to
    // a line. The tool makes a connection of its own, apart from the session that made the
    // library.
    std::string out = Isql(std::string("KVTEST ") + dmtest::DriverEnvironment::kUser + " " +
                               dmtest::DriverEnvironment::kPassword,
                           "CREATE TABLE " + lib + ".PARTS (ID INTEGER, NAME VARCHAR(20))\n" +
                               "INSERT INTO " + lib + ".PARTS VALUES (1, 'bolt')\n" +
                               "INSERT INTO " + lib + ".PARTS VALUES (2, 'nut')\n" +
                               "SELECT ID, NAME FROM " + lib + ".PARTS ORDER BY ID\n" +
                               "DELETE FROM " + lib + ".PARTS WHERE ID > 0\n",
                           &status);
    EXPECT_EQ(status, 0) << out;
    // The DELETE takes both rows, which gives the count 2, while each INSERT changes one row.
    EXPECT_NE(out.find("SQLRowCount returns 2"), std::string::npos) << out;
    size_t bolt = out.find("bolt");
    EXPECT_NE(bolt, std::string::npos) << out;
    // The search starts where bolt was found, so it also checks the order: ID 1 must come before
    // ID 2. If bolt is missing, this search starts past the end and fails too.
    EXPECT_NE(out.find("nut", bolt), std::string::npos) << out;
    EXPECT_EQ(out.find("[ISQL]ERROR"), std::string::npos) << out;
}

// One handle runs through all changes. Five rows go in, one is updated, an update of ID 99 finds
// none, and the delete of ID > 3 takes rows 4 and 5, which leaves 3 for the final count.
TEST(Execute, RowCountsOfChangesAndWarningsOfSearchedChanges)
{
    Session session;
    std::string table = FreshLibrary(session, "COUNTS") + ".T";
    SQLHSTMT s = session.NewStatement();
    session.Run(s, "CREATE TABLE " + table + " (ID INTEGER, QTY INTEGER)");
    for (int i = 1; i <= 5; ++i) {
        // The handle is used again, so whatever the statement before left open is closed first. On
        // the first pass this ends what the CREATE TABLE left.
        SQLFreeStmt(s, SQL_CLOSE);
        session.Run(s, "INSERT INTO " + table + " VALUES (" + std::to_string(i) + ", 0)");
        EXPECT_EQ(RowCount(s), 1);
    }
    SQLFreeStmt(s, SQL_CLOSE);
    EXPECT_EQ(Direct(s, "UPDATE " + table + " SET QTY = 7 WHERE ID = 3"), SQL_SUCCESS)
        << Describe(session.StatementDiagnostics(s));
    EXPECT_EQ(RowCount(s), 1);

    // No row, or several rows, changed by a searched change: success with a warning.
    struct Case {
        std::string sql;
        SQLLEN rows;
        const char* state;
    };
    // ID 99 does not exist, so 0 rows come with 01S03. ID > 3 matches rows 4 and 5, so 2 rows come
    // with 01S04. The update of exactly one row above had no warning.
    for (const Case& c : {Case{"UPDATE " + table + " SET QTY = 1 WHERE ID = 99", 0, "01S03"},
                          Case{"DELETE FROM " + table + " WHERE ID > 3", 2, "01S04"}}) {
        SQLFreeStmt(s, SQL_CLOSE);
        EXPECT_EQ(Direct(s, c.sql), SQL_SUCCESS_WITH_INFO) << c.sql;
        // The state is checked before the row count is asked for, since SQLRowCount on the same
        // handle would clear the diagnostics.
        EXPECT_TRUE(HasState(session.StatementDiagnostics(s), c.state))
            << c.sql << Describe(session.StatementDiagnostics(s));
        EXPECT_EQ(RowCount(s), c.rows) << c.sql;
    }
    // A query reports no row count.
    SQLFreeStmt(s, SQL_CLOSE);
    session.Run(s, "SELECT ID FROM " + table);
    // The -1 stands for no count known, which an application must be able to tell from 0 rows
    // changed.
    EXPECT_EQ(RowCount(s), -1);
    SQLSMALLINT columns = 0;
    EXPECT_EQ(SQLNumResultCols(s, &columns), SQL_SUCCESS);
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(RowsIn(session, table), 3);
}

TEST(Prepare, PreparedOnceExecutedTwice)
{
    Session session;
    std::string table = FreshLibrary(session, "PREP") + ".T";
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + table + " (ID INTEGER)"), SQL_SUCCESS);
    SQLHSTMT s = session.NewStatement();
    // The joined string is a temporary that is gone at the end of this statement. Both executes
    // below therefore depend on what the prepare kept, not on the caller's text.
    ASSERT_EQ(SQLPrepare(s, Text(("INSERT INTO " + table + " VALUES (42)").c_str()), SQL_NTS), SQL_SUCCESS)
        << Describe(session.StatementDiagnostics(s));
    EXPECT_EQ(SQLExecute(s), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    // No SQLFreeStmt is needed between the two executes, since an INSERT opens no cursor.
    EXPECT_EQ(SQLExecute(s), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    // The count is that of the last execute alone, 1, while the table holds the 2 rows of both.
    EXPECT_EQ(RowCount(s), 1);
    EXPECT_EQ(RowsIn(session, table), 2);

    SQLHSTMT fresh = session.NewStatement();
    // An execute without any prepare on the handle is a call out of sequence, which S1010 reports.
    EXPECT_EQ(SQLExecute(fresh), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(fresh), "S1010"))
        << Describe(session.StatementDiagnostics(fresh));
}

// A prepared CALL of a procedure that answers with a result is described at
// the prepare and runs at each execute, with the marker's value of the time.
TEST(Prepare, APreparedCallWithAResultRunsAtEachExecute)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    char value[16] = "FIRST";
    SQLLEN length = SQL_NTS;
    // The binding holds the addresses of value and length, and both are read at execute time. With
    // SQL_NTS the length is found anew each time: 5 for FIRST, 6 for SECOND. The 15 characters
    // declared leave one byte of the buffer for the terminator.
    ASSERT_EQ(SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 15, 0, value, sizeof value, &length),
              SQL_SUCCESS);
    ASSERT_EQ(SQLPrepare(s, Text("{CALL SP_ECHO_VALUE(?)}"), SQL_NTS), SQL_SUCCESS)
        << Describe(session.StatementDiagnostics(s));
    for (const char* echoed : {"FIRST", "SECOND"}) {
        // The new text is written into the bound buffer, without binding or preparing again. If
        // the value had been taken at the prepare, the second round would still echo FIRST.
        std::strcpy(value, echoed);
        ASSERT_TRUE(SQL_SUCCEEDED(SQLExecute(s))) << Describe(session.StatementDiagnostics(s));
        EXPECT_EQ(ColumnTexts(s, 1), std::vector<std::string>{echoed});
        // The result's cursor must be closed before the next execute on the same handle.
        ASSERT_EQ(SQLFreeStmt(s, SQL_CLOSE), SQL_SUCCESS);
    }
}

// A prepared CALL of a procedure that acts (here a host command) acts once
// for each execute and never at the prepare, with markers or with literals.
TEST(Prepare, APreparedCallThatActsRunsOnlyAtExecute)
{
    Session session;
    // The process id keeps parallel runs apart, and the remainder keeps the name short: 1234567
    // gives PQ34567, which makes 8 characters with the letter added below.
    const std::string library = "PQ" + std::to_string(getpid() % 100000);
    SQLHSTMT s = session.NewStatement();
    char command[32] = {}, length[40] = {};
    std::snprintf(command, sizeof command, "CRTLIB %sM", library.c_str());
    // The command's length goes over as text for a decimal of 15 digits, 5 of them after the
    // point. CRTLIB PQ34567M has 15 characters, which gives 0000000015.00000.
    std::snprintf(length, sizeof length, "%010zu.00000", std::strlen(command));
    SQLLEN commandLength = SQL_NTS, lengthLength = SQL_NTS;
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 31, 0, command, sizeof command, &commandLength);
    SQLBindParameter(s, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 15, 5, length, sizeof length, &lengthLength);
    ASSERT_EQ(SQLPrepare(s, Text("{CALL QCMDEXC(?, ?)}"), SQL_NTS), SQL_SUCCESS)
        << Describe(session.StatementDiagnostics(s));
    // Success here shows that the prepare did not run the command: the library would already exist
    // and the command would fail.
    EXPECT_EQ(SQLExecute(s), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));

    // The suffix L names a different library from the M above, so that the two halves of the test
    // do not meet the same existing library.
    const std::string literal = "CRTLIB " + library + "L";
    const std::string call = "{CALL QCMDEXC('" + literal + "', " + std::to_string(literal.size()) + ".00000)}";
    SQLHSTMT once = session.NewStatement();
    ASSERT_EQ(SQLPrepare(once, Text(call.c_str()), SQL_NTS), SQL_SUCCESS)
        << Describe(session.StatementDiagnostics(once));
    EXPECT_EQ(SQLExecute(once), SQL_SUCCESS) << Describe(session.StatementDiagnostics(once));
    // The error is the wanted proof that a second execute really runs the command again.
    EXPECT_EQ(SQLExecute(once), SQL_ERROR) << "the library was made once, by the first execute";
}

// A prepare that finds the query in the connection's statement cache runs
// it as a query, whatever the handle ran before (here a CALL).
TEST(Prepare, AQueryFoundInTheStatementCacheRunsAsAQuery)
{
    Session session;
    std::string table = FreshLibrary(session, "CACHED") + ".T";
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + table + " (ID INTEGER)"), SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("INSERT INTO " + table + " VALUES (7)"), SQL_SUCCESS);
    std::string query = "SELECT ID FROM " + table;
    // This handle is allocated directly, because the test frees it itself halfway through.
    SQLHSTMT first = SQL_NULL_HSTMT;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, session.dbc(), &first), SQL_SUCCESS);
    ASSERT_EQ(SQLPrepare(first, Text(query.c_str()), SQL_NTS), SQL_SUCCESS);
    SQLFreeHandle(SQL_HANDLE_STMT, first);  // its cache entry is free for the next prepare

    SQLHSTMT s = session.NewStatement();
    // The CALL comes first so that the handle has run something other than a query when the cached
    // query is prepared on it.
    ASSERT_TRUE(SQL_SUCCEEDED(session.Run(s, "{CALL SP_ECHO_VALUE('X')}")));
    ASSERT_EQ(SQLFreeStmt(s, SQL_CLOSE), SQL_SUCCESS);
    ASSERT_EQ(SQLPrepare(s, Text(query.c_str()), SQL_NTS), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    ASSERT_EQ(SQLExecute(s), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    // The count -1 marks a query, and the row 7 shows that its result can be fetched, so nothing
    // of the CALL is left on the handle.
    EXPECT_EQ(RowCount(s), -1);
    EXPECT_EQ(ColumnTexts(s, 1), std::vector<std::string>{"7"});
}

// A write prepared read-write waits in the statement cache; once the
// connection is read-only it is refused, however often read-only is set again,
// while a query prepared read-only still runs from the cache.
TEST(Prepare, ReadOnlyRefusesAWriteTheStatementCacheHolds)
{
    Session session;
    std::string table = FreshLibrary(session, "RDONLY") + ".T";
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + table + " (ID INTEGER)"), SQL_SUCCESS);
    const std::string insert = "INSERT INTO " + table + " VALUES (1)";
    const std::string count = "SELECT COUNT(*) FROM " + table;
    // This run, still in read-write mode, is the one that can leave the insert in the cache. It
    // also puts in the single row that the counts below rely on.
    ASSERT_EQ(session.RunOnce(insert), SQL_SUCCESS);
    // The mode is an integer attribute, so the number itself is passed as the pointer.
    auto setMode = [&](SQLULEN mode) {
        return SQLSetConnectAttr(session.dbc(), SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(mode), 0);
    };
    // Read-only is set three times with no return to read-write in between, which covers setting a
    // mode that is already in force.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(setMode(SQL_MODE_READ_ONLY), SQL_SUCCESS) << round;
        std::vector<Diagnostic> refusal;
        EXPECT_EQ(session.RunOnce(insert, &refusal), SQL_ERROR) << round;
        // The message must name the mode, so that an error for some other reason does not pass as
        // the refusal.
        EXPECT_NE(Describe(refusal).find("read-only"), std::string::npos) << Describe(refusal);
        SQLHSTMT s = session.NewStatement();
        ASSERT_EQ(session.Run(s, count), SQL_SUCCESS) << round;
        // The count stays at 1 in all rounds, so no refused insert has reached the table.
        EXPECT_EQ(ColumnTexts(s, 1), std::vector<std::string>{"1"}) << round;
    }
    ASSERT_EQ(setMode(SQL_MODE_READ_WRITE), SQL_SUCCESS);
    // The same text must work again once the mode is back. Its row and the first one make the 2
    // counted below.
    EXPECT_EQ(session.RunOnce(insert), SQL_SUCCESS);
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(session.Run(s, count), SQL_SUCCESS);
    EXPECT_EQ(ColumnTexts(s, 1), std::vector<std::string>{"2"});
}

TEST(Prepare, RefusedTexts)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    // The eight characters of SELECT 1 replace eight blanks, so the text stays 32740 long. It is a
    // plain query apart from its padding, which leaves the length as the reason for the refusal.
    std::string longest(32740, ' ');
    longest.replace(0, 8, "SELECT 1");
    // The flag prepare picks the call: SQLPrepare with an explicit length, or SQLExecDirect with a
    // terminated text.
    struct Case {
        std::string sql;
        bool prepare;
        const char* state;
    };
    // The states tell the reasons apart: S1000 for a text too long, for two statements in one text
    // and for this SET at a prepare, 37000 for a syntax error and S1090 for a text of length zero.
    for (const Case& c : {Case{longest, true, "S1000"}, Case{"SELECT 1 FROM A; SELECT 2 FROM B", false, "S1000"},
                          Case{"SET RUNPTY 20", true, "S1000"}, Case{"SELEC * FROM X", false, "37000"},
                          Case{"", false, "S1090"}}) {
        SQLRETURN rc = c.prepare ? SQLPrepare(s, Text(c.sql.c_str()), SQLINTEGER(c.sql.size()))
                                 : SQLExecDirect(s, Text(c.sql.c_str()), SQL_NTS);
        EXPECT_EQ(rc, SQL_ERROR) << c.sql.substr(0, 40);
        EXPECT_TRUE(HasState(session.StatementDiagnostics(s), c.state))
            << c.sql.substr(0, 40) << Describe(session.StatementDiagnostics(s));
    }
    // One character less than the limit is parsed (and refused by the host for its table).
    std::string under = "SELECT * FROM NOWHERE.NOTABLE" + std::string(32739 - 29, ' ');
    // The query has 29 characters, and 32739 - 29 = 32710 blanks fill it up to one below the
    // refused length. It still fails, but for its table.
    EXPECT_EQ(SQLPrepare(s, Text(under.c_str()), SQLINTEGER(under.size())), SQL_ERROR);
    // The absence of S1000 separates the missing table from the refusal for length, as both calls
    // return SQL_ERROR.
    EXPECT_FALSE(HasState(session.StatementDiagnostics(s), "S1000")) << Describe(session.StatementDiagnostics(s));
}

// A terminated text past the limit must not be cut to its first part and
// run: here the part before the cut would delete every row.
TEST(Prepare, ATerminatedTextPastTheLimitIsRefusedWhole)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    const std::string table = FreshLibrary(session, "CUT") + ".T";
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + table + " (ID INTEGER)"), SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("INSERT INTO " + table + " VALUES (1)"), SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("INSERT INTO " + table + " VALUES (2)"), SQL_SUCCESS);
    // The 40000 blanks push the WHERE clause past the limit of 32740, so a cut text would be a
    // complete DELETE without a condition.
    const std::string deleteTwo = "DELETE FROM " + table + std::string(40000, ' ') + "WHERE ID = 2";
    EXPECT_EQ(Direct(s, deleteTwo), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(s), "S1000")) << Describe(session.StatementDiagnostics(s));
    // The prepare is tried too, since it takes the text in through a call of its own.
    EXPECT_EQ(SQLPrepare(s, Text(deleteTwo.c_str()), SQL_NTS), SQL_ERROR);
    ASSERT_EQ(Direct(s, "SELECT ID FROM " + table + " ORDER BY ID"), SQL_SUCCESS);
    // Both rows must still be there. The extra parentheses keep the preprocessor from splitting
    // the macro's argument at the comma inside the braces.
    EXPECT_EQ(ColumnTexts(s, 1), (std::vector<std::string>{"1", "2"}));
}

TEST(Execute, HostErrorsKeepTheHostMessageAndTheStatementUsable)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    EXPECT_EQ(Direct(s, "DELETE FROM NOWHERE.NOTABLE"), SQL_ERROR);
    std::vector<Diagnostic> d = session.StatementDiagnostics(s);
    // An empty list ends the test here, because front() below needs at least one element.
    ASSERT_FALSE(d.empty());
    // The native code -204 and the state 42704 are Db2's own for an undefined object, so both must
    // come through instead of a general driver state.
    EXPECT_EQ(d.front().native, -204) << Describe(d);
    EXPECT_EQ(d.front().state, "42704");
    std::string lib = FreshLibrary(session, "AFTER");
    // The same handle is used again after the error without SQLFreeStmt, since a failed statement
    // leaves no cursor to close.
    EXPECT_TRUE(SQL_SUCCEEDED(Direct(s, "CREATE TABLE " + lib + ".T (ID INTEGER)")))
        << Describe(session.StatementDiagnostics(s));
}

TEST(Async, ExecutePolledToItsEnd)
{
    Session session;
    std::string lib = FreshLibrary(session, "ASYNC");
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + lib + ".T (ID INTEGER)"), SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + lib + ".SEED (ID INTEGER)"), SQL_SUCCESS);
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(session.RunOnce("INSERT INTO " + lib + ".SEED VALUES (" + std::to_string(i) + ")"), SQL_SUCCESS);
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(SQLSetStmtOption(s, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON), SQL_SUCCESS);
    // The join has no condition, so it yields every combination: 30 * 30 * 30 = 27000 rows.
    std::string insert = "INSERT INTO " + lib + ".T SELECT A.ID FROM " + lib + ".SEED A, " + lib + ".SEED B, " + lib +
                         ".SEED C";
    // An asynchronous call is polled by making it again on the same handle until it returns
    // something other than SQL_STILL_EXECUTING, which is why the call is handed over as a lambda.
    SQLRETURN rc = Polled([&] { return Direct(s, insert); });
    EXPECT_EQ(rc, SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    EXPECT_EQ(RowCount(s), 27000);
    EXPECT_EQ(RowsIn(session, lib + ".T"), 27000);
}

// Statements the driver answers with requests of their own are polled as
// well: a host command, a SET and a value asked of the host.
TEST(Async, StatementsTheDriverAnswersArePolledToTheirEnd)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    SQLHSTMT other = session.NewStatement();
    ASSERT_EQ(SQLSetStmtOption(s, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON), SQL_SUCCESS);
    std::string lib = "ASY" + std::to_string(getpid() % 100000);
    // A stopped host cannot answer: the first call finds no reply.
    std::string create = "CREATE LIBRARY " + lib;
    // The host is stopped only after the session and both handles are there, as connecting needs
    // its replies.
    StoppedHost stopped;
    ASSERT_EQ(Direct(s, create), SQL_STILL_EXECUTING);
    // While one statement is pending, another on the same connection is out of sequence. The host
    // cannot answer at this point, so the refusal has to be made without it.
    EXPECT_EQ(Direct(other, "SELECT @@USER_NAME"), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(other), "S1010"));
    stopped.Resume();
    // The repeated call picks up the pending request. If it sent a second CREATE LIBRARY, that one
    // would find the library already made.
    SQLRETURN rc = Polled([&] { return Direct(s, create); });
    ASSERT_EQ(rc, SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    // The close stands before each statement and not after it, so the result of the last one, the
    // user name, is still open for the fetch below.
    for (const char* sql : {"SET AUTOCOMMIT = 1", "SELECT @@USER_NAME"}) {
        SQLFreeStmt(s, SQL_CLOSE);
        rc = Polled([&] { return Direct(s, sql); });
        EXPECT_EQ(rc, SQL_SUCCESS) << sql << Describe(session.StatementDiagnostics(s));
    }
    char user[32] = {};
    SQLLEN length = 0;
    ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLGetData(s, 1, SQL_C_CHAR, user, sizeof user, &length)));
    EXPECT_STREQ(user, dmtest::DriverEnvironment::kUser);
    SQLFreeStmt(s, SQL_CLOSE);
    // A table can be made in the library only if the polled CREATE LIBRARY took effect.
    EXPECT_EQ(session.RunOnce("CREATE TABLE " + lib + ".T (ID INTEGER)"), SQL_SUCCESS);
    EXPECT_EQ(session.RunOnce("DROP LIBRARY " + lib), SQL_SUCCESS);
}

// SQLCancel ends such a statement as it ends a query: the pending call
// ends with the cancellation, and the connection goes on.
TEST(Async, CancelEndsAStatementTheDriverAnswers)
{
    Session session(JournalDataSource());
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(SQLSetStmtOption(s, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON), SQL_SUCCESS);
    std::string lib = "CNL" + std::to_string(getpid() % 100000);
    StoppedHost stopped;
    // The stopped host keeps this call pending, so the cancel below has something to end.
    ASSERT_EQ(Direct(s, "CREATE LIBRARY " + lib), SQL_STILL_EXECUTING);
    // The cancel ends the host job from a connection of its own.
    stopped.Resume();
    // Success here says that the cancel was carried out. How the statement itself ended is told by
    // the next call of the pending function.
    EXPECT_EQ(SQLCancel(s), SQL_SUCCESS);
    EXPECT_EQ(Direct(s, "CREATE LIBRARY " + lib), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(s), "S1008")) << Describe(session.StatementDiagnostics(s));
    SQLFreeStmt(s, SQL_CLOSE);
    // With asynchronous mode off, the next statement must finish within a single call.
    ASSERT_EQ(SQLSetStmtOption(s, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF), SQL_SUCCESS);
    EXPECT_EQ(Direct(s, "SELECT @@USER_NAME"), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    // The result is ignored, since the library may or may not have been made before the job ended.
    session.RunOnce("DROP LIBRARY " + lib);
}

TEST(Transactions, CommitKeepsAndRollbackTakesBackWithAutocommitOff)
{
    Session session(JournalDataSource());
    std::string table = FreshLibrary(session, "TRANS") + ".T";
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + table + " (ID INTEGER)"), SQL_SUCCESS);
    // The setting is made through another statement than the one used below, so it has to hold for
    // the whole connection.
    ASSERT_EQ(session.RunOnce("SET AUTOCOMMIT = 0"), SQL_SUCCESS);
    SQLHSTMT s = session.NewStatement();
    // Rows 0, 1 and 2 are taken back by the ROLLBACK and row 9 is refused. Only 7 and 8 reach the
    // COMMIT, hence the 2 at the end.
    for (int i = 0; i < 3; ++i) {
        SQLFreeStmt(s, SQL_CLOSE);
        session.Run(s, "INSERT INTO " + table + " VALUES (" + std::to_string(i) + ")");
    }
    SQLFreeStmt(s, SQL_CLOSE);
    EXPECT_EQ(Direct(s, "ROLLBACK"), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    // After COMMIT or ROLLBACK the handle wants SQLFreeStmt(SQL_CLOSE) first.
    EXPECT_EQ(Direct(s, "INSERT INTO " + table + " VALUES (9)"), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(s), "S1010")) << Describe(session.StatementDiagnostics(s));
    SQLFreeStmt(s, SQL_CLOSE);
    session.Run(s, "INSERT INTO " + table + " VALUES (7)");
    SQLFreeStmt(s, SQL_CLOSE);
    session.Run(s, "INSERT INTO " + table + " VALUES (8)");
    SQLFreeStmt(s, SQL_CLOSE);
    EXPECT_EQ(Direct(s, "COMMIT"), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    SQLFreeStmt(s, SQL_CLOSE);
    EXPECT_EQ(Direct(s, "SELECT ID FROM " + table), SQL_SUCCESS);
    SQLFreeStmt(s, SQL_CLOSE);
    EXPECT_EQ(RowsIn(session, table), 2);
}

TEST(Cancel, WithoutACallPendingClosesTheCursor)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    session.Run(s, "SELECT * FROM KVDEMO.CUSTOMERS");
    // With no call pending, the cancel acts like SQLFreeStmt with SQL_CLOSE, as ODBC 2 defines it.
    EXPECT_EQ(SQLCancel(s), SQL_SUCCESS);
    // The cursor is closed: the handle takes the next statement.
    session.Run(s, "SELECT * FROM KVDEMO.ITEMS");
}

TEST(Cancel, EndingTheHostJobReportsThatUncommittedWorkWasRolledBack)
{
    Session session(JournalDataSource());
    std::string lib = FreshLibrary(session, "CANCEL");
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + lib + ".T (ID INTEGER)"), SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + lib + ".SEED (ID INTEGER)"), SQL_SUCCESS);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(session.RunOnce("INSERT INTO " + lib + ".SEED VALUES (" + std::to_string(i) + ")"), SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("SET AUTOCOMMIT = 0"), SQL_SUCCESS);
    // This row is finished but uncommitted work from before the cancelled statement. The count of
    // 0 at the end shows that the rollback took it back as well.
    ASSERT_EQ(session.RunOnce("INSERT INTO " + lib + ".T VALUES (-1)"), SQL_SUCCESS);
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(SQLSetStmtOption(s, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON), SQL_SUCCESS);
    // Four copies of 40 rows give 40 * 40 * 40 * 40 = 2,560,000 rows, enough work that the first
    // call should return while the host is still busy.
    std::string slow = "INSERT INTO " + lib + ".T SELECT A.ID FROM " + lib + ".SEED A, " + lib + ".SEED B, " + lib +
                       ".SEED C, " + lib + ".SEED D";
    ASSERT_EQ(Direct(s, slow), SQL_STILL_EXECUTING);
    EXPECT_EQ(SQLCancel(s), SQL_SUCCESS);
    // The cancelled call ends with the cancellation and the rollback it caused.
    EXPECT_EQ(Direct(s, slow), SQL_ERROR);
    // The list is read once and searched twice, because one call must leave both records: S1008
    // for the cancellation and 01000 for the lost work.
    std::vector<Diagnostic> d = session.StatementDiagnostics(s);
    EXPECT_TRUE(HasState(d, "S1008")) << Describe(d);
    EXPECT_TRUE(HasState(d, "01000")) << Describe(d);
    // The connection goes on under the same handle on a new host job, where
    // nothing of the cancelled work is left.
    EXPECT_EQ(RowsIn(session, lib + ".T"), 0);
}

namespace {

std::string FetchText(SQLHSTMT s)
{
    char value[128] = {};
    SQLLEN length = 0;
    // The order matters: SQLGetData needs the row that SQLFetch moves to, and the || skips it when
    // there is none. The text returned then matches no value the tests expect.
    if (!SQL_SUCCEEDED(SQLFetch(s)) ||
        !SQL_SUCCEEDED(SQLGetData(s, 1, SQL_C_CHAR, value, sizeof value, &length)))
        return "<none>";
    return value;
}

} // namespace

TEST(DriverVariables, AnsweredByTheDriverAsOneRow)
{
    Session session;
    std::string table = FreshLibrary(session, "VARS") + ".T";
    SQLHSTMT s = session.NewStatement();
    session.Run(s, "CREATE TABLE " + table + " (ID INTEGER)");
    SQLFreeStmt(s, SQL_CLOSE);
    session.Run(s, "INSERT INTO " + table + " VALUES (1)");
    SQLFreeStmt(s, SQL_CLOSE);
    // The row count of the statement before stays readable once.
    session.Run(s, "SELECT @@RowCount");
    EXPECT_EQ(FetchText(s), "1");
    char name[40] = {};
    SQLSMALLINT nameLength = 0, type = 0, scale = 0, nullable = 0;
    SQLULEN size = 0;
    ASSERT_EQ(SQLDescribeCol(s, 1, reinterpret_cast<SQLCHAR*>(name), sizeof name, &nameLength, &type, &size, &scale,
                             &nullable),
              SQL_SUCCESS);
    // The column is named ROWCOUNT in capitals, although the statement spelled it RowCount.
    EXPECT_STREQ(name, "ROWCOUNT");
    EXPECT_EQ(SQLFetch(s), SQL_NO_DATA);
    SQLFreeStmt(s, SQL_CLOSE);
    // Without commitment-control level or commit mode of its own, the
    // connection runs at level 1.
    session.Run(s, "SELECT @@COMMIT_LEVEL");
    EXPECT_EQ(FetchText(s), "1");
    SQLFreeStmt(s, SQL_CLOSE);
    // Settings of the driver alone change without a request and read back.
    for (const char* set : {"SET MAX_LENGTH = 100", "SET BlockInsert = YES"})
        EXPECT_EQ(session.RunOnce(set), SQL_SUCCESS) << set;
    // The settings were made on other statements and are read through this one, so they belong to
    // the connection.
    SQLFreeStmt(s, SQL_CLOSE);
    session.Run(s, "SELECT @@MAX_LENGTH");
    EXPECT_EQ(FetchText(s), "100");
    SQLFreeStmt(s, SQL_CLOSE);
    session.Run(s, "SELECT @@BlockInsert");
    // The value reads back in the driver's own spelling, Yes, and not as the YES that was set.
    EXPECT_EQ(FetchText(s), "Yes");
    SQLFreeStmt(s, SQL_CLOSE);
    for (const char* reset : {"SET MAX_LENGTH = 0", "SET BlockInsert = 0"})
        EXPECT_EQ(session.RunOnce(reset), SQL_SUCCESS) << reset;
    // A name the driver does not know is asked of the host.
    session.Run(s, "SELECT @@USER_NAME");
    EXPECT_EQ(FetchText(s), dmtest::DriverEnvironment::kUser);
}

TEST(Trace, StatementTextsWithoutThePasswordOfConnect)
{
    dmtest::DriverEnvironment& env = dmtest::DriverEnvironment::Get();
    std::string trace = env.folder() + "/statements.log";
    // The data source points at the same test host but writes a log of its own, so the texts
    // searched below come from this test's session.
    env.Register("KVTRACE", {"ConnectionType=TCP/IP", "System=127.0.0.1", "Port=" + std::to_string(env.host().port()),
                             "LogFile=" + trace, "LogLevel=5"});
    {
        // The inner block ends the session before the log is opened for reading.
        Session session("KVTRACE");
        // The outcome of the CONNECT is left unchecked, since the test is about how its text is
        // traced.
        session.RunOnce("CONNECT TO KVDEMO USER TESTER USING TOPSECRET9");
        session.RunOnce("SELECT * FROM KVDEMO.ITEMS");
    }
    std::ifstream in(trace);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // This shows that statement texts do reach the log, without which the missing password below
    // would prove nothing. The name appears with a slash, although the query used a dot.
    EXPECT_NE(text.find("KVDEMO/ITEMS"), std::string::npos) << text;
    // Eight asterisks stand for a password of ten characters, so the mask does not give away its
    // length.
    EXPECT_NE(text.find("CONNECT TO KVDEMO USER TESTER USING ********"), std::string::npos) << text;
    EXPECT_EQ(text.find("TOPSECRET9"), std::string::npos) << text;
}
