// The server manager and its connections on the OLAP client stand-in.
#include "EssFixture.h"

#include <KvlEssConnection.h>
#include <KvlEssDatasourceManager.h>
#include <KvlListItemArray.h>
#include <KvlStringListItem.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Rows are tab-separated. Demo's last column is 0, which makes it the database the login may not
// use. Longapp12 and Longdb123 are nine characters each and fill their fields. Sales and Inventory
// carry no alias, so the fallback to the name is exercised, and users and groups are out of order
// and in mixed case to test the sorting.
constexpr char kSrv1[] =
    "server\t-\tdefault\n"
    "user\tzed\nuser\tAnna\ngroup\tadmins\ngroup\tBees\n"
    "database\tSample\tBasic\t3\ndatabase\tDemo\tBasic\t0\ndatabase\tLongapp12\tLongdb123\t3\n"
    "alias\tSample\tBasic\tDefault\nalias\tSample\tBasic\tLong Names\n"
    "member\tSample\tBasic\t-\tMeasures\n"
    "member\tSample\tBasic\tMeasures\tProfit\tGross profit\n"
    "member\tSample\tBasic\tProfit\tSales\n"
    "member\tSample\tBasic\tProfit\tCOGS\tCost of goods\n"
    "member\tSample\tBasic\tMeasures\tInventory\n"
    "member\tSample\tBasic\t-\tYear\n";

std::vector<std::string> Texts(const CStringArray& array) {
  std::vector<std::string> texts;
  for (int i = 0; i < array.GetSize(); ++i) texts.emplace_back(array[i]);
  return texts;
}

class EssManager : public ::testing::Test {
protected:
  void SetUp() override {
    m_folder.AddServer("srv1", kSrv1);
    m_folder.AddServer("SERVER", "database\tSample\tBasic\t3\n");
    m_folder.AddServer("liar", "server\telsewhere\n");
    m_manager = KvlEssDatasourceManager::GetObject();
    ASSERT_NE(m_manager, nullptr);
  }
  void TearDown() override { delete m_manager; }

  // Rewrites the server's fixture as kSrv1 plus the given line, replacing rows it had before.
  void AddFault(const char* server, const std::string& line) {
    m_folder.AddServer(server, std::string(kSrv1) + line);
  }

  EssFolder m_folder{KV_OLAP_STANDIN};
  CapturedBoxes m_boxes;
  KvlEssDatasourceManager* m_manager = nullptr;
};

TEST_F(EssManager, ConnectTextOpensOneConnectionAndReusesIt) {
  KvlEssConnection* first = m_manager->GetConnection("srv1:Sample:Basic");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetServerName(), CString("Srv1"));
  CString application, database;
  ASSERT_TRUE(first->GetActive(application, database));
  EXPECT_EQ(std::string(application) + ":" + std::string(database), "Sample:Basic");
  // "SRV1" matches the stored "Srv1" because FindConnection ignores case, so the same object comes
  // back and no second login is made.
  EXPECT_EQ(m_manager->GetConnection("SRV1:Sample:Basic"), first);
  KvlEssConnection* found = nullptr;
  EXPECT_EQ(m_manager->FindConnection("srv1", found), 0);
  EXPECT_EQ(m_manager->FindConnection("srv2", found), -1);
  // A pair the login may not use gives null and keeps the connection.
  EXPECT_EQ(m_manager->GetConnection("srv1:Demo:Basic"), nullptr);
  EXPECT_EQ(m_manager->GetConnection("srv1:Sample:Basic"), first);
}

