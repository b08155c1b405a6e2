// The bounds on what clients may hold of the server: connections at once,
// descriptors, idle and half-sent requests.
#include "host_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>

using namespace kvhost_test;

namespace {

// Whether the server ends the connection; the wait is a guard against a
// server that never does, not the expected time.
bool endedByServer(const RawConnection& c)
{
    pollfd p{c.fd(), POLLIN, 0};
    char byte;
    return poll(&p, 1, 20000) == 1 && recv(c.fd(), &byte, 1, 0) <= 0;
}

// A set-value answered: the connection is served (the wait guards against a
// server that never answers).
bool served(RawConnection& c)
{
    if (!c.sendBlock(request(10, 1, Body().text("COMMIT_LEVEL").u16(1).bytes)))
        return false;
    pollfd p{c.fd(), POLLIN, 0};
    std::vector<uint8_t> message;
    return poll(&p, 1, 20000) == 1 && c.readMessage(message) && !parseItems(message).empty();
}

bool signsOn(uint16_t port)
{
    RawConnection c(port);
    return find(c.exchange(request(15, 1, initializeBody("tester"))), 0x0404) != nullptr;
}

struct SignedOn {
    std::unique_ptr<RawConnection> connection;
    std::vector<uint8_t> jobName;
};

// `n` connections signed on at once (none when they could not be), tried a
// bounded number of times, as the server frees places just after their
// peers close.
std::vector<SignedOn> signedOnTogether(uint16_t port, size_t n)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::vector<SignedOn> held;
        while (held.size() < n) {
            auto c = std::make_unique<RawConnection>(port);
            std::vector<Item> items = c->exchange(request(15, 1, initializeBody("tester")));
            const Item* attributes = find(items, 0x0404);
            if (!attributes)
                break;
            held.push_back({std::move(c), {attributes->data.begin() + 26, attributes->data.begin() + 52}});
        }
        if (held.size() == n)
            return held;
    }
    return {};
}

// Connections that are refused while a limit holds end at once; once the
// holders leave, a new one is served. Tries for up to a minute, as the
// server frees a place just after the peer closes, later on a loaded machine.
bool servedOnceFree(uint16_t port)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline)
        if (signsOn(port))
            return true;
    return false;
}

TEST(Limits, ConnectionsPastTheLimitAreEndedAtOnce)
{
    TempFolder data;
    HostProcess host(data.path(), {"--max-connections", "2"});
    auto one = std::make_unique<RawConnection>(host.port());
    RawConnection two(host.port());
    ASSERT_TRUE(served(*one));
    ASSERT_TRUE(served(two));
    RawConnection three(host.port());
    EXPECT_TRUE(endedByServer(three));
    one.reset();
    EXPECT_TRUE(servedOnceFree(host.port()));
}

// Few descriptors: the stand-in started with `limit` open files at most.
class FewDescriptors {
public:
    FewDescriptors(const std::string& folder, rlim_t limit)
    {
        rlimit normal{};
        getrlimit(RLIMIT_NOFILE, &normal);
        rlimit few = normal;
        few.rlim_cur = limit;
        setrlimit(RLIMIT_NOFILE, &few);
        host.emplace(folder, std::vector<std::string>{"--max-connections", "1000"});
        setrlimit(RLIMIT_NOFILE, &normal);
    }
    std::optional<HostProcess> host;
};

// Signs the connection's job on and keeps ten libraries attached, each an open file.
void holdLibraries(RawConnection& c)
{
    c.exchange(request(15, 2, initializeBody("tester")));
    std::string sql = "SELECT * FROM L0.T";
    for (int i = 1; i < 10; ++i)
        sql += ", L" + std::to_string(i) + ".T";
    c.exchange(request(2, 3, Body().u16(1).text(sql).u16(0).u16(2).bytes));
}

