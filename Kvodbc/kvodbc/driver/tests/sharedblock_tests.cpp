// The shared block KVODBCMEM across processes: the workstation id written by
// the first driver process is the one every later process takes, and a
// process killed while it holds the block's lock does not stop the next.
#include "dm_fixture.h"

#include <kvshm/RobustMutex.h>
#include <kvshm/SharedHeap.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dmtest;

namespace {

using Env = DriverEnvironment;

std::string WorkstationIdInBlock()
{
    auto block = kvshm::SharedHeap::Open("KVODBCMEM", 11, 4096);
    return block ? std::string(static_cast<const char*>(block->HeaderArea()), 10).c_str() : "";
}

// isql in a process of its own, connecting and quitting.
bool IsqlConnects()
{
    std::string preload;
    if (FILE* gcc = popen("gcc -print-file-name=libasan.so 2>/dev/null", "r")) {
        char path[512] = "";
        if (fgets(path, sizeof path, gcc) && path[0] == '/')
            preload = std::string("LD_PRELOAD=") + path;
        pclose(gcc);
        while (!preload.empty() && preload.back() == '\n')
            preload.pop_back();
    }
    std::string command = "echo quit | " + preload + " ASAN_OPTIONS=detect_leaks=0 isql -v KVNOPARK " +
                          Env::kUser + " " + Env::kPassword + " 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out.find("Connected!") != std::string::npos;
}

} // namespace

TEST(SharedBlock, EveryDriverProcessTakesTheFirstWorkstationId)
{
    Connection c;
    ASSERT_TRUE(SQL_SUCCEEDED(c.Connect("KVNOPARK", Env::kUser, Env::kPassword)));
    std::string id = WorkstationIdInBlock();
    ASSERT_EQ(id.rfind("KV", 0), 0u) << id;
    EXPECT_GE(id.size(), 3u);
    ASSERT_TRUE(IsqlConnects());
    EXPECT_EQ(WorkstationIdInBlock(), id);
}

TEST(SharedBlock, AHolderKilledWithTheLockLeavesTheNextProcessGoingOn)
{
    Connection c;
    ASSERT_TRUE(SQL_SUCCEEDED(c.Connect("KVNOPARK", Env::kUser, Env::kPassword)));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        auto lock = kvshm::RobustMutex::OpenNamed("SEM32_KVODBCMEMLOCK");
        char taken = lock && lock->Wait(-1) != kvshm::RobustMutex::Failed ? 1 : 0;
        (void)!write(ready[1], &taken, 1);
        pause();
        _exit(0);
    }
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    ASSERT_EQ(taken, 1);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(IsqlConnects());
}
