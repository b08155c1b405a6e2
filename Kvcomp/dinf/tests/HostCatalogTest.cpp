// The catalog's host paths on the suite's own driver and the stand-in: the
// user's special and data-administrator authority, system values, the
// connect options, and libraries, members and job descriptions as the host
// lets each user see them, refreshed when the host changes and kept while it confirms
// a cached copy (message 9301).
#include "HostFixture.h"

#include <KvlConnection.h>
#include <KvlDatabase.h>
#include <KvlDatasourceManager.h>
#include <KvlJobDManager.h>
#include <KvlMemberList.h>
#include <KvlMemberManager.h>
#include <KvlOwnerList.h>
#include <KvlOwnerManager.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <sqlext.h>

#include <vector>

using namespace KvDinfHost;

namespace {

// Keeps the order of the list, so comparing the result checks the sorting as well as the contents.
std::vector<CString> Texts(const KvlListItemArray& items)
{
    std::vector<CString> texts;
    for (int i = 0; i < items.GetSize(); ++i)
        texts.push_back(items[i]->GetString());
    return texts;
}

// The list name ties the request to one connection, library and file pattern. The last pattern,
// "%", takes in every member.
CString MemberList(KvlDatasource& source, const char* library, const char* file)
{
    CString name;
    KvlMemberManager::GenerateListName(source.GetConnectionName(), library, file, "%", name);
    return name;
}

// Gives the connection for use after the source is released again, or null if it cannot be
// attached. The caller must not delete it and keeps the source connected while using it.
KvlConnection* ConnectionOf(KvlDatasource& source)
{
    if (!source.Attach())
        return nullptr;
    KvlConnection* connection = source.GetConnection();
    source.Release();
    return connection;
}

// Checks what a connection learns at sign-on for each user, then reads single host values through
// an attached source.
TEST_F(HostCatalog, ConnectionsReadTheUsersAuthorityAndTheHostsValues)
{
    const struct {
        const char* user;
        int allObjects;
        int securityAdministrator;
    } cases[] = {{"ADMIN", 1, 1}, {"TESTER", 0, 0}};
    for (const auto& c : cases) {
        KvlDatasource source;
        ASSERT_TRUE(Connect(c.user, source));
        KvlConnection* connection = ConnectionOf(source);
        ASSERT_NE(connection, nullptr);
        EXPECT_TRUE(connection->IsKestrovaDatasource()) << c.user;
        EXPECT_FALSE(connection->IsKestrovaDemoDatasource()) << c.user;
        EXPECT_EQ(connection->IsAllObj(), c.allObjects) << c.user;
        EXPECT_EQ(connection->IsSecAdmin(), c.securityAdministrator) << c.user;
        // The driver's own options are set after every connect.
        SQLULEN value = 0;
        // The options are read through the raw ODBC handle, so the answer comes from the driver
        // and not from a value remembered by the connection class.
        SQLHDBC handle = connection->GetConnectionObject()->m_hdbc;
        ASSERT_TRUE(SQL_SUCCEEDED(SQLGetConnectOption(handle, 1143, &value)));
        EXPECT_EQ(value, 2u);
        ASSERT_TRUE(SQL_SUCCEEDED(SQLGetConnectOption(handle, 1147, &value)));
        EXPECT_EQ(value, 1u);
    }

    KvlDatasource source;
    ASSERT_TRUE(Connect("TESTER", source));
    // The source stays attached for all the value reads below and is released once at the end.
    ASSERT_TRUE(source.Attach());
    CString value;
    EXPECT_TRUE(source.GetSystemValue("QSRLNBR", value));
    EXPECT_STREQ(value, "10KV0A1");
    EXPECT_TRUE(source.GetVariable("HOSTVERSION", value));
    // Host values can come padded with blanks, which are cut off before comparing.
    value.TrimRight();
    EXPECT_STREQ(value, "6.1");
    EXPECT_TRUE(source.GetHostLibrary(value));
    value.TrimRight();
    EXPECT_STREQ(value, "KESTROVA");
    // An unknown name, a name carrying SQL text and an empty one must all fail in the same way.
    const char* refused[] = {"NOSUCHVALUE", "QSRLNBR) OR (1=1", ""};
    for (const char* name : refused) {
        // Filled beforehand to show that a failed read empties the caller's string and does not
        // leave an old value in it.
        value = "stale";
        EXPECT_FALSE(source.GetSystemValue(name, value)) << name;
        EXPECT_STREQ(value, "") << name;
    }
    source.Release();
}

// The authority is read from a table in the product's library, so the test first connects without
// that library, then creates it and connects again.
TEST_F(HostCatalog, TheDataAdministratorIsNamedInTheApplicationSettings)
{
    {
        // Without the product's library nobody is a data administrator.
        KvlDatasource admin;
        ASSERT_TRUE(Connect("ADMIN", admin));
        EXPECT_FALSE(ConnectionOf(admin)->IsDataAdmin());
        ASSERT_TRUE(admin.Attach());
        Exec(admin, "CREATE LIBRARY KESTROVA");
        Exec(admin, "CREATE TABLE KESTROVA/KVAPLINI (AIAPP VARCHAR(10), AIGRP VARCHAR(10), AIKEYWD VARCHAR(10))");
        // The keyword is in lower case with trailing blanks and must still count for ADMIN.
        Exec(admin, "INSERT INTO KESTROVA/KVAPLINI VALUES ('*KESTROVA', 'ADMIN', 'kvsecofr  ')");
        // TESTER gets two near misses: here the right application with another keyword, and next
        // the right keyword under another application. Neither makes a data administrator.
        Exec(admin, "INSERT INTO KESTROVA/KVAPLINI VALUES ('*KESTROVA', 'TESTER', 'KVUSER')");
        Exec(admin, "INSERT INTO KESTROVA/KVAPLINI VALUES ('OTHERAPP', 'TESTER', 'KVSECOFR')");
        admin.Release();
        // This connection was made before the table existed and has already answered no. It is
        // ended so that the next sign-on looks again.
        KvlDatasourceManager::GetObjectA()->Disconnect(admin, 1);
    }
    const std::pair<const char*, int> cases[] = {{"ADMIN", 1}, {"TESTER", 0}};
    for (const auto& [user, expected] : cases) {
        KvlDatasource source;
        ASSERT_TRUE(Connect(user, source));
        EXPECT_EQ(ConnectionOf(source)->IsDataAdmin(), expected) << user;
        KvlDatasourceManager::GetObjectA()->Disconnect(source, 1);
    }
}

// The same library is listed for a user with all-object authority and for one whose settings hide
// a file and forbid updates to another.
TEST_F(HostCatalog, MembersAreListedAsTheHostLetsTheUserSeeThem)
{
    // For TESTER, ITEMS is not visible and ORDERS may not be updated. CUSTOMERS has no row and is
    // left as it is.
    ExecHostFile("object_settings.sqlite",
                 "CREATE TABLE IF NOT EXISTS object_settings (user_name, library, object, column_name, long_name, "
                 "row_condition, may_update, visible, may_join, may_distinct);"
                 "INSERT INTO object_settings VALUES ('TESTER', 'KVDEMO', 'ITEMS', NULL, NULL, NULL, NULL, 'N', NULL, "
                 "NULL), ('TESTER', 'KVDEMO', 'ORDERS', NULL, NULL, NULL, 'N', NULL, NULL, NULL)");
    KvlMemberManager* members = KvlMemberManager::GetObjectA();
    KvlDatasource admin, tester;
    ASSERT_TRUE(Connect("ADMIN", admin));
    ASSERT_TRUE(Connect("TESTER", tester));

    // All-object authority sees and manages every file; the hidden one too.
    KvlListItemArray all;
    ASSERT_TRUE(members->GetListItems(admin, MemberList(admin, "KVDEMO", "%"), 0, all, 2, nullptr, nullptr));
    EXPECT_EQ(Texts(all), (std::vector<CString>{"CUSTOMERS", "ITEMS", "ORDERS"}));
    CString value;
    // Field 9 holds the authority word. Entry 1 is ITEMS, the file hidden from TESTER, which ADMIN
    // still manages.
    all[1]->GetField(9L, value);
    EXPECT_STREQ(value, "MANAGE");

    KvlListItemArray seen;
    ASSERT_TRUE(members->GetListItems(tester, MemberList(tester, "KVDEMO", "%"), 0, seen, 2, nullptr, nullptr));
    ASSERT_EQ(Texts(seen), (std::vector<CString>{"CUSTOMERS", "ORDERS"}));
    // With ITEMS left out, entry 1 is now ORDERS, and the missing update right shows as READ.
    seen[1]->GetField(9L, value);
    EXPECT_STREQ(value, "READ");
    // The full name is library, file and member; here the member has the same name as its file.
    static_cast<KvlMemberListItem*>(seen[1])->GetFullName(value);
    EXPECT_STREQ(value, "KVDEMO/ORDERS/ORDERS");

    // Asked for by name, the hidden file is refused, not listed empty.
    KvlListItemArray hidden;
    EXPECT_EQ(members->GetListItems(tester, MemberList(tester, "KVDEMO", "ITEMS"), 0, hidden, 2, nullptr, nullptr), 0);
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(hidden.GetSize(), 0);

    KvlListItemArray injected;
    // The quotes stay part of the library name. No such library exists, so the read succeeds with
    // no rows, where the hidden file above made it fail.
    ASSERT_TRUE(members->GetListItems(tester, MemberList(tester, "KVDEMO' OR '1'='1", "%"), 0, injected, 2, nullptr,
                                      nullptr));
    EXPECT_EQ(injected.GetSize(), 0);
    // The host's files are shared by the whole suite. Left in place, these rows would shorten
    // TESTER's lists in later tests, which count on all three files.
    ExecHostFile("object_settings.sqlite", "DELETE FROM object_settings");
}

// The same rules one level up: a settings row for the object *LIB hides the whole library from
// TESTER.
TEST_F(HostCatalog, LibrariesAreListedAsTheHostLetsTheUserSeeThem)
{
    ExecHostFile("object_settings.sqlite",
                 "CREATE TABLE IF NOT EXISTS object_settings (user_name, library, object, column_name, long_name, "
                 "row_condition, may_update, visible, may_join, may_distinct);"
                 "INSERT INTO object_settings VALUES ('TESTER', 'KVDEMO', '*LIB', NULL, NULL, NULL, NULL, 'N', NULL, "
                 "NULL)");
    KvlOwnerManager* owners = KvlOwnerManager::GetObjectA();
    KvlDatasource admin, tester;
    ASSERT_TRUE(Connect("ADMIN", admin));
    ASSERT_TRUE(Connect("TESTER", tester));
    ASSERT_TRUE(admin.Attach());
    // A second library without a settings row, so that TESTER has something left to see under the
    // same pattern.
    Exec(admin, "CREATE LIBRARY KVOPEN");
    admin.Release();
    auto list = [](KvlDatasource& source, const char* pattern) {
        CString name;
        KvlOwnerManager::GenerateListName(source.GetConnectionName(), pattern, name);
        return name;
    };

    KvlListItemArray all;
    ASSERT_TRUE(owners->GetListItems(admin, list(admin, "KV%"), 0, all, 2, nullptr, nullptr));
    ASSERT_EQ(Texts(all), (std::vector<CString>{"KVDEMO", "KVOPEN"}));
    CString value;
    // In library lists the authority word is field 11, not 9 as in member lists.
    all[0]->GetField(11L, value);
    EXPECT_STREQ(value, "MANAGE");
    KvlListItemArray tables;
    // A library's children are its files. They are fetched through the item and given back with
    // FreeChildren below.
    ASSERT_TRUE(all[0]->GetChildren(tables, nullptr, 0, nullptr));
    EXPECT_EQ(Texts(tables), (std::vector<CString>{"CUSTOMERS", "ITEMS", "ORDERS"}));
    all[0]->FreeChildren(nullptr, 1);

    KvlListItemArray seen;
    ASSERT_TRUE(owners->GetListItems(tester, list(tester, "KV%"), 0, seen, 2, nullptr, nullptr));
    ASSERT_EQ(Texts(seen), (std::vector<CString>{"KVOPEN"}));
    seen[0]->GetField(11L, value);
    EXPECT_STREQ(value, "READ");
    CString tip;
    seen[0]->GetToolTip(tip);
    EXPECT_STREQ(tip, "(KVOPEN)");

    KvlListItemArray injected;
    ASSERT_TRUE(owners->GetListItems(tester, list(tester, "KV' OR '1'='1"), 0, injected, 1, nullptr, nullptr));
    EXPECT_EQ(injected.GetSize(), 0);
    // Both the settings row and the extra library are taken back, since either would change what
    // other tests find on the host.
    ExecHostFile("object_settings.sqlite", "DELETE FROM object_settings");
    ASSERT_TRUE(admin.Attach());
    Exec(admin, "DROP LIBRARY KVOPEN");
    admin.Release();
}

// The third argument after the name decides: 0 accepts the list already held, 1 asks the host
// again.
TEST_F(HostCatalog, AListIsReadAgainWhenRefreshedAfterTheHostChanged)
{
    KvlMemberManager* members = KvlMemberManager::GetObjectA();
    KvlDatasource tester;
    ASSERT_TRUE(Connect("TESTER", tester));
    const CString name = MemberList(tester, "KVDEMO", "%");
    KvlListItemArray items;
    ASSERT_TRUE(members->GetListItems(tester, name, 0, items, 2, nullptr, nullptr));
    ASSERT_EQ(items.GetSize(), 3);

    ASSERT_TRUE(tester.Attach());
    Exec(tester, "CREATE TABLE KVDEMO/ADDED (ID INTEGER)");
    tester.Release();
    KvlListItemArray cached;
    // The host now has four files, but the held list still answers with three.
    ASSERT_TRUE(members->GetListItems(tester, name, 0, cached, 2, nullptr, nullptr));
    EXPECT_EQ(cached.GetSize(), 3);
    KvlListItemArray fresh;
    // The refresh brings the new table, sorted in at the front.
    ASSERT_TRUE(members->GetListItems(tester, name, 1, fresh, 2, nullptr, nullptr));
    EXPECT_EQ(Texts(fresh), (std::vector<CString>{"ADDED", "CUSTOMERS", "ITEMS", "ORDERS"}));

    ASSERT_TRUE(tester.Attach());
    // Other tests expect exactly three files in KVDEMO.
    Exec(tester, "DROP TABLE KVDEMO/ADDED");
    tester.Release();
}

// Member lists that hand the host their refresh token back, as the table
// and column lists do.
class TokenMemberList : public KvlMemberList {
public:
    // The column of the list's rows that holds the token to hand back.
    int GetCacheHandleColumn() override { return 10; }
};

// Differs from other managers in the lists it allocates: its reads fill a TokenMemberList, and so
// take the path that checks a stored copy with the host.
class TokenMemberManager : public KvlDataManager {
public:
    // Reports success without adding a column, since the test displays nothing.
    int GetColumnHeadings(KvlDisplayColumnArray&) const override { return 1; }
    KvlObjectList* AllocateNewList() override { return new TokenMemberList; }
};

// Goes through three reads: one that stores a copy, one where the host confirms it, and one where
// the host has changed and sends new rows.
TEST_F(HostCatalog, ACachedListIsKeptWhileTheHostConfirmsIt)
{
    // Handed to the fixture's set and not deleted by the test.
    auto* manager = new TokenMemberManager;
    m_set->AddInfoManager(manager);
    KvlDatasource tester;
    ASSERT_TRUE(Connect("TESTER", tester));
    const CString name = MemberList(tester, "KVDEMO", "%");
    KvlListItemArray items;
    ASSERT_TRUE(manager->GetListItems(tester, name, 0, items, 2, nullptr, nullptr));
    // Lets go of the list held in memory, so that the next read has to turn to the stored copy.
    manager->FreeResults(name, 1);

    // As if connected after the copy was stored: the copy is checked with the host.
    KvlDatabase* database = ConnectionOf(tester)->GetConnectionObject();
    ASSERT_TRUE(tester.Attach());
    // The host's counter may already have been raised by earlier calls, so the checks below
    // compare with this starting value.
    const long confirmed = ConfirmedListCalls(tester);
    tester.Release();
    // Moves the connect time past the time of the stored copy. A copy older than the connection is
    // not used without asking.
    database->m_tConnectTime += 60;
    KvlListItemArray kept;
    ASSERT_TRUE(manager->GetListItems(tester, name, 0, kept, 2, nullptr, nullptr));
    EXPECT_EQ(Texts(kept), (std::vector<CString>{"CUSTOMERS", "ITEMS", "ORDERS"}));
    ASSERT_TRUE(tester.Attach());
    // One confirmed call more than before shows that the rows came from the copy with the host's
    // consent.
    EXPECT_EQ(ConfirmedListCalls(tester), confirmed + 1);
    // Changes the library's contents, so the token kept with the copy no longer fits.
    Exec(tester, "CREATE TABLE KVDEMO/LATER (ID INTEGER)");
    tester.Release();
    manager->FreeResults(name, 1);

    // The host changed: its rows replace the copy.
    database->m_tConnectTime += 60;
    KvlListItemArray fresh;
    ASSERT_TRUE(manager->GetListItems(tester, name, 0, fresh, 2, nullptr, nullptr));
    EXPECT_EQ(Texts(fresh), (std::vector<CString>{"CUSTOMERS", "ITEMS", "LATER", "ORDERS"}));
    ASSERT_TRUE(tester.Attach());
    // The count has not moved: this time the host sent rows and confirmed nothing.
    EXPECT_EQ(ConfirmedListCalls(tester), confirmed + 1);
    Exec(tester, "DROP TABLE KVDEMO/LATER");
    tester.Release();
}

// Lists leave out what the user may not use, while asking for such a job description by name is
// refused.
TEST_F(HostCatalog, JobDescriptionsAreListedToThoseWhoMayUseThem)
{
    // The authority column can name several users, parted by blanks: "ANN TESTER" lets TESTER use
    // SHARED. PAYROLL names ADMIN alone, and DEMOJOB lies in another library, so no QGPL list
    // shows it.
    ExecHostFile("job_descriptions.sqlite",
                 "CREATE TABLE IF NOT EXISTS job_descriptions (library, name, job_user, job_queue, text, authority);"
                 "DELETE FROM job_descriptions;"
                 "INSERT INTO job_descriptions VALUES ('QGPL', 'NIGHTLY', 'BATCHUSR', 'QGPL/QBATCH', 'Nightly loads', "
                 "'*PUBLIC'), ('QGPL', 'PAYROLL', 'PAYUSR', '', 'Payroll', 'ADMIN'), "
                 "('QGPL', 'SHARED', 'TESTER', '', '', 'ANN TESTER'), ('KVDEMO', 'DEMOJOB', 'DEMO', '', '', '')");
    KvlJobDManager* jobds = KvlJobDManager::GetObjectA();
    // ADMIN sees SHARED without being named in its row, through all-object authority. The name
    // with quotes matches nothing and gives an empty list, not an error.
    const struct {
        const char* user;
        const char* name;
        std::vector<CString> expected;
    } cases[] = {
        {"TESTER", "*ALL", {"NIGHTLY", "SHARED"}},
        {"ADMIN", "*ALL", {"NIGHTLY", "PAYROLL", "SHARED"}},
        {"TESTER", "NIGHTLY", {"NIGHTLY"}},
        {"TESTER", "N' OR ''='", {}},
    };
    for (const auto& c : cases) {
        KvlDatasource source;
        ASSERT_TRUE(Connect(c.user, source));
        CString name;
        KvlJobDManager::GenerateListName(source.GetConnectionName(), "QGPL", c.name, name);
        KvlListItemArray items;
        ASSERT_TRUE(jobds->GetListItems(source, name, 0, items, 2, nullptr, nullptr)) << c.user << " " << c.name;
        EXPECT_EQ(Texts(items), c.expected) << c.user << " " << c.name;
        // The case that expects no entries has no first item to ask for a tip.
        if (!items.GetSize())
            continue;
        CString tip;
        items[0]->GetToolTip(tip);
        // NIGHTLY sorts first in every list that has entries, so one expected tip serves them all.
        // It is made of the text, the job user and the job queue.
        EXPECT_STREQ(tip, "Nightly loads - BATCHUSR(QGPL/QBATCH)");
    }

    KvlDatasource tester;
    ASSERT_TRUE(Connect("TESTER", tester));
    CString name;
    KvlJobDManager::GenerateListName(tester.GetConnectionName(), "QGPL", "PAYROLL", name);
    KvlListItemArray refused;
    EXPECT_EQ(jobds->GetListItems(tester, name, 0, refused, 2, nullptr, nullptr), 0);
    // The count covers the whole test, so it also proves that none of the lists above raised a
    // dialog.
    EXPECT_EQ(m_dialogs, 1);
}

} // namespace
