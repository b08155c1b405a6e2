// Parking host connections at disconnect and taking them over, the status
// export, diagnostics through SQLError and SQLGetDiagRec, many threads
// connecting at once, and a stand-in that dies during the sign-on.
#include "dm_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <unistd.h>
#include <thread>

using namespace dmtest;

namespace {

using Env = DriverEnvironment;

// Waits for a condition the stand-in's side makes true, without sleeping
// blind. On a loaded machine a connect takes seconds before its request is
// on the wire, so the bound is wall-clock time far beyond that, never a count
// of polls.
template <typename Condition>
bool WaitFor(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        usleep(1000);
    }
    return condition();
}

bool SignedOnRequestQueued(uint16_t port)
{
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    std::getline(tcp, line);
    while (std::getline(tcp, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues;
        fields >> slot >> local >> remote >> state >> queues;
        unsigned localPort = std::stoul(local.substr(local.find(':') + 1), nullptr, 16);
        unsigned long rx = std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16);
        if (localPort == port && state == "01" && rx > 0)
            return true;
    }
    return false;
}

class Parking : public ::testing::Test {
protected:
    void SetUp() override
    {
        Env::Get();
        StatusCall(1, nullptr);
    }
    void TearDown() override { StatusCall(1, nullptr); }
};

} // namespace

TEST_F(Parking, DisconnectParksAndReconnectTakesTheSameJobOver)
{
    uint16_t port = Env::Get().host().port();
    ASSERT_TRUE(WaitFor([&] { return OwnLinksTo(port).empty(); }));
    {
        Connection c;
        ASSERT_TRUE(SQL_SUCCEEDED(c.Connect("KVTEST", Env::kUser, Env::kPassword)));
        ASSERT_EQ(c.Disconnect(), SQL_SUCCESS);
    }
    EXPECT_EQ(Status("KVTEST").parked, 1);
    std::set<unsigned> parked;
    EXPECT_TRUE(WaitFor([&] { return (parked = OwnLinksTo(port)).size() == 1; })) << parked.size();

    Connection again;
    ASSERT_TRUE(SQL_SUCCEEDED(again.Connect("kvtest", "tester", Env::kPassword)));
    // Taken over on the same host job: no parked connection, and the link is the parked one.
    EXPECT_EQ(Status("KVTEST").parked, 0);
    EXPECT_EQ(OwnLinksTo(port), parked);
    again.Disconnect();
    EXPECT_EQ(Status("KVTEST").parked, 1);
}

TEST_F(Parking, ADifferentPasswordSignsOnAnew)
{
    {
        Connection c;
        ASSERT_TRUE(SQL_SUCCEEDED(c.Connect("KVTEST", Env::kUser, Env::kPassword)));
    }
    ASSERT_EQ(Status("KVTEST").parked, 1);
    Connection other;
    // The same letters in other case sign on anew (and the host compares in upper case).
    EXPECT_TRUE(SQL_SUCCEEDED(other.Connect("KVTEST", Env::kUser, "secret1")));
    EXPECT_EQ(Status("KVTEST").parked, 1);
}

TEST_F(Parking, TheLimitAndTheStatusExport)
{
    Connection a, b, c;
    ASSERT_TRUE(SQL_SUCCEEDED(a.Connect("KVLIMIT1", Env::kUser, Env::kPassword)));
    ASSERT_TRUE(SQL_SUCCEEDED(b.Connect("KVLIMIT1", Env::kUser, Env::kPassword)));
    ASSERT_TRUE(SQL_SUCCEEDED(c.Connect("KVNOPARK", Env::kUser, Env::kPassword)));
    DriverStatus all = Status();
    EXPECT_GE(all.active, 3);
    EXPECT_EQ(Status("kvlimit1").active, 2);
    a.Disconnect();
    b.Disconnect();
    c.Disconnect();
    EXPECT_EQ(Status("KVLIMIT1").parked, 1);
    EXPECT_EQ(Status("KVNOPARK").parked, 0);

    Connection d;
    ASSERT_TRUE(SQL_SUCCEEDED(d.Connect("KVTEST", Env::kUser, Env::kPassword)));
    d.Disconnect();
    ASSERT_EQ(Status("KVTEST").parked, 1);
    EXPECT_EQ(StatusCall(1, "KVLIMIT1"), 0);
    EXPECT_EQ(Status("KVLIMIT1").parked, 0);
    EXPECT_EQ(Status("KVTEST").parked, 1);
    EXPECT_EQ(StatusCall(7, nullptr), -1);
    EXPECT_EQ(StatusCall(2, nullptr), 0);
}

