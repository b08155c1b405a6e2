// Libraries, members and job descriptions read from the demo data source's
// tables: authority filtering, tool tips, hostile names and alias updates.
#include "DemoSource.h"
#include "NoticeWindow.h"

#include <KvlCatalogText.h>
#include <KvlDatasourceManager.h>
#include <KvlDisplayColumns.h>
#include <KvlJobDList.h>
#include <KvlJobDManager.h>
#include <KvlMemberList.h>
#include <KvlMemberManager.h>
#include <KvlOwnerList.h>
#include <KvlOwnerManager.h>
#include <KvlTableManager.h>

#include <KvWindowMessage.h>
#include <QWidget>

#include <vector>

using namespace KvDinfTest;

namespace {

// Copies the texts into a vector, so that one comparison covers the names, their number and their
// order.
std::vector<CString> Texts(const KvlListItemArray& items)
{
    std::vector<CString> texts;
    for (int i = 0; i < items.GetSize(); ++i)
        texts.push_back(items[i]->GetString());
    return texts;
}

// Connects to the demo source and fills tables named like the catalog procedures that the lists
// call, so the rows below are what those calls return. Each test gets the tables anew through
// SetUp.
class LibraryList : public DemoConnected {
protected:
    void SetUp() override
    {
        DemoConnected::SetUp();
        // After the manager set exists, so that it owns the manager.
        m_owners = KvlOwnerManager::GetObjectA();
        // One Attach covers the three creating methods, which all run on the fixture's own source.
        // It is released at the end, and the tests start with the source unattached.
        ASSERT_TRUE(m_source.Attach());
        CreateLibraries();
        CreateMembers();
        CreateJobDescriptions();
        m_source.Release();
    }
    // The privilege strings decide what is shown: SALES with 'YYNY' may be managed, STOCK with
    // 'YNNY' may be read, and SECRET with 'YNNN' drops out. O'NEIL has an empty string and is
    // still listed. For SALES the SQL name and the system name differ, which shows which of the
    // two a result uses.
    void CreateLibraries()
    {
        Exec(m_source, "DROP TABLE IF EXISTS SP_CACHE_TABLES");
        // TABLE is a reserved word in SQL and needs the quotes wherever it names the column.
        Exec(m_source, "CREATE TABLE SP_CACHE_TABLES (QUALIFIER TEXT, OWNER TEXT, \"TABLE\" TEXT, TABLE_TYPE TEXT,"
                       " REMARKS TEXT, OBJECT_TYPE TEXT, SYSTEM_TABLE_NAME TEXT, SYSTEM_LIB_NAME TEXT,"
                       " FILE_ATTRIBUTE TEXT, TABLE_KV_PRIVS TEXT, OBJECT_OWNER TEXT, OWNER_KV_PRIVS TEXT,"
                       " ROW_CONSTRAINT TEXT, CACHE_HANDLE TEXT)");
        // Library rows have no table; the table row is not a library.
        Exec(m_source, "INSERT INTO SP_CACHE_TABLES (OWNER, \"TABLE\", REMARKS, SYSTEM_LIB_NAME, OWNER_KV_PRIVS) VALUES"
                       " ('SALES', NULL, 'Sales data', 'SALESLIB', 'YYNY'),"
                       " ('STOCK', NULL, '', 'STOCK', 'YNNY'),"
                       " ('SECRET', NULL, 'Hidden', 'SECRET', 'YNNN'),"
                       " ('O''NEIL', NULL, 'Quoted', 'ONEIL', ''),"
                       " ('SALES', 'ORDERS', 'Orders', 'SALESLIB', 'YYNY')");
    }
    // ORDERS exists in two libraries, so a query that ignored the library would return a row too
    // many. Y2025 carries the privileges that hide a library, to show that members are treated
    // differently.
    void CreateMembers()
    {
        Exec(m_source, "DROP TABLE IF EXISTS SP_MEMBERS");
        Exec(m_source, "CREATE TABLE SP_MEMBERS (QUALIFIER TEXT, SYSTEM_LIB_NAME TEXT, SYSTEM_TABLE_NAME TEXT,"
                       " MEMBER TEXT, MEMBER_TEXT TEXT, OWNER TEXT, \"TABLE\" TEXT, MEMBER_TYPE TEXT,"
                       " RECORD_COUNT TEXT, MEMBER_KV_PRIVS TEXT, CACHE_HANDLE TEXT)");
        Exec(m_source, "INSERT INTO SP_MEMBERS (SYSTEM_LIB_NAME, SYSTEM_TABLE_NAME, MEMBER, MEMBER_TEXT, OWNER,"
                       " \"TABLE\", MEMBER_KV_PRIVS) VALUES"
                       " ('SALESLIB', 'ORDERS', 'ORDERS', 'All orders', 'SALES', 'ORDERS', 'YYNY'),"
                       " ('SALESLIB', 'ORDERS', 'Y2025', '', 'SALES', 'ORDERS', 'YNNN'),"
                       " ('SALESLIB', 'ITEMS', 'ITEMS', '', 'SALES', 'ITEMS', 'YYNY'),"
                       " ('STOCK', 'ORDERS', 'ORDERS', '', 'STOCK', 'ORDERS', 'YYNY')");
    }
    // QDFTJOBD has neither text nor queue, for the short form of the tool tip. SALESJOB lies in
    // another library and must not appear when QGPL is asked for.
    void CreateJobDescriptions()
    {
        Exec(m_source, "DROP TABLE IF EXISTS sp_list_objects");
        Exec(m_source, "CREATE TABLE sp_list_objects (QUALIFIER TEXT, OBJECT_OWNER TEXT, OBJECT_NAME TEXT,"
                       " OBJECT_TYPE TEXT, JOB_USER TEXT, JOB_QUEUE TEXT, OBJECT_TEXT TEXT)");
        Exec(m_source, "INSERT INTO sp_list_objects (OBJECT_OWNER, OBJECT_NAME, OBJECT_TYPE, JOB_USER, JOB_QUEUE,"
                       " OBJECT_TEXT) VALUES"
                       " ('QGPL', 'NIGHTLY', '*JOBD', 'BATCHUSR', 'QGPL/QBATCH', 'Nightly loads'),"
                       " ('QGPL', 'QDFTJOBD', '*JOBD', '*RQD', '', ''),"
                       " ('SALESLIB', 'SALESJOB', '*JOBD', 'SALES', '', 'Sales jobs')");
    }

