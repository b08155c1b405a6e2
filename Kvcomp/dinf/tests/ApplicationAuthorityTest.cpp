// The user's levels on the product's modules, read from the demo source's
// application rows (always those of QSECOFR), loaded once per connection.
#include "DemoSource.h"

#include <KvlApplicationList.h>
#include <KvlApplicationManager.h>
#include <KvlConnection.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <string>

using namespace KvDinfTest;

namespace {

// Gives each test an empty application table on a connected source. Tests add their rows before
// the first question about a module, because the levels are read at that question and then kept.
class ApplicationAuthority : public DemoConnected {
protected:
    void SetUp() override
    {
        DemoConnected::SetUp();
        CreateTable();
    }
    // Also called in the middle of a test to bring back a dropped table. The ASSERT leaves only
    // this function when it fails, not the test that called it.
    void CreateTable()
    {
        ASSERT_TRUE(m_source.Attach());
        Exec(m_source, "DROP TABLE IF EXISTS SP_DSP_KV_AUT");
        // The filler columns are named after their positions counted from 0: C5 to C11 follow the
        // five named columns, which puts AUTHORITY at position 12. Moving a column would shift
        // what is read by position.
        Exec(m_source, "CREATE TABLE SP_DSP_KV_AUT (APPLICATION_NAME VARCHAR(20), APPLICATION_TEXT VARCHAR(50),"
                       " APPLICATION_KIND VARCHAR(2), PARENT_APPLICATION VARCHAR(20), USER_NAME VARCHAR(10),"
                       " C5, C6, C7, C8, C9, C10, C11, AUTHORITY VARCHAR(20))");
        m_source.Release();
    }
    // The application's text gets two trailing blanks on purpose, so that a test can see them
    // trimmed. The seven empty strings fill C5 to C11, in step with the table above.
    void AddRow(const char* user, const char* id, const char* kind, const char* parent, const char* authority)
    {
        ASSERT_TRUE(m_source.Attach());
        const std::string sql = std::string("INSERT INTO SP_DSP_KV_AUT VALUES ('") + id + "', '" + id + " text  ', '" +
                                kind + "', '" + parent + "', '" + user + "', '', '', '', '', '', '', '', '" +
                                authority + "')";
        Exec(m_source, sql.c_str());
        m_source.Release();
    }
};

TEST_F(ApplicationAuthority, LevelsFollowTheUsersAuthorityOnEachModule)
{
    struct Case {
        const char* id;
        const char* authority;
        int module;
        bool run, manage;
    };
    // The second letter Y grants manage and the fourth grants run, so "YNNY" may run but not
    // manage, and "YNNN" may do neither. An empty string restricts nothing and gives both.
    const Case cases[] = {
        {"ORVEL", "YYNY", KvlConnection::kQuery, true, true},
        {"ORVELPRO", "YNNY", KvlConnection::kReportDesigner, true, false},
        {"ORVEL_SECPLS", "YNNN", KvlConnection::kSecurityManager, false, false},
        {"ORVEL_RESMGR", "", KvlConnection::kResourceManager, true, true},           // unrestricted
        {"KVFERRANT   ", "YNNY", KvlConnection::kDistributionServer, true, false},  // id with trailing blanks
        {"ORVEL_ADMIN", "NNNN", KvlConnection::kAdministration, false, false},
    };
    // The rows all go in before the first question, since that question loads the levels for the
    // whole connection.
    for (const Case& c : cases)
        AddRow("QSECOFR", c.id, "1", "", c.authority);
    // Another user's rows and unknown applications count for nothing.
    AddRow("ANN", "DRVALL", "1", "", "YYNY");
    AddRow("QSECOFR", "NOT_A_MODULE", "1", "", "YYNY");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(m_source.IsRunAllowed(c.module), c.run);
        EXPECT_EQ(m_source.IsManageAllowed(c.module), c.manage);
    }
    // A module without a row is refused, and so are the numbers 0 and kModuleCount + 1, which must
    // be answered without a level of their own.
    EXPECT_FALSE(m_source.IsRunAllowed(KvlConnection::kFullOdbc));
    EXPECT_FALSE(m_source.IsRunAllowed(0));
    EXPECT_FALSE(m_source.IsRunAllowed(KvlConnection::kModuleCount + 1));
}

TEST_F(ApplicationAuthority, LevelsAreLoadedOnceAndAgainAfterADisconnect)
{
    // With the table gone the first question cannot read the list, which sets up the failing load.
    ASSERT_TRUE(m_source.Attach());
    Exec(m_source, "DROP TABLE SP_DSP_KV_AUT");
    m_source.Release();
    // An unreadable list leaves the levels unloaded: the next question reads again.
    bool shown = false;
    // The timer has to be queued before the question: the failure opens a modal box that blocks
    // the call, and only the box's own event loop can run this function and close it.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = true;
            box->close();
        }
    });
    EXPECT_FALSE(m_source.IsRunAllowed(KvlConnection::kQuery));
    EXPECT_TRUE(shown);
    // The failed load has left nothing behind, so with the table back the same question now reads
    // "YNNY": run is allowed, manage is not.
    CreateTable();
    AddRow("QSECOFR", "ORVEL", "1", "", "YNNY");
    EXPECT_TRUE(m_source.IsRunAllowed(KvlConnection::kQuery));
    EXPECT_FALSE(m_source.IsManageAllowed(KvlConnection::kQuery));

    ASSERT_TRUE(m_source.Attach());
    Exec(m_source, "UPDATE SP_DSP_KV_AUT SET AUTHORITY='YYNY'");
    m_source.Release();
    EXPECT_FALSE(m_source.IsManageAllowed(KvlConnection::kQuery));  // loaded levels are kept

    // Disconnecting drops the loaded levels along with the connection, so the next question reads
    // the table again.
    KvlDatasourceManager::GetObjectA()->Disconnect(m_source, 1);
    // Another user: a list cached on disk within the same second would be
    // taken for fresh under the same name.
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kDemoDsn, "KVDINF_tests", "1.0", "bob", "secret", 0, 0,
                                                            m_source));
    // The new connection sees the updated "YYNY". The user is now bob, yet the row of QSECOFR
    // still counts, as it does for every user of the demo source.
    EXPECT_TRUE(m_source.IsManageAllowed(KvlConnection::kQuery));
}