// The threads the host runs now.
size_t threadsOf(pid_t pid)
{
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", error);
    return error ? 0 : size_t(std::distance(tasks, std::filesystem::directory_iterator()));
}

// One job begun and ended while descriptors are plenty. The sanitizer build
// checks a type at a thread's first end and needs a descriptor of its own for
// it; out of descriptors, it would end the host for a fault that is not there.
void endOneJob(HostProcess& host)
{
    const size_t before = threadsOf(host.pid());
    {
        RawConnection job(host.port());
        holdLibraries(job);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (threadsOf(host.pid()) > before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

} // namespace

// Near the descriptor limit, a connection that would leave its job no room
// for its files is refused (it ends at once); once the clients holding
// descriptors have left, new ones are served again.
TEST(Limits, ConnectionsAreRefusedNearTheDescriptorLimitAndServedAfter)
{
    TempFolder data;
    FewDescriptors few(data.path(), 40);
    ASSERT_NE(few.host->port(), 0);
    std::vector<std::unique_ptr<RawConnection>> held;
    bool refused = false;
    while (!refused && held.size() < 100) {
        held.push_back(std::make_unique<RawConnection>(few.host->port()));
        refused = !served(*held.back());
    }
    EXPECT_TRUE(refused);
    held.clear();
    EXPECT_TRUE(servedOnceFree(few.host->port()));
}

// Jobs' files can take the last descriptors after their connections were
// taken: a connection that then cannot be accepted is still ended at once,
// and the server accepts again when descriptors are free.
TEST(Limits, RunningOutOfDescriptorsRefusesAndRecovers)
{
    TempFolder data;
    {
        HostProcess setUp(data.path());
        RawConnection c(setUp.port());
        c.exchange(request(15, 1, initializeBody("tester")));
        for (int i = 0; i < 10; ++i) {
            std::string library = "L" + std::to_string(i);
            c.exchange(request(18, 2, Body().text("CRTLIB " + library).bytes));
            std::string create = "CREATE TABLE " + library + ".T (A INTEGER)";
            c.exchange(request(2, 3, Body().u16(0xFFFF).text(create).u16(0).u16(2).bytes));
            c.exchange(request(6, 4, Body().u16(0xFFFF).u16(0).bytes));
        }
    }
    FewDescriptors few(data.path(), 48);
    ASSERT_NE(few.host->port(), 0);
    endOneJob(*few.host);
    std::vector<std::unique_ptr<RawConnection>> jobs;
    for (int i = 0; i < 4; ++i)
        jobs.push_back(std::make_unique<RawConnection>(few.host->port()));
    for (auto& job : jobs)
        ASSERT_TRUE(served(*job));
    for (auto& job : jobs)
        holdLibraries(*job);
    RawConnection refused(few.host->port());
    EXPECT_TRUE(endedByServer(refused));
    jobs.clear();
    EXPECT_TRUE(servedOnceFree(few.host->port()));
}

// A connection that does not sign on, or does not finish a request it began,
// is ended after the read timeout; a signed-on job may wait longer for its
// next request, up to the idle timeout.
TEST(Limits, SlowAndIdleClientsAreEnded)
{
    TempFolder data;
    HostProcess host(data.path(), {"--read-timeout", "0.5", "--idle-timeout", "600"});
    RawConnection idle(host.port());
    ASSERT_NE(find(idle.exchange(request(15, 1, initializeBody("tester"))), 0x0404), nullptr);

    RawConnection silent(host.port());
    EXPECT_TRUE(endedByServer(silent));
    RawConnection halfSent(host.port());
    ASSERT_NE(find(halfSent.exchange(request(15, 1, initializeBody("tester"))), 0x0404), nullptr);
    std::vector<uint8_t> block = {0x00, 0x40, 0x00, 0x00, 0x00, 0x20};
    ASSERT_TRUE(halfSent.sendRaw(block));
    EXPECT_TRUE(endedByServer(halfSent));
    // The signed-on job waited as long as those did, and is still served.
    EXPECT_TRUE(served(idle));

    HostProcess strict(data.path(), {"--idle-timeout", "0.5"});
    RawConnection signedOn(strict.port());
    ASSERT_NE(find(signedOn.exchange(request(15, 1, initializeBody("tester"))), 0x0404), nullptr);
    EXPECT_TRUE(endedByServer(signedOn));
}

namespace {

// The SQLCODE of a set-value request with a text value of `length` bytes.
int32_t setText(RawConnection& c, const std::string& name, size_t length)
{
    std::vector<Item> items = c.exchange(request(10, 1, Body().text(name).text(std::string(length, 'V')).bytes));
    const Item* sql = find(items, 0x0403);
    return sql ? sqlEntries(*sql).at(0).sqlcode : -1;
}

int32_t prepared(RawConnection& c, int16_t number, const std::string& sql)
{
    Body body;
    body.u16(static_cast<uint16_t>(number)).text(sql).u16(0).u16(2);
    std::vector<Item> items = c.exchange(request(2, 1, body.bytes));
    return items.empty() ? -1 : sqlEntries(items.back()).at(0).sqlcode;
}

} // namespace

// Before sign-on a peer may keep only what a connect sequence needs; a
// signed-on job keeps server values and prepared statements up to the job
// memory, and no single value may be larger.
TEST(Limits, WhatAJobHoldsIsBoundedByItsMemory)
{
    TempFolder data;
    HostProcess host(data.path(), {"--job-memory", "400000"});
    RawConnection early(host.port());
    int kept = 0;
    while (kept < 1000 && setText(early, "NAME" + std::to_string(kept), 1000) == 0)
        ++kept;
    EXPECT_LT(kept, 100);
    EXPECT_EQ(setText(early, "NAME" + std::to_string(kept), 1000), -904);
    EXPECT_EQ(setText(early, "NAME0", 10), 0);  // a value replaced takes no more room
    ASSERT_NE(find(early.exchange(request(15, 1, initializeBody("tester"))), 0x0404), nullptr);

    int statements = 0;
    const std::string query = "SELECT * FROM KVDEMO.CUSTOMERS";
    while (statements < 5000 && prepared(early, static_cast<int16_t>(statements + 1), query) == 0)
        ++statements;
    EXPECT_LT(statements, 5000);
    EXPECT_EQ(setText(early, "BIG", 30000), -904);
    // Releasing statements gives their memory back.
    for (int i = 1; i <= 20; ++i)
        prepared(early, static_cast<int16_t>(i), "");
    EXPECT_EQ(prepared(early, 1, "SELECT * FROM KVDEMO.CUSTOMERS"), 0);

    RawConnection other(host.port());
    other.exchange(request(15, 1, initializeBody("tester")));
    EXPECT_EQ(prepared(other, 1, "SELECT LENGTH(RANDOMBLOB(300000))"), 0);
    std::vector<Item> huge = other.exchange(request(6, 2, Body().u16(1).u16(0).bytes));
    ASSERT_FALSE(huge.empty());
    EXPECT_EQ(sqlEntries(huge.back()).at(0).sqlcode, 0);
    EXPECT_EQ(prepared(other, 2, "SELECT LENGTH(RANDOMBLOB(500000))"), 0);
    huge = other.exchange(request(6, 3, Body().u16(2).u16(0).bytes));
    ASSERT_FALSE(huge.empty());
    EXPECT_EQ(sqlEntries(huge.back()).at(0).sqlcode, -904);
}

// One fetch of wide rows stops well short of the rows asked for; the
// client asks again for the rest, as it does when a host's block is full.
TEST(Limits, AFetchReplyIsBoundedByBytesAsWellAsRows)
{
    TempFolder data;
    HostProcess host(data.path());
    RawConnection c(host.port());
    c.exchange(request(15, 1, initializeBody("tester")));
    ASSERT_EQ(prepared(c, -1, "CREATE TABLE KVDEMO.WIDE (V VARCHAR(30000))"), 0);
    c.exchange(request(6, 2, Body().u16(0xFFFF).u16(0).bytes));
    ASSERT_EQ(prepared(c, -1, "INSERT INTO KVDEMO.WIDE WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
                              "WHERE I < 200) SELECT PRINTF('%.*c', 30000, 'x') FROM N"), 0);
    c.exchange(request(6, 3, Body().u16(0xFFFF).u16(0).bytes));
    ASSERT_EQ(prepared(c, 1, "SELECT V FROM KVDEMO.WIDE"), 0);
    c.exchange(request(20, 4, Body().u16(1).u16(4).u16(0).bytes));
    int fetched = 0, replies = 0;
    bool ended = false;
    while (!ended && replies < 200) {
        std::vector<Item> items = c.exchange(request(21, 5, Body().u16(1).u32(65535).u16(0).bytes));
        ++replies;
        for (const Item& item : items) {
            if (item.kind == 0x0406)
                fetched += be16(item.data.data());
            if (item.kind == 0x0403)
                ended = ended || sqlEntries(item).at(0).sqlcode == 100;
        }
        ASSERT_FALSE(items.empty());
    }
    EXPECT_EQ(fetched, 200);
    EXPECT_GT(replies, 3);
}

// A query may run without end: ending its job, or the client leaving, stops
// it, so that its connection's place is free again.
TEST(Limits, AStatementThatRunsOnStopsWhenItsJobEndsOrItsClientLeaves)
{
    TempFolder data;
    HostProcess host(data.path(), {"--max-connections", "2"});
    const std::string endless = "WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C) SELECT MAX(X) FROM C";
    auto runEndless = [&](RawConnection& c) {
        c.exchange(request(15, 1, initializeBody("tester")));
        ASSERT_EQ(prepared(c, 1, endless), 0);
        ASSERT_TRUE(c.sendBlock(request(6, 2, Body().u16(1).u16(0).bytes)));
    };
    {
        RawConnection leaving(host.port()), alsoLeaving(host.port());
        runEndless(leaving);
        runEndless(alsoLeaving);
    }
    std::vector<SignedOn> two = signedOnTogether(host.port(), 2);
    ASSERT_EQ(two.size(), 2u);
    RawConnection& busy = *two[0].connection;
    ASSERT_EQ(prepared(busy, 1, endless), 0);
    ASSERT_TRUE(busy.sendBlock(request(6, 2, Body().u16(1).u16(0).bytes)));
    std::vector<Item> ended =
        two[1].connection->exchange(request(29, 2, Body().raw(two[0].jobName).fixedText("*IMMED", 10).bytes));
    EXPECT_EQ(firstHostMessageId(ended), "CPC1224");
    EXPECT_TRUE(servedOnceFree(host.port()));
    EXPECT_EQ(host.stop(), 0);
}

// Each value is bounded by the job memory; a row of many values, or the
// rows an associative join holds for its reply, are bounded by it too.
TEST(Limits, ARowOrAJoinPastTheJobMemoryIsRefused)
{
    TempFolder data;
    HostProcess host(data.path(), {"--job-memory", "400000"});
    RawConnection c(host.port());
    c.exchange(request(15, 1, initializeBody("tester")));
    std::string wide = "SELECT RANDOMBLOB(100000)";
    for (int i = 1; i < 8; ++i)
        wide += ", RANDOMBLOB(100000)";
    ASSERT_EQ(prepared(c, 1, wide), 0);
    c.exchange(request(20, 2, Body().u16(1).u16(4).u16(0).bytes));
    std::vector<Item> fetched = c.exchange(request(21, 3, Body().u16(1).u32(10).u16(0).bytes));
    ASSERT_NE(find(fetched, 0x0403), nullptr);
    EXPECT_EQ(find(fetched, 0x0406), nullptr);
    EXPECT_EQ(sqlEntries(*find(fetched, 0x0403)).at(0).sqlcode, -904);

    Body join;
    join.text("").text("").text("SP_ASSOC_JOIN_QUERY").u16(1).u16(1).text("").u16(0).text(
        "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 100000) SELECT I, 'some text' FROM N");
    std::vector<Item> joined = c.exchange(request(12, 4, join.bytes));
    ASSERT_NE(find(joined, 0x0403), nullptr);
    EXPECT_EQ(rowsIn(joined), 0);
    EXPECT_EQ(sqlEntries(*find(joined, 0x0403)).at(0).sqlcode, -904);
}

// The most the process has held in memory (VmHWM), in KiB.
long peakResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// A row whose values together pass the job memory is refused while SQLite
// builds it, before the server holds the whole row; the job goes on.
TEST(Limits, ARowIsRefusedBeforeTheServerHoldsItWhole)
{
    TempFolder data;
    HostProcess host(data.path());  // 32 MiB a job
    RawConnection c(host.port());
    c.exchange(request(15, 1, initializeBody("tester")));
    std::string wide = "SELECT RANDOMBLOB(8000000)";
    for (int i = 1; i < 32; ++i)
        wide += ", RANDOMBLOB(8000000)";
    ASSERT_EQ(prepared(c, 1, wide), 0);
    const long before = peakResidentKiB(host.pid());
    ASSERT_GT(before, 0);
    c.exchange(request(20, 2, Body().u16(1).u16(4).u16(0).bytes));
    std::vector<Item> fetched = c.exchange(request(21, 3, Body().u16(1).u32(10).u16(0).bytes));
    ASSERT_NE(find(fetched, 0x0403), nullptr);
    EXPECT_EQ(find(fetched, 0x0406), nullptr);
    EXPECT_EQ(sqlEntries(*find(fetched, 0x0403)).at(0).sqlcode, -904);
    // Built whole, the row alone is 256 MB, and its copy as much again; a
    // refused step may leave a job's memory behind (the sanitizer holds
    // freed memory a while, and the open and the fetch each try the row).
    EXPECT_LT(peakResidentKiB(host.pid()) - before, 128 * 1024);

    // A row of one comes with its open.
    ASSERT_EQ(prepared(c, 2, "SELECT LENGTH(RANDOMBLOB(8000000))"), 0);
    EXPECT_EQ(rowsIn(c.exchange(request(20, 4, Body().u16(2).u16(4).u16(0).bytes))), 1);
}

// A sort past the job's temporary space fails with the host's resource
// error and leaves no file behind; a smaller one runs as before.
TEST(Limits, ASortPastTheJobsTemporarySpaceIsRefused)
{
    TempFolder data;
    HostProcess host(data.path(), {"--job-temp-space", "1048576"});
    RawConnection c(host.port());
    c.exchange(request(15, 1, initializeBody("tester")));
    auto sorted = [&](int16_t number, int rows) {
        const std::string sql = "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " +
                                std::to_string(rows) + ") SELECT I, HEX(RANDOMBLOB(100)) AS R FROM N ORDER BY R";
        EXPECT_EQ(prepared(c, number, sql), 0);
        c.exchange(request(20, 2, Body().u16(static_cast<uint16_t>(number)).u16(4).u16(0).bytes));
        std::vector<Item> fetched =
            c.exchange(request(21, 3, Body().u16(static_cast<uint16_t>(number)).u32(10).u16(0).bytes));
        // Rows without a status are rows read.
        const Item* status = find(fetched, 0x0403);
        return status ? sqlEntries(*status).at(0).sqlcode : find(fetched, 0x0406) ? 0 : 1;
    };
    EXPECT_EQ(sorted(1, 200000), -904);
    EXPECT_EQ(sorted(2, 1000), 0);
}