    // Builds the name under which the manager keeps a list. The same name asks for the list, finds
    // it, frees it and opens it from the cache, so the tests build it here each time. A null
    // pattern is allowed.
    CString Libraries(const char* pattern)
    {
        CString name;
        KvlOwnerManager::GenerateListName(m_source.GetConnectionName(), pattern, name);
        return name;
    }
    // Takes library, file and member in this order; a null stands for a part left open.
    CString Members(const char* library, const char* file, const char* member)
    {
        CString name;
        KvlMemberManager::GenerateListName(m_source.GetConnectionName(), library, file, member, name);
        return name;
    }
    CString JobDescriptions(const char* library, const char* jobDescription)
    {
        CString name;
        KvlJobDManager::GenerateListName(m_source.GetConnectionName(), library, jobDescription, name);
        return name;
    }
    // Fetched in SetUp and not deleted by the fixture. Options set on it belong to the manager,
    // not to a single list.
    KvlOwnerManager* m_owners = nullptr;
};

// Checks the filter first with what the user may read and then with what the user may manage.
TEST_F(LibraryList, LibrariesAreFilteredByTheUsersAuthority)
{
    KvlListItemArray items;
    ASSERT_TRUE(m_owners->GetListItems(m_source, Libraries("%"), 0, items, 2, nullptr, nullptr));
    // SECRET allows no read; the table row of SALES is no library.
    EXPECT_EQ(Texts(items), (std::vector<CString>{"O'NEIL", "SALES", "STOCK"}));

    // Sorted by name, SALES comes second and STOCK third, although O'NEIL was inserted last of the
    // libraries.
    auto* sales = static_cast<KvlOwnerListItem*>(items[1]);
    CString value;
    sales->GetField(11L, value);
    EXPECT_STREQ(value, "MANAGE");
    EXPECT_TRUE(sales->IsManageAllowed());
    auto* stock = static_cast<KvlOwnerListItem*>(items[2]);
    stock->GetField(11L, value);
    EXPECT_STREQ(value, "READ");
    EXPECT_TRUE(stock->IsReadAllowed());
    EXPECT_FALSE(stock->IsManageAllowed());
    EXPECT_FALSE(stock->IsExcluded());
    EXPECT_TRUE(sales->HasChildren());

    // With text: "text - (SYSTEM)"; without, the system name joins what the tip held.
    CString tip = "old ";
    EXPECT_TRUE(sales->GetToolTip(tip));
    EXPECT_STREQ(tip, "Sales data - (SALESLIB)");
    // STOCK has an empty remark, so the tip keeps "old " and the system name in parentheses is
    // added to it.
    tip = "old ";
    stock->GetToolTip(tip);
    EXPECT_STREQ(tip, "old (STOCK)");
    sales->GetOwnerSystemName(value);
    EXPECT_STREQ(value, "SALESLIB");

    // A manager that shows only what the user may manage sees less.
    m_owners->SetRetrieveFilterOptions(0);
    KvlListItemArray managed;
    // Of the three libraries that start with S, STOCK may be read but not managed and SECRET
    // neither, which leaves SALES.
    ASSERT_TRUE(m_owners->GetListItems(m_source, Libraries("S%"), 0, managed, 0, nullptr, nullptr));
    EXPECT_EQ(Texts(managed), (std::vector<CString>{"SALES"}));
    // The held list still has three records, SALES, STOCK and SECRET. Authority is thus applied
    // when items are handed out, not when the rows are read, and a changed option works on a list
    // already held.
    EXPECT_EQ(m_owners->FindResults(Libraries("S%"))->GetRecordCount(), 3);
    // Sets the option back to 2, since it stays on the manager after this list.
    m_owners->SetRetrieveFilterOptions(2);
}

TEST_F(LibraryList, ALibrarysChildrenAreItsTables)
{
    KvlListItemArray items;
    ASSERT_TRUE(m_owners->GetListItems(m_source, Libraries("SALES"), 0, items, 2, nullptr, nullptr));
    ASSERT_EQ(items.GetSize(), 1);
    auto* sales = static_cast<KvlOwnerListItem*>(items[0]);
    KvlListItemArray tables;
    ASSERT_TRUE(sales->GetChildren(tables, nullptr, 0, nullptr));
    EXPECT_EQ(Texts(tables), (std::vector<CString>{"ORDERS"}));
    KvlListItemArray* shared = nullptr;
    // This form hands back a pointer to an array instead of filling the caller's. It counts as a
    // second use of the table list, which matters for the freeing below.
    ASSERT_TRUE(sales->GetChildren(shared, nullptr, 0, nullptr));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetSize(), 1);

