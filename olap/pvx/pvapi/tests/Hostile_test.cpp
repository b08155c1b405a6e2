// A stand-in that lies: every fault it can tell, with whole replies and with
// replies written a byte at a time. Each call ends within its wait's limit
// with its failure and its message, and hands nothing out; and a call made
// from an event while another waits is refused at once.
#include "AnalysisEnvironment.h"
#include "PvapiModule.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace pvapitest;
using Clock = std::chrono::steady_clock;

namespace {

// "Quick" waits a second for a reply (four times its 250 ms time-out).
constexpr double kWaitLimit = 1.0;
// Added to the limit for slow machines: a call may take up to three seconds in all before the test
// fails.
constexpr double kMargin = 2.0;

// The calls differ in how they fail: Groups leaves its outputs untouched, Command clears them, and
// SaveDefinition has only its result.
enum class Call { Groups, Command, SaveDefinition };

// One lie and its expected outcome. Any of the results will do, but the message must be the only
// one and match exactly, and nullptr demands that none came.
struct Fault {
    const char* name;
    Call call;
    std::vector<int> results;
    const char* message; // nullptr: none
};

// The second parameter is the size of the server's writes, where 0 leaves replies whole. The tests
// without parameters share the fixture and must not call GetParam.
class Hostile : public testing::TestWithParam<std::tuple<Fault, int>> {
protected:
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps references to argc and argv, so both must last as long as it
        // does.
        static int argc = 1;
        static char name[] = "pvapi_hostile_tests";
        static char* argv[] = {name, nullptr};
        // The parameterized and the plain tests form two suites that each run this set-up, and a
        // process may have only one application object.
        if (QCoreApplication::instance() == nullptr)
            new QCoreApplication(argc, argv);
    }
    void SetUp() override
    {
        CollectMessages();
        Server().SetPlan("");
        // Drops what an earlier test left behind, which would otherwise count as this test's
        // messages.
        TakeMessages();
    }
    void TearDown() override { Server().SetPlan(""); }
    // A logged-in instance on "Quick" under plan.
    static PVAPI_HANDLE Open(const std::string& plan)
    {
        // The plan comes before the connection because its reply numbers count from the greeting.
        Server().SetPlan(plan);
        PVAPI_HANDLE h = 0;
        EXPECT_EQ(PVAPI_OK, Bound().KvlPVAPIInit("Quick", &h, 66));
        EXPECT_EQ(PVAPI_OK, Bound().PVAPILogin(h, kUser, kPassword));
        // Messages from logging in are dropped, so the test sees only those of its own call.
        TakeMessages();
        return h;
    }
};

const std::string kEnvironment = CommandRecord(1700, 1, {{0, "DEMO"}});

// The call, its outputs checked untouched (or cleared, as the function
// promises) on failure; its result.
int MakeCall(Call call, PVAPI_HANDLE h)
{
    switch (call) {
    case Call::Groups: {
        int32_t count = -7, size = -7;
        // Any address will do that is not null and is never read through: a changed pointer shows
        // that the failed call wrote to it.
        char* names = reinterpret_cast<char*>(&count);
        const int result = Bound().ListGroups(h, kUser, &count, 0, &size, &names);
        if (result != PVAPI_OK) {
            EXPECT_EQ(-7, count);
            EXPECT_EQ(-7, size);
            EXPECT_EQ(reinterpret_cast<char*>(&count), names);
        }
        return result;
    }
    case Call::Command: {
        // Starts as something other than null, so the null expected after a failure proves that
        // the call cleared it.
        void* reply = &h;
        int32_t length = -7;
        const int result = Bound().RunKestrovaCommand(h, kEnvironment.data(), static_cast<int32_t>(kEnvironment.size()),
                                                      &reply, &length);
        if (result != PVAPI_OK) {
            EXPECT_EQ(nullptr, reply);
            EXPECT_EQ(0, length);
        }
        return result;
    }
    case Call::SaveDefinition:
        return Bound().SaveModelDefn(h, "H\x1D/h.sdm", kGroup, "", 1, "h");
    }
    return -99;
}

TEST_P(Hostile, EachFaultEndsTheCallWithinItsLimitWithItsMessage)
{
    const auto& [fault, writeSize] = GetParam();
    const std::string sizes = writeSize ? " --write-size " + std::to_string(writeSize) : "";
    // The greeting, CN and LI come first: the call's reply is the fourth.
    const PVAPI_HANDLE h = Open(std::string("--fault ") + fault.name + " --reply 4" + sizes);
    // The clock starts after Open, so connecting and logging in do not count towards the limit.
    const Clock::time_point start = Clock::now();
    const int result = MakeCall(fault.call, h);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), kWaitLimit + kMargin);
    EXPECT_NE(fault.results.end(), std::find(fault.results.begin(), fault.results.end(), result)) << result;
    const std::vector<std::string> messages = TakeMessages();
    if (fault.message != nullptr)
        EXPECT_EQ(std::vector<std::string>{fault.message}, messages);
    else
        EXPECT_TRUE(messages.empty()) << messages.front();
    // Whatever the fault did to the connection, the instance must still end normally.
    EXPECT_EQ(PVAPI_OK, Bound().PVAPITerm(h));
}

