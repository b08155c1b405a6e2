// The driver against a lying host, through unixODBC's Driver Manager: whole
// sessions run with one reply cut, repeated, reordered, stalled, closed or
// changed by kvliar. Each must end in an error with an SQLSTATE or in the
// right data; only a byte changed inside a value may give a wrong value (the
// protocol has no checksum). After an error the connection is let go and made
// again, and must read the right data. A fixed set of seeds, so any failure
// comes back.
#include "liar_rig.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

using namespace liartest;

namespace {

std::string Describe(const SessionReport& report)
{
    std::string text = OutcomeName(report.outcome);
    for (const std::string& line : report.transcript)
        text += "\n  " + line;
    return text;
}

class LyingHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { rig_ = new LiarRig(KV_SOURCE_DIR, "liar-dm"); }
    static void TearDownTestSuite()
    {
        delete rig_;
        rig_ = nullptr;
    }
    static LiarRig* rig_;
};

LiarRig* LyingHostTest::rig_ = nullptr;

} // namespace

TEST_F(LyingHostTest, EveryLieEndsInAnErrorWithItsStateOrInTheRightData)
{
    ASSERT_TRUE(rig_->ready()) << rig_->problem();
    const char* faults[] = {"flip", "cut", "length", "count", "kind", "request", "repeat",
                            "drop", "reorder", "stall", "delay", "close"};
    for (const char* fault : faults) {
        for (uint64_t seed : {11u, 29u, 47u}) {
            // Spread over the session: sign-on, catalog, rows, texts, inserts, call, commit.
            uint32_t reply = 1 + static_cast<uint32_t>(seed * 7919 % rig_->replies());
            SessionReport report = rig_->Run(fault, reply, seed);
            SCOPED_TRACE(std::string(fault) + " at reply " + std::to_string(reply) + " seed " + std::to_string(seed) +
                         ": " + Describe(report));
            EXPECT_NE(report.outcome, Outcome::Hang);
            EXPECT_NE(report.outcome, Outcome::Crash);
            EXPECT_NE(report.outcome, Outcome::ErrorWithoutState);
            EXPECT_NE(report.outcome, Outcome::NoRecovery);
            if (std::string(fault) != "flip") {
                EXPECT_NE(report.outcome, Outcome::WrongData);
            }
            if (std::string(fault) == "delay") {
                EXPECT_EQ(report.outcome, Outcome::RightData);
            }
        }
    }
}

// A count changed in any reply of the INSERTs (their SQL messages carry the
// row counts) or of the prepared SELECT (its record format, its row blocks)
// never gives a row count or rows read as good: the reply is refused.
TEST_F(LyingHostTest, CountLiesInTheInsertsAndTheSelectEndInAnErrorWithItsState)
{
    ASSERT_TRUE(rig_->ready()) << rig_->problem();
    for (const char* step : {"inserts", "select"}) {
        const auto [first, last] = rig_->StepReplies(step);
        ASSERT_GT(first, 0u) << step;
        // The select reads thousands of rows in many replies: its first ones.
        int refused = 0;
        for (uint32_t reply = first; reply <= std::min(last, first + 5); ++reply) {
            SessionReport report = rig_->Run("count", reply, 63);
            SCOPED_TRACE(std::string(step) + ": count at reply " + std::to_string(reply) + ": " + Describe(report));
            EXPECT_TRUE(report.outcome == Outcome::CleanError || report.outcome == Outcome::RightData);
            refused += report.outcome == Outcome::CleanError ? 1 : 0;
        }
        EXPECT_GT(refused, 0) << step << ": no lie was noticed";
    }
}

// A stalled reply ends the call that waits for it at its time limit with
// HYT00: the sign-on's at the login timeout, a statement's at its query
// timeout.
TEST_F(LyingHostTest, AStalledReplyEndsItsCallAtTheLoginOrQueryTimeout)
{
    ASSERT_TRUE(rig_->ready()) << rig_->problem();
    for (uint32_t reply : {1u, rig_->replies() / 2}) {
        SessionReport report = rig_->Run("stall", reply, 1);
        ASSERT_EQ(report.outcome, Outcome::CleanError) << Describe(report);
        ASSERT_GE(report.transcript.size(), 2u) << Describe(report);
        const std::string& last = report.transcript[report.transcript.size() - 2];  // before the recovery
        EXPECT_EQ(last.substr(last.find(':'), 13), ": error HYT00") << Describe(report);
        if (reply == 1) {
            EXPECT_EQ(last.substr(0, 8), "connect:") << Describe(report);
        }
    }
}

