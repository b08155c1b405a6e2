// SQLite's mutexes replaced by the stand-in's spinning ones: exclusion under
// contention (spinning and sleeping waiters), recursion, the static ones, and
// library files written by many connections at once.
#include "sqlite_mutex.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Before any test touches SQLite, as the server does at its start.
const bool g_installed = kvhost::installSpinningMutexes();

// Runs `body(i)` on `count` threads at once and waits for all of them.
template <class Body> void onThreads(int count, Body body)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back(body, i);
    for (std::thread& t : threads)
        t.join();
}

// Keeps the mutex longer than a waiter spins, so that waiters go to sleep.
void holdBusy(std::chrono::microseconds span)
{
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
    }
}

// Whether another thread could take `m` now (taking and leaving it).
bool takenElsewhere(sqlite3_mutex* m)
{
    bool taken = false;
    std::thread([&] {
        taken = sqlite3_mutex_try(m) == SQLITE_OK;
        if (taken)
            sqlite3_mutex_leave(m);
    }).join();
    return taken;
}

TEST(SqliteMutex, ThreadsTakeTurnsWhetherTheyWaitSpinningOrAsleep)
{
    ASSERT_TRUE(g_installed);
    sqlite3_mutex* m = sqlite3_mutex_alloc(SQLITE_MUTEX_FAST);
    ASSERT_NE(m, nullptr);
    constexpr int kThreads = 8, kRounds = 20000;
    long counter = 0;
    onThreads(kThreads, [&](int) {
        for (int i = 0; i < kRounds; ++i) {
            sqlite3_mutex_enter(m);
            const long seen = counter;
            if (i % 500 == 0)
                holdBusy(std::chrono::microseconds(50));
            counter = seen + 1;
            sqlite3_mutex_leave(m);
        }
    });
    EXPECT_EQ(counter, long{kThreads} * kRounds);
    sqlite3_mutex_free(m);
}

TEST(SqliteMutex, ARecursiveOneIsHeldUntilLeftAsOftenAsEntered)
{
    sqlite3_mutex* m = sqlite3_mutex_alloc(SQLITE_MUTEX_RECURSIVE);
    ASSERT_NE(m, nullptr);
    sqlite3_mutex_enter(m);
    ASSERT_EQ(sqlite3_mutex_try(m), SQLITE_OK);
    EXPECT_FALSE(takenElsewhere(m));
    sqlite3_mutex_leave(m);
    EXPECT_FALSE(takenElsewhere(m));
    sqlite3_mutex_leave(m);
    EXPECT_TRUE(takenElsewhere(m));
    sqlite3_mutex_free(m);
}

TEST(SqliteMutex, AFastOneRefusesATryWhileHeldAndStaticOnesAreOnePerId)
{
    sqlite3_mutex* fast = sqlite3_mutex_alloc(SQLITE_MUTEX_FAST);
    sqlite3_mutex_enter(fast);
    EXPECT_FALSE(takenElsewhere(fast));
    sqlite3_mutex_leave(fast);
    EXPECT_TRUE(takenElsewhere(fast));
    sqlite3_mutex_free(fast);

    EXPECT_EQ(sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_VFS1), sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_VFS1));
    EXPECT_NE(sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_VFS1), sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_MAIN));
    EXPECT_EQ(sqlite3_mutex_alloc(1000), nullptr);
}

// The lock table of one file, which every connection's statement passes
// through twice, keeps every write of connections on many threads.
TEST(SqliteMutex, ConnectionsOnManyThreadsKeepEveryRowTheyWrite)
{
    char pattern[] = "/tmp/kvhost_mutex_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/LIB.db";
    sqlite3* setup = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &setup), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(setup, "CREATE TABLE T(THREAD INT, N INT)", nullptr, nullptr, nullptr), SQLITE_OK);
    constexpr int kThreads = 8, kRows = 30;
    std::vector<int> failures(kThreads, 0);
    onThreads(kThreads, [&](int t) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_busy_timeout(db, 20000);
        for (int n = 0; n < kRows; ++n) {
            const std::string insert = "INSERT INTO T VALUES(" + std::to_string(t) + "," + std::to_string(n) + ")";
            failures[t] += sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK;
            failures[t] += sqlite3_exec(db, "SELECT COUNT(*) FROM T", nullptr, nullptr, nullptr) != SQLITE_OK;
        }
        sqlite3_close(db);
    });
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(setup, "SELECT COUNT(*), COUNT(DISTINCT THREAD * 1000 + N) FROM T", -1, &count,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), kThreads * kRows);
    EXPECT_EQ(sqlite3_column_int(count, 1), kThreads * kRows);
    sqlite3_finalize(count);
    sqlite3_close(setup);
    std::filesystem::remove_all(pattern);
}

} // namespace
