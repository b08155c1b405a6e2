/*
 * Checks which odbc.ini sources are listed and in what order, how items follow connects and
 * disconnects, and what a refresh keeps when a source is gone. A Connect made directly on the
 * manager also changes the matching item and sends a notice to the window given to GetListItems.
 * For a demo source, resource 16904 stands for a connected item and 16905 for an unconnected one.
 */
#include "DemoSource.h"
#include "NoticeWindow.h"

#include <KvlConnection.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>

#include <KvWindowMessage.h>
#include <QWidget>

#include <fstream>
#include <vector>

using namespace KvDinfTest;

namespace {

// Copies texts and resource numbers into pairs, so one comparison covers a whole list with its
// order.
std::vector<std::pair<CString, UINT>> Listed(const KvlListItemArray& items)
{
    std::vector<std::pair<CString, UINT>> listed;
    for (int i = 0; i < items.GetSize(); ++i)
        listed.emplace_back(items[i]->GetString(), items[i]->GetResource());
    return listed;
}

class DatasourceList : public DemoConnected {
protected:
    // Puts both own sources back into odbc.ini, because the file serves the whole run and a test
    // here removes them.
    void TearDown() override
    {
        DemoConnected::TearDown();
        WriteSources(true);
    }
};

TEST_F(DatasourceList, OnlyTheSuitesAndDemoSourcesAreListedSorted)
{
    KvlListItemArray items;
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->GetListItems(0, items, nullptr));
    using Row = std::pair<CString, UINT>;
    // Sorting ignores case, so "own described" precedes "Own Source" ('d' before 's'). The other
    // SQLite source is left out although its description names the demo.
    EXPECT_EQ(Listed(items), (std::vector<Row>{{"Kestrova Demo Test", 16905},
                                               {"own described", 16905},  // its description names the demo
                                               {"Own Source", 16903}}));
    auto* own = static_cast<KvlDatasourceListItem*>(items[2]);
    CString field;
    EXPECT_TRUE(own->GetField("Driver", field));
    EXPECT_STREQ(field, "Kestrova ODBC Driver");
    EXPECT_STREQ(own->GetConnectionName(), "Own Source;;;;0");
}

TEST_F(DatasourceList, ItemsTurnConnectedAndBackWithNotices)
{
    NoticeWindow window;
    KvlListItemArray items;
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->GetListItems(0, items, window.Handle()));
    auto* demo = static_cast<KvlDatasourceListItem*>(items[0]);
    // The fixture's connection went in before the list was read: connect the item itself.
    demo->SetUser("ann");
    KvlDatasource datasource;
    ASSERT_TRUE(demo->Connect(datasource, "KVDINF_tests", "1.0"));
    EXPECT_TRUE(window.m_notices.empty());  // the open connection was reused
    KvlDatasource fresh;
    // Another application and version give another connection name, so this one is really opened;
    // the item takes it over.
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kDemoDsn, "other", "2", "ann", nullptr, 0, 0, fresh));
    EXPECT_EQ(window.m_notices, (std::vector<unsigned>{2032}));
    EXPECT_EQ(demo->GetResource(), 16904u);
    EXPECT_TRUE(demo->IsAllObj());
    EXPECT_EQ(demo->GetHostVersion(), 5.4);
    EXPECT_STREQ(demo->GetConnectionName(), fresh.GetConnectionName());

    // A further connection of the connected source gets an item of its own, after it.
    KvlDatasource third;
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kDemoDsn, "third", "3", "carl", nullptr, 0, 0, third));
    KvlListItemArray* own = nullptr;
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->GetListItems(0, own, nullptr));
    ASSERT_EQ(own->GetSize(), 4);
    // The new item goes directly behind the demo item, at index 1, and makes the three entries
    // four.
    auto* added = static_cast<KvlDatasourceListItem*>(own->GetAt(1));
    EXPECT_EQ(added->GetResource(), 16904u);
    EXPECT_STREQ(added->GetConnectionName(), third.GetConnectionName());
    KvlDatasourceManager::GetObjectA()->Disconnect(third, 0);
    // The item stays in memory after its disconnect and turns back to unconnected.
    EXPECT_EQ(added->GetResource(), 16905u);
    // Cleared so that the check below covers the demo item's disconnect alone.
    window.m_notices.clear();

    demo->Disconnect();
    EXPECT_EQ(demo->GetResource(), 16905u);
    EXPECT_EQ(demo->GetConnection(), nullptr);
    EXPECT_STREQ(demo->GetString(), kDemoDsn);
    EXPECT_EQ(window.m_notices, (std::vector<unsigned>{2032, 2032}));
}

TEST_F(DatasourceList, RefreshKeepsAConnectedItemWhoseSourceWasDeleted)
{
    KvlListItemArray items;
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->GetListItems(0, items, nullptr));
    KvlDatasource own;
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect("Own Source", "t", "1", "bob", nullptr, 0, 0, own));
    WriteSources(false);  // both sources of the suite's driver are gone
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->GetListItems(1, items, nullptr));
    // "own described" is gone because nothing was connected to it, while the open connection keeps
    // "Own Source" at index 1.
    ASSERT_EQ(items.GetSize(), 2);
    EXPECT_EQ(static_cast<KvlDatasourceListItem*>(items[1])->GetDatasourceName(), "Own Source");
    KvlDatasourceManager::GetObjectA()->Disconnect(own, 0);
    // With the connection closed nothing holds the deleted source any longer, so this refresh
    // drops it.
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->GetListItems(1, items, nullptr));
    EXPECT_EQ(Listed(items), (std::vector<std::pair<CString, UINT>>{{kDemoDsn, 16905}}));
}

} // namespace
