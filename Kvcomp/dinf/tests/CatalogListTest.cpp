/*
 * Checks the shared life of a catalog list, using a small list and manager of its own in place of
 * a real kind of object. A call by list name finds the cached list or reads it, builds items from
 * the rows that pass the filter, and counts one use until FreeResults. The tests follow that path
 * through reuse, refresh, locking, editing, the disk cache and disconnecting. The allocation
 * counter and changes made to the table behind the list's back show whether a call really read
 * again.
 */
#include "DemoSource.h"
#include "NoticeWindow.h"

#include <KvlAuthority.h>
#include <KvlCatalogText.h>
#include <KvlConnection.h>
#include <KvlDataListItem.h>
#include <KvlDataManager.h>
#include <KvlDatasourceManager.h>
#include <KvlObjectList.h>

#include <KvWindowMessage.h>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <vector>

using namespace KvDinfTest;

namespace {

// A kind of catalog object for the tests: the objects of one library, with
// their authority in field 2, filtered like tables and libraries.
class TestObjectList : public KvlObjectList {
public:
    void BuildDemoSQL(const char* listName, CString& sql) override
    {
        CString library;
        KveGetListParameter(listName, 1, library);
        // The order of the columns fixes the field numbers used below: 0 is the library, 1 the
        // name to sort on, 2 the authority. The library is quoted here because the list name holds
        // it undoubled.
        sql = "SELECT LIB, NAME, AUTH FROM SP_TEST_OBJECTS WHERE LIB=" + KveQuoteSqlText(library);
    }
    int GetSortColumn() override { return 1; }
    int GetDefaultFilter() override { return m_filter; }
    void GetPrivStr(CString& authority) override { GetField(2, authority); }
    // A null result leaves out the item but not the row, so a list's record count can be higher
    // than its number of items.
    KvlListItem* CreateNewItem() override
    {
        CString authority;
        GetPrivStr(authority);
        if (KvlShouldFilter(authority, GetDefaultFilter()))
            return nullptr;
        auto* item = new KvlDataListItem(100, reinterpret_cast<long>(GetCurrentRowInfo()), this);
        return item;
    }
    // Applied when the items are built. A filter passed to a later call can then only choose among
    // those items.
    int m_filter = KVL_FILTER_READ;
};

// Counts how often a new list had to be made, which lets a test tell a reused list from a fresh
// one.
class TestObjectManager : public KvlDataManager {
public:
    int GetColumnHeadings(KvlDisplayColumnArray&) const override { return 1; }
    KvlObjectList* AllocateNewList() override
    {
        ++m_allocated;
        return new TestObjectList;
    }
    int m_allocated = 0;
};

// Takes field 1, the object's name, because the items' display text is the library and would be
// the same throughout a list.
std::vector<CString> Names(const KvlListItemArray& items)
{
    std::vector<CString> names;
    for (int i = 0; i < items.GetSize(); ++i) {
        CString name;
        items[i]->GetField(1L, name);
        names.push_back(name);
    }
    return names;
}

class CatalogList : public DemoConnected {
protected:
    // One parameter follows the connection name, so LIB1 gives the connection name followed by
    // \'LIB1'. BuildDemoSQL reads it back as parameter 1.
    CString ListName(const char* library)
    {
        CString name = m_source.GetConnectionName();
        KveAppendParameter(name, library);
        return name;
    }
    // The manager set owns it.
    TestObjectManager* m_manager = [] {
        auto* manager = new TestObjectManager;
        return manager;
    }();
    void SetUp() override
    {
        DemoConnected::SetUp();
        m_set->AddInfoManager(m_manager);
    }
};

TEST_F(CatalogList, ListsAreReadOnceAndCountedUntilFreed)
{
    const CString name = ListName("LIB1");
    KvlListItemArray first;
    ASSERT_EQ(m_manager->GetListItems(m_source, name, 0, first, 2, nullptr, nullptr), 1);
    EXPECT_EQ(Names(first), (std::vector<CString>{"MANAGES", "READS"}));  // sorted on field 1, HIDDEN left out

    KvlListItemArray second;
    ASSERT_EQ(m_manager->GetListItems(m_source, name, 0, second, 2, nullptr, nullptr), 1);
    EXPECT_EQ(m_manager->m_allocated, 1);
    // Two calls, one list: the second raised the use count instead of allocating again.
    EXPECT_EQ(m_manager->FindResults(name)->GetUseCount(), 2);

    // The first call takes the count from 2 to 1 and the list stays, although it asks for removal.
    // Only the second, which reaches 0, removes it.
    m_manager->FreeResults(name, 1);
    ASSERT_NE(m_manager->FindResults(name), nullptr);
    m_manager->FreeResults(name, 1);
    EXPECT_EQ(m_manager->FindResults(name), nullptr);

    // Freed without free: the list stays for a later call, which reads nothing.
    KvlListItemArray third;
    ASSERT_TRUE(m_manager->GetListItems(m_source, name, 0, third, 2, nullptr, nullptr));
    m_manager->FreeResults(name, 0);
    EXPECT_EQ(m_manager->FindResults(name)->GetUseCount(), 0);
    ASSERT_TRUE(m_manager->GetListItems(m_source, name, 0, third, 2, nullptr, nullptr));
    // One list for the first call and one after the removal. The last call found the list with a
    // count of 0 and took it up again.
    EXPECT_EQ(m_manager->m_allocated, 2);
}

TEST_F(CatalogList, AnotherFilterOnlyNarrowsTheBuiltItems)
{
    const CString name = ListName("LIB1");
    KvlListItemArray items;
    ASSERT_TRUE(m_manager->GetListItems(m_source, name, 0, items, 2, nullptr, nullptr));

    // Filter 1 would keep HIDDEN, but it was left out when the items were built.
    KvlListItemArray all;
    ASSERT_TRUE(m_manager->GetListItems(m_source, name, 0, all, 1, nullptr, nullptr));
    EXPECT_EQ(Names(all), (std::vector<CString>{"MANAGES", "READS"}));

    KvlListItemArray manageOnly;
    // Filter 0 keeps only rows that allow manage, so READS drops out of the items built with
    // filter 2.
    ASSERT_TRUE(m_manager->GetListItems(m_source, name, 0, manageOnly, 0, nullptr, nullptr));
    EXPECT_EQ(Names(manageOnly), (std::vector<CString>{"MANAGES"}));

    KvlListItemArray* own = &items;
    // This form returns the list's own array, which holds the items of filter 2. For another
    // filter there is no such array, so the call fails and sets the pointer to null; it starts out
    // filled to show that.
    EXPECT_EQ(m_manager->GetListItems(m_source, name, 0, own, 0, nullptr, nullptr), 0);
    EXPECT_EQ(own, nullptr);
    EXPECT_EQ(m_manager->GetListItems(m_source, name, 0, own, 2, nullptr, nullptr), 1);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetSize(), 2);
}

