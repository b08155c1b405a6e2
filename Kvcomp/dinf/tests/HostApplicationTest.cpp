// The user's levels on the product's modules on the suite's own driver: the
// stand-in answers SP_DSP_KV_AUT with the signed-on user's rows alone.
#include "HostFixture.h"

#include <KvlApplicationList.h>
#include <KvlApplicationManager.h>
#include <KvlConnection.h>

#include <QTimer>

using namespace KvDinfHost;

namespace {

// Both users sign on to the same host rows. Each must get the levels of their own rows and nothing
// from the other's.
TEST_F(HostCatalog, ModuleLevelsAreTheSignedOnUsersOwn)
{
    // In the cases below YYNYY gives run and manage, YNNYY run alone, and YNNNN neither. One ORVEL
    // name is padded with blanks to show that the padding does not hinder the match.
    ExecHostFile("applications.sqlite",
                 "CREATE TABLE IF NOT EXISTS application_authorities (user_name, application, text, kind, parent,"
                 " authority);"
                 "DELETE FROM application_authorities;"
                 "INSERT INTO application_authorities VALUES"
                 " ('ADMIN', 'ORVEL     ', 'Query', '1', '', 'YYNYY'), ('ADMIN', 'ORVEL_SECPLS', 'Security', '1', '', 'YYNYY'),"
                 " ('TESTER', 'ORVEL', 'Query', '1', '', 'YNNYY'), ('TESTER', 'ORVEL_SECPLS', 'Security', '1', '', 'YNNNN'),"
                 " ('TESTER', 'ORVELPRO', 'Reports', '1', '', 'YYNYY')");
    const struct {
        const char* user;
        int module;
        bool run, manage;
    } cases[] = {
        {"ADMIN", KvlConnection::kQuery, true, true},
        {"ADMIN", KvlConnection::kSecurityManager, true, true},
        {"ADMIN", KvlConnection::kReportDesigner, false, false},  // TESTER's row only
        {"TESTER", KvlConnection::kQuery, true, false},
        {"TESTER", KvlConnection::kSecurityManager, false, false},
        {"TESTER", KvlConnection::kReportDesigner, true, true},
    };
    for (const auto& c : cases) {
        // A source of its own for each case, so the levels belong to the user signed on in that
        // round.
        KvlDatasource source;
        ASSERT_TRUE(Connect(c.user, source));
        EXPECT_EQ(source.IsRunAllowed(c.module), c.run) << c.user << " " << c.module;
        EXPECT_EQ(source.IsManageAllowed(c.module), c.manage) << c.user << " " << c.module;
    }
    // A module without a row is simply not allowed. It is not an error and must not raise a
    // dialog.
    EXPECT_EQ(m_dialogs, 0);
}

// The user is part of the list name, so a caller can ask for someone else's rows. The host has to
// refuse that.
TEST_F(HostCatalog, AnotherUsersApplicationRowsAreRefused)
{
    ExecHostFile("applications.sqlite",
                 "CREATE TABLE IF NOT EXISTS application_authorities (user_name, application, text, kind, parent,"
                 " authority);"
                 "DELETE FROM application_authorities;"
                 "INSERT INTO application_authorities VALUES ('ADMIN', 'ORVEL', 'Query', '1', '', 'YYNYY'),"
                 " ('TESTER', 'ORVEL', 'Query', '1', '', 'YNNYY')");
    KvlDatasource tester;
    ASSERT_TRUE(Connect("TESTER", tester));
    KvlApplicationManager* applications = KvlApplicationManager::GetObjectA();
    CString name;
    KvlApplicationManager::GenerateListName(tester.GetConnectionName(), "*ALL", "ADMIN", name);
    KvlListItemArray items;
    // The refusal is a failed read with one error dialog, which the fixture's watcher closes and
    // counts.
    EXPECT_EQ(applications->GetListItems(tester, name, "*ALL", 0, items, 2, nullptr, nullptr), 0);
    EXPECT_EQ(m_dialogs, 1);
    // A quoted application name selects nothing more than its own rows.
    KvlApplicationManager::GenerateListName(tester.GetConnectionName(), "X' OR ''='", "*USER", name);
    // Unlike the refusal above, this read succeeds and is empty: the quotes are part of the name
    // looked for, and no application has that name.
    ASSERT_TRUE(applications->GetListItems(tester, name, "*ALL", 0, items, 2, nullptr, nullptr));
    EXPECT_EQ(items.GetSize(), 0);
    KvlApplicationManager::GenerateListName(tester.GetConnectionName(), "ORVEL", "*USER", name);
    ASSERT_TRUE(applications->GetListItems(tester, name, "*ALL", 0, items, 2, nullptr, nullptr));
    ASSERT_EQ(items.GetSize(), 1);
    CString word;
    items[0]->GetField(KvlApplicationList::kAuthority, word);
    // TESTER's own row, YNNYY, comes out as READ.
    EXPECT_EQ(word, "READ");
}

} // namespace
