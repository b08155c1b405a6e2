/*
 * Checks what waiting on a mutex returns as it passes between threads and processes, including
 * after its holder is killed or its object is destroyed while held. The named tests keep a first
 * RobustMutex open throughout, which keeps the shared object alive and lets the same lock be
 * observed after a second opening has gone. ProcessSignal bytes order the steps between processes;
 * promises and joins order those between threads.
 */
#include "kvshm/RobustMutex.h"
#include "kvshm/SharedObject.h"
#include "ProcessHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <future>
#include <set>
#include <signal.h>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace {

using kvshm::RobustMutex;

// The addresses at which this process maps the shared object called name.
std::set<std::uintptr_t> MappingsOf(const std::string& name)
{
    std::set<std::uintptr_t> addresses;
    std::ifstream maps("/proc/self/maps");
    const std::string suffix = "/dev/shm" + kvshm::SharedObject::SystemName(name);
    // A line starts with its address range in hex, and stoul stops at the dash: 7f00a000-7f00b000
    // gives 0x7f00a000.
    for (std::string line; std::getline(maps, line);)
        if (line.size() > suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            addresses.insert(std::stoul(line, nullptr, 16));
    return addresses;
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
    // A timeout of 0 goes through trylock and 20 through the timed lock, so both ways of giving up
    // are covered.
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
    ASSERT_TRUE(KillChildWhileHolding([&](const auto& killHere) {
        const auto own = RobustMutex::OpenNamed(name);
        own->Wait(-1);
        killHere();
    }));

    // The killed child never unlocked, so the next locker is told that the owner died. Wait makes
    // the mutex consistent before returning, which is why the Release below leaves it usable.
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
    // A second Wait by the same thread deepens the hold to two, so the one Release below leaves it
    // held once.
    EXPECT_EQ(RobustMutex::Obtained, mutex->Wait(0));
    EXPECT_TRUE(mutex->Release());
    RobustMutex::WaitResult other = RobustMutex::Obtained;
    bool released = true;
    std::thread([&] {
        other = mutex->Wait(0);
        // Unlocking fails for a thread that is not the owner and leaves the hold count as it was.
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

// Closing a named mutex its own thread still holds (twice) gives it up; the
// thread can go on taking other mutexes, and another thread gets this one.
TEST(RobustMutexTest, ClosedByItsHolderIsGivenUp)
{
    const std::string name = UniqueName("closedheld");
    const auto keeper = RobustMutex::OpenNamed(name);
    auto mutex = RobustMutex::OpenNamed(name);
    ASSERT_TRUE(keeper && mutex);
    ASSERT_EQ(RobustMutex::Obtained, mutex->Wait(-1));
    // With two holds the destructor has to unlock twice; a single unlock would leave keeper's wait
    // below timed out.
    ASSERT_EQ(RobustMutex::Obtained, mutex->Wait(0));
    mutex.reset();
    // Locking another mutex makes this thread write through its list of held mutexes, which could
    // fault if the closed one were still linked.
    const auto next = RobustMutex::CreateUnnamed();
    EXPECT_EQ(RobustMutex::Obtained, next->Wait(-1));
    EXPECT_TRUE(next->Release());
    RobustMutex::WaitResult other = RobustMutex::TimedOut;
    std::thread([&] {
        other = keeper->Wait(0);
        keeper->Release();
    }).join();
    EXPECT_EQ(RobustMutex::Obtained, other);
}

// Closed while another thread holds it: that thread's later locks must not
// fault on the memory the closed mutex was mapped at (fenced off here when it
// was unmapped, so that nothing else lands there).
TEST(RobustMutexTest, ClosedWhileAnotherThreadHoldsItLeavesThatThreadWorking)
{
    const std::string name = UniqueName("closedother");
    const auto keeper = RobustMutex::OpenNamed(name);
    ASSERT_TRUE(keeper);
    const std::set<std::uintptr_t> before = MappingsOf(name);
    auto mutex = RobustMutex::OpenNamed(name);
    ASSERT_TRUE(mutex);
    // The second opening maps the same object at an address of its own, so erasing the earlier
    // addresses leaves just that mapping.
    std::set<std::uintptr_t> own = MappingsOf(name);
    for (std::uintptr_t address : before)
        own.erase(address);
    ASSERT_EQ(1u, own.size());
    void* const address = reinterpret_cast<void*>(*own.begin());
    std::promise<void> taken, closed;
    bool nextObtained = false;
    std::thread holder([&] {
        if (mutex->Wait(-1) != RobustMutex::Obtained)
            return;
        taken.set_value();
        closed.get_future().wait();
        const auto next = RobustMutex::CreateUnnamed();
        nextObtained = next->Wait(-1) == RobustMutex::Obtained && next->Release();
        // The hold belongs to this thread and the shared mutex, not to the object it was taken
        // through, so keeper can release it.
        keeper->Release();
    });
    taken.get_future().wait();
    mutex.reset();
    // MAP_FIXED_NOREPLACE succeeds only where the range is free. While the mutex's mapping stays,
    // the call returns MAP_FAILED, which differs from address as the check below expects.
    void* fence = mmap(address, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    closed.set_value();
    holder.join();
    if (fence == address)
        munmap(fence, 4096);
    EXPECT_NE(fence, address) << "the held mutex's mapping went away";
    EXPECT_TRUE(nextObtained);
    EXPECT_EQ(RobustMutex::Obtained, keeper->Wait(0));
    EXPECT_TRUE(keeper->Release());
}

} // namespace