    KvlDisplayColumnArray headings;
    EXPECT_TRUE(sales->GetChildColumnHeadings(headings));
    EXPECT_EQ(headings.GetSize(), 5);
    // The headings are allocated for the caller, who has to delete them; the array holds bare
    // pointers.
    for (int i = 0; i < headings.GetSize(); ++i)
        delete headings[i];

    // Both reads counted; freeing both drops the table list.
    CString tableList;
    // The table list is stored under the library's system name, SALESLIB, with "%" for all tables.
    // A name built with SALES would be a different one.
    KvlTableManager::GenerateListName(m_source.GetConnectionName(), "SALESLIB", "%", nullptr, tableList);
    ASSERT_NE(KvlTableManager::GetObjectA()->FindResults(tableList), nullptr);
    // One call for each GetChildren above. The list goes when the last use is given back, so
    // neither array is read after this point.
    sales->FreeChildren(nullptr, 1);
    sales->FreeChildren(nullptr, 1);
    EXPECT_EQ(KvlTableManager::GetObjectA()->FindResults(tableList), nullptr);
}

// A pattern reaches the host as data. Wildcards in it still work, while a quote in it must not
// change the statement.
TEST_F(LibraryList, PatternsGoIntoTheSqlAsLiterals)
{
    // Pasted in unquoted, the second pattern would make the condition true for every library; as a
    // literal it matches none. A null pattern also gives an empty list.
    const std::pair<const char*, std::vector<CString>> cases[] = {
        {"O'NEIL", {"O'NEIL"}},
        {"x' OR '1'='1", {}},
        {"ST%", {"STOCK"}},
        {nullptr, {}},
    };
    for (const auto& [pattern, expected] : cases) {
        KvlListItemArray items;
        // Finding nothing is not an error, so the call must succeed for each pattern, the empty
        // results included.
        ASSERT_TRUE(m_owners->GetListItems(m_source, Libraries(pattern), 0, items, 1, nullptr, nullptr))
            << (pattern ? pattern : "NULL");
        EXPECT_EQ(Texts(items), expected) << (pattern ? pattern : "NULL");
    }

    KvlOwnerList list;
    // The second text starts out filled to prove that BuildSQL clears it: this kind has no
    // statement for checking a cached list.
    CString sql, validate = "stale";
    list.BuildSQL(Libraries("x' OR '1'='1"), sql, validate);
    // Each of the four quotes in the pattern is doubled, and the outer pair belongs to the
    // literal. Arguments not given are passed as NULL.
    EXPECT_STREQ(sql, "{CALL SP_CACHE_TABLES('','x'' OR ''1''=''1',NULL,NULL,NULL)}");
    EXPECT_STREQ(validate, "");
}

