// The catalog kinds on the suite's own driver against the stand-in, as the
// administrator ADMIN and as the plain user TESTER: profiles and member
// moves, report servers, applications, data-class nodes and OLAP databases.
// What TESTER may not change the stand-in refuses, its tables unchanged.
#include "HostFixture.h"

#include <KvlApplicationManager.h>
#include <KvlCatalogText.h>
#include <KvlConnection.h>
#include <KvlDataClassListItem.h>
#include <KvlDataClassManager.h>
#include <KvlFolianServerList.h>
#include <KvlPivoraDatabase.h>
#include <KvlProfileInfoManager.h>
#include <KvlProfileList.h>
#include <KvlProfileManager.h>
#include <KvlStatement.h>

#include <QTimer>

#include <mfc/KvHooks.h>

#include <sqlext.h>

#include <sstream>

using namespace KvDinfHost;

// Rebuilds the rows of three database files. Tables are dropped and created again, or emptied
// before the inserts, so a test starts from the same data whatever an earlier one left behind. The
// tests below call it before they connect, and their expected strings are written against exactly
// these rows, so a changed row here means changed expectations there.
void HostCatalog::PrepareCatalogKinds()
{
    // OBINST, OBATR and OBORG stay empty: a test that needs report servers inserts its own, and
    // the first server added to the empty table gets the id 99. In DBDEF the connect text of
    // Sample joins its two parts with character 30, which the database item later shows as
    // "olap1:Sample".
    ExecHostFile("KESTROVA.db",
                 "DROP TABLE IF EXISTS OBINST; DROP TABLE IF EXISTS OBATR; DROP TABLE IF EXISTS OBORG;"
                 "DROP TABLE IF EXISTS DBDEF;"
                 "CREATE TABLE OBINST (OBJECTID INTEGER NOT NULL, TYPE INTEGER NOT NULL, OBJECTNAME VARCHAR(40),"
                 " DESCRIPTION VARCHAR(50), CREATEDATE TIMESTAMP, CHANGEDATE TIMESTAMP, OWNER VARCHAR(10),"
                 " LOCATION VARCHAR(50), FLAGS INTEGER, VERSION FLOAT);"
                 "CREATE TABLE OBATR (OBJECTID INTEGER NOT NULL, SEQUENCE INTEGER, KEYWORD VARCHAR(30),"
                 " VALUE VARCHAR(256));"
                 "CREATE TABLE OBORG (CONTAINER_ID INTEGER NOT NULL, OBJECTID INTEGER NOT NULL);"
                 "CREATE TABLE DBDEF (DATABASENAME VARCHAR(30) NOT NULL, DATABASEKIND VARCHAR(2),"
                 " CONNECTINFO VARCHAR(254), MEASURESDIMENSION VARCHAR(30), ALIASTABLE VARCHAR(30));"
                 "INSERT INTO DBDEF VALUES ('Sample', '0', 'olap1' || char(30) || 'Sample', 'Measures', 'Default'),"
                 " ('Warehouse', '1', 'KVDEMO:ORDERS', 'Amount', '')");
    // BERT has SALES as his group and STOCK as a supplemental one, so the trees show whether a
    // user is listed under the first alone. ANNA and TESTER have one group each.
    ExecHostFile("profile_groups.sqlite",
                 "CREATE TABLE IF NOT EXISTS profile_groups (name TEXT PRIMARY KEY, kind TEXT NOT NULL DEFAULT"
                 " '*USRPRF', text TEXT NOT NULL DEFAULT '', group_profile TEXT NOT NULL DEFAULT '',"
                 " supplemental_groups TEXT NOT NULL DEFAULT '');"
                 "DELETE FROM profile_groups;"
                 "INSERT INTO profile_groups VALUES ('SALES', '*GRPPRF', 'Sales', '', ''),"
                 " ('STOCK', '*GRPPRF', 'Stock', '', ''), ('ANNA', '*USRPRF', 'Anna', 'SALES', ''),"
                 " ('BERT', '*USRPRF', 'Bert', 'SALES', 'STOCK'), ('TESTER', '*USRPRF', 'Tester', 'STOCK', '')");
    // TESTER has two rows against the five of ADMIN, which gives the two users different
    // application lists. REPORTING is stored with a trailing blank while its child ORVELPRO names
    // it without one, so the rows also cover padded names.
    ExecHostFile("applications.sqlite",
                 "CREATE TABLE IF NOT EXISTS application_authorities (user_name, application, text, kind, parent,"
                 " authority); DELETE FROM application_authorities;"
                 "INSERT INTO application_authorities VALUES"
                 " ('ADMIN', 'ORVEL_ADMIN', 'Administration', '1', '', 'YYNYY'),"
                 " ('ADMIN', 'REPORTING ', 'Reporting', '2', '', 'YYNYY'),"
                 " ('ADMIN', 'ORVELPRO', 'Report designer', '3', 'REPORTING', 'YYNYY'),"
                 " ('ADMIN', 'ORVEL_SECPLS', 'Security', '1', '', 'YYNYY'),"
                 " ('ADMIN', 'TARRIK_SVR', 'Relational server', '1', '', 'YYNYY'),"
                 " ('TESTER', 'ORVEL_ADMIN', 'Administration', '1', '', 'YNNYY'),"
                 " ('TESTER', 'ORVEL_SECPLS', 'Security', '1', '', 'YNNYY')");
}

