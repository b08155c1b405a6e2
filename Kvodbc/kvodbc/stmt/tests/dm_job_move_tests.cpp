// A connection's statements when SQLCancel ends the busy host job and the
// connection goes on on a new one, and a statement closed while another's
// asynchronous call waits for its reply. The stand-in lists every request
// that named a statement its job did not hold (SP_UNKNOWN_STATEMENTS).
#include "stmt_fixture.h"

#include "host_process.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace stmttest;

namespace {

class JobMoveTest : public ::testing::Test {
protected:
    JobMoveTest()
        : host({std::string(dmtest::DriverEnvironment::kUser) + ":" + dmtest::DriverEnvironment::kPassword})
    {
        static int count = 0;
        dsn = "KVJOBMOVE" + std::to_string(count++);
        dmtest::DriverEnvironment::Get().Register(
            dsn, {"ConnectionType=TCP/IP", "System=127.0.0.1", "Port=" + std::to_string(host.port())});
    }
    ~JobMoveTest() override
    {
        for (SQLHSTMT s : own)
            SQLFreeHandle(SQL_HANDLE_STMT, s);
    }

    void SetUp() override
    {
        session = std::make_unique<Session>(dsn);
        std::string library = FreshLibrary(*session, "JOBMOVE");
        numbers = library + ".NUMBERS";
        ASSERT_EQ(session->RunOnce("CREATE TABLE " + numbers + " (ID INTEGER)"), SQL_SUCCESS);
        for (const char* id : {"1", "2", "3"})
            ASSERT_EQ(session->RunOnce("INSERT INTO " + numbers + " VALUES (" + id + ")"), SQL_SUCCESS);
    }

    // A statement the test frees itself (the session frees its own at the end).
    SQLHSTMT OwnStatement()
    {
        SQLHSTMT s = SQL_NULL_HSTMT;
        EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, session->dbc(), &s), SQL_SUCCESS);
        own.push_back(s);
        return s;
    }
    SQLRETURN FreeOwn(SQLHSTMT s)
    {
        SQLRETURN rc = SQLFreeHandle(SQL_HANDLE_STMT, s);
        if (rc == SQL_SUCCESS)
            std::erase(own, s);
        return rc;
    }
    SQLHSTMT Prepared(const std::string& sql)
    {
        SQLHSTMT s = OwnStatement();
        EXPECT_EQ(SQLPrepare(s, Text(sql.c_str()), SQL_NTS), SQL_SUCCESS) << Describe(session->StatementDiagnostics(s));
        return s;
    }
    // A prepared statement's asynchronous execution, sent while the host does
    // not answer, is cancelled: the cancel ends the host job and the
    // connection goes on on a new one. Returns the cancelled statement.
    SQLHSTMT CancelWaitingCall()
    {
        SQLHSTMT cancelled = Prepared("SELECT ID FROM " + numbers + " WHERE ID > 1 ORDER BY ID");
        EXPECT_EQ(SQLSetStmtOption(cancelled, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON), SQL_SUCCESS);
        {
            kvtest::StoppedHost stopped(host.pid());
            EXPECT_EQ(SQLExecute(cancelled), SQL_STILL_EXECUTING);
        }
        EXPECT_EQ(SQLCancel(cancelled), SQL_SUCCESS) << Describe(session->StatementDiagnostics(cancelled));
        EXPECT_EQ(SQLExecute(cancelled), SQL_ERROR);
        EXPECT_TRUE(HasState(session->StatementDiagnostics(cancelled), "S1008"))
            << Describe(session->StatementDiagnostics(cancelled));
        EXPECT_EQ(SQLSetStmtOption(cancelled, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF), SQL_SUCCESS);
        return cancelled;
    }
    // "kind:number" of every request the stand-in's job got for a statement it did not hold.
    std::vector<std::string> UnknownStatements()
    {
        SQLHSTMT s = session->NewStatement();
        EXPECT_EQ(session->Run(s, "{CALL SP_UNKNOWN_STATEMENTS}"), SQL_SUCCESS);
        std::vector<std::string> kinds = ColumnTexts(s, 1);
        EXPECT_EQ(session->Run(s, "{CALL SP_UNKNOWN_STATEMENTS}"), SQL_SUCCESS);
        std::vector<std::string> numbers = ColumnTexts(s, 2);
        for (size_t i = 0; i < kinds.size() && i < numbers.size(); ++i)
            kinds[i] += ":" + numbers[i];
        return kinds;
    }

    dmtest::KvHost host;
    std::string dsn;
    std::unique_ptr<Session> session;
    std::string numbers;
    std::vector<SQLHSTMT> own;
};

