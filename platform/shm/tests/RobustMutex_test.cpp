#include "kvshm/RobustMutex.h"
#include "ProcessHelpers.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using kvshm::RobustMutex;

std::string UniqueName(const char* what)
{
    return std::string("kvshmtest") + std::to_string(getpid()) + what;
}

TEST(RobustMutexTest, MutexHeldByAnotherProcessTimesOutUntilReleased)
{
    const std::string name = UniqueName("held");
    const auto mutex = RobustMutex::OpenNamed(name);
    ASSERT_TRUE(mutex);
    ProcessSignal locked, release;
    const pid_t child = RunInChild([&] {
        const auto own = RobustMutex::OpenNamed(name);
        if (!own || own->Wait(-1) != RobustMutex::Obtained)
            return false;
        locked.Post();
        release.Wait();
        return own->Release();
    });
    ASSERT_TRUE(locked.Wait());
    EXPECT_EQ(RobustMutex::TimedOut, mutex->Wait(0));
    EXPECT_EQ(RobustMutex::TimedOut, mutex->Wait(20));
    release.Post();
    EXPECT_EQ(0, WaitForChild(child));
    EXPECT_EQ(RobustMutex::Obtained, mutex->Wait(-1));
    EXPECT_TRUE(mutex->Release());
}

TEST(RobustMutexTest, HolderKilledLeavesMutexAbandonedOnceThenUsable)
{
    const std::string name = UniqueName("killed");
    const auto mutex = RobustMutex::OpenNamed(name);
    ASSERT_TRUE(mutex);
    ProcessSignal locked;
    const pid_t child = RunInChild([&] {
        const auto own = RobustMutex::OpenNamed(name);
        own->Wait(-1);
        locked.Post();
        pause();
        return true;
    });
    ASSERT_TRUE(locked.Wait());
    kill(child, SIGKILL);
    EXPECT_EQ(-1, WaitForChild(child));

    EXPECT_EQ(RobustMutex::Abandoned, mutex->Wait(-1));
    EXPECT_TRUE(mutex->Release());
    // Taken over once, it works as before for every process.
    const pid_t next = RunInChild([&] {
        const auto own = RobustMutex::OpenNamed(name);
        return own->Wait(0) == RobustMutex::Obtained && own->Release();
    });
    EXPECT_EQ(0, WaitForChild(next));
}

TEST(RobustMutexTest, RecursivePerThreadAndReleasedOnlyByItsHolder)
{
    const auto mutex = RobustMutex::CreateUnnamed();
    ASSERT_TRUE(mutex);
    EXPECT_EQ(RobustMutex::Obtained, mutex->Wait(-1));
    EXPECT_EQ(RobustMutex::Obtained, mutex->Wait(0));
    EXPECT_TRUE(mutex->Release());
    RobustMutex::WaitResult other = RobustMutex::Obtained;
    bool released = true;
    std::thread([&] {
        other = mutex->Wait(0);
        released = mutex->Release();
    }).join();
    EXPECT_EQ(RobustMutex::TimedOut, other); // still held once
    EXPECT_FALSE(released);
    EXPECT_TRUE(mutex->Release());
    std::thread([&] {
        other = mutex->Wait(0);
        mutex->Release();
    }).join();
    EXPECT_EQ(RobustMutex::Obtained, other);
}

} // namespace