TEST_F(ApplicationAuthority, TheDatasourceItemAnswersTheModuleQuestionsFromItsConnect)
{
    // The rows mix the outcomes: security manager and alias manager may run, the resource manager
    // may not, the query module runs without manage, and the report designer has both.
    AddRow("QSECOFR", "ORVEL_SECPLS", "1", "", "YNNY");
    AddRow("QSECOFR", "ORVEL_RESMGR", "1", "", "YNNN");
    AddRow("QSECOFR", "ORVEL_COVIEW", "1", "", "YNNY");
    AddRow("QSECOFR", "ORVEL", "1", "", "YNNY");
    AddRow("QSECOFR", "ORVELPRO", "1", "", "YYNY");
    KvlListItemArray items;
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->GetListItems(0, items, nullptr));
    auto* demo = static_cast<KvlDatasourceListItem*>(items[0]);
    // An item without a connection answers no, although the table already holds a row that would
    // allow it.
    EXPECT_FALSE(demo->IsSecurityManagerAllowed());  // not connected
    demo->SetUser("ann");
    KvlDatasource datasource;
    ASSERT_TRUE(demo->Connect(datasource, "KVDINF_apps", "1.0"));
    // Loaded at connect: a change afterwards is not seen.
    ASSERT_TRUE(m_source.Attach());
    // The rows are deleted through the fixture's own source, behind the item's back. The answers
    // below can therefore come only from what was loaded when the item connected.
    Exec(m_source, "DELETE FROM SP_DSP_KV_AUT");
    m_source.Release();
    EXPECT_TRUE(demo->IsSecurityManagerAllowed());
    EXPECT_FALSE(demo->IsResourceManagerAllowed());
    EXPECT_TRUE(demo->IsAliasManagerAllowed());
    EXPECT_FALSE(demo->CanManageQuery());
    EXPECT_TRUE(demo->CanManageReportDesigner());
    demo->Disconnect();
    // This was true a moment ago; disconnecting takes the levels away and the answer falls back to
    // no.
    EXPECT_FALSE(demo->CanManageReportDesigner());
}

TEST_F(ApplicationAuthority, GroupMembersAreFiledUnderTheirGroup)
{
    // The group's id is padded with blanks here and in its member's parent column, while the
    // lookup below asks for plain "GROUP1". Trailing blanks must not matter in that match.
    AddRow("QSECOFR", "GROUP1    ", "2", "", "YYNY");
    AddRow("QSECOFR", "MEMBER1", "3", "GROUP1    ", "YNNY");
    AddRow("QSECOFR", "ORVEL_SECPLS", "1", "", "YNNY");
    AddRow("QSECOFR", "HIDDEN", "1", "", "YNNN");
    CString listName;
    KvlApplicationManager::GenerateListName(m_source.GetConnectionName(), "*ALL", "*USER", listName);
    auto* manager = KvlApplicationManager::GetObjectA();
    KvlListItemArray all, members, none;
    ASSERT_TRUE(manager->GetListItems(m_source, listName, "*ALL", 0, all, 2, nullptr, nullptr));
    // Four rows give three items: HIDDEN has "YNNN", which filter 2 leaves out because it does not
    // allow read.
    ASSERT_EQ(all.GetSize(), 3);  // the row the user may not read has no item
    ASSERT_TRUE(manager->GetListItems(m_source, listName, "GROUP1", 0, members, 2, nullptr, nullptr));
    ASSERT_EQ(members.GetSize(), 1);
    const auto* member = static_cast<KvlApplicationListItem*>(members[0]);
    EXPECT_TRUE(member->IsMember());
    // The stored text ends in two blanks, which the item does not show.
    EXPECT_EQ(member->GetString(), "MEMBER1 text");
    CString word;
    member->GetField(KvlApplicationList::kAuthority, word);
    // The field gives the word for the right, not the stored letters: "YNNY" reads as READ.
    EXPECT_EQ(word, "READ");
    EXPECT_EQ(member->GetResource(), 16910u);
    EXPECT_TRUE(manager->GetListItems(m_source, listName, "NO_GROUP", 0, none, 2, nullptr, nullptr));
    EXPECT_EQ(none.GetSize(), 0);
    // Each of the three successful calls above took one use of the same list, so three are given
    // back. The 0 leaves the list cached.
    for (int i = 0; i < 3; ++i)
        manager->FreeResults(listName, 0);
    EXPECT_EQ(KvlApplicationList::GetProductBitmap("KVFERRANT_X"), 16922u);
    EXPECT_EQ(KvlApplicationList::GetProductBitmap("ORVEL_SECPLS"), 16930u);
}

} // namespace
