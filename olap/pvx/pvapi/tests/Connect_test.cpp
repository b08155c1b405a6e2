// Connecting in silent mode: the server's entry in each of its forms, names
// no entry can hold, a refused port and a server that never greets.
#include "AnalysisEnvironment.h"
#include "PvapiModule.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace pvapitest;
using Clock = std::chrono::steady_clock;

namespace {

class Connect : public testing::Test {
protected:
    void SetUp() override
    {
        CollectMessages();
        Server().SetPlan("");
        // Discards messages left from before, so a test sees its own alone.
        TakeMessages();
    }
    void TearDown() override
    {
        for (PVAPI_HANDLE h : m_handles)
            Bound().PVAPITerm(h);
        CollectMessages();
    }
    int Init(const char* name)
    {
        PVAPI_HANDLE h = 0;
        const int result = Bound().KvlPVAPIInit(name, &h, 66);
        // The handle is kept whatever the result, so TearDown passes those of failed attempts to
        // PVAPITerm as well.
        m_handles.push_back(h);
        return result;
    }
    static std::string At() { return ";127.0.0.1;" + std::to_string(Server().Port()); }

    std::vector<PVAPI_HANDLE> m_handles;
};

// A loopback port nothing listens on.
uint16_t RefusedPort()
{
    // The port is left 0, so bind picks a free one and getsockname tells which. The socket never
    // listens and is closed, so connecting to that port is refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

TEST_F(Connect, EntriesOfSixFourAndThreePartsConnectAndOfTwoDoNot)
{
    // Split at the semicolons, these hold six, four, three and two parts. The third lacks the
    // leading "I", and the last has no port to connect to.
    WriteServerEntry("Six", "I;Six" + At() + ";200;15000");
    WriteServerEntry("Four", "I;Four" + At());
    WriteServerEntry("Three", "Three" + At());
    WriteServerEntry("Two", "Two;127.0.0.1");
    EXPECT_EQ(PVAPI_OK, Init("Six"));
    EXPECT_EQ(PVAPI_OK, Init("Four"));
    EXPECT_EQ(PVAPI_OK, Init("Three"));
    EXPECT_EQ(PVAPI_GIVEN_UP, Init("Two"));
}

TEST_F(Connect, NamesThatWouldMoveTheKeyOrThePartsAreSkippedAndReadingGoesOn)
{
    // The semicolon inside the name would make seven parts of six and shift the address. Zeta,
    // written after both bad entries, shows that they do not stop the others from being read.
    WriteServerEntry("Semi;colon", "I;Semi;colon" + At() + ";200;15000");
    WriteServerEntry("Slash", "I;Sl/ash" + At() + ";200;15000");
    WriteServerEntry("Zeta", "I;Zeta" + At() + ";200;15000");
    EXPECT_EQ(PVAPI_GIVEN_UP, Init("Semi;colon"));
    EXPECT_EQ(PVAPI_GIVEN_UP, Init("Semi"));
    EXPECT_EQ(PVAPI_GIVEN_UP, Init("Sl/ash"));
    EXPECT_EQ(PVAPI_OK, Init("Zeta"));
}

TEST_F(Connect, ARefusedPortIsGivenUpInSilentModeAfterFiveAttempts)
{
    WriteServerEntry("Refused", "I;Refused;127.0.0.1;" + std::to_string(RefusedPort()) + ";200;15000");
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(PVAPI_GIVEN_UP, Init("Refused"));
    // With a callback: five attempts, each refused at once and followed by a second's wait.
    EXPECT_GE(Seconds(start), 5.0);
    // Five waits of a second give the lower bound; the upper one leaves ten seconds of slack for a
    // busy machine.
    EXPECT_LT(Seconds(start), 15.0);
    // One message is expected for the whole call, not one for each attempt.
    EXPECT_EQ(std::vector<std::string>{"0:The server Refused could not be contacted."}, TakeMessages());
}

TEST_F(Connect, AServerThatNeverGreetsEndsEachAttemptAtTheEntrysTimeOut)
{
    Bound().RegisterMessageCallback(nullptr);
    // The last part, 300, is the time-out in milliseconds. Three rounds of 0.3 s plus 1 s make 3.9
    // s, and the test allows up to 8.9 s.
    WriteServerEntry("Slow", "I;Slow" + At() + ";200;300");
    Server().SetPlan("--fault no-greeting");
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(PVAPI_GIVEN_UP, Init("Slow"));
    // Without a callback: three attempts of 300 ms, each followed by a second's wait.
    EXPECT_GE(Seconds(start), 3 * 1.3);
    EXPECT_LT(Seconds(start), 3 * 1.3 + 5.0);
}

} // namespace