// Needs no fixture, as the split is a static function that makes no library call.
TEST(EssConnectText, SplitsAtTheFirstAndTheLastColon) {
  const struct {
    const char* text;
    const char* server;
    const char* application;
    const char* database;
  } cases[] = {
      {"srv1:Sample:Basic", "srv1", "Sample", "Basic"},
      {"a:b:c:d", "a", "b:c", "d"},
      {"srv1", "srv1", "", ""},
      {"srv1:Sample", "srv1", "", ""},
      {":::", ":::", "", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    // The outputs start as "x" so that the cases with only a server prove they are emptied, not
    // merely left alone.
    CString server, application = "x", database = "x";
    KvlEssDatasourceManager::SplitConnectText(c.text, server, application, database);
    EXPECT_EQ(std::string(server), c.server) << c.text;
    EXPECT_EQ(std::string(application), c.application) << c.text;
    EXPECT_EQ(std::string(database), c.database) << c.text;
  }
}

TEST_F(EssManager, LoginStoresTheServerNameCapitalisedAndTheDefaultServerByItsName) {
  KvlEssConnection connection;
  ASSERT_TRUE(connection.AutoLogin("SERVER"));
  EXPECT_EQ(connection.GetServerName(), CString("Server"));
  // The default row in kSrv1 makes srv1 answer a login that names no server, and the connection
  // takes its name from that answer.
  KvlEssConnection* byDefault = m_manager->OpenDefaultConnection();
  ASSERT_NE(byDefault, nullptr);
  EXPECT_EQ(byDefault->GetServerName(), CString("Srv1"));
  // A second default login replaces the first.
  EXPECT_NE(m_manager->OpenDefaultConnection(), nullptr);
  // byDefault now points to a deleted connection and must not be used from here on.
  KvlEssConnection* found = nullptr;
  EXPECT_EQ(m_manager->FindConnection("Srv1", found), 0);
}

// The liar fixture answers as "elsewhere", so AutoLogin's comparison with the asked name fails and
// it logs out again. The library itself raised no error, which is why no box is expected.
TEST_F(EssManager, ALoginAnsweringAnotherServerFailsAndLogsOut) {
  // More refused logins than the handle limit: each one was logged out.
  for (int i = 0; i < 25; ++i) {
    KvlEssConnection connection;
    ASSERT_FALSE(connection.AutoLogin("liar"));
    EXPECT_TRUE(connection.GetServerName().IsEmpty());
  }
  KvlEssConnection connection;
  EXPECT_TRUE(connection.AutoLogin("srv1"));
  EXPECT_TRUE(m_boxes.Take().empty());
}

// The limit is kKvlEssMaxHandles, passed to the library in InitEssbase. SetUp opens no connection,
// so these twenty logins use up the handles.
TEST_F(EssManager, TheHandleLimitRefusesTheTwentyFirstLogin) {
  std::vector<std::unique_ptr<KvlEssConnection>> connections;
  for (int i = 0; i < 20; ++i) {
    connections.push_back(std::make_unique<KvlEssConnection>());
    ASSERT_TRUE(connections.back()->AutoLogin("srv1")) << i;
  }
  KvlEssConnection one_more;
  EXPECT_FALSE(one_more.AutoLogin("srv1"));
  EXPECT_EQ(m_boxes.Take(), std::vector<std::string>{"OLAP stand-in\nNo more login handles"});
  // Destroying one connection logs it out and frees its handle, so the same object that was just
  // refused can now log in.
  connections.pop_back();
  EXPECT_TRUE(one_more.AutoLogin("srv1"));
}

// The buffer has 32 bytes including the terminator, so 31 characters is the longest name that
// fits. The absence of boxes shows that the longer names were turned away before the library was
// called.
TEST_F(EssManager, AServerNameTooLongForTheBufferFailsWithoutACall) {
  KvlEssConnection connection;
  EXPECT_FALSE(connection.AutoLogin(std::string(32, 's').c_str()));
  EXPECT_FALSE(connection.AutoLogin(std::string(40, 's').c_str()));
  EXPECT_EQ(m_manager->GetConnection((std::string(40, 's') + ":Sample:Basic").c_str()), nullptr);
  EXPECT_TRUE(m_boxes.Take().empty());
  // One byte shorter reaches the library, which knows no such server.
  EXPECT_FALSE(connection.AutoLogin(std::string(31, 's').c_str()));
  EXPECT_EQ(m_boxes.Take(), std::vector<std::string>{"OLAP stand-in\nCannot connect to server [" +
                                                      std::string(31, 's') + "]"});
}

TEST_F(EssManager, ListsDatabasesAliasesAndDimensions) {
  KvlEssConnection* connection = m_manager->GetConnection("srv1:Sample:Basic");
  ASSERT_NE(connection, nullptr);
  CStringArray pairs, sample, aliases, dimensions;
  // A null application lists the databases of all applications, including Demo, which this login
  // cannot make active.
  ASSERT_TRUE(connection->ListDatabases(nullptr, pairs));
  // Names filling their 9-byte fields have no terminator.
  EXPECT_EQ(Texts(pairs), (std::vector<std::string>{"Sample:Basic", "Demo:Basic", "Longapp12:Longdb123"}));
  ASSERT_TRUE(connection->ListDatabases("Sample", sample));
  EXPECT_EQ(Texts(sample), std::vector<std::string>{"Sample:Basic"});
  ASSERT_TRUE(connection->ListAliases(aliases));
  EXPECT_EQ(Texts(aliases), (std::vector<std::string>{"Default", "Long Names"}));
  // The dimensions are the fixture's members whose parent is "-".
  ASSERT_TRUE(connection->ListDimensions(dimensions));
  EXPECT_EQ(Texts(dimensions), (std::vector<std::string>{"Measures", "Year"}));
}

TEST_F(EssManager, MembersSplitOverBlocksComeBackWholeWithTheirAliases) {
  KvlEssConnection* connection = m_manager->GetConnection("srv1:Sample:Basic");
  ASSERT_NE(connection, nullptr);
  CStringArray names, aliases;
  // Descendants come parent first: Sales and COGS follow Profit, and Inventory comes after them.
  ASSERT_TRUE(connection->ListMembers("Measures", names, aliases));
  EXPECT_EQ(Texts(names), (std::vector<std::string>{"Profit", "Sales", "COGS", "Inventory"}));
  // The server leaves out the last, empty alias: it is the name.
  EXPECT_EQ(Texts(aliases), (std::vector<std::string>{"Gross profit", "Sales", "Cost of goods", "Inventory"}));
  // A member without descendants has none, not one empty one.
  ASSERT_TRUE(connection->ListMembers("Year", names, aliases));
  EXPECT_TRUE(Texts(names).empty());
  EXPECT_TRUE(Texts(aliases).empty());
  EXPECT_FALSE(connection->ListMembers("Nothing", names, aliases));
  // Only one box appears because the failed name query ends ListMembers before the alias query is
  // sent.
  EXPECT_EQ(m_boxes.Take(), std::vector<std::string>{"OLAP stand-in\nUnknown member Nothing"});
}

TEST_F(EssManager, AMemberNameHoldingAQuoteIsNeverQueried) {
  // The row makes one member query fail with a level 4 message. It works as a tripwire: if the
  // quoted name reached the library, the row would be used up and a box shown.
  AddFault("srv1", "fault\tEssQueryDatabaseMembers\t1060\t4\tQuery refused\n");
  KvlEssConnection* connection = m_manager->GetConnection("srv1:Sample:Basic");
  ASSERT_NE(connection, nullptr);
  CStringArray names, aliases;
  EXPECT_FALSE(connection->ListMembers("Pro\"fit", names, aliases));
  EXPECT_TRUE(m_boxes.Take().empty());
  // The fault row is still there for the next query that is sent.
  EXPECT_FALSE(connection->ListMembers("Measures", names, aliases));
  EXPECT_EQ(m_boxes.Take(), std::vector<std::string>{"OLAP stand-in\nQuery refused"});
}

TEST_F(EssManager, UsersAndGroupsComeSortedWithoutRegardToCase) {
  KvlEssConnection* connection = m_manager->OpenDefaultConnection();
  ASSERT_NE(connection, nullptr);
  KvlListItemArray items;
  // Users go in first, giving Anna, zed. Then admins lands before Anna, and Bees between Anna and
  // zed.
  connection->ListUsersAndGroups(items);
  std::vector<std::string> listed;
  for (int i = 0; i < items.GetSize(); ++i) {
    // 16912 is kUserImage; the other kind carries kGroupImage.
    listed.push_back(std::string(items[i]->GetString()) + (items[i]->GetResource() == 16912 ? " user" : " group"));
    // The array holds bare pointers created by AddSorted, and the caller has to free them.
    delete items[i];
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"admins group", "Anna user", "Bees group", "zed user"}));
}

