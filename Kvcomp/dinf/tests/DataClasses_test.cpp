// The data-class nodes of the demo source and of another source, every
// node's children, the favourites and user collection kept through the
// data-class manager, and a disconnect while nodes are held.
#include "DemoSource.h"
#include "NoticeWindow.h"

#include <KvlConnection.h>
#include <KvlDataClassList.h>
#include <KvlDataClassListItem.h>
#include <KvlDataClassManager.h>
#include <KvlDatasourceManager.h>
#include <KvlFavoriteListItem.h>
#include <KvlOwnerManager.h>
#include <KvlPivora.h>
#include <KvlPivoraDatabase.h>
#include <KvlSettingsFiles.h>

#include <filesystem>
#include <sstream>

using namespace KvDinfTest;

namespace {

// Fills the demo database with the tables behind the nodes and clears the stored settings, so each
// test starts without favourites or a user library.
class DataClasses : public DemoConnected {
protected:
    void SetUp() override
    {
        DemoConnected::SetUp();
        // ExecScript needs an attached handle. The release after it matters too: the tests pass
        // m_source to the managers unattached.
        ASSERT_TRUE(m_source.Attach());
        ExecScript(m_source, KVDINF_DEMO_TABLES_SQL);
        ExecScript(m_source, KVDINF_DEMO_KINDS_SQL);
        m_source.Release();
        // The folder is shared by the whole run, so favourites or a library name saved by an
        // earlier test would otherwise show up in the next. A missing path is no error for
        // remove_all.
        std::filesystem::remove_all(Folder() + "/KVSETNGS.TRB");
    }
    // Puts texts and resource numbers in list order into one string, such as "Sales 16908; STOCK
    // 16908", so one comparison covers content and order. An empty list gives an empty string.
    static std::string Names(const KvlListItemArray& items)
    {
        std::ostringstream out;
        for (int i = 0; i < items.GetSize(); ++i)
            out << (i ? "; " : "") << items[i]->GetString() << " " << items[i]->GetResource();
        return out.str();
    }
    // Takes the names before FreeChildren, as the items are given back there; the returned text
    // does not depend on them.
    std::string Children(KvlListItem* node)
    {
        KvlListItemArray children;
        node->GetChildren(children, nullptr, 0, nullptr);
        const std::string names = Names(children);
        node->FreeChildren(nullptr, 0);
        return names;
    }
    // Hands out one static array, cleared and refilled on each call. A reference from an earlier
    // call therefore shows the new nodes after the next one.
    KvlListItemArray& Nodes()
    {
        static KvlListItemArray nodes;
        nodes.RemoveAll();
        EXPECT_TRUE(KvlDataClassManager::GetObjectA()->GetListItems(m_source, 0, nodes, nullptr));
        return nodes;
    }
};

TEST_F(DataClasses, TheDemoSourceShowsTheAdministrationNodesAndTheirChildren)
{
    KvlListItemArray& nodes = Nodes();
    // The order matters beyond this check, since the tests pick nodes by index: 0 for favourites,
    // 1 for the user library, 5 for OLAP.
    EXPECT_EQ(Names(nodes), "Favorites 16919; User-specified Library 16932; All Libraries 16917; Profiles 16933;"
                            " Applications 16910; Pivora OLAP 16946; Report Servers 76");
    KvlListItemArray* own = nullptr;
    // This overload returns a pointer to a list instead of filling the caller's array. Both lead
    // to the same item objects, as the pointer comparison of the first item shows.
    EXPECT_TRUE(KvlDataClassManager::GetObjectA()->GetListItems(m_source, 0, own, nullptr));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Names(*own), Names(nodes));
    EXPECT_EQ((*own)[0], nodes[0]);

    // The order ignores case: by character code STOCK would come first, because 'T' is 84 and 'a'
    // is 97.
    EXPECT_EQ(Children(nodes[2]), "Sales 16908; STOCK 16908");
    EXPECT_EQ(Children(nodes[3]), "*ALLPROFILES 16941; *ALLUSERS 16940; *PUBLIC 16938; SALES 16911; STOCK 16939");
    EXPECT_EQ(Children(nodes[4]), "Administration 16927; Query 16925; Reporting 16910; OLAP on the web 16959;"
                                  " Report designer 16926; Security 16930");
    EXPECT_EQ(Children(nodes[6]), "");  // the demo source has no report servers