// "fields" stands here twice because the same lie ends differently: a command's reply is refused
// as a whole with PVAPI_BAD_REPLY, while saving a definition reports PVAPI_FIELD_COUNT.
const Fault kFaults[] = {
    {"close", Call::Groups, {PVAPI_SEND_FAILED}, "1:Remote connection terminated."},
    {"stall", Call::Groups, {PVAPI_SEND_FAILED}, "1:The server did not answer within 1 seconds."},
    {"long", Call::Command, {PVAPI_BAD_REPLY}, "1:An unreadable message was received"},
    {"short", Call::Command, {PVAPI_BAD_REPLY}, "1:An unreadable message was received"},
    {"item", Call::Command, {PVAPI_BAD_REPLY}, "1:An unreadable message was received"},
    {"item-top", Call::Command, {PVAPI_BAD_REPLY}, nullptr},
    {"code", Call::Command, {PVAPI_BAD_REPLY}, "1:An unreadable message was received"},
    {"not-understood", Call::Command, {PVAPI_BAD_REPLY}, "1:Server did not understand the last request"},
    {"status", Call::SaveDefinition, {PVAPI_BAD_REPLY}, "1:Error: A general exception occurred"},
    {"fields", Call::Command, {PVAPI_BAD_REPLY}, nullptr},
    {"fields", Call::SaveDefinition, {PVAPI_FIELD_COUNT}, nullptr},
};

// Eleven faults with two write sizes make 22 tests.
INSTANTIATE_TEST_SUITE_P(Faults, Hostile, testing::Combine(testing::ValuesIn(kFaults), testing::Values(0, 1)),
                         [](const testing::TestParamInfo<std::tuple<Fault, int>>& info) {
                             std::string name = std::get<0>(info.param).name;
                             // gtest allows only letters, digits and underscores in these names,
                             // so "item-top" becomes "item_top". The index added below keeps the
                             // two "fields" entries apart.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name + "_" + std::to_string(info.index) +
                                    (std::get<1>(info.param) ? "_ByteAtATime" : "");
                         });

TEST_F(Hostile, AReplySentTwiceIsNeverReadAsTheNextOne)
{
    for (const char* sizes : {"", " --write-size 1"}) {
        const PVAPI_HANDLE h = Open(std::string("--fault extra --reply 4") + sizes);
        const int first = MakeCall(Call::Command, h);
        // Both results are allowed, since the second copy may or may not have arrived when the
        // first is read. What matters is that the next call does not succeed with it.
        EXPECT_TRUE(first == PVAPI_OK || first == PVAPI_BAD_REPLY) << first;
        // The next call has another code: the late copy is either found
        // before it is sent (the connection closes) or refused as its reply.
        const int next = MakeCall(Call::Groups, h);
        EXPECT_TRUE(next == PVAPI_SEND_FAILED || next == PVAPI_BAD_REPLY) << next;
        TakeMessages();
        EXPECT_EQ(PVAPI_OK, Bound().PVAPITerm(h));
    }
}

TEST_F(Hostile, ACallFromAnEventDuringAStallIsRefusedAtOnce)
{
    const PVAPI_HANDLE h = Open("--fault stall --reply 4");
    std::vector<std::pair<std::string, int>> refused;
    double longest = 0;
    // Set before the waiting call below, this fires 100 ms into its wait of one second. It runs
    // only because that wait handles events, and its references stay valid because the call
    // returns before the test's locals end.
    QTimer::singleShot(100, [&] {
        const auto timed = [&](const char* name, const std::function<int()>& call) {
            const Clock::time_point start = Clock::now();
            refused.emplace_back(name, call());
            longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
        };
        PVAPI_HANDLE same = h;
        char name[PVAPI_DEFN_NAME_SIZE] = "Sales";
        timed("PVAPITerm", [&] { return Bound().PVAPITerm(h); });
        timed("PVAPILogoff", [&] { return Bound().PVAPILogoff(h); });
        timed("PVAPIFree", [&] { return Bound().PVAPIFree(h, name); });
        // Even an instance for another server is refused, so the refusal is not bound to the
        // handle that waits.
        timed("KvlPVAPIInit", [&] { return Bound().KvlPVAPIInit("Main", &same, 66); });
        timed("DeleteModel", [&] { return Bound().DeleteModel(h, kGroup, "Sales"); });
        // The result is only tested for success and turned into 0 or -1, to fit the list of
        // numbers.
        timed("LoadModelDefn", [&] { return Bound().LoadModelDefn(h, kGroup, name, nullptr, nullptr) ? 0 : -1; });
        // Going through MakeCall also checks that a refused call treats its outputs like any
        // failed one.
        timed("RunKestrovaCommand", [&] { return MakeCall(Call::Command, h); });
        timed("ListGroups", [&] { return MakeCall(Call::Groups, h); });
    });
    // The waiting call still ends with its own time-out, undisturbed by the calls refused during
    // it.
    EXPECT_EQ(PVAPI_SEND_FAILED, MakeCall(Call::Groups, h));
    // Each function refuses with its own code. The comparison also proves that the timer fired, as
    // the list would otherwise be empty.
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"PVAPITerm", 1}, {"PVAPILogoff", 1}, {"PVAPIFree", 1},
                                                        {"KvlPVAPIInit", 10004}, {"DeleteModel", -1},
                                                        {"LoadModelDefn", -1}, {"RunKestrovaCommand", 10005},
                                                        {"ListGroups", 1}}),
              refused);
    // A call that waited for the server instead of being refused would take about a second, ten
    // times this bound.
    EXPECT_LT(longest, 0.1);
    // The instance is as it was: it ends normally.
    EXPECT_EQ(PVAPI_OK, Bound().PVAPITerm(h));
}

} // namespace
