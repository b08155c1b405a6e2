// Library read locks kept from one statement to the next: what an outside
// process sees of them (a forked child using plain fcntl calls, as another
// SQLite process would), and connections of this process reading and writing
// one file through them.
#include "kept_read_locks.h"

#include "catalog_settings.h"
#include "file_members.h"
#include "library_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Idle long enough that a forked probe finds the lock still kept on a busy machine.
constexpr kvhost::KeptLockTimes kTimes{std::chrono::milliseconds(2000), std::chrono::milliseconds(30)};

// Before any test opens a file, as the server does at its start.
const bool g_installed = kvhost::installKeptReadLocks(kTimes);

constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

class LibraryFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_installed);
        char folder[] = "/tmp/kvhost_kept_XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        folder_ = folder;
        path_ = folder_ + "/LIB.db";
        sqlite3* db = open();
        exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, a INTEGER); INSERT INTO t VALUES(1, 1000), (2, 0)");
        sqlite3_close(db);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    sqlite3* open(int busyMilliseconds = 10000) const
    {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        sqlite3_busy_timeout(db, busyMilliseconds);
        return db;
    }
    static void exec(sqlite3* db, const char* sql)
    {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
    }
    // The step's result of a one-value query, and the value.
    static int readOne(sqlite3* db, const char* sql, long* value = nullptr)
    {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        if (rc != SQLITE_OK)
            return rc;
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW && value)
            *value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return rc;
    }

    // A process of its own (plain system calls only) that reports on one
    // pipe and waits on another before it ends.
    struct Outside {
        pid_t pid = -1;
        int report = -1;  // the child writes one byte there
        int go = -1;      // the child may wait for one byte from here

        bool reported(std::chrono::milliseconds within = 0ms) const
        {
            struct pollfd p {report, POLLIN, 0};
            return ::poll(&p, 1, int(within.count())) == 1;
        }
        int finish()
        {
            const char byte = 1;
            // A child that ended already reads nothing; SIGPIPE is ignored.
            [[maybe_unused]] ssize_t told = ::write(go, &byte, 1);
            ::close(go);
            int status = 0;
            ::waitpid(pid, &status, 0);
            ::close(report);
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    };

    template <class Child> static Outside startOutside(Child child)
    {
        std::signal(SIGPIPE, SIG_IGN);
        int report[2], go[2];
        EXPECT_EQ(::pipe(report), 0);
        EXPECT_EQ(::pipe(go), 0);
        Outside outside;
        outside.pid = ::fork();
        if (outside.pid == 0) {
            ::close(report[0]);
            ::close(go[1]);
            child(report[1], go[0]);
            ::_exit(0);
        }
        ::close(report[1]);
        ::close(go[0]);
        outside.report = report[0];
        outside.go = go[1];
        return outside;
    }

    // Whether another process holds a lock on the file's shared range; with
    // `untilFree`, whether it was let go within 10 s.
    bool sharedRangeHeldHere(bool untilFree = false) const { return probeSharedRange(path_, untilFree).finish() == 0; }

    // A process that ends 0 when the file's shared range is held by another;
    // with `untilFree`, it first waits up to 10 s for it to be let go.
    static Outside probeSharedRange(const std::string& path, bool untilFree)
    {
        return startOutside([path, untilFree](int, int) {
                   const int fd = ::open(path.c_str(), O_RDWR);
                   auto held = [fd] {
                       struct flock probe {};
                       probe.l_type = F_WRLCK;
                       probe.l_whence = SEEK_SET;
                       probe.l_start = kSharedFirst;
                       probe.l_len = kSharedSize;
                       return fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
                   };
                   if (!untilFree)
                       ::_exit(held() ? 0 : 1);
                   for (int tries = 0; tries < 10000 && held(); ++tries) {
                       const struct timespec pause {0, 1000000};
                       ::nanosleep(&pause, nullptr);
                   }
                   ::_exit(held() ? 0 : 1);
               });
    }

    // An outside writer: the reserved and pending bytes, then the shared
    // range for writing, tried until it is free (10 s at most).
    Outside outsideWriter() const
    {
        const std::string path = path_;
        return startOutside([path](int report, int go) {
            const int fd = ::open(path.c_str(), O_RDWR);
            auto take = [fd](off_t start, off_t length) {
                struct flock lock {};
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                lock.l_start = start;
                lock.l_len = length;
                return ::fcntl(fd, F_SETLK, &lock) == 0;
            };
            if (fd < 0 || !take(kReservedByte, 1) || !take(kPendingByte, 1))
                ::_exit(2);
            struct timespec start {}, now {};
            ::clock_gettime(CLOCK_MONOTONIC, &start);
            while (!take(kSharedFirst, kSharedSize)) {
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                if (now.tv_sec - start.tv_sec > 10)
                    ::_exit(3);
                const struct timespec pause {0, 1000000};
                ::nanosleep(&pause, nullptr);
            }
            const char byte = 1;
            char answer = 0;
            if (::write(report, &byte, 1) != 1 || ::read(go, &answer, 1) != 1)
                ::_exit(4);
            ::_exit(0);
        });
    }

    std::string folder_;
    std::string path_;
};