    KvlListItemArray olap, again;
    ASSERT_TRUE(nodes[5]->GetChildren(olap, nullptr, 0, nullptr));
    // A second read must give the same child object, so the children are kept and not built again.
    ASSERT_TRUE(nodes[5]->GetChildren(again, nullptr, 0, nullptr));
    ASSERT_EQ(olap.GetSize(), 1);
    EXPECT_EQ(olap[0], again[0]);
    EXPECT_EQ(Names(olap), "Databases 16948");
    KvlListItemArray databases;
    ASSERT_TRUE(olap[0]->GetChildren(databases, nullptr, 0, nullptr));
    EXPECT_EQ(Names(databases), "Sample 16950; Warehouse 16951");
    EXPECT_EQ(std::string(databases[0]->GetField(2)), "olap1:Sample:Basic");
    // The three parts that field 2 joins with colons are joined with the character 0x1e here. The
    // literal is split before Basic because a hex escape takes in all hex digits that follow, and
    // the B would become part of it.
    EXPECT_EQ(std::string(static_cast<KvlPivoraDatabaseListItem*>(databases[0])->GetConnectInfo()),
              "olap1\x1eSample\x1e" "Basic");
    EXPECT_EQ(std::string(databases[1]->GetField(4)), "");
}

TEST_F(DataClasses, AnotherApplicationGetsTheOwnerTermCollectionAndTheOlapNode)
{
    KvlDatasource other;
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kOtherDsn, "KVDINF_tests", "1.0", "ann", "secret", 0, 0,
                                                            other));
    KvlListItemArray nodes;
    ASSERT_TRUE(KvlDataClassManager::GetObjectA()->GetListItems(other, 0, nodes, nullptr));
    // Of the seven nodes a demo source shows, two kinds are left here: the library collection and
    // the OLAP node.
    ASSERT_EQ(nodes.GetSize(), 2);
    EXPECT_EQ(nodes[0]->GetResource(), KvlDataClassListItem::kAllLibraries);
    EXPECT_EQ(static_cast<KvlCollectionClassListItem*>(nodes[0])->GetSysName(), "%");
    EXPECT_EQ(std::string(nodes[1]->GetString()), "Pivora OLAP");
}

TEST_F(DataClasses, RepeatedReadsUseTheSameListAndARefreshOnlyNotifies)
{
    NoticeWindow window;
    KvlListItemArray first, second;
    ASSERT_TRUE(KvlDataClassManager::GetObjectA()->GetListItems(m_source, 0, first, window.Handle()));
    ASSERT_TRUE(m_source.Attach());
    // Takes away the value on which the OLAP node depends, so a list that was really read again
    // would lack that node.
    Exec(m_source, "UPDATE SP_SYSTEM_VALUES SET SYSTEM_VALUE='0' WHERE SYSTEM_VALUE_NAME='@@PVX_INSTALLED'");
    m_source.Release();
    // The 1 asks for a refresh, but the items stay the same. The window's record covers both reads
    // and holds a single pair of notices.
    ASSERT_TRUE(KvlDataClassManager::GetObjectA()->GetListItems(m_source, 1, second, window.Handle()));
    EXPECT_EQ(Names(first), Names(second));
    EXPECT_EQ(window.m_notices, (std::vector<unsigned>{2026, 2027}));
    // One FreeResults for each of the two GetListItems calls; with both given back, the manager no
    // longer finds a list and the next read builds a new one.
    KvlDataClassManager::GetObjectA()->FreeResults(m_source, 1);
    KvlDataClassManager::GetObjectA()->FreeResults(m_source, 1);
    EXPECT_EQ(KvlDataClassManager::GetObjectA()->FindDataList(m_source), nullptr);
    // The new list reflects the changed value: OLAP is gone and Report Servers moves from index 6
    // to 5.
    EXPECT_EQ(Names(Nodes()), "Favorites 16919; User-specified Library 16932; All Libraries 16917; Profiles 16933;"
                              " Applications 16910; Report Servers 76");
}

