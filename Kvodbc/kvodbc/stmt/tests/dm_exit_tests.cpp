// An application that ends with its handles still open: the driver is torn
// down by the process's exit, after the exit handlers of the libraries it
// uses have run, and must still end the process cleanly.
#include "host_process.h"
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

TEST(ExitWithHandlesOpen, ACatalogResultLeftOpenEndsTheProcessCleanly)
{
    using Env = dmtest::DriverEnvironment;
    Env::Get(); // the private ODBC files, which the child inherits
    std::string program = kvtest::ProgramFolder() + "kvodbc_exit_probe";
    char* argv[] = {program.data(), const_cast<char*>("KVTEST"), const_cast<char*>(Env::kUser),
                    const_cast<char*>(Env::kPassword), nullptr};
    // It leaves its handles open on purpose: no leak report for them.
    std::vector<std::string> settings{"ASAN_OPTIONS=detect_leaks=0"};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0)
            settings.push_back(*e);
    std::vector<char*> childEnv;
    for (std::string& e : settings)
        childEnv.push_back(e.data());
    childEnv.push_back(nullptr);
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, childEnv.data()), 0) << program;
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
