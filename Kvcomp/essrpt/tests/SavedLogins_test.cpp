// The login cache of one process and the registry values every process of
// the user shares: known servers, the user per server and the last login.
#include "EssDecimalSymbol.h"
#include "EssSavedLogins.h"

#include <KvProfile.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A registry of its own for each test, and an empty cache.
class EssSavedLoginsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        // Qt looks for the user's settings under this variable, so it must be set before the
        // registry is first used in a test. The cache lives as long as the process and is
        // therefore emptied separately.
        setenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit().constData(), 1);
        EssSavedLogins::ClearCache();
    }
    void TearDown() override { EssSavedLogins::ClearCache(); }

    // Copies the names out of the MFC array so that the tests can compare them in one step, order
    // included.
    static std::vector<std::string> KnownServers()
    {
        CStringArray servers;
        EssSavedLogins::GetKnownServers(servers);
        std::vector<std::string> names;
        for (int i = 0; i < servers.GetSize(); ++i)
            names.emplace_back(servers[i]);
        return names;
    }

    QTemporaryDir m_config;
};

TEST_F(EssSavedLoginsTest, RecordedLoginIsCachedAndRememberedWithoutItsPassword)
{
    // East is recorded twice. The later login replaces the user and the password, and the server
    // is still listed only once.
    EssSavedLogins::RecordLogin("east", "ann", "pw\tone");
    EssSavedLogins::RecordLogin("west", "bob", "two");
    EssSavedLogins::RecordLogin("east", "cyd", "three");

    CString user, password;
    ASSERT_TRUE(EssSavedLogins::FindCachedLogin("east", user, password));
    EXPECT_STREQ(user, "cyd");
    EXPECT_STREQ(password, "three");
    EXPECT_EQ(KnownServers(), (std::vector<std::string>{"east", "west"}));
    EXPECT_STREQ(EssSavedLogins::GetLastServer(), "east");
    EXPECT_STREQ(EssSavedLogins::GetUserForServer("west"), "bob");
    // A server never used gives the last user of any server.
    EXPECT_STREQ(EssSavedLogins::GetUserForServer("north"), "cyd");

    // Reads the settings file itself instead of going through the registry functions, so a
    // password stored under any key would be noticed.
    QFile file(KvRegistry::FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_FALSE(stored.contains("three"));
    EXPECT_FALSE(stored.contains("two"));
}

TEST_F(EssSavedLoginsTest, TabInAPasswordStaysInThePassword)
{
    // The tab must not be taken for the border between two fields: the user stays "ann" and the
    // password comes back whole.
    EssSavedLogins::RecordLogin("east", "ann", "pw\tone");
    CString user, password;
    ASSERT_TRUE(EssSavedLogins::FindCachedLogin("east", user, password));
    EXPECT_STREQ(user, "ann");
    EXPECT_STREQ(password, "pw\tone");
}

TEST_F(EssSavedLoginsTest, ForgottenClearedOrUserlessLoginsAreNotFound)
{
    // Filled beforehand to show that a failed lookup empties both variables instead of leaving old
    // values in them.
    CString user = "stale", password = "stale";
    EXPECT_FALSE(EssSavedLogins::FindCachedLogin("east", user, password));
    EXPECT_STREQ(user, "");
    EXPECT_STREQ(password, "");

    EssSavedLogins::RecordLogin("east", "ann", "one");
    // A login without a user counts as not found, yet its password is still handed out. Callers
    // have to go by the return value, not by the password.
    EssSavedLogins::RecordLogin("west", "", "two");
    EssSavedLogins::ForgetCachedLogin("east");
    EXPECT_FALSE(EssSavedLogins::FindCachedLogin("east", user, password));
    EXPECT_FALSE(EssSavedLogins::FindCachedLogin("west", user, password));
    EXPECT_STREQ(password, "two");

    EssSavedLogins::RecordLogin("east", "ann", "one");
    EssSavedLogins::ClearCache();
    EXPECT_FALSE(EssSavedLogins::FindCachedLogin("east", user, password));
    // The registry keeps what the cache forgot.
    EXPECT_STREQ(EssSavedLogins::GetUserForServer("east"), "ann");
}

TEST_F(EssSavedLoginsTest, ServerNamesWithSlashesStayOneValue)
{
    // A slash or backslash in a name could be taken for a level in the registry path. The third
    // name already looks like an escaped slash and must come back as written, not decoded.
    const char* const names[] = {"a/b", "c\\d", "e%2Ff", "plain"};
    for (const char* name : names)
        EssSavedLogins::RecordLogin(name, std::string("u-").append(name).c_str(), "x");
    EXPECT_EQ(KnownServers(), (std::vector<std::string>{"a/b", "c\\d", "e%2Ff", "plain"}));
    for (const char* name : names)
        EXPECT_STREQ(EssSavedLogins::GetUserForServer(name), std::string("u-").append(name).c_str()) << name;
    // If a slash had split a name, part of it would appear as a key below the server list.
    EXPECT_TRUE(KvRegistry::SubKeys(EssSavedLogins::kServerListKey).isEmpty());

    EssSavedLogins::RemoveKnownServer("a/b");
    // Removing a server that was never recorded changes nothing.
    EssSavedLogins::RemoveKnownServer("never");
    EXPECT_EQ(KnownServers(), (std::vector<std::string>{"c\\d", "e%2Ff", "plain"}));
}

TEST_F(EssSavedLoginsTest, ValuesThatAreNotShortTextsReadEmpty)
{
    // 259 characters is the longest text that is read. The server name with 260 reads as empty,
    // while the user name with 259 comes back in full.
    KvRegistry::SetString(EssSavedLogins::kLastSettingsKey, "LastServer", QString(260, 'x'));
    KvRegistry::SetString(EssSavedLogins::kLastSettingsKey, "LastUserID", QString(259, 'y'));
    auto settings = KvRegistry::Open();
    // The value for this server is a list of strings, not one text, so it counts as empty and the
    // last user of any server is given instead.
    settings->setValue(QString(EssSavedLogins::kServerListKey) + "/listed", QStringList{"a", "b"});
    // Writes the value out now, so that reads through another settings object can see it.
    settings->sync();

    EXPECT_STREQ(EssSavedLogins::GetLastServer(), "");
    EXPECT_STREQ(EssSavedLogins::GetUserForServer("listed"), std::string(259, 'y').c_str());
}

TEST_F(EssSavedLoginsTest, AnotherProcessSharesTheRegistryButNotTheCache)
{
    // The child inherits the configuration directory from the environment and so writes to the
    // same registry, but its cache is a copy in its own memory.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        EssSavedLogins::RecordLogin("east", "ann", "secret");
        // Leaves without running destructors or exit handlers. A normal end would let the child
        // remove the temporary directory and go on with the parent's tests.
        _exit(0);
    }
    int status = 0;
    // The parent waits for the child to end, so the registry is complete before it is read.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    CString user, password;
    EXPECT_FALSE(EssSavedLogins::FindCachedLogin("east", user, password));
    EXPECT_STREQ(EssSavedLogins::GetLastServer(), "east");
    EXPECT_STREQ(EssSavedLogins::GetUserForServer("east"), "ann");
    EXPECT_EQ(KnownServers(), (std::vector<std::string>{"east"}));
}

TEST(EssDecimalSymbol, FollowsTheDefaultLocale)
{
    // A default-constructed QLocale is the current default. It is put back at the end, since the
    // setting holds for the whole process and would affect later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_STREQ(EssDecimalSymbol::Get(), ",");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_STREQ(EssDecimalSymbol::Get(), ".");
    QLocale::setDefault(before);
}

} // namespace
