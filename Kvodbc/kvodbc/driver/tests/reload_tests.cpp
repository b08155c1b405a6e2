// KVODBC.so loaded, used and unloaded again and again in one process, as a
// Driver Manager does that closes a driver when its last connection goes.
// A program of its own: no other test may keep the module loaded.
#include "dm_fixture.h"

#include <kvshm/SharedObject.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>
#include <sys/mman.h>
#include <vector>

using namespace dmtest;

namespace {

using Env = DriverEnvironment;
using StatusFunction = int32_t (*)(uint16_t, int16_t*, int16_t*, const char*);
using AllocEnvFunction = SQLRETURN (*)(SQLHENV*);
using FreeEnvFunction = SQLRETURN (*)(SQLHENV);

std::string ModulePath()
{
    return ProgramFolder() + "KVODBC.so";
}

bool ModuleLoaded()
{
    void* module = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module)
        dlclose(module);
    return module != nullptr;
}

// The driver's own exports, called through dlsym on a module opened by path.
void UseDriverDirectly(void* module)
{
    auto status = reinterpret_cast<StatusFunction>(dlsym(module, "KVODBCStatus"));
    auto allocEnv = reinterpret_cast<AllocEnvFunction>(dlsym(module, "SQLAllocEnv"));
    auto freeEnv = reinterpret_cast<FreeEnvFunction>(dlsym(module, "SQLFreeEnv"));
    ASSERT_TRUE(status && allocEnv && freeEnv) << dlerror();
    int16_t active = -1;
    int16_t parked = -1;
    EXPECT_EQ(status(0, &active, &parked, nullptr), 0);
    EXPECT_EQ(active, 0);
    SQLHENV env = SQL_NULL_HENV;
    ASSERT_TRUE(SQL_SUCCEEDED(allocEnv(&env)));
    EXPECT_TRUE(SQL_SUCCEEDED(freeEnv(env)));
}

// Where this process maps the shared object called name; null when it does not.
void* MappingOf(const std::string& name)
{
    std::ifstream maps("/proc/self/maps");
    const std::string suffix = "/dev/shm" + kvshm::SharedObject::SystemName(name);
    for (std::string line; std::getline(maps, line);)
        if (line.size() > suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            return reinterpret_cast<void*>(std::stoul(line, nullptr, 16));
    return nullptr;
}

// A sign-on to the stand-in through the module's own exports: the Driver
// Manager here keeps a driver loaded once it has connected through it.
void ConnectDirectly(void* module)
{
    using AllocConnectFunction = SQLRETURN (*)(SQLHENV, SQLHDBC*);
    using ConnectFunction = SQLRETURN (*)(SQLHDBC, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT);
    using HandleFunction = SQLRETURN (*)(SQLHANDLE);
    auto allocEnv = reinterpret_cast<AllocEnvFunction>(dlsym(module, "SQLAllocEnv"));
    auto allocConnect = reinterpret_cast<AllocConnectFunction>(dlsym(module, "SQLAllocConnect"));
    auto connect = reinterpret_cast<ConnectFunction>(dlsym(module, "SQLConnect"));
    auto disconnect = reinterpret_cast<HandleFunction>(dlsym(module, "SQLDisconnect"));
    auto freeConnect = reinterpret_cast<HandleFunction>(dlsym(module, "SQLFreeConnect"));
    auto freeEnv = reinterpret_cast<HandleFunction>(dlsym(module, "SQLFreeEnv"));
    ASSERT_TRUE(allocEnv && allocConnect && connect && disconnect && freeConnect && freeEnv);
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    ASSERT_TRUE(SQL_SUCCEEDED(allocEnv(&env)));
    ASSERT_TRUE(SQL_SUCCEEDED(allocConnect(env, &dbc)));
    std::string dsn = "KVNOPARK", user = Env::kUser, password = Env::kPassword;
    EXPECT_TRUE(SQL_SUCCEEDED(connect(dbc, reinterpret_cast<SQLCHAR*>(dsn.data()), SQL_NTS,
                                      reinterpret_cast<SQLCHAR*>(user.data()), SQL_NTS,
                                      reinterpret_cast<SQLCHAR*>(password.data()), SQL_NTS)));
    EXPECT_TRUE(SQL_SUCCEEDED(disconnect(dbc)));
    EXPECT_TRUE(SQL_SUCCEEDED(freeConnect(dbc)));
    EXPECT_TRUE(SQL_SUCCEEDED(freeEnv(env)));
}

// One round: open, use (and connect to the stand-in when asked),
// close; afterwards the module must be gone from the process. What the
// driver mapped is then fenced off, so that anything left pointing there
// faults on the next round instead of writing into a later mapping.
void LoadUseUnload(bool connectInBetween, std::vector<void*>* fenced)
{
    void* module = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    UseDriverDirectly(module);
    if (connectInBetween)
        ConnectDirectly(module);
    void* startupMutex = MappingOf("KVODBC32_GLOBAL_INITIALIZATION_CONTROL");
    ASSERT_NE(startupMutex, nullptr);
    ASSERT_EQ(dlclose(module), 0) << dlerror();
    ASSERT_FALSE(ModuleLoaded());
    EXPECT_EQ(MappingOf("KVODBC32_GLOBAL_INITIALIZATION_CONTROL"), nullptr);
    void* fence = mmap(startupMutex, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    ASSERT_EQ(fence, startupMutex);
    fenced->push_back(fence);
}

void RepeatRounds(bool connectInBetween)
{
    Env::Get(); // the private ini files, read by the driver as it loads
    std::vector<void*> fenced;
    for (int round = 0; round < 3 && !testing::Test::HasFailure(); ++round) {
        SCOPED_TRACE(round);
        LoadUseUnload(connectInBetween, &fenced);
    }
    for (void* fence : fenced)
        munmap(fence, 4096);
}

} // namespace

TEST(DriverReload, LoadUseUnloadRepeats)
{
    RepeatRounds(false);
}

TEST(DriverReload, LoadConnectUnloadRepeats)
{
    RepeatRounds(true);
}