TEST_F(EssManager, MessagesAboveLevelThreeShowAnErrorBox) {
  // Each call uses up one row: the first fails at level 3 without a box, the second at level 4
  // with one, and the third finds no row left and succeeds.
  AddFault("srv1", "fault\tEssListAliases\t1061\t3\tQuietly refused\nfault\tEssListAliases\t1062\t4\tAliases down\n");
  KvlEssConnection* connection = m_manager->GetConnection("srv1:Sample:Basic");
  ASSERT_NE(connection, nullptr);
  CStringArray aliases;
  EXPECT_FALSE(connection->ListAliases(aliases));
  EXPECT_TRUE(m_boxes.Take().empty());
  EXPECT_FALSE(connection->ListAliases(aliases));
  EXPECT_EQ(m_boxes.Take(), std::vector<std::string>{"OLAP stand-in\nAliases down"});
  EXPECT_TRUE(connection->ListAliases(aliases));
}

TEST_F(EssManager, ACountWithNoListIsAnEmptyList) {
  // Status 0 makes the call succeed although no list is handed back. ReadDatabaseRecords stops at
  // the null pointer whatever the count says, and Free skips it.
  AddFault("srv1", "fault\tEssListDatabases\t0\t0\n");
  KvlEssConnection* connection = m_manager->OpenDefaultConnection();
  ASSERT_NE(connection, nullptr);
  CStringArray pairs;
  EXPECT_TRUE(connection->ListDatabases(nullptr, pairs));
  EXPECT_EQ(pairs.GetSize(), 0);
}

