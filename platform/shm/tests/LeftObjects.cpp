#include "LeftObjects.h"

#include "ProcessHelpers.h"
#include "kvshm/SharedObject.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

void LeaveObjectOfKilledProcess(const std::string& name)
{
    ProcessSignal opened;
    const pid_t child = RunInChild([&] {
        const auto own = kvshm::SharedObject::Open(name, 8);
        opened.Post();
        pause();
        return true;
    });
    ASSERT_TRUE(opened.Wait());
    kill(child, SIGKILL);
    WaitForChild(child);
}

bool SystemObjectExists(const std::string& name)
{
    struct stat st {};
    return stat(("/dev/shm" + kvshm::SharedObject::SystemName(name)).c_str(), &st) == 0;
}