TEST_F(DataClasses, FavoritesAreAddedWithNoticesAndReadBack)
{
    KvlListItemArray& nodes = Nodes();
    NoticeWindow window;
    KvlListItemArray libraries;
    CString name;
    KvlOwnerManager::GenerateListName(m_source.GetConnectionName(), "%", name);
    ASSERT_TRUE(KvlOwnerManager::GetObjectA()->GetListItems(m_source, name, 0, libraries, 2, nullptr, nullptr));
    KvlDataClassManager* manager = KvlDataClassManager::GetObjectA();
    KvlListItemArray favorites;
    // Reading the favourites also makes the window known for later changes: AddFavorite and
    // RemoveFavorite take no window, yet their notices arrive there.
    EXPECT_TRUE(manager->GetFavorites(m_source, "Favorites", favorites, 0, window.Handle()));
    EXPECT_TRUE(manager->AddFavorite(libraries, 1));
    EXPECT_FALSE(manager->AddFavorite(libraries[0], 1));  // a duplicate, freed by the manager
    EXPECT_EQ(window.m_notices, (std::vector<unsigned>{2028, 2029, 2028, 2029}));
    // Favourites come back with STOCK before Sales, the reverse of the library list they were
    // added from.
    EXPECT_EQ(Children(nodes[0]), "STOCK 16934; Sales 16934");
    KvlListItemArray shown;
    ASSERT_TRUE(nodes[0]->GetChildren(shown, nullptr, 0, nullptr));
    EXPECT_EQ(Children(shown[0]), "ITEMS 16913");  // a library favourite's tables

    ASSERT_TRUE(m_source.Attach());
    // The user is read from the connection, so the handle is attached for it. Release gives up the
    // hold but leaves the connection open, which is why the pointer can still be used below.
    KvlConnection* connection = m_source.GetConnection();
    CString path;
    KvlSettingsFilePath(kDemoDsn, connection->GetUser(), "FAV.TRB", 0, path);
    m_source.Release();
    // The library is matched without regard to case: "saleslib" changes the entry stored as
    // SALESLIB.
    manager->UpdateLibraryAliases(connection, "saleslib", "Sales'", "Renamed");
    EXPECT_TRUE(manager->RemoveFavorite(m_source, "STOCK", 1));
    // The alias change and the removal together add two notices to the four from before.
    EXPECT_EQ(window.m_notices.size(), 6u);
    std::string file;
    ASSERT_TRUE(KvlReadWholeFile(path, file));
    // A "*" line opens the group and a "-" line is an item with fields divided by tabs. The
    // apostrophe is stored as it is, and the removed STOCK leaves no line.
    EXPECT_EQ(file, "*Favorites\n-LIBRARY\tSales'\tSALESLIB\tRenamed\n");
}

TEST_F(DataClasses, TheUserCollectionIsWrittenAndReadBack)
{
    KvlListItemArray& nodes = Nodes();
    // Kept to show that SetUserCollection puts a new node in place and does not rename the one the
    // caller's array holds.
    KvlListItem* old = nodes[1];
    KvlCollectionClassListItem* node = KvlDataClassManager::GetObjectA()->SetUserCollection(m_source, "MY'LIB");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(std::string(node->GetString()), "User-specified Library (MY'LIB)");
    EXPECT_EQ(std::string(old->GetString()), "User-specified Library");  // still held, still alive
    CString name;
    KvlDataClassManager::GetObjectA()->GetUserCollection(m_source, name);
    EXPECT_EQ(std::string(name), "MY'LIB");
    // Gives back the list read by Nodes, so the next call builds it again and the label has to
    // come from the stored setting.
    KvlDataClassManager::GetObjectA()->FreeResults(m_source, 1);
    EXPECT_EQ(std::string(Nodes()[1]->GetString()), "User-specified Library (MY'LIB)");
    // An empty name is accepted and stored like any other, and a node still comes back.
    ASSERT_NE(KvlDataClassManager::GetObjectA()->SetUserCollection(m_source, ""), nullptr);
    name = "KEPT";
    KvlDataClassManager::GetObjectA()->ReadUserCollection(m_source, name);
    EXPECT_EQ(std::string(name), "");  // the file's empty value replaces it; no current library
}

TEST_F(DataClasses, ADisconnectDropsTheNodesThatHoldItsConnection)
{
    KvlListItemArray& nodes = Nodes();
    KvlListItemArray olap, databases;
    // Reading down to the databases gives both managers lists tied to this connection, so the
    // disconnect has more to drop than the top nodes.
    ASSERT_TRUE(nodes[5]->GetChildren(olap, nullptr, 0, nullptr));
    ASSERT_TRUE(olap[0]->GetChildren(databases, nullptr, 0, nullptr));
    // No FreeResults comes before this: the disconnect itself makes both managers forget their
    // lists.
    KvlDatasourceManager::GetObjectA()->Disconnect(m_source, 1);
    EXPECT_EQ(KvlDataClassManager::GetObjectA()->FindDataList(m_source), nullptr);
    EXPECT_EQ(KvlPivoraDataClassManager::GetObjectA()->FindDataList(m_source), nullptr);
    // A new connection of the same name builds new nodes on itself.
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kDemoDsn, "KVDINF_tests", "1.0", "ann", "secret", 0, 0,
                                                            m_source));
    // This is the same static array as nodes, now refilled, so the dropped items cannot be reached
    // through either name.
    KvlListItemArray& fresh = Nodes();
    KvlListItemArray freshOlap;
    ASSERT_TRUE(fresh[5]->GetChildren(freshOlap, nullptr, 0, nullptr));
    EXPECT_EQ(Children(freshOlap[0]), "Sample 16950; Warehouse 16951");
}

} // namespace