TEST(Diagnostics, SqlErrorAndGetDiagRecReadTheRefusal)
{
    Connection viaError;
    ASSERT_EQ(viaError.DriverConnect("DSN=KVNOTYPE;UID=A;PWD=B"), SQL_ERROR);
    std::vector<Diagnostic> errors = viaError.Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].state, "08001");
    EXPECT_NE(errors[0].text.find("[KVODBC]"), std::string::npos) << errors[0].text;
    // Each record is read once.
    EXPECT_TRUE(viaError.Errors().empty());

    Connection viaDiag;
    ASSERT_EQ(viaDiag.DriverConnect("DSN=KVNOTYPE;UID=A;PWD=B"), SQL_ERROR);
    std::vector<Diagnostic> records = viaDiag.DiagRecs();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].state, "08001");
}

TEST(Diagnostics, ExpiredPasswordMapsTo8932)
{
    Env& env = Env::Get();
    KvHost host({"OLDPWD:SECRET9"}, {"--expire", "OLDPWD"});
    env.Register("KVEXPIRED", {"ConnectionType=TCP/IP", "System=127.0.0.1", "Port=" + std::to_string(host.port())});
    Connection c;
    ASSERT_EQ(c.Connect("KVEXPIRED", "OLDPWD", "SECRET9"), SQL_ERROR);
    bool expired = false;
    for (const Diagnostic& d : c.Errors())
        expired = expired || d.native == 8932;
    EXPECT_TRUE(expired);
}

TEST(Threads, EightThreadsConnectAndDisconnectAtOnce)
{
    Env::Get();
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 6; ++round) {
                Connection c;
                const char* dsn = (t + round) % 2 ? "KVTEST" : "KVNOPARK";
                if (!SQL_SUCCEEDED(c.Connect(dsn, Env::kUser, Env::kPassword)))
                    ++failures;
                // A failing call on this thread leaves its own diagnostic only.
                SQLHSTMT none = SQL_NULL_HSTMT;
                if (SQLAllocStmt(c.dbc(), &none) != SQL_SUCCESS)
                    ++failures;
                SQLFreeStmt(none, SQL_DROP);
                if (c.Disconnect() != SQL_SUCCESS)
                    ++failures;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_LE(Status("KVTEST").parked, 2);
    // Each connect records the application in odbcinst.ini: the driver's own
    // section must survive threads doing that at once.
    EXPECT_NE(Env::Get().IniValue("odbcinst.ini", "Kestrova ODBC", "Driver"), "");
}

TEST(HostDies, DuringTheSignOnTheCallFailsAndTheApplicationGoesOn)
{
    Env& env = Env::Get();
    auto doomed = std::make_unique<KvHost>(std::vector<std::string>{std::string(Env::kUser) + ":" + Env::kPassword});
    env.Register("KVDOOMED", {"ConnectionType=TCP/IP", "System=127.0.0.1",
                              "Port=" + std::to_string(doomed->port())});
    doomed->Stop();
    std::atomic<SQLRETURN> result{1234};
    std::atomic<bool> returned{false};
    std::vector<Diagnostic> records;
    std::thread client([&] {
        Connection c;
        result = c.Connect("KVDOOMED", Env::kUser, Env::kPassword);
        records = c.DiagRecs();
        returned = true;
    });
    // The sign-on request is waiting in the stopped stand-in's socket: end it.
    // A call that returns first never reached the stand-in.
    EXPECT_TRUE(WaitFor([&] { return returned || SignedOnRequestQueued(doomed->port()); }));
    EXPECT_FALSE(returned.load()) << Describe(records);
    doomed->Kill();
    client.join();
    EXPECT_EQ(result.load(), SQL_ERROR);
    EXPECT_FALSE(records.empty());

    Connection still;
    EXPECT_TRUE(SQL_SUCCEEDED(still.Connect("KVNOPARK", Env::kUser, Env::kPassword)));
}