// SQLCancel from another thread reaches a call that waits on a silent host
// (no query timeout): the call ends with HY008 and SQLCancel answers.
TEST_F(LyingHostTest, SQLCancelFromAnotherThreadEndsACallWaitingOnASilentHost)
{
    ASSERT_TRUE(rig_->ready()) << rig_->problem();
    SessionReport report = rig_->RunCancel();
    ASSERT_EQ(report.transcript.size(), 2u) << Describe(report);
    EXPECT_EQ(report.transcript[0], "connect: signed on");
    EXPECT_EQ(report.transcript[1].substr(0, 21), "select: error HY008 [") << Describe(report);
}

namespace {

// The states of a transcript line ("" when the call succeeded).
std::string StatesOfLine(const std::string& line)
{
    size_t error = line.find(": error ");
    if (error == std::string::npos)
        return "";
    size_t end = line.find(" [", error);
    return line.substr(error + 8, end == std::string::npos ? std::string::npos : end - error - 8);
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

} // namespace

// Calls on the connection alone (autocommit, commit, disconnect) wait no
// longer than the connection timeout for a host that stops answering or
// closes the link at any of their replies: each ends with HYT00 or 08S01,
// and once the link is lost every later option call answers 08S01.
TEST_F(LyingHostTest, ConnectionCallsEndAtTheConnectionTimeoutAndThenAnswer08S01)
{
    ASSERT_TRUE(rig_->ready()) << rig_->problem();
    auto session = [](const SessionLogin& login) { return RunConnectionCallsSession(login, 1); };
    LiarRig::RawEnd clean = rig_->RunWork("none", 0, 0, session);
    ASSERT_TRUE(clean.inTime) << Joined(clean.lines);
    for (const std::string& line : clean.lines)
        ASSERT_EQ(StatesOfLine(line), "") << Joined(clean.lines);
    // Sign-on's replies are bounded by the login timeout (tested above).
    LiarRig::RawEnd signOn =
        rig_->RunWork("none", 0, 0, [](const SessionLogin& login) { return RunConnectionCallsSession(login, 1, 1); });
    // The disconnect parks the connection and reads no reply of its own.
    LiarRig::RawEnd calls =
        rig_->RunWork("none", 0, 0, [](const SessionLogin& login) { return RunConnectionCallsSession(login, 1, 6); });
    ASSERT_GT(calls.replies, signOn.replies);
    for (const char* fault : {"stall", "close"}) {
        for (uint32_t reply = signOn.replies + 1; reply <= calls.replies; ++reply) {
            LiarRig::RawEnd end = rig_->RunWork(fault, reply, 5, session);
            SCOPED_TRACE(std::string(fault) + " at reply " + std::to_string(reply) + Joined(end.lines));
            ASSERT_TRUE(end.inTime);
            ASSERT_EQ(end.lines.size(), clean.lines.size());
            bool lost = false;
            for (const std::string& line : end.lines) {
                std::string states = StatesOfLine(line);
                if (line.rfind("autocommit", 0) == 0 && lost) {
                    EXPECT_EQ(states.substr(0, 5), "08S01");
                } else if (!states.empty() && line.rfind("disconnect", 0) != 0) {
                    EXPECT_TRUE(states.substr(0, 5) == "HYT00" || states.substr(0, 5) == "08S01");
                }
                lost = lost || !states.empty();
            }
            EXPECT_TRUE(lost) << "the lie went unnoticed";
        }
    }
}

// With no time limit set at all, a connection's call still ends: the
// driver's default bounds it.
TEST_F(LyingHostTest, ACommitOnAStalledHostEndsAtTheDefaultLimit)
{
    ASSERT_TRUE(rig_->ready()) << rig_->problem();
    auto session = [](const SessionLogin& login) { return RunConnectionCallsSession(login, 0); };
    LiarRig::RawEnd clean = rig_->RunWork("none", 0, 0, session);
    ASSERT_TRUE(clean.inTime) << Joined(clean.lines);
    // The commit's reply: the last of the session cut after the commit.
    LiarRig::RawEnd toCommit =
        rig_->RunWork("none", 0, 0, [](const SessionLogin& login) { return RunConnectionCallsSession(login, 0, 4); });
    LiarRig::RawEnd end = rig_->RunWork("stall", toCommit.replies, 1, session);
    ASSERT_TRUE(end.inTime) << Joined(end.lines);
    ASSERT_GE(end.lines.size(), 4u) << Joined(end.lines);
    EXPECT_EQ(StatesOfLine(end.lines[3]).substr(0, 5), "HYT00") << Joined(end.lines);
}

namespace {

// The seconds of a "free: ok, N s" line, or -1.
int FreeSeconds(const std::string& line)
{
    return line.rfind("free: ok, ", 0) == 0 ? std::atoi(line.c_str() + 10) : -1;
}

} // namespace

// Letting a statement go never waits without end: a host that leaves its
// release, or the close of its cursor, unanswered ends SQLFreeHandle at the
// connection timeout whatever the statement's query timeout (none, or
// longer than the connection's); the connection then answers 08S01.
TEST_F(LyingHostTest, FreeingAStatementEndsAtTheConnectionTimeoutWhenTheHostLeavesItUnanswered)
{
    ASSERT_TRUE(rig_->ready()) << rig_->problem();
    constexpr int kConnectionTimeout = 1;
    struct Case {
        StatementLeft left;
        int queryTimeout;
        const char* name;
    };
    const Case cases[] = {
        {StatementLeft::Prepared, 0, "prepared"},
        {StatementLeft::Prepared, 60, "prepared, query timeout 60"},
        {StatementLeft::ReadToEnd, 0, "read to the end"},
        {StatementLeft::CursorOpen, 0, "cursor open"},
    };
    for (const Case& c : cases) {
        auto upTo = [&c](size_t steps) {
            return [&c, steps](const SessionLogin& login) {
                return RunStatementReleaseSession(login, kConnectionTimeout, c.queryTimeout, c.left, steps);
            };
        };
        LiarRig::RawEnd clean = rig_->RunWork("none", 0, 0, upTo(SIZE_MAX));
        ASSERT_TRUE(clean.inTime) << Joined(clean.lines);
        ASSERT_EQ(clean.lines.size(), 4u) << Joined(clean.lines);
        ASSERT_EQ(FreeSeconds(clean.lines[2]), 0) << Joined(clean.lines);
        ASSERT_EQ(StatesOfLine(clean.lines[3]), "") << Joined(clean.lines);
        // The replies the free reads: after the statement's, up to its own end.
        uint32_t first = rig_->RunWork("none", 0, 0, upTo(2)).replies + 1;
        uint32_t last = rig_->RunWork("none", 0, 0, upTo(3)).replies;
        ASSERT_LE(first, last) << c.name << ": the free sends nothing";
        for (const char* fault : {"stall", "drop"}) {
            for (uint32_t reply = first; reply <= last; ++reply) {
                LiarRig::RawEnd end = rig_->RunWork(fault, reply, 1, upTo(SIZE_MAX));
                SCOPED_TRACE(std::string(c.name) + ": " + fault + " at reply " + std::to_string(reply) +
                             Joined(end.lines));
                ASSERT_TRUE(end.inTime);
                ASSERT_EQ(end.lines.size(), 4u);
                int seconds = FreeSeconds(end.lines[2]);
                EXPECT_GE(seconds, kConnectionTimeout);
                EXPECT_LE(seconds, kConnectionTimeout + 2);
                EXPECT_EQ(StatesOfLine(end.lines[3]).substr(0, 5), "08S01");
            }
        }
    }
}

// A date of the CALL's result that the lie made unreadable (2024-03-è4,
// whose characters pass the rows' check) ends the call with 22007 at
// whichever reply holds it, never read as another date (1900-01-01, or the
// row before's).
TEST_F(LyingHostTest, AnUnreadableDateInACallResultEndsTheCallWith22007)
{
    ASSERT_TRUE(rig_->ready()) << rig_->problem();
    const auto [first, last] = rig_->StepReplies("call");
    ASSERT_GT(first, 0u);
    int refused = 0;
    for (uint32_t reply = first; reply <= last; ++reply) {
        for (uint64_t seed : {3u, 8u, 13u}) {
            SessionReport report = rig_->Run("date", reply, seed);
            SCOPED_TRACE("date at reply " + std::to_string(reply) + " seed " + std::to_string(seed) + ": " +
                         Describe(report));
            ASSERT_TRUE(report.outcome == Outcome::CleanError || report.outcome == Outcome::RightData);
            if (report.outcome != Outcome::CleanError)
                continue;
            ++refused;
            const std::string& call = report.transcript[report.transcript.size() - 2];  // before the recovery
            EXPECT_EQ(call.substr(0, 5), "call:");
            EXPECT_EQ(StatesOfLine(call), "22007");
        }
    }
    EXPECT_GT(refused, 0) << "no reply of the call held a date";
}