TEST_F(LibraryFile, ReadLockOutlivesTheStatementUntilIdle)
{
    sqlite3* db = open();
    long count = 0;
    ASSERT_EQ(readOne(db, "SELECT count(*) FROM t", &count), SQLITE_ROW);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(sharedRangeHeldHere());
    EXPECT_FALSE(sharedRangeHeldHere(true)) << "the kept lock was not let go when idle";
    sqlite3_close(db);
}

// A file read once is let go when idle even while another file's lock is
// kept from read to read and renewed all along: else a writer waiting
// outside for the first would wait as long as the second stays busy.
TEST_F(LibraryFile, AnIdleFileIsLetGoWhileAnotherStaysBusy)
{
    const std::string busyPath = folder_ + "/BUSY.db";
    sqlite3* busy = nullptr;
    ASSERT_EQ(sqlite3_open_v2(busyPath.c_str(), &busy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    exec(busy, "CREATE TABLE b(x INTEGER); INSERT INTO b VALUES(7)");
    sqlite3* idle = open();
    ASSERT_EQ(readOne(busy, "SELECT x FROM b"), SQLITE_ROW);
    ASSERT_EQ(readOne(idle, "SELECT a FROM t WHERE id = 1"), SQLITE_ROW);
    ASSERT_TRUE(sharedRangeHeldHere());
    Outside probe = probeSharedRange(path_, true);
    const auto deadline = std::chrono::steady_clock::now() + 12s;
    // The probe's end closes its pipe, which reads as a report.
    while (!probe.reported() && std::chrono::steady_clock::now() < deadline)
        ASSERT_EQ(readOne(busy, "SELECT x FROM b"), SQLITE_ROW);
    EXPECT_EQ(probe.finish(), 1) << "the idle file stayed locked while the other was read";
    sqlite3_close(idle);
    sqlite3_close(busy);
}

// Reads one after another keep the lock from statement to statement; the
// renewal still lets a writer waiting outside in, and the reads then wait.
TEST_F(LibraryFile, WriterOutsideGetsItsTurnWhileReadsGoOn)
{
    sqlite3* db = open(0);
    ASSERT_EQ(readOne(db, "SELECT a FROM t WHERE id = 1"), SQLITE_ROW);
    Outside writer = outsideWriter();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    int reads = 0;
    while (!writer.reported() && std::chrono::steady_clock::now() < deadline) {
        // Busy once the writer holds the pending byte.
        const int rc = readOne(db, "SELECT a FROM t WHERE id = 1");
        ASSERT_TRUE(rc == SQLITE_ROW || rc == SQLITE_BUSY) << rc;
        reads += rc == SQLITE_ROW;
    }
    ASSERT_TRUE(writer.reported()) << "after " << reads << " reads";
    // Holding the file, the writer shuts readers out.
    EXPECT_EQ(readOne(db, "SELECT a FROM t WHERE id = 1"), SQLITE_BUSY);
    EXPECT_EQ(writer.finish(), 0);
    EXPECT_EQ(readOne(db, "SELECT a FROM t WHERE id = 1"), SQLITE_ROW);
    sqlite3_close(db);
}

// The kernel ends a process's locks on a file when any of its descriptors of
// the file closes: a lock kept then is gone, and the next read takes it anew.
TEST_F(LibraryFile, ClosingAnotherConnectionEndsTheKeptLock)
{
    sqlite3* reader = open(0);
    ASSERT_EQ(readOne(reader, "SELECT a FROM t WHERE id = 1"), SQLITE_ROW);
    sqlite3* other = open(0);
    ASSERT_EQ(readOne(other, "SELECT a FROM t WHERE id = 2"), SQLITE_ROW);
    sqlite3_close(other);
    Outside writer = outsideWriter();
    ASSERT_TRUE(writer.reported(5s)) << "the lock was still held after the close";
    EXPECT_EQ(readOne(reader, "SELECT a FROM t WHERE id = 1"), SQLITE_BUSY);
    EXPECT_EQ(writer.finish(), 0);
    EXPECT_EQ(readOne(reader, "SELECT a FROM t WHERE id = 1"), SQLITE_ROW);
    sqlite3_close(reader);
}

// A job checks before each statement whether its settings files changed,
// the system library among them: a look at that file must leave the locks
// the process holds on it, else a writer outside slips into a read.
TEST_F(LibraryFile, CheckingTheSettingsLeavesTheSystemLibraryLocked)
{
    const std::string systemLibrary = kvhost::LibraryStore(folder_).pathOf(kvhost::kSystemLibraryName);
    std::filesystem::rename(path_, systemLibrary);
    path_ = systemLibrary;
    sqlite3* reader = open(0);
    exec(reader, "BEGIN");
    ASSERT_EQ(readOne(reader, "SELECT count(*) FROM t"), SQLITE_ROW);
    kvhost::SettingsFile settings(folder_);
    for (int statement = 0; statement < 2; ++statement) {
        settings.sharedForUser("KVUSER");
        EXPECT_TRUE(sharedRangeHeldHere()) << "statement " << statement << " let the reader's lock go";
    }
    exec(reader, "COMMIT");
    sqlite3_close(reader);
}

// A read while the lock is kept is answered the file's size and the
// journal's absence from the read before; a write in between, which grows
// the file and makes and removes a journal, must make the next read look again.
TEST_F(LibraryFile, AReadAfterAWriteThatGrewTheFileSeesAllOfIt)
{
    sqlite3* reader = open();
    sqlite3* writer = open();
    long rows = 0;
    ASSERT_EQ(readOne(reader, "SELECT count(*) FROM t", &rows), SQLITE_ROW);
    ASSERT_EQ(readOne(reader, "SELECT count(*) FROM t", &rows), SQLITE_ROW);
    exec(writer, "BEGIN; CREATE TABLE wide(b BLOB);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                 "INSERT INTO wide SELECT randomblob(3000) FROM n; COMMIT");
    long bytes = 0;
    EXPECT_EQ(readOne(reader, "SELECT sum(length(b)) FROM wide", &bytes), SQLITE_ROW) << sqlite3_errmsg(reader);
    EXPECT_EQ(bytes, 200 * 3000);
    sqlite3_close(writer);
    sqlite3_close(reader);
}

// Writers moving amounts between two rows and readers summing them, each on
// a connection of its own: every read sees the whole of each move.
TEST_F(LibraryFile, ConnectionsOfOneProcessReadAndWriteThroughKeptLocks)
{
    constexpr int kWriters = 3, kReaders = 3, kMoves = 150;
    std::atomic<int> writersLeft{kWriters};
    std::atomic<int> badSums{0}, failures{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&] {
            sqlite3* db = open();
            for (int i = 0; i < kMoves; ++i) {
                char* error = nullptr;
                if (sqlite3_exec(db,
                                 "BEGIN IMMEDIATE; UPDATE t SET a = a - 1 WHERE id = 1; "
                                 "UPDATE t SET a = a + 1 WHERE id = 2; COMMIT",
                                 nullptr, nullptr, &error) != SQLITE_OK) {
                    ++failures;
                    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                }
                sqlite3_free(error);
            }
            sqlite3_close(db);
            --writersLeft;
        });
    for (int r = 0; r < kReaders; ++r)
        threads.emplace_back([&] {
            sqlite3* db = open();
            while (writersLeft > 0) {
                long sum = 0;
                if (readOne(db, "SELECT sum(a) FROM t", &sum) != SQLITE_ROW)
                    ++failures;
                else if (sum != 1000)
                    ++badSums;
            }
            sqlite3_close(db);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(badSums, 0);
    sqlite3* db = open();
    long moved = 0;
    ASSERT_EQ(readOne(db, "SELECT a FROM t WHERE id = 2", &moved), SQLITE_ROW);
    EXPECT_EQ(moved, kWriters * kMoves);
    sqlite3_close(db);
}

} // namespace
