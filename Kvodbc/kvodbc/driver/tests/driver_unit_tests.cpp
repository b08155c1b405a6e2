// The driver's own pieces without the Driver Manager: connection strings,
// the diagnostic queue across handles and threads, the variables' rules, the
// handle numbering of the registry and the process-wide handle set and text
// catalogue under many threads at once.
#include "connectionregistry.h"
#include "connectstring.h"
#include "languagelibrary.h"
#include "livehandles.h"
#include "yconnect.h"
#include "yenv.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

namespace {

// One row of the table: a connection string and the fields ParseConnectPairs must leave behind. An
// empty expected string means that field must stay empty, so every row also checks what should not
// be filled. The name becomes the suffix of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct PairCase {
    const char* name;
    std::string in;
    std::string dataSource, user, password;
    bool namedDriver, stray;
};

class ConnectPairs : public ::testing::TestWithParam<PairCase> {};

} // namespace

TEST_P(ConnectPairs, AreSplitIntoTheirFields)
{
    const PairCase& k = GetParam();
    ConnectFields f;
    // Every row is parsed with the last argument false. The Library=L row depends on that, as it
    // expects the keyword to count as stray.
    ParseConnectPairs(k.in, f, false);
    EXPECT_EQ(f.dataSource, k.dataSource);
    EXPECT_EQ(f.user, k.user);
    EXPECT_EQ(f.password, k.password);
    EXPECT_EQ(f.namedDriver, k.namedDriver);
    EXPECT_EQ(f.strayKeyword, k.stray);
}

// DSN and Driver share one field and the later one wins: "Driver={Kestrova ODBC};DSN=B" gives B
// with namedDriver false, and the reverse order gives the driver's name with true. Inside braces a
// semicolon does not end the value and }} stands for one }, so {a;b}}c} reads as a;b}c. Double
// quotes also shield a semicolon but stay in the value. Fifty characters of user name are cut to
// 39.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectPairs,
    ::testing::Values(
        PairCase{"Plain", "DSN=A;UID=u;PWD=p", "A", "u", "p", false, false},
        PairCase{"BlanksAndBraces", "DSN = {My DS} ;uid=x", "My DS", "x", "", false, false},
        PairCase{"BraceFormPassword", "PWD={a;b}}c};UID=z", "", "z", "a;b}c", false, false},
        PairCase{"QuotedSemicolon", "PWD=\"a;b\";UID=z", "", "z", "\"a;b\"", false, false},
        PairCase{"DriverThenDsn", "Driver={Kestrova ODBC};DSN=B", "B", "", "", false, false},
        PairCase{"Driver", "DSN=B;Driver={Kestrova ODBC}", "Kestrova ODBC", "", "", true, false},
        PairCase{"UnknownKeyword", "DSN=A;Colour=blue;UID=u", "A", "u", "", false, true},
        PairCase{"LaterWins", "UID=a;UID=b", "", "b", "", false, false},
        PairCase{"CutToWidth", "UID=" + std::string(50, 'x'), "", std::string(39, 'x'), "", false, false},
        PairCase{"UnclosedBrace", "PWD={abc", "", "", "abc", false, false},
        PairCase{"LibraryOnlyWhenBrowsing", "Library=L", "", "", "", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectPairs, WrittenPairsReadBack)
{
    // Each value holds something the parser could misread: a separator, a brace, edge blanks, an
    // equals sign or quotes. The UID pair comes second on purpose: it reads back as u only if the
    // written password ended where it should.
    for (const std::string value : {"plain", "a;b}c", " edge ", "{x}", "=lead", "q\"uote", "a \"b\" c"}) {
        ConnectFields f;
        ParseConnectPairs(ConnectPair("PWD", value) + ConnectPair("UID", "u"), f, false);
        EXPECT_EQ(f.password, value);
        EXPECT_EQ(f.user, "u");
    }
}

TEST(Diagnostics, QueuedPerHandleInOrderAndPerThread)
{
    auto* env = new YEnv;
    // Only the addresses of a and b matter, as keys under which records are queued.
    int a = 0, b = 0;
    // PostError takes no handle, so the current handle has to be set first; it decides where the
    // record is filed.
    env->SetCurrentHandle(&a);
    env->PostError(2004, 1, false, 0, nullptr, 0);
    env->PostError(2114, 1, false, 0, nullptr, 0);
    std::thread other([&] {
        env->SetCurrentHandle(&b);
        env->PostError(2096, 1, false, 0, nullptr, 0);
    });
    other.join();
    // The record for b was posted by a thread that has ended, yet it is counted from here: records
    // are looked up by handle, not by the thread that asks.
    EXPECT_EQ(env->ErrorCount(&a), 2);
    EXPECT_EQ(env->ErrorCount(&b), 1);
    // TakeFor removes the oldest record, here the one posted as 2004, and hands it over, so the
    // caller must delete it.
    YMsg* first = env->TakeFor(&a);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->SqlState(), "01004");
    delete first;
    // This drops the 2114 record still queued for a. The record for b must survive it, which the
    // TakeFor(&b) below confirms.
    env->ClearErrors(&a);
    EXPECT_EQ(env->TakeFor(&a), nullptr);
    YMsg* kept = env->TakeFor(&b);
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept->SqlState(), "S1001");
    delete kept;
    env->Release();
}

