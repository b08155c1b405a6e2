// The end of a result through unixODBC's Driver Manager: once the host has
// said that no rows follow, or the driver made the result itself, fetches
// past the end answer SQL_NO_DATA without a request. The stand-in is stopped
// after the last row, so a fetch that asks it waits (or, asynchronously,
// answers SQL_STILL_EXECUTING) instead.
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

using namespace stmttest;

namespace {

class FetchEndTest : public ::testing::Test {
protected:
    explicit FetchEndTest(const std::vector<std::string>& hostOptions = {},
                          const std::vector<std::string>& dsnPairs = {})
        : host({std::string(dmtest::DriverEnvironment::kUser) + ":" + dmtest::DriverEnvironment::kPassword},
               hostOptions)
    {
        static int count = 0;
        dsn = "KVFETCHEND" + std::to_string(count++);
        std::vector<std::string> pairs = {"ConnectionType=TCP/IP", "System=127.0.0.1",
                                          "Port=" + std::to_string(host.port())};
        pairs.insert(pairs.end(), dsnPairs.begin(), dsnPairs.end());
        dmtest::DriverEnvironment::Get().Register(dsn, pairs);
        session = std::make_unique<Session>(dsn);
    }

    // A statement of its own, asynchronous or not.
    SQLHSTMT Statement(bool async)
    {
        SQLHSTMT s = session->NewStatement();
        EXPECT_EQ(SQLSetStmtOption(s, SQL_ASYNC_ENABLE, async ? SQL_ASYNC_ENABLE_ON : SQL_ASYNC_ENABLE_OFF),
                  SQL_SUCCESS);
        return s;
    }

    // Three rows 1, 2, 3 in a table of the test's own library.
    std::string NumbersTable()
    {
        std::string t = FreshLibrary(*session, "FEND") + ".NUMBERS";
        EXPECT_EQ(session->RunOnce("CREATE TABLE " + t + " (ID INTEGER)"), SQL_SUCCESS);
        for (const char* id : {"1", "2", "3"})
            EXPECT_EQ(session->RunOnce("INSERT INTO " + t + " VALUES (" + std::string(id) + ")"), SQL_SUCCESS);
        return t;
    }

    SQLRETURN Direct(SQLHSTMT s, const std::string& sql)
    {
        return Polled([&] { return SQLExecDirect(s, Text(sql.c_str()), SQL_NTS); });
    }

    // Column 1 of every row left, fetched (polled) until the end.
    std::vector<std::string> RowsLeft(SQLHSTMT s)
    {
        std::vector<std::string> rows;
        SQLRETURN rc;
        while ((rc = Polled([&] { return SQLFetch(s); })) == SQL_SUCCESS) {
            char text[64] = {};
            SQLLEN length = 0;
            SQLGetData(s, 1, SQL_C_CHAR, text, sizeof text, &length);
            rows.emplace_back(text);
        }
        EXPECT_EQ(rc, SQL_NO_DATA) << Describe(session->StatementDiagnostics(s));
        return rows;
    }

    // Two fetches past the end with the stand-in stopped: each must answer at
    // once. A fetch that asks the host is given its answer (the host goes on)
    // so that the test ends; its result is then what it answered.
    void ExpectTwoFetchesPastTheEndWithoutTheHost(SQLHSTMT s)
    {
        kvtest::StoppedHost stopped(host.pid());
        for (int i = 1; i <= 2; ++i) {
            SCOPED_TRACE("fetch past the end " + std::to_string(i));
            auto call = std::async(std::launch::async, [s] { return SQLFetch(s); });
            if (call.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
                ADD_FAILURE() << "the fetch waits for the stopped host";
                stopped.Resume();
            }
            SQLRETURN rc = call.get();
            EXPECT_EQ(rc, SQL_NO_DATA) << Describe(session->StatementDiagnostics(s));
            if (rc == SQL_STILL_EXECUTING) {
                stopped.Resume();
                Polled([s] { return SQLFetch(s); });
            }
        }
    }

