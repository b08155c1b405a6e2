/*
 * Makes a shared object outlive its user by killing the child that has it open, and looks for
 * object names as files under /dev/shm.
 */
#include "LeftObjects.h"

#include "ProcessHelpers.h"
#include "kvshm/SharedObject.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

void LeaveObjectOfKilledProcess(const std::string& name)
{
    ASSERT_TRUE(KillChildWhileHolding([&](const auto& killHere) {
        const auto own = kvshm::SharedObject::Open(name, 8);
        killHere();
    }));
}

bool SystemObjectExists(const std::string& name)
{
    struct stat st {};
    return stat(("/dev/shm" + kvshm::SharedObject::SystemName(name)).c_str(), &st) == 0;
}
