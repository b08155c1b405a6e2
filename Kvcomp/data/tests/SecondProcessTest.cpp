/*
 * Shows that rows cached by one process can be read by another. The first test loads the items
 * through the cache, empties the table and starts this same program again, filtered to the second
 * test. The folder and cache name travel in environment variables, and the exit code brings back
 * the result.
 */
#include "OdbcFixture.h"
#include "ResultsHelpers.h"

#include <KvlSubFileResults.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

using namespace KvDataTest;

namespace {

const char kItems[] = "SELECT id, name, note FROM items";

// Waits for the child and returns its exit code, or -1 when it could not be started or did not
// exit normally.
int RunChild(const std::string& filter, const std::string& cacheName)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    env.push_back("KVDATA_FOLDER=" + Folder());
    env.push_back("KVDATA_CACHE=" + cacheName);
    // The pointers refer to the strings in env, so env must be complete by now; a later push_back
    // could move them.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filterArg = "--gtest_filter=" + filter;
    char* argv[] = {self.data(), filterArg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST_F(Connected, SecondProcessReadsTheRowsFromTheCache)
{
    if (std::getenv("KVDATA_FOLDER") != nullptr)
        GTEST_SKIP() << "started as a child";
    MakeItems();
    {
        KvlSubFileResults set(*m_db);
        ASSERT_TRUE(set.Initialize(FALSE, TRUE));
        ASSERT_TRUE(set.Load(kItems, nullptr));
    }
    // Only the cache still holds the rows.
    Exec(*m_db, "DELETE FROM items");
    EXPECT_EQ(0, RunChild("Connected.ChildReadsCachedRows", "SecondProcessReadsTheRowsFromTheCache"));
}

TEST_F(Connected, ChildReadsCachedRows)
{
    const char* cache = std::getenv("KVDATA_CACHE");
    if (cache == nullptr)
        GTEST_SKIP() << "run by SecondProcessReadsTheRowsFromTheCache";
    // SetUp named the cache after this test, so the parent's names must replace those before the
    // set is initialised.
    KvlSetSubFileCacheNames((std::string(cache) + ".KVL").c_str(), (std::string(cache) + ".TMP").c_str());
    KvlSubFileResults set(*m_db);
    ASSERT_TRUE(set.Initialize(FALSE, FALSE));
    ASSERT_TRUE(set.Load(kItems, nullptr));
    EXPECT_EQ(std::vector<std::string>({"1|b|first", "2|A|<null>", "3|c|third"}), Rows(set));
}