    dmtest::KvHost host;
    std::string dsn;
    std::unique_ptr<Session> session;
};

TEST_F(FetchEndTest, AfterTheHostSaidTheEndFetchesAnswerNoDataAtOnceUntilTheStatementRunsAgain)
{
    std::string t = NumbersTable();
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "asynchronous" : "synchronous");
        SQLHSTMT s = Statement(async);
        ASSERT_EQ(Polled([&] { return SQLPrepare(s, Text(("SELECT ID FROM " + t + " ORDER BY ID").c_str()), SQL_NTS); }),
                  SQL_SUCCESS)
            << Describe(session->StatementDiagnostics(s));
        ASSERT_EQ(Polled([s] { return SQLExecute(s); }), SQL_SUCCESS) << Describe(session->StatementDiagnostics(s));
        // The block that brings the last row says that none follow.
        for (const char* id : {"1", "2", "3"}) {
            ASSERT_EQ(Polled([s] { return SQLFetch(s); }), SQL_SUCCESS) << Describe(session->StatementDiagnostics(s));
            char text[8] = {};
            SQLGetData(s, 1, SQL_C_CHAR, text, sizeof text, nullptr);
            EXPECT_STREQ(text, id);
        }
        ExpectTwoFetchesPastTheEndWithoutTheHost(s);

        // Run again, the statement reads its rows again from a new cursor.
        ASSERT_EQ(SQLFreeStmt(s, SQL_CLOSE), SQL_SUCCESS);
        ASSERT_EQ(Polled([s] { return SQLExecute(s); }), SQL_SUCCESS) << Describe(session->StatementDiagnostics(s));
        EXPECT_EQ(RowsLeft(s), (std::vector<std::string>{"1", "2", "3"}));
        ASSERT_EQ(SQLFreeStmt(s, SQL_CLOSE), SQL_SUCCESS);
        ASSERT_EQ(Direct(s, "SELECT ID FROM " + t + " WHERE ID > 1 ORDER BY ID"), SQL_SUCCESS);
        EXPECT_EQ(RowsLeft(s), (std::vector<std::string>{"2", "3"}));
    }
}