TEST_F(CatalogList, ParametersAreQuotedIntoTheSql)
{
    KvlListItemArray items;
    // The library's quote is doubled on its way into the SQL, and the row stored under O'NEIL is
    // found.
    ASSERT_TRUE(m_manager->GetListItems(m_source, ListName("O'NEIL"), 0, items, 2, nullptr, nullptr));
    EXPECT_EQ(Names(items), (std::vector<CString>{"QUOTED"}));

    KvlListItemArray injected;
    // If the quote ended the literal, the condition would hold for every row. Quoted, the whole
    // text is just the name of a library that has no rows.
    ASSERT_TRUE(m_manager->GetListItems(m_source, ListName("x' OR '1'='1"), 0, injected, 1, nullptr, nullptr));
    EXPECT_EQ(injected.GetSize(), 0);
}

TEST_F(CatalogList, RefreshReadsAgainAndTellsTheWindows)
{
    const CString name = ListName("LIB2");
    NoticeWindow window;
    KvlListItemArray items;
    ASSERT_TRUE(m_manager->GetListItems(m_source, name, 0, items, 2, window.Handle(), nullptr));
    ASSERT_TRUE(m_source.Attach());
    Exec(m_source, "INSERT INTO SP_TEST_OBJECTS VALUES ('LIB2', 'ADDED', 'YNNY')");
    m_source.Release();

    // Without a refresh the cached list answers, so the added row is not seen and the window gets
    // no notice. The array now holds this call's items alone: a call replaces its content and does
    // not append.
    ASSERT_TRUE(m_manager->GetListItems(m_source, name, 0, items, 2, window.Handle(), nullptr));
    EXPECT_EQ(Names(items), (std::vector<CString>{"OTHER"}));
    EXPECT_TRUE(window.m_notices.empty());

    ASSERT_TRUE(m_manager->GetListItems(m_source, name, 1, items, 2, window.Handle(), nullptr));
    EXPECT_EQ(Names(items), (std::vector<CString>{"ADDED", "OTHER"}));
    // The order matters: the refresh sends 2026 first and 2027 after it, and sends each once.
    EXPECT_EQ(window.m_notices, (std::vector<unsigned>{2026, 2027}));
}

