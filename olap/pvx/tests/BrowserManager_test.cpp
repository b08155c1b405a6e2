// The browser manager on kvanalysis: the server list and a server's children
// after its login, cached and dirty lists, new folders, saves, deletes of
// files, folders, models and servers, and the write right each needs.
#include "BrowserFixture.h"

#include "KvlPvxListItems.h"

#include <algorithm>

namespace {

using pvxtest::Browser;
using Names = std::vector<std::string>;

// Puts names in byte order, so a comparison does not depend on the order in which the server lists
// its entries.
Names Sorted(Names names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Returns the sorted names at path, or the single name "failed" when the manager refuses, so one
// comparison covers both outcomes. With refresh left at 0 a cached list may answer. The items are
// not deleted here, unlike those the caller gets from GetModels and GetLookups.
Names Listed(KvlServerManager& manager, const char* path, int refresh = 0)
{
    KvlListItemArray items;
    if (!manager.GetListItems(items, refresh, path))
        return {"failed"};
    return Sorted(Browser::NamesOf(items));
}

const std::string kUnknown = "The Kestrova Server 'Nowhere' is not defined on this system.";

TEST_F(Browser, ServersAndTheirChildrenAfterALogin)
{
    KvlListItemArray servers;
    ASSERT_TRUE(manager->GetAllServers(servers, 1));
    EXPECT_EQ((Names{"Main", "Quick"}), NamesOf(servers));
    auto* quick = dynamic_cast<KvlServerListItem*>(servers[1]);
    ASSERT_NE(nullptr, quick);
    EXPECT_STREQ("pvx://Quick:/", quick->GetFullPathNameA());
    EXPECT_STREQ("Kestrova Server", quick->GetField(1));
    // The lookup ignores case and returns the very item that the server list holds, not a second
    // one.
    EXPECT_EQ(manager->GetServerListItem("quick"), quick);

    // No session and nothing cached: the login ends as a cancelled one.
    KvlListItemArray* shared = nullptr;
    EXPECT_FALSE(quick->GetChildren(shared, nullptr, 0, nullptr));
    // A failed fetch does not mark the server as childless, so it can still be expanded later.
    EXPECT_TRUE(quick->HasChildren());

    auto* mainItem = static_cast<KvlServerListItem*>(servers[0]);
    ASSERT_TRUE(mainItem->GetChildren(shared, nullptr, 0, nullptr));
    EXPECT_EQ((Names{"Models", "Private", "Reports"}), Sorted(NamesOf(*shared)));
    // Takes the last entry of the unsorted list as Reports; the sort above worked on a copy of the
    // names.
    auto* reports = dynamic_cast<KvlIfsListItem*>(shared->GetAt(shared->GetSize() - 1));
    ASSERT_NE(nullptr, reports);
    EXPECT_STREQ("pvx://Main:/Reports/", reports->GetFullPathNameA());
    EXPECT_STREQ("Category", reports->GetField(1));

    // This overload fills the caller's array, whereas the one used for the servers hands back a
    // pointer to a shared list.
    KvlListItemArray files;
    ASSERT_TRUE(reports->GetChildren(files, nullptr, 0, nullptr));
    EXPECT_EQ((Names{"q1.pdf", "sales.rpt", "stock.rpt"}), Sorted(NamesOf(files)));
    for (int i = 0; i < files.GetSize(); ++i) {
        auto* file = static_cast<KvlIfsListItem*>(files[i]);
        EXPECT_FALSE(file->HasChildren());
        EXPECT_FALSE(file->GetField(2).IsEmpty()) << "the listing's modified time is shown";
        if (file->GetString() == "sales.rpt") {
            EXPECT_STREQ("pvx://Main:/Reports/sales.rpt", file->GetFullPathNameA());
            EXPECT_EQ(16972u, file->GetResource());
        }
    }
}

TEST_F(Browser, ListsAreCachedUntilRefreshedOrMadeDirty)
{
    const char* const reports = "pvx://Main:/Reports/";
    // The first listing fills the cache. The file written next bypasses the manager, so the same
    // call still shows three names until refresh is 1.
    ASSERT_EQ((Names{"q1.pdf", "sales.rpt", "stock.rpt"}), Listed(*manager, reports));
    WriteFile("/Reports/late.dbq", "q");
    EXPECT_EQ((Names{"q1.pdf", "sales.rpt", "stock.rpt"}), Listed(*manager, reports));
    EXPECT_EQ((Names{"late.dbq", "q1.pdf", "sales.rpt", "stock.rpt"}), Listed(*manager, reports, 1));
    // Deleting through the manager changes what the next plain listing shows, with no refresh
    // asked for.
    ASSERT_TRUE(manager->DeleteFileA("Main", "/Reports/late.dbq", 0));
    EXPECT_EQ((Names{"q1.pdf", "sales.rpt", "stock.rpt"}), Listed(*manager, reports));

    // A deleted folder's own list and every list below it are read again.
    WriteFile("/Old/Deep/a.rpt", "a");
    ASSERT_EQ((Names{"Deep"}), Listed(*manager, "pvx://Main:/Old/"));
    ASSERT_EQ((Names{"a.rpt"}), Listed(*manager, "pvx://Main:/Old/Deep/"));
    // The last argument is 1 for a folder and 0 for a file throughout these tests; here the folder
    // goes with everything in it.
    ASSERT_TRUE(manager->DeleteFileA("Main", "/Old", 1));
    EXPECT_FALSE(OnDisk("/Old"));
    // Both lists were cached a moment ago. Had either survived the delete, its old names would
    // come back instead of "failed".
    EXPECT_EQ((Names{"failed"}), Listed(*manager, "pvx://Main:/Old/Deep/"));
    EXPECT_EQ((Names{"failed"}), Listed(*manager, "pvx://Main:/Old/"));
    // Drops whatever the two failed listings reported, as their texts are not under test here.
    TakeBoxes();

    // A failed listing leaves the list empty, and the next call asks again.
    WriteFile("/Old/b.rpt", "b");
    EXPECT_EQ((Names{"b.rpt"}), Listed(*manager, "pvx://Main:/Old/"));
    ASSERT_TRUE(manager->DeleteFileA("Main", "/Old", 1));
}

TEST_F(Browser, FoldersAreMadeOnlyWithTheRightAndAValidName)
{
    const char* const root = "pvx://Main:/";
    ASSERT_EQ((Names{"Models", "Private", "Reports"}), Listed(*manager, root));
    // Separators of both kinds, the dot names and the empty name are refused, since a folder name
    // must stay a single step below its parent.
    for (const char* name : {"../x", "a/b", "a\\b", ".", "..", ""})
        EXPECT_EQ(nullptr, manager->CreateFolder(name, root, 0)) << name;
    // "/x" is where "../x" would land if its dots were merely dropped, and "/a" is the parent that
    // "a/b" would need.
    EXPECT_FALSE(OnDisk("/x"));
    EXPECT_FALSE(OnDisk("/a"));

    KvlListItem* made = manager->CreateFolder("Work", root, 0);
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(OnDisk("/Work"));
    // The root's cached list gained the new item without a refresh, which is why the call above
    // could return an item.
    EXPECT_EQ((Names{"Models", "Private", "Reports", "Work"}), Listed(*manager, root));
    EXPECT_STREQ("pvx://Main:/Work/", static_cast<KvlIfsListItem*>(made)->GetFullPathNameA());
    // A parent whose list is not cached gets the folder and no item.
    EXPECT_EQ(nullptr, manager->CreateFolder("Inner", "pvx://Main:/Work", 0));
    // A null result therefore does not prove that no folder was made; the disk has to be checked.
    EXPECT_TRUE(OnDisk("/Work/Inner"));

    SignOn("VIEWER", "view");
    EXPECT_EQ(nullptr, manager->CreateFolder("Other", root, 0));
    EXPECT_EQ((std::vector<std::string>{"You are not authorized to create folders on this server."}), TakeBoxes());
    EXPECT_FALSE(OnDisk("/Other"));
    // Signs the first user on again to remove the folder. Other tests expect the root to hold
    // exactly Models, Private and Reports, so a leftover would fail them.
    SignOn(pvapitest::kUser, pvapitest::kPassword);
    ASSERT_TRUE(manager->DeleteFileA("Main", "/Work", 1));
}

TEST_F(Browser, SavesAddTheirFileToACachedListOnly)
{
    CString reply;
    BYTE data[] = {'q', '1'};
    // An undefined server name fails the save and shows a single message.
    EXPECT_FALSE(manager->SaveFile("pvx://Nowhere:/a.dbq", "", data, 2, 0, reply, 8, "", "", "", "", ""));
    EXPECT_EQ((std::vector<std::string>{kUnknown}), TakeBoxes());

    ASSERT_EQ((Names{"q1.pdf", "sales.rpt", "stock.rpt"}), Listed(*manager, "pvx://Main:/Reports/"));
    ASSERT_TRUE(manager->SaveFile("pvx://Main:/Reports/new.dbq", "", data, 2, 0, reply, 8, "<prop/>", "",
                                  "pvx://Main:/Reports/sales.rpt", "", ""));
    EXPECT_TRUE(OnDisk("/Reports/new.dbq"));
    // The listing was cached before the save, so "new.dbq" appears because the save added it to
    // that list.
    EXPECT_EQ((Names{"new.dbq", "q1.pdf", "sales.rpt", "stock.rpt"}), Listed(*manager, "pvx://Main:/Reports/"));

    // No list is made for a folder not browsed yet: its next listing is the server's.
    WriteFile("/Fresh/old.rpt", "o");
    ASSERT_TRUE(manager->SaveFile("pvx://Main:/Fresh/new.rpt", "", data, 2, 0, reply, 8, "", "", "", "", ""));
    // If the save had started a list of its own, it would hold just "new.rpt" and hide "old.rpt",
    // which was on the server already.
    EXPECT_EQ((Names{"new.rpt", "old.rpt"}), Listed(*manager, "pvx://Main:/Fresh/"));

    // A save as another user signs on as that user, whose right decides.
    EXPECT_FALSE(manager->SaveFile("pvx://Main:/Fresh/v.rpt", "", data, 2, 0, reply, 8, "", "", "", "VIEWER", "view"));
    EXPECT_EQ((std::vector<std::string>{"You are not authorized to save files to this server."}), TakeBoxes());
    // The sign-on outlives the refused save: the connection now belongs to VIEWER, so the cleanup
    // has to sign the first user on again.
    EXPECT_STREQ("VIEWER", main->UserName());
    EXPECT_FALSE(OnDisk("/Fresh/v.rpt"));
    SignOn(pvapitest::kUser, pvapitest::kPassword);
    ASSERT_TRUE(manager->DeleteFileA("Main", "/Fresh", 1));
    ASSERT_TRUE(manager->DeleteFileA("Main", "/Reports/new.dbq", 0));
}

TEST_F(Browser, DeletesRemoveTheItemAndNeedTheRight)
{
    WriteFile("/Trash/a.rpt", "a");
    // The folder's name begins with the file's whole name, so a delete that matched by prefix
    // would take it too.
    WriteFile("/Trash/a.rpt.d/x", "x");
    KvlListItemArray* items = nullptr;
    ASSERT_TRUE(manager->GetListItems(items, 0, "pvx://Main:/Trash/"));
    ASSERT_EQ(2, items->GetSize());
    // Picks the file whichever way the two entries are ordered, as a folder is the one that
    // reports children.
    KvlListItem* file = items->GetAt(items->GetAt(0)->HasChildren() ? 1 : 0);
    EXPECT_TRUE(manager->CanDelete(file));

    SignOn("VIEWER", "view");
    // The item comes from a list fetched under the earlier user; the right that counts is that of
    // the user signed on now.
    EXPECT_FALSE(manager->DeleteObj(file));
    EXPECT_EQ((std::vector<std::string>{"You are not authorized to delete files on this server."}), TakeBoxes());
    EXPECT_TRUE(OnDisk("/Trash/a.rpt"));

    SignOn(pvapitest::kUser, pvapitest::kPassword);
    ASSERT_TRUE(manager->DeleteObj(file));
    EXPECT_FALSE(OnDisk("/Trash/a.rpt"));
    // items points at the manager's own list, so its size drops without another listing. From here
    // on, file is not used again.
    ASSERT_EQ(1, items->GetSize());
    EXPECT_TRUE(items->GetAt(0)->HasChildren()) << "the folder of a similar name stays";
    ASSERT_TRUE(manager->DeleteObj(items->GetAt(0)));
    EXPECT_EQ(0, items->GetSize());
    ASSERT_TRUE(manager->DeleteFileA("Main", "/Trash", 1));
}

TEST_F(Browser, AModelEntryGoesOnlyWithItsFile)
{
    CStringArray columns;
    // One column is enough for the entry; its file is deliberately not written yet.
    columns.Add("QTY");
    // An entry whose file the server does not hold: the refused delete keeps it.
    ASSERT_EQ(0, main->AddModelEntry("Ghost", "/Models/Ghost.sdm", columns));
    EXPECT_FALSE(manager->DeleteFileA("Main", "/Models/Ghost.sdm", 0));
    TakeBoxes();
    CMapStringToString models;
    ASSERT_EQ(0, main->ListModels(models));
    CString path;
    EXPECT_TRUE(models.Lookup("Ghost", path));

    WriteFile("/Models/Ghost.sdm", "definition");
    WriteFile("/Models/Near.slp", "definition");
    ASSERT_EQ(0, main->AddLookupEntry("Near", "/Models/Near.slp"));
    EXPECT_TRUE(manager->DeleteFileA("Main", "/Models/Ghost.sdm", 0));
    EXPECT_TRUE(manager->DeleteFileA("Main", "/Models/Near.slp", 0));
    CMapStringToString lookups;
    // models still holds "Ghost" from the first listing, so the check below passes only if
    // ListModels empties the map before filling it.
    ASSERT_EQ(0, main->ListModels(models));
    ASSERT_EQ(0, main->ListLookups(lookups));
    EXPECT_FALSE(models.Lookup("Ghost", path));
    EXPECT_FALSE(lookups.Lookup("Near", path));
    // An unrelated model keeps its entry, so the delete matched the path and did not clear the
    // catalogue.
    EXPECT_TRUE(models.Lookup("Sales", path));
}

TEST_F(Browser, TheWriteRightFollowsTheFileKind)
{
    // The first user may write both kinds, and the extension is matched without regard to case.
    EXPECT_TRUE(manager->IsWriteAuthorized("Main", "/Models/x.SDM"));
    EXPECT_TRUE(manager->IsWriteAuthorized("Main", "/Reports/x.dbq"));
    SignOn("ADMIN", "admin");
    // ADMIN is refused for .sdm and .slp files but allowed for a query, so models and lookups
    // depend on a separate right.
    EXPECT_FALSE(manager->IsWriteAuthorized("Main", "/Models/x.sdm"));
    EXPECT_FALSE(manager->IsWriteAuthorized("Main", "/Models/x.slp"));
    // The file's own extension decides; ".sdm" in a folder name does not turn a query into a
    // model.
    EXPECT_TRUE(manager->IsWriteAuthorized("Main", "/Models.sdm/x.dbq"));
    EXPECT_FALSE(manager->IsWriteAuthorized("Nowhere", "/x.dbq"));
}

TEST_F(Browser, ExistenceAndMetadataNameTheirServer)
{
    EXPECT_NE(0, manager->FileExists("pvx://Main:/Reports/sales.rpt"));
    EXPECT_EQ(0, manager->FileExists("pvx://Main:/Reports/none.rpt"));
    // The existence check on an unknown server answers 0 silently: the two messages counted below
    // come from the two metadata calls.
    EXPECT_EQ(0, manager->FileExists("pvx://Nowhere:/x"));
    CString text;
    EXPECT_FALSE(manager->GetMetadata("pvx://Nowhere:/x", text, nullptr));
    EXPECT_FALSE(manager->UpdateMetadata("pvx://Nowhere:/x", 0, "<prop/>"));
    EXPECT_EQ((std::vector<std::string>{kUnknown, kUnknown}), TakeBoxes());
    EXPECT_TRUE(manager->CanAccept("pvx://Main:/x.dbq"));
    EXPECT_FALSE(manager->CanAccept("/home/x.dbq"));
}

TEST_F(Browser, AServerDeletedLeavesTheListAndItsFolders)
{
    KvlPVXControlServerMgr* servers = KvlPVXControlServerMgr::Instance();
    const std::string port = std::to_string(pvapitest::Server().Port());
    ASSERT_NE(nullptr, servers->AddServer("Extra", "127.0.0.1", port.c_str(), "200", "15000"));
    // Reads the server list again before "*", the path that lists servers, is expected to include
    // the new one.
    manager->RefreshServerList();
    ASSERT_EQ((Names{"Extra", "Main", "Quick"}), Listed(*manager, "*"));
    ASSERT_EQ(0, servers->ServerAt("Extra")->Login(pvapitest::kUser, pvapitest::kPassword));
    // Caches the root of "Extra", so that the listing after the delete can show that the cache
    // went too.
    ASSERT_EQ((Names{"Models", "Private", "Reports"}), Listed(*manager, "pvx://Extra:/"));

    // The name matches in any case; the second delete fails because nothing is left to remove.
    EXPECT_TRUE(manager->DeleteServer("extra"));
    EXPECT_EQ(nullptr, servers->ServerAt("Extra"));
    EXPECT_EQ((Names{"Main", "Quick"}), Listed(*manager, "*"));
    EXPECT_EQ((Names{"failed"}), Listed(*manager, "pvx://Extra:/")) << "its lists were made dirty";
    EXPECT_FALSE(manager->DeleteServer("Extra"));
}

TEST_F(Browser, ModelsAndLookupsAsItems)
{
    KvlListItemArray items;
    ASSERT_TRUE(manager->GetModels(items, main));
    // Lookups are appended after the models, so items[0] is the model and items[1] the lookup.
    ASSERT_TRUE(manager->GetLookups(items, main));
    ASSERT_EQ(2, items.GetSize());
    CString text;
    EXPECT_TRUE(items[0]->GetField(1, text));
    EXPECT_STREQ("/Models/Sales.sdm", text);
    EXPECT_STREQ("Data Model", items[0]->GetField(2));
    EXPECT_STREQ("Lookup", items[1]->GetField(2));
    EXPECT_EQ(16987u, items[0]->GetResource());
    EXPECT_EQ(16977u, items[1]->GetResource());
    // These items belong to the caller, who has to delete them.
    for (int i = 0; i < items.GetSize(); ++i)
        delete items[i];
    EXPECT_FALSE(manager->GetModels(items, nullptr));
}

} // namespace
