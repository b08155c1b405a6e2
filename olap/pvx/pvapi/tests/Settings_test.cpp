// Where the library's settings lie: the registry base (GARVEN32.so or the
// library's own), key texts as registry paths, the packet size, and the
// server list read and written through KvRegistry.
#include "Registry.h"
#include "ServerList.h"

#include <KvProfile.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace pvapi;

namespace {

// Tests that touch the registry run on this fixture, which points XDG_CONFIG_HOME at a temporary
// folder. Googletest builds a new fixture object for each test, so every test starts with an empty
// folder, and what one writes is not there for the next. Entry writes a server's text as the
// Default value of a subkey of the list key; the tests then read it back through LoadServerList.
// The RegistryBase tests write nothing and do without the fixture.
class PrivateRegistry : public testing::Test {
protected:
    void SetUp() override { qputenv("XDG_CONFIG_HOME", m_folder.path().toLocal8Bit()); }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }
    static void Entry(const QString& subkey, const QString& text)
    {
        KvRegistry::SetString(ServerListKey(kOwnRegistryBase) + "/" + subkey, "Default", text);
    }

private:
    QTemporaryDir m_folder;
};

std::vector<std::string> Names(const ServerList& servers)
{
    std::vector<std::string> names;
    for (const ServerDefinition& s : servers)
        names.push_back(s.name);
    return names;
}

TEST(RegistryBase, ComesFromGarven32InTheLibrarysFolderElseIsTheLibrarysOwn)
{
    // The second folder yields an empty base and not the library's own; the fallback is for a
    // folder without the library.
    EXPECT_EQ("HKEY_CURRENT_USER\\Software\\Acme\\Olap", FetchRegistryBase(KV_OEM_FOLDER));
    EXPECT_EQ("", FetchRegistryBase(KV_OEM_NO_EXPORT_FOLDER));
    EXPECT_EQ("HKEY_CURRENT_USER\\Software\\Kestrova\\Pivora", FetchRegistryBase("/nonexistent"));
}

TEST(RegistryBase, KeyTextsBecomeRegistryPaths)
{
    EXPECT_EQ("Software/Kestrova/Pivora/Settings/ServerList", ServerListKey(kOwnRegistryBase));
    // A key text with no HKEY_CURRENT_USER root goes under Software/Classes; with that root, the
    // root is dropped and backslashes become slashes.
    EXPECT_EQ("Software/Classes/Acme/Olap/Settings/ServerList", ServerListKey("Acme\\Olap"));
    EXPECT_EQ("Software/Acme", RegistryPath("HKEY_CURRENT_USER\\Software\\Acme"));
}

TEST_F(PrivateRegistry, PacketSizeOutsideSixteenToSixteenMebibytesIsThirtyTwoThousand)
{
    // Nothing is written yet, so this is the value for a missing setting.
    EXPECT_EQ(32000, PacketSizeSetting());
    // Both bounds are inclusive, 16777216 being 16 * 1024 * 1024. A value outside them is replaced
    // by 32000, not clamped to the nearer bound.
    const std::pair<const char*, int> cases[] = {{"0", 32000},    {"15", 32000},       {"16", 16},
                                                 {"4096", 4096},  {"16777216", 16777216}, {"16777217", 32000},
                                                 {"many", 32000}};
    for (const auto& [value, size] : cases) {
        KvRegistry::SetString("Software/Kestrova/Query/Options", "PVAPIPacketSize", value);
        EXPECT_EQ(size, PacketSizeSetting()) << value;
    }
}

TEST_F(PrivateRegistry, WithoutTheListsKeyTheListIsTheDefaultEntry)
{
    const ServerList servers = LoadServerList(kOwnRegistryBase);
    ASSERT_EQ(1u, servers.size());
    EXPECT_EQ("PersonalPVX", servers[0].name);
    EXPECT_EQ("127.0.0.1", servers[0].address);
    EXPECT_EQ("30000", servers[0].port);
    EXPECT_EQ(15000, servers[0].timeout);
}

TEST_F(PrivateRegistry, ReadingSkipsWhatNoServerCanBeAndGoesOn)
{
    // An entry reads "I;name;address;port;packet size;timeout". The last two may be missing, and
    // so may the leading "I;", as in "Three". "Two" has no port and is skipped; so are names
    // holding a semicolon or a slash.
    Entry("Four", "I;Four;h;4");
    Entry("Semi;colon", "I;Semi;colon;h;1;200;15000");
    Entry("Six", "I;Six;h;6;300;2500");
    Entry("Slash", "I;Sl/ash;h;1;200;15000");
    Entry("Three", "Three;h;3");
    Entry("Two", "Two;h");
    // This subkey has a key below it but no text of its own.
    KvRegistry::SetString(ServerListKey(kOwnRegistryBase) + "/Unreadable/Inner", "Default", "I;Inner;h;1;200;15000");
    // Last in order, it shows that reading goes on past the skipped entries.
    Entry("Zeta", "I;Zeta;h;9;200;15000");
    const ServerList servers = LoadServerList(kOwnRegistryBase);
    // The list comes in key order, so index 1 is Six and index 2 is Three, whose missing packet
    // size became 200.
    EXPECT_EQ((std::vector<std::string>{"Four", "Six", "Three", "Zeta"}), Names(servers));
    EXPECT_EQ(300, servers[1].packetSize);
    EXPECT_EQ(2500, servers[1].timeout);
    EXPECT_EQ(200, servers[2].packetSize);
}

TEST_F(PrivateRegistry, SavingDeletesTheRemovedAndWritesEveryServer)
{
    Entry("Old", "I;Old;h;1;200;15000");
    Entry("Gone", "I;Gone;h;1;200;15000");
    ServerList servers = LoadServerList(kOwnRegistryBase);
    ASSERT_EQ((std::vector<std::string>{"Gone", "Old"}), Names(servers));
    // Erasing changes just the list in memory; the key goes because "Gone" is also passed to
    // SaveServerList.
    servers.erase(servers.begin());
    servers[0].name = "Renamed"; // the old key stays: it was not removed
    servers.push_back({"New", "10.1.1.1", "43419", 200, 15000});
    SaveServerList(kOwnRegistryBase, servers, {"Gone"});
    // Each server is written under its current name, so Renamed gets a key beside Old's.
    EXPECT_EQ((std::vector<std::string>{"New", "Old", "Renamed"}), Names(LoadServerList(kOwnRegistryBase)));
    EXPECT_EQ("I;New;10.1.1.1;43419;200;15000",
              KvRegistry::GetString(ServerListKey(kOwnRegistryBase) + "/New", "Default").toStdString());
}

TEST_F(PrivateRegistry, ADbcsFontIsOnlyForACjkLocale)
{
    // LC_ALL outranks the other locale variables. The answer follows it between calls, so it is
    // not kept from the first one.
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_TRUE(UsesDbcsFont());
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_FALSE(UsesDbcsFont());
    unsetenv("LC_ALL");
    // With nothing stored, the name is "System" and the size 0.
    EXPECT_EQ("System", DbcsFontName(kOwnRegistryBase));
    EXPECT_EQ(0, DbcsFontSize(kOwnRegistryBase));
    KvRegistry::SetString("Software/Kestrova/Pivora/Settings/DBCSFont", "Default", "Noto Sans CJK JP");
    KvRegistry::SetString("Software/Kestrova/Pivora/Settings/DBCSFontSize", "Default", "11");
    EXPECT_EQ("Noto Sans CJK JP", DbcsFontName(kOwnRegistryBase));
    EXPECT_EQ(11, DbcsFontSize(kOwnRegistryBase));
}

} // namespace