// Results whose rows all came with the statement's own reply, or that the
// driver made: a procedure's rows, and a driver variable's one row.
TEST_F(FetchEndTest, ResultsThatCameWholeAnswerNoDataPastTheirEndWithoutARequest)
{
    struct Case {
        const char* sql;
        const char* firstValue;
    };
    const Case cases[] = {
        {"{CALL SP_ECHO_VALUE('ECHOED')}", "ECHOED"},
        {"SELECT @@SYSTEM_NAME", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        for (bool async : {false, true}) {
            SCOPED_TRACE(std::string(c.sql) + (async ? " asynchronous" : " synchronous"));
            SQLHSTMT s = Statement(async);
            ASSERT_EQ(Direct(s, c.sql), SQL_SUCCESS) << Describe(session->StatementDiagnostics(s));
            ASSERT_EQ(Polled([s] { return SQLFetch(s); }), SQL_SUCCESS) << Describe(session->StatementDiagnostics(s));
            char text[64] = {};
            SQLGetData(s, 1, SQL_C_CHAR, text, sizeof text, nullptr);
            EXPECT_STREQ(text, c.firstValue);
            ExpectTwoFetchesPastTheEndWithoutTheHost(s);
            // Run again, it gives its row again.
            ASSERT_EQ(SQLFreeStmt(s, SQL_CLOSE), SQL_SUCCESS);
            ASSERT_EQ(Direct(s, c.sql), SQL_SUCCESS) << Describe(session->StatementDiagnostics(s));
            EXPECT_EQ(RowsLeft(s), std::vector<std::string>{c.firstValue});
        }
    }
}

// A read by key: its one row comes with the execution's reply, so neither
// the row nor the end after it asks the (stopped) host; the cursor's close
// goes with the next run, which reads the next key's row.
TEST_F(FetchEndTest, AOneRowResultComesWithItsRunAndItsCloseWithTheNext)
{
    std::string t = NumbersTable();
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "asynchronous" : "synchronous");
        SQLHSTMT s = Statement(async);
        SQLINTEGER key = 0;
        ASSERT_EQ(Polled([&] { return SQLPrepare(s, Text(("SELECT ID FROM " + t + " WHERE ID = ?").c_str()), SQL_NTS); }),
                  SQL_SUCCESS);
        ASSERT_EQ(SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &key, 0, nullptr),
                  SQL_SUCCESS);
        for (SQLINTEGER k : {2, 3}) {
            key = k;
            ASSERT_EQ(Polled([s] { return SQLExecute(s); }), SQL_SUCCESS) << Describe(session->StatementDiagnostics(s));
            {
                kvtest::StoppedHost stopped(host.pid());
                auto call = std::async(std::launch::async, [s] { return SQLFetch(s); });
                if (call.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
                    ADD_FAILURE() << "the fetch of the one row waits for the stopped host";
                    stopped.Resume();
                }
                EXPECT_EQ(call.get(), SQL_SUCCESS) << Describe(session->StatementDiagnostics(s));
            }
            char text[8] = {};
            SQLGetData(s, 1, SQL_C_CHAR, text, sizeof text, nullptr);
            EXPECT_EQ(std::string(text), std::to_string(k));
            ExpectTwoFetchesPastTheEndWithoutTheHost(s);
            ASSERT_EQ(SQLFreeStmt(s, SQL_CLOSE), SQL_SUCCESS);
        }
        // With a close owed, the end of a transaction and a drop go on cleanly.
        ASSERT_EQ(Polled([s] { return SQLExecute(s); }), SQL_SUCCESS);
        EXPECT_EQ(RowsLeft(s), std::vector<std::string>{"3"});
        ASSERT_EQ(SQLFreeStmt(s, SQL_CLOSE), SQL_SUCCESS);
        EXPECT_EQ(SQLTransact(SQL_NULL_HENV, session->dbc(), SQL_COMMIT), SQL_SUCCESS);
        EXPECT_EQ(SQLFreeStmt(s, SQL_DROP), SQL_SUCCESS);
    }
}

// A statement or catalog function gives one result: once it is read,
// SQLMoreResults finds no further one, and the handle runs the next.
TEST_F(FetchEndTest, MoreResultsAfterTheOnlyResultAnswersNoData)
{
    std::string t = NumbersTable();
    std::string library = t.substr(0, t.find('.'));
    auto direct = [this](const std::string& sql) {
        return [this, sql](SQLHSTMT s) { return Direct(s, sql); };
    };
    struct Case {
        std::string name;
        std::function<SQLRETURN(SQLHSTMT)> run;
        bool rows;
    };
    const Case cases[] = {
        {"query", direct("SELECT ID FROM " + t), true},
        {"call", direct("{CALL SP_ECHO_VALUE('X')}"), true},
        // Its replies that hand texts to parse count no result of their own.
        {"call with texts to parse", direct("{CALL SP_PARSE_SQL('SELECT ID FROM " + t + "', 'DELETE FROM " + t + "')}"),
         true},
        {"insert", direct("INSERT INTO " + t + " VALUES (4)"), false},
        {"driver variable", direct("SELECT @@SYSTEM_NAME"), true},
        {"host value", direct("SELECT @@DEFAULT_COLLECTION"), true},
        {"server value set", direct("SET AUTOCOMMIT = 0"), false},
        {"commit level set", direct("SET COMMIT_LEVEL = 1"), false},
        {"SQLTables", [&](SQLHSTMT s) {
             return SQLTables(s, nullptr, 0, Text(library.c_str()), SQL_NTS, Text("NUMBERS"), SQL_NTS, nullptr, 0);
         }, true},
        {"SQLStatistics", [&](SQLHSTMT s) {
             return SQLStatistics(s, nullptr, 0, Text(library.c_str()), SQL_NTS, Text("NUMBERS"), SQL_NTS,
                                  SQL_INDEX_ALL, SQL_QUICK);
         }, true},
    };
    SQLHSTMT s = Statement(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SQL_SUCCEEDED(c.run(s))) << Describe(session->StatementDiagnostics(s));
        if (c.rows)
            { EXPECT_FALSE(RowsLeft(s).empty()); }
        EXPECT_EQ(SQLMoreResults(s), SQL_NO_DATA) << Describe(session->StatementDiagnostics(s));
    }
}

