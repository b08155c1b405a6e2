// The bounds on what clients may hold of the server: connections at once,
// descriptors, idle and half-sent requests.
#include "host_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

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

// Connections that are refused while a limit holds end at once; once the
// holders leave, a new one is served. Tries a bounded number of times, as
// the server frees a place just after the peer closes.
bool servedOnceFree(uint16_t port)
{
    for (int attempt = 0; attempt < 1000; ++attempt)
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
            c.exchange(request(2, 3, Body().u16(0xFFFF).text("CREATE TABLE " + library + ".T (A INTEGER)").u16(0).u16(2).bytes));
            c.exchange(request(6, 4, Body().u16(0xFFFF).u16(0).bytes));
        }
    }
    FewDescriptors few(data.path(), 48);
    ASSERT_NE(few.host->port(), 0);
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
    HostProcess host(data.path(), {"--read-timeout", "0.2", "--idle-timeout", "600"});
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

    HostProcess strict(data.path(), {"--idle-timeout", "0.2"});
    RawConnection signedOn(strict.port());
    ASSERT_NE(find(signedOn.exchange(request(15, 1, initializeBody("tester"))), 0x0404), nullptr);
    EXPECT_TRUE(endedByServer(signedOn));
}