namespace {

// Every row of a SELECT, fields joined by "|", one line each.
std::string Rows(KvlDatasource& source, const char* sql)
{
    // Attach pairs with the Release at the end. Nothing in between returns early, so the
    // connection is released on the error path as well.
    EXPECT_TRUE(source.Attach());
    KvlStatement statement(*source.GetConnection()->GetConnectionObject());
    std::string rows;
    short columns = 0;
    // The conditions run in order, and the first failure goes to the error branch. A statement
    // without a result set, such as an UPDATE, has zero columns and gives an empty string, which
    // the callers take for success; a refused one gives text that starts with "error: ".
    if (statement.AllocateStatement() && statement.ExecuteDirect(sql) &&
        SQL_SUCCEEDED(SQLNumResultCols(statement.m_hstmt, &columns)))
        while (statement.Fetch() && statement.m_nRetCode != SQL_NO_DATA) {
            // ODBC counts columns from one. With two columns, 7 and Nightly, the line becomes
            // "7|Nightly".
            for (short column = 1; column <= columns; ++column) {
                CString value;
                int isNull = 0;
                statement.GetData(column, value, 256, isNull);
                // Trailing blanks go, so a padded column compares equal to the plain text in the
                // expectations.
                value.TrimRight();
                // NULL is spelled out, which keeps it apart from an empty field. The std::string
                // around the value is needed, since two plain character pointers cannot be added.
                rows += (column > 1 ? "|" : "") + std::string(isNull ? "NULL" : static_cast<const char*>(value));
            }
            rows += "\n";
        }
    else
        rows = "error: " + std::string(statement.m_strErrors.GetSize() ? statement.m_strErrors[0] : "");
    source.Release();
    return rows;
}
// Joins the items' texts with "; " in list order, so one comparison checks the content, the count
// and the order. A null list gives an empty string, the same as a list without items.
std::string Names(const KvlListItemArray* items)
{
    std::ostringstream out;
    for (int i = 0; items != nullptr && i < items->GetSize(); ++i)
        out << (i ? "; " : "") << (*items)[i]->GetString();
    return out.str();
}
// Prints one line for each special group: its name, fields 5 and 7 in brackets, then its users.
// Field 5 is the number of members and field 7 the user's right to the group, as in "SALES [2,
// MANAGE]: ANNA BERT". With refresh nonzero the profiles are asked for again first, so that a
// change made on the host shows.
std::string Tree(KvlDatasource& source, int refresh)
{
    KvlProfileList* list = KvlProfileManager::GetObjectA()->GetProfileList(source);
    if (list == nullptr)
        return "no list";
    if (refresh) {
        KvlListItemArray ignored;
        // The call is made for its effect on the manager's list, and the items it returns are
        // dropped. The list pointer taken above is used afterwards, so that list has to outlive
        // the refresh.
        KvlProfileManager::GetObjectA()->GetListItems(source, nullptr, KvlProfileManager::kSpecialGroups, nullptr,
                                                      1, ignored, 2, nullptr, nullptr);
    }
    KvlSortedUserGroupTree& tree = list->GetTree();
    std::ostringstream out;
    // Both walks keep their position inside the tree: GetNextUser takes no argument and goes on in
    // the group last given to GetFirstUser. The inner walk must therefore end before the next
    // group is fetched, and no other code may walk the same tree in the loop body.
    for (KvlListItem* group = tree.GetFirstSpecialGroup(); group; group = tree.GetNextSpecialGroup()) {
        out << group->GetString() << " [" << group->GetField(5) << ", " << group->GetField(7) << "]:";
        for (KvlListItem* user = tree.GetFirstUser(group->GetString()); user; user = tree.GetNextUser())
            out << " " << user->GetString();
        out << "\n";
    }
    return out.str();
}
// Puts each message on a line of its own. The tests search the result for a part of it, so further
// messages around the expected one do no harm.
std::string Errors(const CStringArray& errors)
{
    std::string text;
    for (int i = 0; i < errors.GetSize(); ++i)
        text += std::string(errors[i]) + "\n";
    return text;
}


// Both users read the same rows, and the two expected trees differ by authority alone.
TEST_F(HostCatalog, ProfilesAsTheAdministratorAndAsAPlainUser)
{
    PrepareCatalogKinds();
    KvlDatasource admin, tester;
    ASSERT_TRUE(Connect("ADMIN", admin));
    ASSERT_TRUE(Connect("TESTER", tester));
    // The seven of *ALLPROFILES count *PUBLIC and the groups too; *ALLUSERS leaves these out and
    // comes to four. ADMIN has no group and so falls under *PUBLIC. BERT stands under SALES and
    // not under STOCK, his supplemental group.
    EXPECT_EQ(Tree(admin, 0), "*ALLPROFILES [7, N/A]: *PUBLIC ADMIN ANNA BERT SALES STOCK TESTER\n"
                              "*ALLUSERS [4, N/A]: ADMIN ANNA BERT TESTER\n"
                              "*PUBLIC [1, N/A]: ADMIN\n"
                              "SALES [2, MANAGE]: ANNA BERT\n"
                              "STOCK [1, MANAGE]: TESTER\n");
    // TESTER sees their own profile and their own group, the latter with READ in place of MANAGE.
    // *PUBLIC is printed even with no member, since the groups are walked whether or not they hold
    // users.
    EXPECT_EQ(Tree(tester, 0), "*ALLPROFILES [3, N/A]: *PUBLIC STOCK TESTER\n"
                               "*ALLUSERS [1, N/A]: TESTER\n"
                               "*PUBLIC [0, N/A]:\n"
                               "STOCK [1, READ]: TESTER\n");

    // Profile information: the administrator's of anyone, the plain user's of their own.
    KvlProfileInfoManager* info = KvlProfileInfoManager::GetObjectA();
    // The name '*NEW' is passed with its quotes and yields a blank profile. O'HARA has no row and
    // carries a quote, and is refused even to the administrator. ANNA appears for both users, so
    // the difference between her two results comes from the user who asks.
    const struct {
        KvlDatasource* source;
        const char* profile;
        const char* text;  // column 22, or null when refused
    } cases[] = {{&admin, "ANNA", "Anna"}, {&admin, "'*NEW'", "*BLANK"}, {&tester, "TESTER", "Tester"},
                 {&tester, "ANNA", nullptr}, {&admin, "O'HARA", nullptr}};
    for (const auto& c : cases) {
        CString name;
        // The list name combines connection and profile, so the answers for ANNA to ADMIN and to
        // TESTER are kept apart and one user's read cannot serve the other.
        KvlProfileInfoManager::GenerateListName(c.source->GetConnectionName(), c.profile, name);
        const bool read = info->GetResultData(*c.source, name, 0, nullptr) != nullptr;
        EXPECT_EQ(read, c.text != nullptr) << c.profile;
        KvlProfileInfoList* found = read ? info->FindProfile(*c.source, c.profile) : nullptr;
        if (read && found != nullptr) {
            EXPECT_EQ(std::string(found->GetField(22)), c.text) << c.profile;
        }
    }
}

// MoveUser changes the list in memory, and UpdateMembers sends what differs to the host. The test
// therefore checks both sides: the count of rows still modified, and a tree read again from the
// host.
TEST_F(HostCatalog, UpdateMembersMovesUsersOnTheHost)
{
    PrepareCatalogKinds();
    KvlDatasource admin, tester;
    ASSERT_TRUE(Connect("ADMIN", admin));
    ASSERT_TRUE(Connect("TESTER", tester));
    KvlProfileList* list = KvlProfileManager::GetObjectA()->GetProfileList(admin);
    ASSERT_NE(list, nullptr);
    list->MoveUser(list->FindProfile("BERT"), "STOCK");
    // *NONE takes the user out of the group without giving another, so ANNA turns up under *PUBLIC
    // in the tree below, next to ADMIN.
    list->MoveUser(list->FindProfile("ANNA"), "*NONE");
    list->MoveUser(list->FindProfile("TESTER"), "SALES");
    list->MoveUser(list->FindProfile("TESTER"), "STOCK");  // back again: nothing to send
    EXPECT_TRUE(list->UpdateMembers()) << Errors(list->m_errors);
    // A successful update clears the modified marks. If they stayed, the next call would send the
    // same moves once more.
    EXPECT_EQ(list->GetModifiedRowCount(), 0);
    // Read again with refresh 1, so the moves shown are those the host stored. SALES has lost both
    // users and is still listed, now with a count of 0, while STOCK holds BERT and TESTER.
    EXPECT_EQ(Tree(admin, 1), "*ALLPROFILES [7, N/A]: *PUBLIC ADMIN ANNA BERT SALES STOCK TESTER\n"
                              "*ALLUSERS [4, N/A]: ADMIN ANNA BERT TESTER\n"
                              "*PUBLIC [2, N/A]: ADMIN ANNA\n"
                              "SALES [0, MANAGE]:\n"
                              "STOCK [2, MANAGE]: BERT TESTER\n");

    KvlProfileList* own = KvlProfileManager::GetObjectA()->GetProfileList(tester);
    ASSERT_NE(own, nullptr);
    // The plain user tries to leave their own group. The move succeeds in memory, and the refusal
    // comes when UpdateMembers sends it.
    own->MoveUser(own->FindProfile("TESTER"), "*NONE");
    EXPECT_FALSE(own->UpdateMembers());
    EXPECT_NE(Errors(own->m_errors).find("Not authorized to user profile TESTER."), std::string::npos)
        << Errors(own->m_errors);
    // The refused row stays marked as modified, so the list still knows of a change the host has
    // not taken.
    EXPECT_EQ(own->GetModifiedRowCount(), 1);
    // Read through the administrator's connection, because the plain user's list still holds the
    // refused move.
    EXPECT_NE(Tree(admin, 1).find("STOCK [2, MANAGE]: BERT TESTER\n"), std::string::npos);
}

// Sends command text straight to the host, past the profile list, to check the host's own parsing.
TEST_F(HostCatalog, TheHostRefusesCommandsThatAreNotOneWellFormedChange)
{
    PrepareCatalogKinds();
    KvlDatasource admin;
    ASSERT_TRUE(Connect("ADMIN", admin));
    // The first command has extra blanks before, between and after its parts and must still work.
    // The others name an unknown user or group, append a second command, repeat a keyword, put a
    // quote into a name or leave a parenthesis open. An unknown name gets a message of its own,
    // while a malformed command gets the general one.
    const struct {
        const char* command;
        const char* message;  // empty: done
    } cases[] = {
        {" CHGUSRPRF USRPRF(ANNA)  GRPPRF(STOCK) SUPGRPPRF(*NONE)  ", ""},
        {"CHGUSRPRF USRPRF(NOBODY) GRPPRF(STOCK)", "User profile NOBODY not found."},
        {"CHGUSRPRF USRPRF(ANNA) GRPPRF(NOGROUP)", "User profile NOGROUP not found."},
        {"CHGUSRPRF USRPRF(ANNA) GRPPRF(STOCK) DLTLIB(KVDEMO)", "Error found on CHGUSRPRF command."},
        {"CHGUSRPRF USRPRF(ANNA) GRPPRF(STOCK) USRPRF(BERT)", "Error found on CHGUSRPRF command."},
        {"CHGUSRPRF USRPRF(O'HARA)", "Error found on CHGUSRPRF command."},
        {"CHGUSRPRF USRPRF(ANNA) GRPPRF(STOCK", "Error found on CHGUSRPRF command."},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(admin.Attach());
        KvlStatement statement(*admin.GetConnection()->GetConnectionObject());
        // The command travels as a quoted SQL literal. In the O'HARA case the quote thus reaches
        // the host as part of the command instead of ending the literal, and the refusal comes
        // from the command parser, not from SQL.
        const CString call = "{CALL SP_EXECUTE_COMMAND(" + KveQuoteSqlText(c.command) + ")}";
        const bool done = statement.AllocateStatement() && statement.ExecuteDirect(call);
        // Released before the checks. The messages are held by the statement object and can still
        // be read afterwards.
        admin.Release();
        EXPECT_EQ(done, *c.message == '\0') << c.command;
        if (!done) {
            EXPECT_NE(Errors(statement.m_strErrors).find(c.message), std::string::npos)
                << c.command << ": " << Errors(statement.m_strErrors);
        }
    }
    // One check after the whole loop: ANNA has moved to STOCK through the first command, and BERT
    // is not there, so none of the refused commands left a part of its change behind.
    EXPECT_NE(Tree(admin, 1).find("STOCK [2, MANAGE]: ANNA TESTER\n"), std::string::npos) << Tree(admin, 0);
}

TEST_F(HostCatalog, ReportServersAreReadByAllAndChangedByTheAdministratorOnly)
{
    PrepareCatalogKinds();
    // Server 7 has no port attribute and a version with a fraction, to show how gaps and fractions
    // are displayed: the port reads *DEFAULT and 3.5 reads 3. Its service text is stored in small
    // letters and shown with capitals.
    ExecHostFile("KESTROVA.db",
                 "INSERT INTO OBINST VALUES (7, 1200, 'Nightly', NULL, NULL, NULL, NULL, NULL, 0, 3.5);"
                 "INSERT INTO OBATR VALUES (7, NULL, 'HOST_DOMAIN_NAME', 'night.example'),"
                 " (7, NULL, 'SERVERSERVICE', 'scheduled - pooled')");
    KvlDatasource admin, tester;
    ASSERT_TRUE(Connect("ADMIN", admin));
    ASSERT_TRUE(Connect("TESTER", tester));
    // Both users must get the same line, as reading the servers needs no special authority.
    for (KvlDatasource* source : {&admin, &tester}) {
        KvlFolianServerList servers;
        // Query gets a datasource allocated for this list, opened under the same connection name.
        // The test keeps no pointer to it and does not delete it.
        ASSERT_TRUE(servers.Query(new KvlDatasource(source->GetConnectionName())));
        KvlListItemArray* items = nullptr;
        ASSERT_TRUE(servers.GetListItems(items, servers.GetDefaultFilter(), 0));
        ASSERT_EQ(items->GetSize(), 1);
        std::string shown = static_cast<const char*>((*items)[0]->GetString());
        // Appends fields 1 to 5 to the name, so the line reads name, service, host, port, id and
        // version.
        for (long n = 1; n <= 5; ++n)
            shown += "|" + std::string((*items)[0]->GetField(n));
        EXPECT_EQ(shown, "Nightly|Scheduled - Pooled|night.example|*DEFAULT|7|3");
    }
    // Unqualified, the product's tables are the plain user's to read, not to change.
    const char* objects = "SELECT OBJECTID, OBJECTNAME FROM OBINST ORDER BY OBJECTID";
    EXPECT_EQ(Rows(tester, objects), "7|Nightly\n");
    // The table name carries no library, and the message still names KESTROVA, so the refusal
    // concerns the product's own table.
    EXPECT_NE(Rows(tester, "INSERT INTO OBINST VALUES (8, 1200, 'Mine', NULL, NULL, NULL, NULL, NULL, 0, 4.0)")
                  .find("Not authorized to object OBINST in KESTROVA type *FILE."),
              std::string::npos);
    // An empty result means the UPDATE ran. The doubled quote in the literal is stored as a single
    // one, as the next line shows.
    EXPECT_EQ(Rows(admin, "UPDATE OBINST SET OBJECTNAME='Nightly''s' WHERE OBJECTID=7"), "");
    EXPECT_EQ(Rows(admin, objects), "7|Nightly's\n");
}

// Answers every question yes while it lives.
class AnswerYes {
public:
    // Installing the handler returns the earlier one, which is kept for the destructor. As the
    // object lives on the stack, the earlier handler comes back even when an ASSERT leaves the
    // test early.
    AnswerYes() : m_old(KvSetMessageBoxHandler([](LPCTSTR, UINT, UINT) { return IDYES; })) {}
    ~AnswerYes() { KvSetMessageBoxHandler(m_old); }
    // A copy would put the old handler back when it is destroyed, while the first object still
    // counts on its own being in place.
    AnswerYes(const AnswerYes&) = delete;
    AnswerYes& operator=(const AnswerYes&) = delete;

private:
    KvMessageBoxHandler m_old;
};

// Copies the list's messages out and formats them like those of a statement, for searching and for
// failure output.
std::string ServerErrors(const KvlFolianServerList& servers)
{
    CStringArray errors;
    servers.GetErrors(errors);
    return Errors(errors);
}

// Follows servers through add, edit and remove, and after each stage reads both tables, since a
// server is one row in OBINST plus its attribute rows in OBATR. A step that fails must leave both
// as they were.
TEST_F(HostCatalog, ReportServersAreAddedEditedAndRemovedInOneTransaction)
{
    PrepareCatalogKinds();
    // In force until the test ends, so that a question asked on the way is answered with IDYES
    // instead of waiting for a user.
    AnswerYes yes;
    KvlDatasource admin, tester;
    ASSERT_TRUE(Connect("ADMIN", admin));
    ASSERT_TRUE(Connect("TESTER", tester));
    KvlFolianServerList servers, refused;
    ASSERT_TRUE(servers.Query(new KvlDatasource(admin.GetConnectionName())));
    // The name holds a quote, and the host holds text that would end a literal and delete the
    // attributes if it were pasted into the SQL as it is. Both must be stored letter for letter.
    ASSERT_TRUE(servers.AddServer("O'Hara's", "host'); DELETE FROM OBATR; --", "", kReportServerDedicated))
        << ServerErrors(servers);
    ASSERT_TRUE(servers.AddServer("Night", "night.example", "8471", kReportServerPooled)) << ServerErrors(servers);
    const char* objects = "SELECT OBJECTID, TYPE, OBJECTNAME, VERSION FROM OBINST ORDER BY OBJECTID";
    const char* attributes = "SELECT OBJECTID, KEYWORD, \"VALUE\" FROM OBATR ORDER BY OBJECTID, KEYWORD";
    // The second id is one above the first, 99 and then 100. Reading as TESTER, over another
    // connection, also shows that the new rows are visible outside the one that wrote them.
    EXPECT_EQ(Rows(tester, objects), "99|1200|O'Hara's|4\n100|1200|Night|4\n");
    // An empty port writes no HOST_PORT row, so server 99 has two attributes and server 100 has
    // three. The kinds are stored as numbers: dedicated is 1 and pooled is 2.
    EXPECT_EQ(Rows(tester, attributes), "99|HOST_DOMAIN_NAME|host'); DELETE FROM OBATR; --\n99|SERVERSERVICE|1\n"
                                        "100|HOST_DOMAIN_NAME|night.example\n100|HOST_PORT|8471\n100|SERVERSERVICE|2\n");
    // The plain user may not add one: the stand-in refuses, nothing changes.
    ASSERT_TRUE(refused.Query(new KvlDatasource(tester.GetConnectionName())));
    EXPECT_FALSE(refused.AddServer("Mine", "mine", "", kReportServerDynamic));
    EXPECT_NE(ServerErrors(refused).find("Not authorized to object OBINST in KESTROVA type *FILE."), std::string::npos)
        << ServerErrors(refused);
    EXPECT_EQ(Rows(tester, objects), "99|1200|O'Hara's|4\n100|1200|Night|4\n");

    // The OBORG row gives server 99 a contained object, and both the edit and the removal of that
    // server fail below. Server 7 comes with an older version and a single attribute, so an edit
    // has something to raise and something to add.
    ExecHostFile("KESTROVA.db", "INSERT INTO OBORG VALUES (99, 500);"
                                "INSERT INTO OBINST VALUES (7, 1200, 'Old', NULL, NULL, NULL, NULL, NULL, 0, 3.5);"
                                "INSERT INTO OBATR VALUES (7, NULL, 'HOST_DOMAIN_NAME', 'old')");
    // A new list is queried, because the first was read before these rows were inserted past it.
    KvlFolianServerList again;
    ASSERT_TRUE(again.Query(new KvlDatasource(admin.GetConnectionName())));
    KvlListItemArray* items = nullptr;
    ASSERT_TRUE(again.GetListItems(items, again.GetDefaultFilter(), 0));
    ASSERT_EQ(items->GetSize(), 3);  // Night, O'Hara's, Old
    auto* hara = static_cast<KvlFolianServerListItem*>((*items)[1]);
    int confirmed = 1;
    EXPECT_FALSE(again.EditServer("O'Hara's", "h", "", "99", kReportServerDynamic, hara, confirmed));
    EXPECT_FALSE(again.RemoveServer(hara));
    auto* old = static_cast<KvlFolianServerListItem*>((*items)[2]);
    ASSERT_TRUE(again.EditServer("Old", "old", "81", "7", kReportServerDynamic, old, confirmed)) << ServerErrors(again);
    ASSERT_TRUE(again.RemoveServer(static_cast<KvlFolianServerListItem*>((*items)[0]))) << ServerErrors(again);
    // The edit has raised server 7 from version 3.5 to 4, and Night with id 100 is gone. Server 99
    // is unchanged after its two failed attempts.
    EXPECT_EQ(Rows(tester, objects), "7|1200|Old|4\n99|1200|O'Hara's|4\n");
    // Server 7 has gained a port and the kind 3, for dynamic. The three attributes of server 100
    // went with its object row, so the removal covers both tables.
    EXPECT_EQ(Rows(tester, attributes), "7|HOST_DOMAIN_NAME|old\n7|HOST_PORT|81\n7|SERVERSERVICE|3\n"
                                        "99|HOST_DOMAIN_NAME|host'); DELETE FROM OBATR; --\n99|SERVERSERVICE|1\n");
}

// The nodes offered depend on the application a user connects with, and what is below a node
// depends on the user. Three connections cover both.
TEST_F(HostCatalog, DataClassNodesFollowTheApplicationAndShowTheirChildren)
{
    PrepareCatalogKinds();
    KvlDatasource admin, tester, other;
    ASSERT_TRUE(Connect("ADMIN", "ORVEL_ADMIN", admin));
    ASSERT_TRUE(Connect("TESTER", "ORVEL_SECPLS", tester));
    ASSERT_TRUE(Connect("ADMIN", "ORVELPRO", other));
    KvlDataClassManager* classes = KvlDataClassManager::GetObjectA();
    KvlListItemArray nodes, testerNodes, otherNodes;
    ASSERT_TRUE(classes->GetListItems(admin, 0, nodes, nullptr));
    ASSERT_TRUE(classes->GetListItems(tester, 0, testerNodes, nullptr));
    ASSERT_TRUE(classes->GetListItems(other, 0, otherNodes, nullptr));
    // The positions in this list are used below: 3 is All Libraries, 4 Profiles, 5 Applications
    // and 7 Report Servers. A node added or moved here shifts those indexes.
    const std::string administration = "Favorites; User-specified Library (ADMIN); Library List; All Libraries;"
                                       " Profiles; Applications; Pivora OLAP; Report Servers";
    EXPECT_EQ(Names(&nodes), administration);
    EXPECT_EQ(Names(&testerNodes), "Favorites; User-specified Library (TESTER); Library List; All Libraries;"
                                   " Profiles; Applications; Pivora OLAP; Report Servers");
    ASSERT_EQ(otherNodes.GetSize(), 2);
    EXPECT_EQ(otherNodes[0]->GetResource(), KvlDataClassListItem::kAllLibraries);
    EXPECT_EQ(std::string(otherNodes[1]->GetString()), "Pivora OLAP");

    // Uses a fresh array for each call, so the names returned belong to the one node asked.
    const auto children = [](KvlListItem* node) {
        KvlListItemArray items;
        node->GetChildren(items, nullptr, 0, nullptr);
        return Names(&items);
    };
    EXPECT_NE(children(nodes[3]).find("KESTROVA"), std::string::npos) << children(nodes[3]);
    EXPECT_EQ(children(nodes[4]), "*ALLPROFILES; *ALLUSERS; *PUBLIC; SALES; STOCK");
    // The same restriction as in the profile tree: SALES is missing because TESTER is not a member
    // of it.
    EXPECT_EQ(children(testerNodes[4]), "*ALLPROFILES; *ALLUSERS; *PUBLIC; STOCK");
    // With the relational server the older administration is its member.
    EXPECT_EQ(children(nodes[5]), "Administration; Relational server; Reporting; Report designer; Security");
    EXPECT_EQ(children(testerNodes[5]), "Administration; Security");
    CString name;
    // The name asks for all applications of the user, and the call below narrows the result to the
    // members of one parent. ORVEL_SECPLS has an empty parent column in its row, so its place
    // under the server does not come from that column.
    KvlApplicationManager::GenerateListName(admin.GetConnectionName(), "*ALL", "*USER", name);
    KvlListItemArray members;
    ASSERT_TRUE(KvlApplicationManager::GetObjectA()->GetListItems(admin, name, "TARRIK_SVR", 0, members, 2, nullptr,
                                                                  nullptr));
    EXPECT_EQ(Names(&members), "Security");
    KvlApplicationManager::GenerateListName(tester.GetConnectionName(), "*ALL", "*USER", name);
    // The array is used a second time and emptied first, so that a name left from the
    // administrator's query cannot satisfy the check. TESTER has no row for the relational server,
    // and Security is then found under ORVEL_ADMIN.
    members.RemoveAll();
    ASSERT_TRUE(KvlApplicationManager::GetObjectA()->GetListItems(tester, name, "ORVEL_ADMIN", 0, members, 2,
                                                                  nullptr, nullptr));
    EXPECT_EQ(Names(&members), "Security");

    KvlListItemArray olap, databases;
    // Two levels lie between the node and the databases: its children first, and below the first
    // of these the rows of DBDEF.
    ASSERT_TRUE(otherNodes[1]->GetChildren(olap, nullptr, 0, nullptr));
    ASSERT_TRUE(olap[0]->GetChildren(databases, nullptr, 0, nullptr));
    ASSERT_EQ(databases.GetSize(), 2);
    // The kind column picks the image: '0' for Sample gives the Essbase one and '1' for Warehouse
    // the relational one.
    EXPECT_EQ(databases[0]->GetResource(), KvlPivoraDatabaseListItem::kEssbaseImage);
    EXPECT_EQ(std::string(databases[0]->GetField(2)), "olap1:Sample");
    EXPECT_EQ(databases[1]->GetResource(), KvlPivoraDatabaseListItem::kRelationalImage);
    // No server was inserted in this test, so the node exists and has no children.
    EXPECT_EQ(children(nodes[7]), "");
}

} // namespace
