/*
 * Checks kvshm::SharedObject through its whole life: creation, sharing with a child process,
 * refusal and removal. Some checks go around the class and look at the system object itself, by
 * its mode under /dev/shm or by whether its name still exists. Child processes supply what one
 * process cannot show, such as a holder killed before it could clean up.
 */
#include "kvshm/SharedObject.h"
#include "LeftObjects.h"
#include "ProcessHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using kvshm::SharedObject;

TEST(SharedObjectTest, TwoProcessesShareOneBlockUnderAPrivateUserName)
{
    const std::string name = UniqueName("shared");
    const auto object = SharedObject::Open(name, 64);
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->IsNew());
    // Byte 63 is the last of the 64 asked for, so this also shows that the mapping reaches the
    // full size.
    EXPECT_EQ(0, static_cast<char*>(object->Address())[63]);

    const pid_t child = RunInChild([&] {
        const auto own = SharedObject::Open(name, 64);
        if (!own || own->IsNew())
            return false;
        std::strcpy(static_cast<char*>(own->Address()), "from the child");
        return true;
    });
    ASSERT_EQ(0, WaitForChild(child));
    EXPECT_STREQ("from the child", static_cast<char*>(object->Address()));

    const std::string systemName = SharedObject::SystemName(name);
    EXPECT_EQ("/kv" + std::to_string(geteuid()) + "." + name, systemName);
    struct stat st {};
    ASSERT_EQ(0, stat(("/dev/shm" + systemName).c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST(SharedObjectTest, SlashInANameCannotReachAnotherFolder)
{
    // The search starts at 1 to pass over the leading slash that SystemName itself puts in front.
    EXPECT_EQ(std::string::npos, SharedObject::SystemName("a/../b").find('/', 1));
}

TEST(SharedObjectTest, ForeignOrOpenObjectOrTooSmallOneIsRefused)
{
    struct Case {
        const char* what;
        mode_t mode;
    } cases[] = {
        {"world", 0666},
        {"group", 0640},
    };
    for (const Case& c : cases) {
        const std::string name = UniqueName(c.what);
        const std::string systemName = SharedObject::SystemName(name);
        // Made open to others from the start, so that no sweep of unused private objects takes it meanwhile.
        const int fd = shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL, c.mode);
        ASSERT_GE(fd, 0);
        // shm_open's mode is cut by the umask, 0666 becoming 0644 under 022, while fchmod sets
        // exactly the mode the case names.
        fchmod(fd, c.mode);
        errno = 0;
        EXPECT_EQ(nullptr, SharedObject::Open(name, 64)) << c.what;
        EXPECT_EQ(EACCES, errno) << c.what;
        close(fd);
        // This object was made with shm_open directly, so no SharedObject owns it and the test
        // removes the name itself.
        shm_unlink(systemName.c_str());
    }
    // A live object smaller than asked for cannot be grown under its users.
    const std::string name = UniqueName("small");
    // Kept open during the second call, which makes the 16-byte object a live one that must be
    // refused and not replaced.
    const auto object = SharedObject::Open(name, 16);
    ASSERT_TRUE(object);
    errno = 0;
    EXPECT_EQ(nullptr, SharedObject::Open(name, 64));
    EXPECT_EQ(EINVAL, errno);
}

TEST(SharedObjectTest, LastUserRemovesTheNameAndKilledUsersLeaveNothingBehind)
{
    const std::string name = UniqueName("life");
    // The temporary is the only user, so resetting it at once must take the name away.
    SharedObject::Open(name, 32).reset();
    EXPECT_FALSE(SystemObjectExists(name));

    ASSERT_TRUE(KillChildWhileHolding([&](const auto& killHere) {
        const auto own = SharedObject::Open(name, 32);
        // The text marks the memory, so a later opening that reused the killed child's object
        // would show "stale".
        std::strcpy(static_cast<char*>(own->Address()), "stale");
        killHere();
    }));

    const auto fresh = SharedObject::Open(name, 32);
    ASSERT_TRUE(fresh);
    // Both checks matter: the object has to report itself as new and also hold none of the old
    // text.
    EXPECT_TRUE(fresh->IsNew());
    EXPECT_STREQ("", static_cast<char*>(fresh->Address()));
}

TEST(SharedObjectTest, RemoveUnusedSweepsOnlyObjectsNobodyHasOpen)
{
    const std::string left = UniqueName("left");
    const std::string used = UniqueName("used");
    // Held until the test ends, so the sweep meets one object in use beside one whose only holder
    // was killed.
    const auto kept = SharedObject::Open(used, 8);
    LeaveObjectOfKilledProcess(left);

    SharedObject::RemoveUnused();
    EXPECT_FALSE(SystemObjectExists(left));
    EXPECT_TRUE(SystemObjectExists(used));
}

} // namespace
