/*
 * Exercises the named and the task-local locks, and the shared memory objects guarded by such
 * locks, from several threads and processes. A name made by UniqueName before a child starts is
 * what parent and child both open, each through an object of its own. ProcessSignal fixes the
 * order of their steps, and KillChildWhileHolding ends a child in the middle of its hold. The
 * status codes then tell a free lock (Done), a held one (TimeOut), a dead holder (Abandoned) and a
 * refused object (NoHandle) apart.
 */
#include <kvsubfile/DulSharedLock.h>
#include "ProcessHelpers.h"

#include <kvshm/SharedObject.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Names unique to this test run, so that parallel runs do not meet.
std::string UniqueName(const char* what)
{
    // Process 4242 asking for "held" gets "kvtest4242held". Call it before starting a child:
    // called inside the child it would use another process id and name another object.
    return std::string("kvtest") + std::to_string(getpid()) + what;
}

TEST(DulSharedLockTest, LockHeldByAnotherProcessTimesOut)
{
    // The child posts only once it owns the lock, so both timed tries below surely meet a held
    // lock.
    const std::string name = UniqueName("held");
    DulGlobalLock lock(name.c_str());
    ProcessSignal locked, release;
    const pid_t child = RunInChild([&] {
        DulGlobalLock own(name.c_str());
        if (own.Lock(-1) != DulSharedLock::Done)
            return false;
        locked.Post();
        release.Wait();
        return own.Unlock() == DulSharedLock::Done;
    });
    ASSERT_TRUE(locked.Wait());
    // 0 tries once and 20 waits briefly; both must give up. The -1 further down waits without
    // limit, so it comes only after the child has unlocked and ended.
    EXPECT_EQ(DulSharedLock::TimeOut, lock.Lock(0));
    EXPECT_EQ(DulSharedLock::TimeOut, lock.Lock(20));
    release.Post();
    EXPECT_EQ(0, WaitForChild(child));
    EXPECT_EQ(DulSharedLock::Done, lock.Lock(-1));
    EXPECT_EQ(DulSharedLock::Done, lock.Unlock());
}

TEST(DulSharedLockTest, HolderKilledLeavesLockAbandonedThenUsable)
{
    // The parent's lock object exists before the child dies, so the mutex outlives its holder.
    const std::string name = UniqueName("killed");
    DulGlobalLock lock(name.c_str());
    ASSERT_TRUE(KillChildWhileHolding([&](const auto& killHere) {
        DulGlobalLock own(name.c_str());
        own.Lock(-1);
        killHere();
    }));

    // Abandoned still means that the caller now owns the lock, so one Unlock is due here as after
    // Done.
    EXPECT_EQ(DulSharedLock::Abandoned, lock.Lock(-1));
    EXPECT_EQ(DulSharedLock::Done, lock.Unlock());
    // Once taken over, the mutex works as before for every process.
    const pid_t next = RunInChild([&] {
        DulGlobalLock own(name.c_str());
        return own.Lock(0) == DulSharedLock::Done && own.Unlock() == DulSharedLock::Done;
    });
    EXPECT_EQ(0, WaitForChild(next));
}

TEST(DulSharedLockTest, LocksAreRecursivePerThread)
{
    // Two locks by one thread need two unlocks. After the first unlock the count is 1, so the
    // other thread times out; after the second it is 0 and that thread gets in.
    DulTaskLock lock;
    EXPECT_EQ(DulSharedLock::Done, lock.Lock(-1));
    EXPECT_EQ(DulSharedLock::Done, lock.Lock(0));
    lock.Unlock();
    DulSharedLock::Status other = DulSharedLock::Done;
    // join comes before the check, so the write to the captured status is finished when it is
    // read.
    std::thread([&] { other = lock.Lock(0); }).join();
    EXPECT_EQ(DulSharedLock::TimeOut, other); // still held once
    lock.Unlock();
    std::thread([&] {
        other = lock.Lock(0);
        lock.Unlock();
    }).join();
    EXPECT_EQ(DulSharedLock::Done, other);
}

TEST(DulSharedLockTest, ConditionalLockPassesOnlyTheOwnerThread)
{
    // ConditionalLock succeeds at once for the thread that holds the outer lock, and times out for
    // any other thread while it is held.
    const std::string name = UniqueName("cond");
    DulGlobalConditionalLock lock(name.c_str());
    ASSERT_EQ(DulSharedLock::Done, lock.Lock(-1));
    EXPECT_EQ(DulSharedLock::Done, lock.ConditionalLock(0));
    EXPECT_EQ(DulSharedLock::Done, lock.ConditionalUnlock());

    DulSharedLock::Status other = DulSharedLock::Done;
    std::thread([&] { other = lock.ConditionalLock(0); }).join();
    EXPECT_EQ(DulSharedLock::TimeOut, other);

    // The nested pair left the outer lock in place; after Unlock others pass.
    EXPECT_EQ(DulSharedLock::Done, lock.Unlock());
    std::thread([&] {
        other = lock.ConditionalLock(0);
        lock.ConditionalUnlock();
    }).join();
    EXPECT_EQ(DulSharedLock::Done, other);
}