TEST_F(LibraryList, HeadingsNameTheKindsColumns)
{
    // The two vectors run in parallel: the field number of each column and whether it is shown.
    // For job descriptions field 1 is present but hidden.
    struct Case {
        KvlDataManager* manager;
        std::vector<int> fields;
        std::vector<int> visible;
    } cases[] = {
        {m_owners, {1, 4, 7, 11}, {1, 1, 1, 1}},
        {KvlMemberManager::GetObjectA(), {3, 4}, {1, 1}},
        {KvlJobDManager::GetObjectA(), {2, 1}, {1, 0}},
    };
    for (const Case& c : cases) {
        KvlDisplayColumnArray headings;
        EXPECT_EQ(c.manager->GetColumnHeadings(headings), 1);
        std::vector<int> fields, visible;
        for (int i = 0; i < headings.GetSize(); ++i) {
            fields.push_back(headings[i]->m_nField);
            visible.push_back(headings[i]->m_nVisible);
            EXPECT_TRUE(headings[i]->IsChar());
            // Deleted once its values are copied. The check above does not leave the loop when it
            // fails, so the later headings are still freed.
            delete headings[i];
        }
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(visible, c.visible);
    }
    EXPECT_EQ(m_owners->GetQueryCommentText(), 17000u);
    EXPECT_EQ(KvlMemberManager::GetObjectA()->GetQueryCommentText(), 17063u);
    EXPECT_EQ(KvlJobDManager::GetObjectA()->GetQueryCommentText(), 17006u);
}