TEST(EssRecords, NamesAreReadInsideTheirFields) {
  char records[2 * 18];
  std::memset(records, 'x', sizeof(records));
  // Fills the second record only: "App", its terminator and five filler bytes make up the first
  // nine, then "Db" and its terminator. The x bytes after each terminator must not show up in the
  // result, while the first record has no terminator at all.
  std::memcpy(records + 18, "App\0xxxxxDb\0", 12);
  CStringArray pairs;
  KvlEssConnection::ReadDatabaseRecords(records, 2, pairs);
  EXPECT_EQ(Texts(pairs), (std::vector<std::string>{"xxxxxxxxx:xxxxxxxxx", "App:Db"}));
  char users[234];
  std::memset(users, 'u', sizeof(users));
  CStringArray names;
  KvlEssConnection::ReadNameRecords(users, 1, sizeof(users), names);
  // A null list adds nothing despite the count of 7, so the one name read before remains alone.
  KvlEssConnection::ReadNameRecords(nullptr, 7, 31, names);
  EXPECT_EQ(Texts(names), std::vector<std::string>{std::string(234, 'u')});
}

TEST(EssTexts, SplitAtTabsKeepsEveryPiece) {
  CStringArray pieces;
  // Three tabs give four pieces: the doubled tab makes an empty one in the middle and the trailing
  // tab an empty one at the end. MatchAliases relies on such gaps to keep aliases in step with
  // names.
  KvlEssConnection::SplitAtTabs("a\t\tb\t", pieces);
  EXPECT_EQ(Texts(pieces), (std::vector<std::string>{"a", "", "b", ""}));
}

}  // namespace
