// The login cache shared by the user's programs: records in named shared
// memory, their limits, and other processes reading, removing and dying
// inside its mutex.
#include "KvlSharedLoginInfo.h"

#include <kvshm/RobustMutex.h>
#include <kvshm/SharedObject.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The records live in shared memory and outlast a test, so TearDown removes the names used here.
// It also runs after a failed ASSERT. A test that stores under a new name has to add it to these
// lists, or the record takes one of the 24 places from later tests. Removing an absent name just
// returns false.
class LoginCache : public testing::Test {
protected:
    void TearDown() override
    {
        for (int i = 0; i < 30; ++i)
            cache->RemoveLoginInfo(("S" + std::to_string(i)).c_str());
        for (const std::string& name : {std::string("A"), std::string("Edge"), std::string(100, 'n')})
            cache->RemoveLoginInfo(name.c_str());
    }
    KvlSharedLoginInfo* cache = KvlSharedLoginInfo::Instance();
};

// Runs body in a child process; its exit status.
template <class Body>
int InChild(Body body)
{
    // The child leaves through _exit, so it neither runs the test program's exit handlers nor
    // flushes output buffers copied from the parent. Its expectations would not reach the parent,
    // so bodies report by small exit codes; 100 is kept for a child ended by a signal.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(LoginCache, StoresFindsIgnoringCaseAndRemoves)
{
    ASSERT_TRUE(cache->SetLoginInfo("A", "u1", "p1"));
    // The same name in another case replaces the record instead of adding a second one.
    ASSERT_TRUE(cache->SetLoginInfo("a", "u2", "p2"));
    CString user, password;
    ASSERT_TRUE(cache->GetLoginInfo("A", user, password));
    EXPECT_STREQ("u2", user);
    EXPECT_STREQ("p2", password);
    EXPECT_TRUE(cache->RemoveLoginInfo("a"));
    EXPECT_FALSE(cache->GetLoginInfo("A", user, password));
    EXPECT_FALSE(cache->RemoveLoginInfo("A"));
}

TEST_F(LoginCache, LongestTextsFitAndOneByteMoreIsRefused)
{
    // With a terminator for each text the limits come to 101 + 31 + 201 = 333 bytes, the record
    // size used in the last test.
    const std::string name(100, 'n'), user(30, 'u'), password(200, 'p');
    ASSERT_TRUE(cache->SetLoginInfo(name.c_str(), user.c_str(), password.c_str()));
    CString u, p;
    ASSERT_TRUE(cache->GetLoginInfo(name.c_str(), u, p));
    EXPECT_EQ(user, static_cast<const char*>(u));
    EXPECT_EQ(password, static_cast<const char*>(p));
    EXPECT_FALSE(cache->SetLoginInfo((name + "n").c_str(), "u", "p"));
    EXPECT_FALSE(cache->SetLoginInfo("Edge", (user + "u").c_str(), "p"));
    EXPECT_FALSE(cache->SetLoginInfo("Edge", "u", (password + "p").c_str()));
    // Neither refused call may leave a partial record behind.
    EXPECT_FALSE(cache->GetLoginInfo("Edge", u, p));
}

TEST_F(LoginCache, TwentyFourRecordsAndNoMore)
{
    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE(cache->SetLoginInfo(("S" + std::to_string(i)).c_str(), "u", "p")) << i;
    EXPECT_FALSE(cache->SetLoginInfo("S24", "u", "p"));
    // A full cache still accepts a name it already holds, since that record is reused; the refused
    // S24 has pushed nobody out.
    EXPECT_TRUE(cache->SetLoginInfo("S3", "other", "p"));
    CString user, password;
    EXPECT_TRUE(cache->GetLoginInfo("S0", user, password));
}

TEST_F(LoginCache, AnotherProcessReadsAndRemoves)
{
    ASSERT_TRUE(cache->SetLoginInfo("A", "DEMO", "demo1"));
    EXPECT_EQ(0, InChild([] {
        CString user, password;
        auto* child = KvlSharedLoginInfo::Instance();
        if (!child->GetLoginInfo("a", user, password) || std::strcmp(user, "DEMO") != 0)
            return 1;
        return child->RemoveLoginInfo("A") ? 0 : 2;
    }));
    CString user, password;
    EXPECT_FALSE(cache->GetLoginInfo("A", user, password));
}

TEST_F(LoginCache, HolderKilledInsideTheMutexLeavesItUsable)
{
    ASSERT_TRUE(cache->SetLoginInfo("S1", "u", "p"));
    const int died = InChild([] {
        auto mutex = kvshm::RobustMutex::OpenNamed(KvlSharedLoginInfo::MutexName());
        // 24 records of 333 bytes make 7992.
        auto memory = kvshm::SharedObject::Open(KvlSharedLoginInfo::MemoryName(), 7992);
        if (!mutex || !memory || mutex->Wait(1000) != kvshm::RobustMutex::Obtained)
            return 1;
        // Half-written: record 5's name fills its field without a terminator.
        std::memset(static_cast<char*>(memory->Address()) + 5 * 333, 'x', 101);
        // SIGKILL cannot be caught, so no destructor or handler releases the mutex and the next
        // user meets a dead owner.
        kill(getpid(), SIGKILL);
        return 2;
    });
    // 100 proves the kill happened; 1 would mean the child never got the mutex or the memory.
    EXPECT_EQ(100, died);
    CString user, password;
    EXPECT_TRUE(cache->GetLoginInfo("S1", user, password));
    EXPECT_TRUE(cache->SetLoginInfo("S2", "u", "p"));
    // S1 and S2 are stored already and this adds S3 to S24, 24 names in all. Were the damaged
    // record still counted as taken, S24 would find no place.
    for (int i = 0; i < 22; ++i)
        cache->SetLoginInfo(("S" + std::to_string(i + 3)).c_str(), "u", "p");
    // Record 5 was cleared, so all 24 places are there again.
    EXPECT_TRUE(cache->GetLoginInfo("S24", user, password));
}

} // namespace