TEST_F(LibraryList, MembersListEveryRowOfTheirFile)
{
    KvlMemberManager* members = KvlMemberManager::GetObjectA();
    KvlListItemArray items;
    // Asked for by SQL name, SALES, while further down the same rows are found by the system name
    // SALESLIB.
    ASSERT_TRUE(members->GetListItems(m_source, Members("SALES", "ORDERS", "%"), 0, items, 2, nullptr, nullptr));
    // The member that allows no read is still listed: the host lists only what the user may see.
    EXPECT_EQ(Texts(items), (std::vector<CString>{"ORDERS", "Y2025"}));

    auto* first = static_cast<KvlMemberListItem*>(items[0]);
    auto* second = static_cast<KvlMemberListItem*>(items[1]);
    CString value;
    first->GetFullName(value);
    // The full name is built from system names, hence SALESLIB although the query said SALES.
    EXPECT_STREQ(value, "SALESLIB/ORDERS/ORDERS");
    second->GetField(9L, value);
    // The field is derived from the privileges, 'YNNN' here, but IsReadAllowed does not follow it
    // for members. Code that wants the stored right has to look at the field.
    EXPECT_STREQ(value, "EXCLUDE");
    EXPECT_TRUE(second->IsReadAllowed());
    EXPECT_FALSE(second->HasChildren());
    CString tip = "old";
    first->GetToolTip(tip);
    // Text and member name are joined by dashes, and a part without a value leaves its place
    // between them empty.
    EXPECT_STREQ(tip, "All orders -  - (ORDERS)");
    tip = "old";
    second->GetToolTip(tip);
    EXPECT_STREQ(tip, "old - (Y2025)");

    // By system names too; a NULL file takes every file of the library.
    KvlListItemArray bySystem;
    ASSERT_TRUE(members->GetListItems(m_source, Members("SALESLIB", nullptr, nullptr), 0, bySystem, 2, nullptr, nullptr));
    // SALESLIB has ORDERS and Y2025 in one file and ITEMS in another; the row of STOCK stays out.
    EXPECT_EQ(bySystem.GetSize(), 3);

    KvlMemberList list;
    CString sql, validate;
    // The call takes the file before the library, the reverse of the order in the list name. The
    // second statement repeats the first and keeps one place open, '%s', for a value filled in
    // later.
    list.BuildSQL(Members("SALES", "OR'DERS", nullptr), sql, validate);
    EXPECT_STREQ(sql, "{CALL SP_MEMBERS('OR''DERS','SALES',NULL,NULL)}");
    EXPECT_STREQ(validate, "{CALL SP_MEMBERS('OR''DERS','SALES',NULL,NULL,'%s')}");
}

TEST_F(LibraryList, JobDescriptionsSelectByLibraryAndName)
{
    KvlJobDManager* jobds = KvlJobDManager::GetObjectA();
    // *ALL and "%" both mean every job description of the library. The last name would match all
    // rows if its quotes were not doubled.
    const std::pair<const char*, std::vector<CString>> cases[] = {
        {"*ALL", {"NIGHTLY", "QDFTJOBD"}},
        {"%", {"NIGHTLY", "QDFTJOBD"}},
        {"NIGHTLY", {"NIGHTLY"}},
        {"N' OR ''='", {}},
    };
    for (const auto& [name, expected] : cases) {
        KvlListItemArray items;
        ASSERT_TRUE(jobds->GetListItems(m_source, JobDescriptions("QGPL", name), 0, items, 2, nullptr, nullptr)) << name;
        EXPECT_EQ(Texts(items), expected) << name;
    }

    KvlListItemArray items;
    ASSERT_TRUE(jobds->GetListItems(m_source, JobDescriptions("QGPL", "*ALL"), 0, items, 2, nullptr, nullptr));
    CString tip = "old";
    items[0]->GetToolTip(tip);
    // The full form is text, user and then the queue in parentheses.
    EXPECT_STREQ(tip, "Nightly loads - BATCHUSR(QGPL/QBATCH)");
    tip = "old";
    items[1]->GetToolTip(tip);
    // With text and queue empty, the user alone is added to what the tip held, without a
    // separator.
    EXPECT_STREQ(tip, "old*RQD");

    KvlJobDList list;
    CString sql, validate;
    list.BuildSQL(JobDescriptions("QGPL", "JD1"), sql, validate);
    // The name comes before the library here too, and the object type is fixed, since the
    // procedure lists objects of other types as well.
    EXPECT_STREQ(sql, "{CALL SP_LIST_OBJECTS('JD1', 'QGPL',NULL,'*JOBD')}");
}