// One statement with an open cursor, one prepared with a marker, one whose
// text the statement cache holds, and a fourth whose execution is cancelled
// while the host does not answer: the cancel ends the job, and all four go
// on on the new job with nothing of the old one.
TEST_F(JobMoveTest, StatementsMovedByACancelKeepNothingOfTheEndedJob)
{
    SQLHSTMT open = OwnStatement();
    ASSERT_EQ(session->Run(open, "SELECT ID FROM " + numbers + " ORDER BY ID"), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(open), SQL_SUCCESS);
    // Its parameter and its column go through text, in the connection's code page.
    SQLHSTMT marked = Prepared("SELECT ID FROM " + numbers + " WHERE ID = ?");
    char wanted[] = "2";
    SQLLEN wantedLength = SQL_NTS;
    ASSERT_EQ(SQLBindParameter(marked, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_INTEGER, 0, 0, wanted, 0, &wantedLength),
              SQL_SUCCESS);
    char found[16] = {};
    SQLLEN foundLength = 0;
    ASSERT_EQ(SQLBindCol(marked, 1, SQL_C_CHAR, found, sizeof found, &foundLength), SQL_SUCCESS);
    SQLHSTMT cached = Prepared("SELECT COUNT(*) FROM " + numbers);

    SQLHSTMT cancelled = CancelWaitingCall();

    // The cursor ended with its job: it answers as closed, and closing it
    // sends nothing.
    EXPECT_EQ(SQLFetch(open), SQL_ERROR);
    std::vector<Diagnostic> closed = session->StatementDiagnostics(open);
    ASSERT_TRUE(HasState(closed, "24000")) << Describe(closed);
    EXPECT_NE(closed.front().text.find("cancel"), std::string::npos) << Describe(closed);
    EXPECT_EQ(SQLFreeStmt(open, SQL_CLOSE), SQL_SUCCESS) << Describe(session->StatementDiagnostics(open));
    EXPECT_EQ(UnknownStatements(), std::vector<std::string>{});

    // The prepared statements are prepared again on the new job.
    ASSERT_EQ(SQLExecute(marked), SQL_SUCCESS) << Describe(session->StatementDiagnostics(marked));
    ASSERT_EQ(SQLFetch(marked), SQL_SUCCESS) << Describe(session->StatementDiagnostics(marked));
    EXPECT_STREQ(found, "2");
    EXPECT_EQ(SQLFetch(marked), SQL_NO_DATA);
    EXPECT_EQ(SQLFreeStmt(marked, SQL_CLOSE), SQL_SUCCESS);
    // Polled, the prepare and the run each wait for their reply.
    ASSERT_EQ(SQLSetStmtOption(cached, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON), SQL_SUCCESS);
    SQLRETURN rc = Polled([&] { return SQLExecute(cached); });
    ASSERT_EQ(rc, SQL_SUCCESS) << Describe(session->StatementDiagnostics(cached));
    ASSERT_EQ(SQLSetStmtOption(cached, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF), SQL_SUCCESS);
    EXPECT_EQ(ColumnTexts(cached, 1), std::vector<std::string>{"3"});
    ASSERT_EQ(SQLExecute(cancelled), SQL_SUCCESS) << Describe(session->StatementDiagnostics(cancelled));
    EXPECT_EQ(ColumnTexts(cancelled, 1), (std::vector<std::string>{"2", "3"}));
    ASSERT_EQ(session->Run(open, "SELECT ID FROM " + numbers + " ORDER BY ID"), SQL_SUCCESS);
    EXPECT_EQ(ColumnTexts(open, 1), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(FreeOwn(marked), SQL_SUCCESS);
    EXPECT_EQ(FreeOwn(cached), SQL_SUCCESS);
    EXPECT_EQ(UnknownStatements(), std::vector<std::string>{});
}

// A statement that waits for a value supplied at execution when the cancel
// ends the job: its run would name the ended job's statement, so the last
// value ends the sequence with a clear error, and the next SQLExecute
// prepares it again.
TEST_F(JobMoveTest, ANeedDataSequenceCutByTheCancelEndsWithAClearErrorAndRunsAgain)
{
    SQLHSTMT insert = Prepared("INSERT INTO " + numbers + " VALUES (?)");
    SQLINTEGER value = 4;
    SQLLEN atExecution = SQL_DATA_AT_EXEC;
    ASSERT_EQ(SQLBindParameter(insert, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &value, 0, &atExecution),
              SQL_SUCCESS);
    ASSERT_EQ(SQLExecute(insert), SQL_NEED_DATA);
    SQLPOINTER token = nullptr;
    ASSERT_EQ(SQLParamData(insert, &token), SQL_NEED_DATA);
    ASSERT_EQ(SQLPutData(insert, &value, 0), SQL_SUCCESS);

    CancelWaitingCall();
    EXPECT_EQ(SQLParamData(insert, &token), SQL_ERROR);
    std::vector<Diagnostic> ended = session->StatementDiagnostics(insert);
    ASSERT_TRUE(HasState(ended, "S1000") || HasState(ended, "HY000")) << Describe(ended);
    EXPECT_NE(ended.front().text.find("execute it again"), std::string::npos) << Describe(ended);

    atExecution = 0;
    ASSERT_EQ(SQLExecute(insert), SQL_SUCCESS) << Describe(session->StatementDiagnostics(insert));
    SQLHSTMT all = session->NewStatement();
    ASSERT_EQ(session->Run(all, "SELECT ID FROM " + numbers + " ORDER BY ID"), SQL_SUCCESS);
    EXPECT_EQ(ColumnTexts(all, 1), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(UnknownStatements(), std::vector<std::string>{});
}

// A statement closed or dropped, a catalog call, a fetch that asks the host
// or the run after the last value at execution, while another statement's
// asynchronous fetch waits, would read that fetch's reply as its own: each
// is refused with a function sequence error until the fetch is done.
TEST_F(JobMoveTest, ClosingWhileAnotherStatementsCallWaitsIsRefusedUntilItEnds)
{
    SQLHSTMT open = OwnStatement();
    ASSERT_EQ(session->Run(open, "SELECT ID FROM " + numbers + " ORDER BY ID"), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(open), SQL_SUCCESS);
    SQLHSTMT unread = OwnStatement();
    ASSERT_EQ(session->Run(unread, "SELECT ID FROM " + numbers + " ORDER BY ID"), SQL_SUCCESS);
    SQLHSTMT insert = Prepared("INSERT INTO " + numbers + " VALUES (?)");
    SQLINTEGER value = 4;
    SQLLEN atExecution = SQL_DATA_AT_EXEC;
    ASSERT_EQ(SQLBindParameter(insert, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &value, 0, &atExecution),
              SQL_SUCCESS);
    SQLPOINTER token = nullptr;
    ASSERT_EQ(SQLExecute(insert), SQL_NEED_DATA);
    ASSERT_EQ(SQLParamData(insert, &token), SQL_NEED_DATA);
    ASSERT_EQ(SQLPutData(insert, &value, 0), SQL_SUCCESS);
    SQLHSTMT fetcher = OwnStatement();
    ASSERT_EQ(session->Run(fetcher, "SELECT ID * 10 FROM " + numbers + " ORDER BY ID"), SQL_SUCCESS);
    ASSERT_EQ(SQLSetStmtOption(fetcher, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON), SQL_SUCCESS);
    {
        kvtest::StoppedHost stopped(host.pid());
        ASSERT_EQ(SQLFetch(fetcher), SQL_STILL_EXECUTING);
    }

    EXPECT_EQ(SQLFreeStmt(open, SQL_CLOSE), SQL_ERROR);
    EXPECT_TRUE(HasState(session->StatementDiagnostics(open), "S1010") ||
                HasState(session->StatementDiagnostics(open), "HY010"))
        << Describe(session->StatementDiagnostics(open));
    EXPECT_EQ(FreeOwn(open), SQL_ERROR);
    // A catalog call, and a fetch whose rows are not here yet, would send their requests too.
    SQLHSTMT catalog = session->NewStatement();
    EXPECT_EQ(SQLTables(catalog, nullptr, 0, nullptr, 0, Text("NUMBERS"), SQL_NTS, nullptr, 0), SQL_ERROR);
    EXPECT_TRUE(HasState(session->StatementDiagnostics(catalog), "S1010") ||
                HasState(session->StatementDiagnostics(catalog), "HY010"))
        << Describe(session->StatementDiagnostics(catalog));
    EXPECT_EQ(SQLFetch(unread), SQL_ERROR);
    EXPECT_TRUE(HasState(session->StatementDiagnostics(unread), "S1010") ||
                HasState(session->StatementDiagnostics(unread), "HY010"))
        << Describe(session->StatementDiagnostics(unread));
    // So would the run after the last value supplied at execution.
    EXPECT_EQ(SQLParamData(insert, &token), SQL_ERROR);
    EXPECT_TRUE(HasState(session->StatementDiagnostics(insert), "S1010") ||
                HasState(session->StatementDiagnostics(insert), "HY010"))
        << Describe(session->StatementDiagnostics(insert));

    SQLRETURN rc = Polled([&] { return SQLFetch(fetcher); });
    ASSERT_EQ(rc, SQL_SUCCESS) << Describe(session->StatementDiagnostics(fetcher));
    SQLINTEGER first = 0;
    ASSERT_EQ(SQLGetData(fetcher, 1, SQL_C_LONG, &first, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(SQLFreeStmt(open, SQL_CLOSE), SQL_SUCCESS) << Describe(session->StatementDiagnostics(open));
    EXPECT_EQ(FreeOwn(open), SQL_SUCCESS);
    ASSERT_EQ(SQLSetStmtOption(fetcher, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF), SQL_SUCCESS);
    EXPECT_EQ(ColumnTexts(fetcher, 1), (std::vector<std::string>{"20", "30"}));
    EXPECT_EQ(ColumnTexts(unread, 1), (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_EQ(SQLExecute(insert), SQL_NEED_DATA) << Describe(session->StatementDiagnostics(insert));
    ASSERT_EQ(SQLParamData(insert, &token), SQL_NEED_DATA);
    ASSERT_EQ(SQLPutData(insert, &value, 0), SQL_SUCCESS);
    ASSERT_EQ(SQLParamData(insert, &token), SQL_SUCCESS) << Describe(session->StatementDiagnostics(insert));
    ASSERT_EQ(session->Run(unread, "SELECT ID FROM " + numbers + " ORDER BY ID"), SQL_SUCCESS);
    EXPECT_EQ(ColumnTexts(unread, 1), (std::vector<std::string>{"1", "2", "3", "4"}));
}

} // namespace
