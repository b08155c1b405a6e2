// User and group profiles on the demo source: the sorted tree with its
// special entries, pending moves, the member commands, the supplemental
// groups of a host row and the profile information rows.
#include "DemoSource.h"

#include <KvlProfileInfoManager.h>
#include <KvlProfileList.h>
#include <KvlProfileManager.h>

#include <sstream>

using namespace KvDinfTest;

namespace {

// Loads the demo rows before each test, then compares whole renderings of the profile tree and of
// item arrays as text, so one expected string pins order, numbers and membership together. List()
// asks the shared manager for the source's list, and Names() and Tree() flatten what it holds.
// Tests change the list through its own methods and render it again; a test with rows of its own
// inserts them before it first asks for the list. The command test needs no source and runs
// without the fixture.
class Profiles : public DemoConnected {
protected:
    // The base set-up comes first, since the script runs on the source it prepares. A fatal
    // failure here keeps the test body from running.
    void SetUp() override
    {
        DemoConnected::SetUp();
        ASSERT_TRUE(m_source.Attach());
        ExecScript(m_source, KVDINF_DEMO_KINDS_SQL);
        m_source.Release();
    }
    // Tree() calls this again after a test has edited the list through its own pointer, so the
    // edit tests rely on the manager handing back the same list each time.
    KvlProfileList* List() { return KvlProfileManager::GetObjectA()->GetProfileList(m_source); }
    // name (kind) per item; "; " between items.
    static std::string Names(const KvlListItemArray* items)
    {
        std::ostringstream out;
        // The null check sits in the loop condition, so a missing array renders as an empty
        // string.
        for (int i = 0; items != nullptr && i < items->GetSize(); ++i)
            out << (i ? "; " : "") << (*items)[i]->GetString() << " " << (*items)[i]->GetResource();
        return out.str();
    }
    // Renders one line per group: its name, fields 5 and 7 in brackets, then its users, as in
    // "SALES [2, MANAGE]: ANN BOB". The user walk runs inside the group walk and both positions
    // live in the tree, so the tree must keep them apart.
    std::string Tree()
    {
        KvlSortedUserGroupTree& tree = List()->GetTree();
        std::ostringstream out;
        for (KvlListItem* group = tree.GetFirstSpecialGroup(); group; group = tree.GetNextSpecialGroup()) {
            out << group->GetString() << " [" << group->GetField(5) << ", " << group->GetField(7) << "]:";
            // GetNextUser takes no name: it goes on in the group that GetFirstUser was given.
            for (KvlListItem* user = tree.GetFirstUser(group->GetString()); user; user = tree.GetNextUser())
                out << " " << user->GetString();
            out << "\n";
        }
        return out.str();
    }
};

TEST_F(Profiles, TheTreeHoldsGroupsUsersAndTheSpecialEntries)
{
    KvlListItemArray nodes;
    ASSERT_TRUE(KvlProfileManager::GetObjectA()->GetListItems(m_source, nullptr, KvlProfileManager::kSpecialGroups,
                                                               nullptr, 0, nodes, 2, nullptr, nullptr));
    EXPECT_EQ(Names(&nodes), "*ALLPROFILES 16941; *ALLUSERS 16940; *PUBLIC 16938; SALES 16911; STOCK 16939");
    // ANN also has STOCK as a supplemental group, yet the STOCK line lists only CARL: the tree
    // follows the main group alone. Users without one, DORA and QSECOFR, stand under *PUBLIC.
    EXPECT_EQ(Tree(), "*ALLPROFILES [8, N/A]: *PUBLIC ANN BOB CARL DORA QSECOFR SALES STOCK\n"
                      "*ALLUSERS [5, N/A]: ANN BOB CARL DORA QSECOFR\n"
                      "*PUBLIC [2, N/A]: DORA QSECOFR\n"
                      "SALES [2, MANAGE]: ANN BOB\n"
                      "STOCK [1, MANAGE]: CARL\n");
    KvlListItem* everyone = List()->FindProfile("*ALLPROFILES");
    ASSERT_NE(everyone, nullptr);
    EXPECT_EQ(std::string(everyone->GetField(3)), "All profiles (groups and users)");
    KvlListItem* ann = List()->FindProfile("ANN");
    CString tip;
    ann->GetToolTip(tip);
    EXPECT_EQ(std::string(tip), "Belongs to group SALES");
    CStringArray groups;
    static_cast<KvlUserProfileListItem*>(ann)->GetSupplementalGroups(groups);
    ASSERT_EQ(groups.GetSize(), 1);
    EXPECT_EQ(std::string(groups[0]), "STOCK");
    EXPECT_EQ(std::string(List()->FindProfile("SALES")->GetField(4)), "N/A");
}

TEST_F(Profiles, AMoveWaitsForUpdateMembersAndAMoveBackLeavesNothingPending)
{
    KvlProfileList* list = List();
    KvlListItem* ann = list->FindProfile("ANN");
    list->MoveUser(ann, "STOCK");
    EXPECT_EQ(list->GetModifiedRowCount(), 1);
    // A pending move leaves the tree alone, so ANN is still listed under SALES.
    EXPECT_EQ(Names(list->GetTree().GetAllUsers("SALES")), "ANN 16912; BOB 16912");
    // The lower-case name still matches the group ANN came from, so the row stops being pending
    // and the count falls from 1 to 0.
    list->MoveUser(ann, "sales");
    EXPECT_EQ(list->GetModifiedRowCount(), 0);

    // "*NONE" takes BOB out of his group; after the update he appears under *PUBLIC.
    list->MoveUser(list->FindProfile("BOB"), "*NONE");
    list->MoveUser(ann, "STOCK");
    EXPECT_TRUE(list->UpdateMembers());  // the demo source sends nothing
    EXPECT_EQ(list->m_errors.GetSize(), 0);
    EXPECT_EQ(list->GetModifiedRowCount(), 0);
    // Only the names after the colon follow a move. The numbers in brackets stay as first read:
    // SALES keeps 2 with no user left.
    EXPECT_EQ(Tree(), "*ALLPROFILES [8, N/A]: *PUBLIC ANN BOB CARL DORA QSECOFR SALES STOCK\n"
                      "*ALLUSERS [5, N/A]: ANN BOB CARL DORA QSECOFR\n"
                      "*PUBLIC [2, N/A]: BOB DORA QSECOFR\n"
                      "SALES [2, MANAGE]:\n"
                      "STOCK [1, MANAGE]: ANN CARL\n");
}

// These edits show in the tree at once, without UpdateMembers. A promoted user leaves *ALLUSERS
// and *PUBLIC and gets a group line of its own, as DORA does.
TEST_F(Profiles, EditsKeepRowsAndTreeInStep)
{
    KvlProfileList* list = List();
    CStringArray supplemental;
    supplemental.Add("STOCK");
    list->AddUser("EVE", "", "SALES", supplemental);
    list->AddGroup("DEV", "*BLANK", 0, "0");
    list->ChangeUser("CARL", "Carl moved", "SALES", supplemental);
    list->PromoteUserToGroup("DORA", "Dora leads", 1, "0");
    KvlListItem* held = list->FindProfile("BOB");
    CStringArray gone;
    gone.Add("BOB");
    list->RemoveUsers(gone);
    list->DeleteFromDataList(gone);
    // A window may still hold the removed item: it stays readable.
    EXPECT_EQ(std::string(held->GetString()), "BOB");
    EXPECT_EQ(Tree(), "*ALLPROFILES [8, N/A]: *PUBLIC ANN CARL DEV DORA EVE QSECOFR SALES STOCK\n"
                      "*ALLUSERS [5, N/A]: ANN CARL EVE QSECOFR\n"
                      "*PUBLIC [2, N/A]: QSECOFR\n"
                      "DEV [0, MANAGE]:\n"
                      "DORA [0, MANAGE]:\n"
                      "SALES [2, MANAGE]: ANN CARL EVE\n"
                      "STOCK [1, MANAGE]:\n");
    // An empty text and "*BLANK" both fall back to the profile's name.
    EXPECT_EQ(std::string(list->FindProfile("EVE")->GetField(3)), "EVE");
    EXPECT_EQ(std::string(list->FindProfile("DEV")->GetField(3)), "DEV");
    // The answer is the group's own number, not a count of the three users now listed. The empty
    // name gives the number shown for *PUBLIC, and -1 marks an unknown group, apart from 0 for an
    // empty one.
    EXPECT_EQ(list->GetGroupMemberCount("SALES"), 2);
    EXPECT_EQ(list->GetGroupMemberCount(""), 2);
    EXPECT_EQ(list->GetGroupMemberCount("NOBODY"), -1);
}

// User and group must be upper-case names that do not begin with a digit; the 11-character name is
// refused as too long. "*NONE" is accepted as a group but not as a user, and "no group" has to be
// written that way, since an empty group is refused.
TEST(ProfileCommands, OnlyProfileNamesMakeACommand)
{
    const struct {
        const char* user;
        const char* group;
        const char* groups;
        const char* command;
    } cases[] = {
        {"ANN", "SALES", "STOCK DEV", " CHGUSRPRF USRPRF(ANN)  GRPPRF(SALES) SUPGRPPRF(STOCK DEV)  "},
        {"BOB", "*NONE", "*NONE", " CHGUSRPRF USRPRF(BOB)  GRPPRF(*NONE) SUPGRPPRF(*NONE)  "},
        {"A_#@$9", "Q1", "*NONE", " CHGUSRPRF USRPRF(A_#@$9)  GRPPRF(Q1) SUPGRPPRF(*NONE)  "},
        {"O'NEIL", "SALES", "*NONE", ""},
        {"ANN", "SALES) DLTLIB(QGPL", "*NONE", ""},
        {"ANN", "SALES", "STOCK') DLTLIB(X", ""},
        {"ann", "SALES", "*NONE", ""},
        {"1ANN", "SALES", "*NONE", ""},
        {"ABCDEFGHIJK", "SALES", "*NONE", ""},
        {"*NONE", "SALES", "*NONE", ""},
        {"ANN", "", "*NONE", ""},
    };
    for (const auto& c : cases) {
        CString error;
        const CString command = KvlProfileList::MemberCommand(c.user, c.group, c.groups, error);
        EXPECT_EQ(std::string(command), c.command) << c.user << " " << c.group << " " << c.groups;
        // An error text and a command exclude each other: exactly one of them is filled in each
        // case.
        EXPECT_EQ(error.IsEmpty(), *c.command != '\0') << c.user;
    }
}

TEST_F(Profiles, HostRowsWithOddCountsReadSafely)
{
    ASSERT_TRUE(m_source.Attach());
    // ODD states 40 but its text holds two names, STOCK padded to ten characters and then DEV, so
    // reading has to stop where the text ends.
    Exec(m_source, "INSERT INTO SP_LIST_PROFILES VALUES ('KVDEMO', 'ODD', '*USRPRF', 'Odd', 'SALES', 'many', '',"
                   " 'YYNYYNNNNNNNNNNNNNNN', '40', 'STOCK     DEV'),"
                   " ('KVDEMO', 'WEIRD', '*UNKNOWN', 'Unknown kind', '', 'x', '', 'YYNYYNNNNNNNNNNNNNNN', 'x', 'A'),"
                   " ('KVDEMO', 'HIDDEN', '*GRPPRF', 'Hidden', '', '0', '', 'NNNNNNNNNNNNNNNNNNNN', '0', ''),"
                   " ('KVDEMO', '*SECADM', '*SPECIAL', 'Special', '', '0', '', 'NNNNNNNNNNNNNNNNNNNN', '0', '')");
    m_source.Release();
    KvlProfileList* list = List();
    CStringArray groups;
    static_cast<KvlUserProfileListItem*>(list->FindProfile("ODD"))->GetSupplementalGroups(groups);
    ASSERT_EQ(groups.GetSize(), 2);
    EXPECT_EQ(std::string(groups[1]), "DEV");
    // Emptied so that the size of 0 below is the second call's own result.
    groups.RemoveAll();
    // An unknown kind is a user; a count that is no number counts none.
    static_cast<KvlUserProfileListItem*>(list->FindProfile("WEIRD"))->GetSupplementalGroups(groups);
    EXPECT_EQ(groups.GetSize(), 0);
    // HIDDEN and *SECADM carry the same flags, all N. The group is left out, while the *SPECIAL
    // entry is kept.
    EXPECT_EQ(list->FindProfile("HIDDEN"), nullptr);
    EXPECT_NE(list->FindProfile("*SECADM"), nullptr);
    EXPECT_EQ(list->GetGroupMemberCount("SALES"), 2);
}

TEST_F(Profiles, ProfileInformationRowsAreFoundByName)
{
    KvlProfileInfoManager* info = KvlProfileInfoManager::GetObjectA();
    const struct {
        const char* profile;
        const char* text;  // column 22, or null when there is no row
    } cases[] = {{"ANN", "Ann in sales"}, {"'*NEW'", "*BLANK"}, {"QSECOFR", "Security officer"},
                 {"O'NEIL", nullptr}, {"X' OR '1'='1", nullptr}, {"ANN", "Ann in sales"}};
    for (const auto& c : cases) {
        CString name;
        KvlProfileInfoManager::GenerateListName(m_source.GetConnectionName(), c.profile, name);
        // No row means a null list. If the apostrophes in X' OR '1'='1 ended the literal, the
        // condition would hold for each row and a list would come back.
        KvlResultData* list = info->GetResultData(m_source, name, 0, nullptr);
        EXPECT_EQ(list != nullptr, c.text != nullptr) << c.profile;
        if (list == nullptr)
            continue;
        KvlProfileInfoList* found = info->FindProfile(m_source, c.profile);
        ASSERT_NE(found, nullptr) << c.profile;
        EXPECT_EQ(std::string(found->GetField(22)), c.text);
    }
    // Three different names had rows, yet one list remains cached. ANN, asked first and again
    // last, is still found.
    EXPECT_EQ(info->GetCachedListCount(), 1);
}

} // namespace