// A prepared UPDATE run again after the commit level changed is prepared
// again in the same exchange: the row count is still the update's, and no
// further result is left behind, whether the statement waits or is polled.
TEST_F(FetchEndTest, RowCountOfAPreparedUpdateRunAgainUnderAnotherCommitLevel)
{
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "asynchronous" : "synchronous");
        std::string t = NumbersTable();
        SQLHSTMT s = Statement(async);
        std::string update = "UPDATE " + t + " SET ID = ID WHERE ID > 1";
        ASSERT_EQ(Polled([&] { return SQLPrepare(s, Text(update.c_str()), SQL_NTS); }), SQL_SUCCESS)
            << Describe(session->StatementDiagnostics(s));
        for (const char* level : {"", "SET COMMIT_LEVEL = 2", "SET COMMIT_LEVEL = 1"}) {
            SCOPED_TRACE(*level ? level : "at the level of the prepare");
            if (*level) {
                ASSERT_EQ(session->RunOnce(level), SQL_SUCCESS);
            }
            ASSERT_TRUE(SQL_SUCCEEDED(Polled([s] { return SQLExecute(s); })))
                << Describe(session->StatementDiagnostics(s));
            SQLLEN rows = -1;
            ASSERT_EQ(SQLRowCount(s, &rows), SQL_SUCCESS);
            EXPECT_EQ(rows, 2);
            EXPECT_EQ(Polled([s] { return SQLMoreResults(s); }), SQL_NO_DATA)
                << Describe(session->StatementDiagnostics(s));
        }
    }
}

// A host that gives the rows of an extended call in its reply, with the
// mark that no rows follow: the stand-in's library-list procedure, and its
// catalog procedures when it answers them whole.
class WholeReplyFetchEndTest : public FetchEndTest {
protected:
    WholeReplyFetchEndTest()
        : FetchEndTest({"--library-list", std::string(dmtest::DriverEnvironment::kUser) + ":KVDEMO",
                        "--whole-catalog-results"},
                       {"LibraryList=KVDEMO"})
    {
    }
};

TEST_F(WholeReplyFetchEndTest, ExtendedCallsWhoseRowsCameInTheReplyEndThere)
{
    std::string t = NumbersTable();
    std::string library = t.substr(0, t.find('.'));
    struct Case {
        std::string name;
        std::function<SQLRETURN(SQLHSTMT)> run;
        std::string firstValue;
    };
    const Case cases[] = {
        {"library-list procedure", [&](SQLHSTMT s) { return Direct(s, "{CALL SP_LIBRARY_LIST}"); }, "KVDEMO"},
        {"catalog procedure", [&](SQLHSTMT s) {
             return Polled([&] {
                 return SQLStatistics(s, nullptr, 0, Text(library.c_str()), SQL_NTS, Text("NUMBERS"), SQL_NTS,
                                      SQL_INDEX_ALL, SQL_QUICK);
             });
         }, ""},
    };
    for (const Case& c : cases) {
        for (bool async : {false, true}) {
            SCOPED_TRACE(c.name + (async ? " asynchronous" : " synchronous"));
            SQLHSTMT s = Statement(async);
            ASSERT_EQ(c.run(s), SQL_SUCCESS) << Describe(session->StatementDiagnostics(s));
            std::vector<std::string> rows = RowsLeft(s);
            ASSERT_FALSE(rows.empty());
            if (!c.firstValue.empty()) {
                EXPECT_EQ(rows.front(), c.firstValue);
            }
            ExpectTwoFetchesPastTheEndWithoutTheHost(s);
            EXPECT_EQ(SQLMoreResults(s), SQL_NO_DATA) << Describe(session->StatementDiagnostics(s));
        }
    }
}

} // namespace