TEST(Diagnostics, ThreadsSharingAnEnvironmentSeeOnlyTheirOwnRecords)
{
    auto* env = new YEnv;
    constexpr int kThreads = 8;
    // Each thread uses one element of both vectors, so the counts need no lock. The vectors must
    // not grow while the threads run, because the element addresses serve as handles.
    std::vector<int> handles(kThreads), faults(kThreads, 0);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const void* own = &handles[t];
            start.arrive_and_wait();
            for (int round = 0; round < 300; ++round) {
                env->MakeCurrent(own);
                faults[t] += env->ErrorCount(own) != 0;
                // One to three records, differing between neighbouring threads: in round 0,
                // threads 0, 1 and 2 post 1, 2 and 3. A record that strayed to another thread
                // would upset the counts below.
                const int posts = 1 + (round + t) % 3;
                for (int i = 0; i < posts; ++i)
                    env->PostError(2004, 1, false, 0, nullptr, 0);
                // A null handle stands for the calling thread's current one, so this must match
                // the posts just made even while other threads switch theirs.
                faults[t] += env->ErrorCount(nullptr) != posts;
                YMsg* first = env->TakeFor(own);
                faults[t] += !first || first->Handle() != own;
                delete first;
                faults[t] += env->ErrorCount(own) != posts - 1;
                // Odd rounds empty the queue in one call, even rounds record by record. Both ways
                // must leave nothing for the check that follows or for the next round.
                if (round % 2)
                    env->ClearErrors(own);
                else
                    while (YMsg* record = env->TakeFor(own))
                        delete record;
                faults[t] += env->TakeFor(own) != nullptr;
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(faults[t], 0) << "thread " << t;
    EXPECT_EQ(env->ErrorCount(reinterpret_cast<const void*>(-1)), 0);
    env->Release();
}

TEST(Variables, FollowTheirRules)
{
    auto* env = new YEnv;
    char name127[64], name124[64], text[80];
    // The variables' names come from the text catalogue, under the same numbers that identify the
    // variables.
    LoadDriverString(127, name127, sizeof name127);
    LoadDriverString(124, name124, sizeof name124);
    // Setting variable 127 by name lands in variable 124: 55 is read back there while 127 itself
    // stays 0.
    EXPECT_TRUE(env->SetVariable(name127, "55", false));
    EXPECT_EQ(env->GetVariableInt(124), 55);
    EXPECT_EQ(env->GetVariableInt(127), 0);
    EXPECT_FALSE(env->SetVariable(name124, "9", false)) << "read-only without force";
    // Success does not mean the value was kept as given: 12 is accepted here and reads back as 7.
    EXPECT_TRUE(env->SetVariableByIdText(130, "12", false));
    EXPECT_EQ(env->GetVariableInt(130), 7);
    EXPECT_EQ(env->GetVariable("NoSuchVariable", text, sizeof text), 0);
    env->Release();
}

TEST(Registry, NumbersHandlesOnceAndFreesThem)
{
    auto* env = new YEnv;
    {
        ConnectionRegistry registry;
        EXPECT_EQ(registry.AllocateConnection(env), 1);
        EXPECT_EQ(registry.AllocateConnection(env), 2);
        EXPECT_EQ(registry.FreeConnection(1), SQL_SUCCESS);
        EXPECT_EQ(registry.FreeConnection(1), SQL_ERROR);
        // A freed number is not handed out again: after 1 and 2, with 1 freed, the next is 3. A
        // stale handle 1 therefore cannot reach a newer connection, and two connections, 2 and 3,
        // remain active.
        EXPECT_EQ(registry.AllocateConnection(env), 3);
        YConnect* c = nullptr;
        EXPECT_FALSE(registry.FindConnection(1, &c));
        EXPECT_TRUE(registry.FindConnection(3, &c));
        EXPECT_EQ(registry.CountActive(), 2);
    }
    // The connections held references to the environment until the registry went.
    env->Release();
}

TEST(LiveHandles, ThreadsAddCheckAndDropStatementsAtOnce)
{
    // Addresses stand for statements: the set only compares them.
    constexpr int kThreads = 8, kPerThread = 512;
    // The stable addresses stay registered throughout, while each thread has 1024 slots to itself:
    // 512 it adds and drops, and 512 it never adds.
    std::vector<char> stable(kPerThread), slots(kThreads * kPerThread * 2);
    auto handle = [](char& c) { return reinterpret_cast<YStmt*>(&c); };
    for (char& c : stable)
        RegisterStmt(handle(c));
    std::latch start(kThreads);
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Thread 3, for example, starts at slot 3072, registers 3072 to 3583 and expects 3584
            // to 4095 to stay unknown.
            char* own = &slots[size_t(t) * kPerThread * 2];
            start.arrive_and_wait();
            for (int round = 0; round < 20; ++round) {
                for (int i = 0; i < kPerThread; ++i)
                    RegisterStmt(handle(own[i]));
                for (int i = 0; i < kPerThread; ++i) {
                    faults[t] += LiveStmt(&own[i]) != handle(own[i]);
                    faults[t] += LiveStmt(&own[kPerThread + i]) != nullptr; // never added
                    // Registered before the threads began, these must be found at every moment,
                    // even while other threads change the set.
                    faults[t] += LiveStmt(&stable[i]) != handle(stable[i]);
                }
                for (int i = 0; i < kPerThread; ++i)
                    UnregisterStmt(handle(own[i]));
                for (int i = 0; i < kPerThread; ++i)
                    faults[t] += LiveStmt(&own[i]) != nullptr;
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(faults[t], 0) << "thread " << t;
    for (char& c : stable) {
        EXPECT_EQ(LiveStmt(&c), handle(c));
        UnregisterStmt(handle(c));
        EXPECT_EQ(LiveStmt(&c), nullptr);
    }
    EXPECT_EQ(LiveStmt(nullptr), nullptr);
}

TEST(LiveHandles, EnvironmentsAreKnownApartFromStatements)
{
    auto* env = new YEnv;
    EXPECT_EQ(LiveEnv(env), env);
    EXPECT_EQ(LiveStmt(env), nullptr);
    // This gives up the only reference, which ends the environment. The pointer is used below only
    // as an address to look up and must not be dereferenced.
    env->Release();
    EXPECT_EQ(LiveEnv(env), nullptr);
}

TEST(Catalogue, ThreadsReadTextsAtOnce)
{
    const std::string expected = LoadDriverText(127);
    // Without this check, a catalogue that returned nothing would match itself in every thread and
    // the test would pass.
    ASSERT_FALSE(expected.empty());
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < 2000; ++i)
                wrong[t] += LoadDriverText(127) != expected;
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
}