// Sets up three lists that hold the library, one held for this user, one in the cache and one of
// another user, and checks which of them a new alias reaches.
TEST_F(LibraryList, AnAliasRewritesTheHeldAndCachedListsOfItsConnection)
{
    // Another user's connection to the source holds its own list of the library.
    KvlDatasource other;
    // The connection name is part of the list name, so bob's list of the same pattern is a
    // separate one.
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kDemoDsn, "KVDINF_tests", "1.0", "bob", "pw", 0, 0, other));
    CString otherName;
    KvlOwnerManager::GenerateListName(other.GetConnectionName(), "%", otherName);
    KvlListItemArray otherItems;
    ASSERT_TRUE(m_owners->GetListItems(other, otherName, 0, otherItems, 2, nullptr, nullptr));

    // The all-libraries list is held; the own-name list lives only in the cache.
    NoticeWindow window;
    KvlListItemArray items;
    // Passing a window along with the request makes it the receiver of notices about this list.
    ASSERT_TRUE(m_owners->GetListItems(m_source, Libraries("%"), 0, items, 2, window.Handle(), nullptr));
    KvlListItemArray own;
    ASSERT_TRUE(m_owners->GetListItems(m_source, Libraries("STOCK"), 0, own, 1, nullptr, nullptr));
    ASSERT_EQ(own.GetSize(), 1);
    // Gives back the one use of this list, so the manager no longer holds it. What is left is the
    // cached copy, which the alias must reach by another way.
    m_owners->FreeResults(Libraries("STOCK"), 1);
    ASSERT_EQ(m_owners->FindResults(Libraries("STOCK")), nullptr);

    ASSERT_TRUE(m_source.Attach());
    // The pointer is used up to the end of the test, after the Release too, so m_source has to
    // stay connected until then.
    KvlConnection* connection = m_source.GetConnection();
    m_source.Release();
    m_owners->UpdateLibraryAliases(connection, "STOCK", "WAREHOUSE", "");

    // One notice for two rewritten lists, as the cached one has no window waiting for it.
    EXPECT_EQ(window.m_notices, (std::vector<unsigned>{2034}));
    ASSERT_EQ(items.GetSize(), 3);
    // The item is taken from the array filled before the update, which shows that the held rows
    // are changed in place and need no new read.
    auto* stock = static_cast<KvlOwnerListItem*>(items[2]);
    EXPECT_STREQ(stock->GetString(), "WAREHOUSE");
    CString text;
    stock->GetField(4L, text);
    EXPECT_STREQ(text, "WAREHOUSE");  // an empty text takes the alias
    // The alias is taken over as the stored state, not as an edit of the user that still has to be
    // saved.
    EXPECT_FALSE(stock->IsModified());
    ASSERT_EQ(otherItems.GetSize(), 3);
    // The update is limited to the connection it is given, so bob's list keeps the old name.
    EXPECT_STREQ(otherItems[2]->GetString(), "STOCK");

    // The cached copy of the own-name list shows the alias when it is reopened.
    KvlObjectList* reopened = nullptr;
    // The cached list is still found under STOCK, the pattern it was asked for; the alias changes
    // its row, not its name.
    ASSERT_TRUE(m_owners->OpenFromCache(connection, Libraries("STOCK"), reopened, nullptr));
    EXPECT_STREQ(reopened->GetField(reopened->GetRowInfo(0), 1), "WAREHOUSE");

    // A library no list holds changes nothing and fails nothing.
    m_owners->UpdateLibraryAliases(connection, "NOWHERE", "X", "Y");
    // Still the one notice from before: with no matching row the window is not told anything.
    EXPECT_EQ(window.m_notices.size(), 1u);
    // Disconnected last, after the checks on the items read through this connection.
    KvlDatasourceManager::GetObjectA()->Disconnect(other, 0);
}

} // namespace
