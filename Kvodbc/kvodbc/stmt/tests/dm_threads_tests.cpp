// Threads sharing one connection through unixODBC's Driver Manager: each
// thread's statements get their own rows and their own diagnostics, however
// the calls of the threads meet on the connection's one conversation.
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace stmttest;

namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 15;
// The table holds the numbers 0 to 99. Every thread's starting number must stay below this, or its
// expected list would be empty.
constexpr int kRows = 100;

// One thread's work: the rows from `from` up, then an error naming its own table.
std::string ThreadRounds(Session& session, const std::string& table, int from, int thread)
{
    for (int round = 0; round < kRounds; ++round) {
        SQLHSTMT s = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, session.dbc(), &s);
        std::string select = "SELECT ID FROM " + table + " WHERE ID >= " + std::to_string(from) + " ORDER BY ID";
        // Problems are returned as text instead of asserted here, so that the main thread can
        // report them with the thread's number.
        if (SQLExecDirect(s, Text(select.c_str()), SQL_NTS) != SQL_SUCCESS)
            return "select: " + Describe(Diagnostics(SQL_HANDLE_STMT, s));
        std::vector<std::string> expected;
        // The thread starting at 30 expects "30" to "99", which is 70 rows. Each thread's list has
        // a different length, so rows that went to the wrong thread show up.
        for (int id = from; id < kRows; ++id)
            expected.push_back(std::to_string(id));
        if (ColumnTexts(s, 1) != expected)
            return "rows of another statement in round " + std::to_string(round);
        std::string missing = "MISS" + std::to_string(thread);
        SQLRETURN rc = SQLExecDirect(s, Text(("SELECT ID FROM NOWHERE." + missing).c_str()), SQL_NTS);
        std::vector<Diagnostic> d = Diagnostics(SQL_HANDLE_STMT, s);
        if (rc != SQL_ERROR || d.empty() || d.front().text.find(missing + " in NOWHERE") == std::string::npos)
            return "diagnostic of another statement: " + Describe(d);
        SQLFreeHandle(SQL_HANDLE_STMT, s);
    }
    return {};
}

TEST(SharedConnection, ThreadsGetTheirOwnRowsAndDiagnostics)
{
    Session session;
    const std::string table = FreshLibrary(session, "THREAD") + ".T";
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + table + " (ID INTEGER)"), SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("INSERT INTO " + table + " VALUES (0)"), SQL_SUCCESS);
    // Each pass copies the existing rows shifted by their number, doubling them: 1, 2, 4 and so on
    // to 64. The last pass adds only the 36 numbers from 64 to 99, because the WHERE stops at
    // kRows.
    for (int have = 1; have < kRows; have *= 2)
        ASSERT_EQ(session.RunOnce("INSERT INTO " + table + " SELECT ID + " + std::to_string(have) + " FROM " + table +
                                  " WHERE ID + " + std::to_string(have) + " < " + std::to_string(kRows)),
                  SQL_SUCCESS);

    // The vector has its full size before any thread starts, and each thread writes only its own
    // element, so no lock is needed.
    std::vector<std::string> outcomes(kThreads);
    std::vector<std::thread> threads;
    // The number is captured by value because the loop goes on changing t while the threads run.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] { outcomes[t] = ThreadRounds(session, table, t * 10, t); });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(outcomes[t], "") << "thread " << t;
}

} // namespace