TEST(DulSharedLockTest, ObjectOfAnotherAccountOrModeIsRefused)
{
    // The test occupies the system name that the lock will look for, so the lock finds an existing
    // object with too open a mode.
    const std::string name = UniqueName("foreign");
    const std::string systemName = kvshm::SharedObject::SystemName("SEM32_" + name);
    const int fd = shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(fd, 0);
    // The umask cuts the mode given to shm_open, with 022 for instance to 0644, so the mode is set
    // again here.
    fchmod(fd, 0666); // opened up to everybody: not ours to trust

    DulGlobalLock lock(name.c_str());
    // Starts as a non-null pointer, so that the null check below proves the failed Acquire cleared
    // it.
    void* memory = &lock;
    EXPECT_EQ(DulSharedLock::NoHandle, lock.Lock(-1));
    EXPECT_EQ(DulSharedLock::NoHandle, lock.Acquire(&memory, -1));
    EXPECT_EQ(nullptr, memory);
    EXPECT_EQ(DulSharedLock::NoHandle, lock.Unlock());
    close(fd);
    // A shared memory object stays until it is unlinked, even after the process ends.
    shm_unlink(systemName.c_str());
}

TEST(DulSharedLockTest, NamesCarryTheUserAndArePrivate)
{
    const std::string name = UniqueName("private");
    DulGlobalLock lock(name.c_str());
    const std::string systemName = kvshm::SharedObject::SystemName("SEM32_" + name);
    EXPECT_NE(std::string::npos, systemName.find(std::to_string(geteuid())));
    // Constructing the lock is enough to create the object; no Lock call is needed before it can
    // be opened.
    const int fd = shm_open(systemName.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat st {};
    fstat(fd, &st);
    close(fd);
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST(DulSharedLockTest, GlobalObjectIsSharedAndLivesWhileUsed)
{
    const std::string name = UniqueName("object");
    {
        // The memory may be used only between Acquire and Release. Release must come before the
        // child starts: the child waits without limit for the object while this process waits for
        // the child.
        DulGlobalObject object(64, name.c_str());
        void* memory = nullptr;
        ASSERT_EQ(DulSharedLock::Done, object.Acquire(&memory, -1));
        ASSERT_NE(nullptr, memory);
        EXPECT_EQ(0, static_cast<char*>(memory)[63]);
        object.Release(&memory);
        EXPECT_EQ(nullptr, memory);

        // Another process writes; this one sees it.
        const pid_t child = RunInChild([&] {
            DulGlobalObject own(64, name.c_str());
            void* shared = nullptr;
            own.Acquire(&shared, -1);
            std::strcpy(static_cast<char*>(shared), "from the child");
            own.Release(&shared);
            return true;
        });
        ASSERT_EQ(0, WaitForChild(child));
        object.Acquire(&memory, -1);
        EXPECT_STREQ("from the child", static_cast<char*>(memory));
        object.Release(&memory);
    }
    // A user killed while holding it leaves nothing behind once nobody uses it.
    ASSERT_TRUE(KillChildWhileHolding([&](const auto& killHere) {
        DulGlobalObject own(64, name.c_str());
        void* shared = nullptr;
        own.Acquire(&shared, -1);
        std::strcpy(static_cast<char*>(shared), "stale");
        killHere();
    }));
    // The block above closed this process's object, so the killed child was the last user. The
    // empty string shows that "stale" is gone.
    DulGlobalObject fresh(64, name.c_str());
    void* memory = nullptr;
    // Its mutex went with it too: a fresh one, not an abandoned one.
    EXPECT_EQ(DulSharedLock::Done, fresh.Acquire(&memory, -1));
    ASSERT_NE(nullptr, memory);
    EXPECT_STREQ("", static_cast<char*>(memory));
    fresh.Release(&memory);
}

TEST(DulSharedLockTest, TaskObjectHandsOutZeroedMemoryUnderItsLock)
{
    // The memory starts as zeros, and Acquire returns with the lock held until Release.
    DulTaskObject object(32);
    void* memory = nullptr;
    ASSERT_EQ(DulSharedLock::Done, object.Acquire(&memory, -1));
    const char zeros[32] = {};
    EXPECT_EQ(0, std::memcmp(zeros, memory, sizeof zeros));
    EXPECT_EQ(DulSharedLock::Done, object.Release(&memory));
}

} // namespace
