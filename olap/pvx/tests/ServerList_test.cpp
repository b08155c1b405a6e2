// The server list: entries added, updated, refused and removed in the
// program's private registry, read back as the Java bridge writes them.
#include "KvlPVXControlServerMgr.h"
#include "ServerEntryText.h"
#include "serverlist.h"

#include <KvProfile.h>

#include <gtest/gtest.h>

namespace {

// Each server has one subkey below this key, named after the server.
const QString kList = QStringLiteral("Software/Kestrova/Pivora/Settings/ServerList");

// Gives the "Default" value of the server's subkey, which holds the whole entry as one text.
QString EntryOf(const QString& name)
{
    return KvRegistry::GetString(kList + "/" + name, "Default");
}

TEST(ServerList, AddUpdateAndRemoveIgnoreCase)
{
    auto* manager = KvlPVXControlServerMgr::Instance();
    KvlPVXControlServer* added = manager->AddServer("Sales", "host.example", "43419", "200", "15000");
    ASSERT_NE(nullptr, added);
    // The stored text is a leading "I", then name, address, port, packet size and timeout, joined
    // by semicolons.
    EXPECT_EQ("I;Sales;host.example;43419;200;15000", EntryOf("Sales"));
    EXPECT_EQ(added, manager->ServerAt("SALES"));

    // The same server in other case: one object, one subkey, new values
    // (the entry text holds the name as given).
    EXPECT_EQ(added, manager->AddServer("sALES", "10.0.0.2", "5000", "100", "9000"));
    // The entry is still found under the first spelling, although its text now carries the new
    // one.
    EXPECT_EQ("I;sALES;10.0.0.2;5000;100;9000", EntryOf("Sales"));
    EXPECT_STREQ("10.0.0.2", added->IpAddress());
    EXPECT_STREQ("9000", added->Timeout());

    EXPECT_TRUE(manager->RemoveServer("sales"));
    EXPECT_EQ(nullptr, manager->ServerAt("Sales"));
    EXPECT_FALSE(KvRegistry::SubKeys(kList).contains("Sales"));
    // A second removal finds nothing and says so with false.
    EXPECT_FALSE(manager->RemoveServer("Sales"));
}

TEST(ServerList, RefusesNamesAndPartsThatMoveKeysOrParts)
{
    auto* manager = KvlPVXControlServerMgr::Instance();
    // The manager is one instance shared by the tests, so the count is compared with its value on
    // entry, not with zero.
    const int before = manager->ServerCount();
    struct Case { const char* name; const char* address; const char* port; };
    // Slashes and the backslash would split the key path, a semicolon would shift the parts of the
    // entry, and control characters, an empty name or a null part are refused as well.
    for (const Case& c : {Case{"a/b", "h", "1"}, Case{"a\\b", "h", "1"}, Case{"a;b", "h", "1"},
                          Case{"a\tb", "h", "1"}, Case{"", "h", "1"}, Case{"ok", "h;x", "1"},
                          Case{"ok", "h", "1\n"}, Case{"ok", nullptr, "1"}}) {
        EXPECT_EQ(nullptr, manager->AddServer(c.name, c.address, c.port, "200", "15000")) << c.name;
    }
    EXPECT_EQ(before, manager->ServerCount());
    // Three cases pair the valid name "ok" with a bad address or port, so a subkey left here would
    // mean that a key was written before the parts were checked.
    EXPECT_FALSE(KvRegistry::SubKeys(kList).contains("ok"));
}

TEST(ServerList, SameTextAsTheJavaBridge)
{
    const kvldde::ServerEntry entry{"Bridge", "127.0.0.1", "43419", "200", "15000"};
    std::string bridgeText, ourText;
    ASSERT_TRUE(kvldde::entryText(entry, bridgeText));
    ASSERT_TRUE(kvpvx::EntryText("Bridge", "127.0.0.1", "43419", "200", "15000", ourText));
    EXPECT_EQ(bridgeText, ourText);
    // For refused names the two writers must agree on the result they return; the texts are not
    // compared.
    for (const char* name : {"a/b", "a;b", "a\\b"})
        EXPECT_EQ(kvldde::entryText({name, "h", "1", "2", "3"}, bridgeText),
                  kvpvx::EntryText(name, "h", "1", "2", "3", ourText)) << name;
}

TEST(ServerList, EntryPartsFillTheObject)
{
    // Parts go by position: 0 is "I", 1 the name, 2 the address, 3 the port, 4 the packet size and
    // 5 the timeout.
    KvlPVXControlServer server("Main", "I;Main;10.1.2.3;7000;300;2500");
    EXPECT_STREQ("Main", server.ServerName());
    EXPECT_STREQ("10.1.2.3", server.IpAddress());
    EXPECT_STREQ("7000", server.Port());
    EXPECT_STREQ("300", server.PacketSize());
    EXPECT_STREQ("2500", server.Timeout());
    // A short entry leaves the missing parts empty.
    KvlPVXControlServer shortEntry("Old", "Old;127.0.0.1;30000");
    EXPECT_STREQ("30000", shortEntry.IpAddress());
    EXPECT_STREQ("", shortEntry.Timeout());
    EXPECT_FALSE(server.IsConnected());
}

} // namespace