TEST_F(CatalogList, ALockedListIsNotRefreshed)
{
    const CString name = ListName("LIB2");
    NoticeWindow window;
    KvlListItemArray items;
    ASSERT_TRUE(m_manager->GetListItems(m_source, name, 0, items, 2, window.Handle(), nullptr));
    // The lock is set after the list is read, since it is meant to block the refresh and not the
    // first read.
    m_manager->FindResults(name)->LockData();
    QString shown;
    // Queued before the call because the message box blocks it; the box's event loop then runs
    // this function.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            // The added bar keeps the text from being empty even if the box has no title, so it
            // proves that a box appeared.
            shown = box->windowTitle() + "|";
            box->close();
        }
    });
    // The refused refresh returns 0 and stops before the windows are told anything.
    EXPECT_EQ(m_manager->GetListItems(m_source, name, 1, items, 2, window.Handle(), nullptr), 0);
    EXPECT_FALSE(shown.isEmpty());  // the message was shown, and answered
    EXPECT_TRUE(window.m_notices.empty());
}

TEST_F(CatalogList, ItemsChangeTheirRowsInTheEditBufferOrAtOnce)
{
    const CString name = ListName("LIB1");
    KvlListItemArray items;
    ASSERT_TRUE(m_manager->GetListItems(m_source, name, 0, items, 2, nullptr, nullptr));
    auto* manages = static_cast<KvlDataListItem*>(items[0]);
    auto* reads = static_cast<KvlDataListItem*>(items[1]);

    // The last argument chooses where the change goes: 0 keeps it in the edit buffer, where the
    // item counts as modified, and 1 applies it at once, so the item does not.
    EXPECT_EQ(manages->ChangeField(1, "RENAMED", 0), 1);
    EXPECT_TRUE(manages->IsModified());
    EXPECT_FALSE(reads->IsModified());
    EXPECT_STREQ(manages->GetField(1L), "RENAMED");
    EXPECT_STREQ(reads->GetField(1L), "READS");  // read alternately, each its own row

    EXPECT_EQ(reads->ChangeField(1, "APPLIED", 1), 1);
    EXPECT_FALSE(reads->IsModified());
    EXPECT_STREQ(reads->GetField(1L), "APPLIED");

    // Back to the value first read: the change goes away.
    manages->ChangeField(1, "MANAGES", 0);
    // Modified means different from the value first read, not touched: the second change cancels
    // the first, and the list has no modified row left.
    EXPECT_FALSE(manages->IsModified());
    EXPECT_EQ(m_manager->FindResults(name)->GetModifiedRowCount(), 0);

    // The display text is shared by every item: the next call overwrites it.
    const CString& shared = manages->GetString();
    reads->GetString();
    EXPECT_STREQ(shared, "LIB1");
}

TEST_F(CatalogList, AListReopensFromTheCacheWithoutTheServer)
{
    const CString name = ListName("LIB1");
    KvlListItemArray items;
    ASSERT_TRUE(m_manager->GetListItems(m_source, name, 0, items, 2, nullptr, nullptr));
    // Removes the list from memory, so that only the copy on disk can answer. Dropping the table
    // next makes sure that no read from the server could succeed.
    m_manager->FreeResults(name, 1);
    ASSERT_TRUE(m_source.Attach());
    Exec(m_source, "DROP TABLE SP_TEST_OBJECTS");
    KvlConnection* connection = m_source.GetConnection();
    m_source.Release();

    KvlObjectList* reopened = nullptr;
    ASSERT_EQ(m_manager->OpenFromCache(connection, name, reopened, nullptr), 1);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(m_manager->FindResults(name), reopened);
    // The cache keeps all three rows, HIDDEN included. The filter runs when the items are built
    // from them, which is why only two names follow.
    EXPECT_EQ(reopened->GetRecordCount(), 3);
    KvlListItemArray cached;
    ASSERT_TRUE(reopened->GetListItems(cached, 2, 0));
    EXPECT_EQ(Names(cached), (std::vector<CString>{"MANAGES", "READS"}));

    // A list never read is not in the cache, and the server is not asked.
    KvlObjectList* missing = nullptr;
    // A miss must leave no trace: the pointer stays null and no empty list is registered under the
    // name.
    EXPECT_EQ(m_manager->OpenFromCache(connection, ListName("LIB2"), missing, nullptr), 0);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(m_manager->FindResults(ListName("LIB2")), nullptr);
}

TEST_F(CatalogList, DisconnectDropsTheConnectionsLists)
{
    KvlListItemArray items;
    ASSERT_TRUE(m_manager->GetListItems(m_source, ListName("LIB1"), 0, items, 2, nullptr, nullptr));
    ASSERT_TRUE(m_manager->GetListItems(m_source, ListName("LIB2"), 0, items, 2, nullptr, nullptr));
    // Both lists belong to the same connection and are still in use, as nothing has freed them.
    // The disconnect drops them all the same.
    EXPECT_EQ(m_manager->GetCachedListCount(), 2);
    KvlDatasourceManager::GetObjectA()->Disconnect(m_source, 0);
    EXPECT_EQ(m_manager->GetCachedListCount(), 0);
    EXPECT_EQ(KvlDatasourceManager::GetObjectA()->GetConnectionCount(), 0);
}

} // namespace
