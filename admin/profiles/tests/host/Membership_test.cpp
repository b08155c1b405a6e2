// Group membership on the host stand-in through the suite's driver: users
// moved in the membership dialog and on a group's Members page become the
// host's CHGUSRPRF commands once applied, the cached counts follow, and
// moves not applied can be dropped. A user's Group page offers supplemental
// groups only while the user has a group.
#include "ProfileHostFixture.h"

#include <AdmPrfMemberLists.h>
#include <KvQtString.h>
#include <CAdmPrfGroupMembersDlg.h>
#include <PelDataListCtrl.h>

#include <QItemSelectionModel>

#include <gtest/gtest.h>

namespace {

using namespace prfhost;

// Each test creates its own profiles, drives a dialog or sheet from inside its modal loop and then
// asks the host by Query. Reading the host directly matters because the console's cached list and
// counts can differ from it.
class Membership : public ProfileEditor {
protected:
  // The group the host now gives the user (SP_USER_PROFILE_INFO, column 12).
  static std::string HostGroup(const char* user) {
    // The query asks for 13 to get the group that the information row numbers as column 12. A user
    // without a row gives empty text.
    const std::string sql = std::string("{CALL SP_USER_PROFILE_INFO('") + user + "')}";
    const std::vector<std::string> rows = Query("Profiles Admin", "DEMO", "SECRET1", sql, 13);
    return rows.empty() ? std::string() : Trimmed(rows[0]);
  }
  // The supplemental groups the host now gives the user (SP_LIST_PROFILES, column 10), blanks trimmed.
  static std::string HostSupplemental(const char* user) {
    const char* list = "{CALL SP_LIST_PROFILES(NULL,NULL,NULL,NULL,NULL,2)}";
    // Names and groups come from two runs of the same list and are matched by row position, so
    // both runs must return the same order. A user who is not listed gives a marker text, which
    // cannot be mistaken for a user without supplemental groups.
    const std::vector<std::string> names = Query("Profiles Admin", "DEMO", "SECRET1", list, 2);
    const std::vector<std::string> groups = Query("Profiles Admin", "DEMO", "SECRET1", list, 10);
    for (size_t i = 0; i < names.size() && i < groups.size(); ++i)
      if (Trimmed(names[i]) == user) return Trimmed(groups[i]);
    return "[no " + std::string(user) + "]";
  }
  // Adds the named row to the selection without clearing it, so repeated calls collect rows. A
  // name that is not in the list selects nothing and reports nothing.
  static void Select(KvlListCtrl& list, const char* name) {
    for (int row = 0; row < list.GetItemCount(); ++row)
      if (AdmPrfItemName(list.GetListItem(row)) == name)
        list.selectionModel()->select(list.Model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  static QStringList Names(KvlListCtrl& list) {
    QStringList names;
    for (int row = 0; row < list.GetItemCount(); ++row)
      names << KvToQString(AdmPrfItemName(list.GetListItem(row)));
    return names;
  }
  // Looks in the console's cached list, so it still finds a profile that has since been deleted on
  // the host.
  KvlListItem* Find(const char* name) {
    KvlDatasource datasource;
    m_admin->GetDatasource(datasource);
    return KvlProfileManager::GetObjectA()->FindProfile(datasource, name);
  }
  // The count comes from the console's profile manager, not from the host.
  int Count(const char* group) {
    KvlDatasource datasource;
    m_admin->GetDatasource(datasource);
    return KvlProfileManager::GetObjectA()->GetGroupMemberCount(datasource, group);
  }
  using ProfileEditor::Run;
  // Runs the dialog with the step inside it, then closes it as Cancel does.
  static void Run(CAdmPrfGroupMembersDlg& dialog, const std::function<void()>& step) {
    dialog.setProperty("driven", true);
    // DoModal blocks until the dialog closes, so the step is queued first and runs in the dialog's
    // own event loop. OnCancel asks about moves still pending, and g_answer, as the step leaves
    // it, decides what happens to them.
    QTimer::singleShot(0, &dialog, [&dialog, step] {
      step();
      dialog.OnCancel();
    });
    dialog.DoModal();
  }
  void SetUp() override {
    ProfileEditor::SetUp();
    // The base may skip the test when it sets up; going on to connect would turn the skip into a
    // failure.
    if (IsSkipped()) return;
    m_admin = Connect("Profiles Admin", "DEMO");
    ASSERT_NE(m_admin, nullptr);
  }
  KvlDatasourceListItem* m_admin = nullptr;
};

TEST_F(Membership, TheDialogOpensOnTheGroupsOfTheSelection) {
  Create(m_admin, TRUE, "CREW", "*NONE");
  Create(m_admin, FALSE, "CREW1", "Crew1", "CREW");
  Create(m_admin, FALSE, "CREW2", "Crew2", "CREW");
  Create(m_admin, FALSE, "LONER", "Loner1");
  struct Case {
    std::vector<const char*> selection;
    const char* left;
    const char* right;  // null: any group but the left one
  };
  // The first selected profile decides the left group: its own group, *PUBLIC if it has none, or
  // itself if it is a group. A second group in the selection goes to the right, as for LONER and
  // CREW1. Where the selection yields only one group, the right one is left open.
  for (const Case& c : {Case{{"CREW1", "CREW2"}, "CREW", nullptr}, Case{{"LONER"}, "*PUBLIC", nullptr},
                        Case{{"LONER", "CREW1"}, "*PUBLIC", "CREW"}, Case{{"CREW", "LONER"}, "CREW", nullptr}}) {
    KvlListItemArray selection;
    for (const char* name : c.selection) selection.Add(Find(name));
    CAdmPrfGroupMembersDlg dialog(m_owner.get());
    ASSERT_TRUE(dialog.Init(m_admin, selection)) << c.selection[0];
    EXPECT_EQ(std::string(dialog.LeftGroup()), c.left) << c.selection[0];
    // With no expected right group, it only has to be filled and different from the left one,
    // since which groups exist depends on the other tests too.
    if (c.right != nullptr)
      EXPECT_EQ(std::string(dialog.RightGroup()), c.right) << c.selection[0];
    else
      EXPECT_FALSE(dialog.RightGroup().IsEmpty() || dialog.RightGroup().CompareNoCase(c.left) == 0)
          << c.selection[0] << ": " << static_cast<const char*>(dialog.RightGroup());
  }
}

TEST_F(Membership, MovesInTheDialogReachTheHostWhenApplied) {
  Create(m_admin, TRUE, "DECKA", "*NONE");
  Create(m_admin, TRUE, "DECKB", "*NONE");
  Create(m_admin, FALSE, "SAILOR1", "Sail1", "DECKA");
  Create(m_admin, FALSE, "SAILOR2", "Sail2", "DECKA");
  KvlListItemArray selection;
  selection.Add(Find("DECKA"));
  selection.Add(Find("DECKB"));
  CAdmPrfGroupMembersDlg dialog(m_owner.get());
  ASSERT_TRUE(dialog.Init(m_admin, selection));
  // Two selected groups fill the two sides in the order of selection, which the moves below rely
  // on.
  ASSERT_EQ(std::string(dialog.RightGroup()), "DECKB");
  Run(dialog, [&] {
    // There is nothing to apply before the first move.
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
    EXPECT_EQ(Names(dialog.LeftList()), QStringList({"SAILOR1", "SAILOR2"}));
    Select(dialog.LeftList(), "SAILOR2");
    dialog.OnCommand(CAdmPrfGroupMembersDlg::IDC_TO_RIGHT, 0);
    EXPECT_EQ(Names(dialog.RightList()), QStringList({"SAILOR2"}));
    // The moved user arrives selected, so it could be moved straight back.
    EXPECT_EQ(AdmPrfSelectedCount(dialog.RightList()), 1);
    SavePicture(&dialog, "membership-dialog.png");
    // A pending move fixes the groups shown until it is applied.
    EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(CAdmPrfGroupMembersDlg::IDC_PICK_LEFT)->isEnabled());
    // Earlier messages are dropped so that the comparison sees only the one Apply shows.
    g_boxes.clear();
    EXPECT_TRUE(dialog.Apply());
    EXPECT_EQ(g_boxes, std::vector<QString>{KvResources::LoadString(kAdmPrfSaved)});
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
    EXPECT_TRUE(dialog.GetDlgItem(CAdmPrfGroupMembersDlg::IDC_PICK_LEFT)->isEnabled());
  });
  EXPECT_EQ(HostGroup("SAILOR2"), "DECKB");
  // The user who was not moved must keep the old group.
  EXPECT_EQ(HostGroup("SAILOR1"), "DECKA");
  EXPECT_EQ(Count("DECKA"), 1);
  EXPECT_EQ(Count("DECKB"), 1);
  const std::string command = LastCommand();
  // Only the profile and its new group are looked for, with their blanks, so other parameters in
  // the command do not matter.
  EXPECT_NE(command.find("CHGUSRPRF USRPRF(SAILOR2) "), std::string::npos) << command;
  EXPECT_NE(command.find(" GRPPRF(DECKB) "), std::string::npos) << command;
}

TEST_F(Membership, AMoveTheHostRefusesStaysPendingAndOutOfTheCounts) {
  Create(m_admin, TRUE, "SHIPA", "*NONE");
  Create(m_admin, TRUE, "GHOST", "*NONE");
  Create(m_admin, FALSE, "DRIFTER", "Drift1", "SHIPA");
  // Gone on the host, still in the console's cache.
  Query("Profiles Admin", "DEMO", "SECRET1", "{CALL SP_EXECUTE_COMMAND('DLTUSRPRF USRPRF(GHOST) OWNOBJOPT(*NODLT)')}");
  KvlListItemArray selection;
  // The group was deleted on the host, but the cache still has it, so it can be picked as the
  // target of the move.
  selection.Add(Find("SHIPA"));
  selection.Add(Find("GHOST"));
  CAdmPrfGroupMembersDlg dialog(m_owner.get());
  ASSERT_TRUE(dialog.Init(m_admin, selection));
  // Creating the profiles may already have shown message lists, so the count starts again here.
  m_lists = 0;
  Run(dialog, [&] {
    Select(dialog.LeftList(), "DRIFTER");
    dialog.OnCommand(CAdmPrfGroupMembersDlg::IDC_TO_RIGHT, 0);
    g_boxes.clear();
    dialog.Apply();
    EXPECT_EQ(g_boxes, std::vector<QString>{KvResources::LoadString(kAdmPrfNotSaved)});
    EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());  // still pending
    // Set only after Apply, because it answers the question asked when Run closes the dialog with
    // the move still pending.
    g_answer = IDNO;  // and dropped on closing
  });
  EXPECT_EQ(m_lists, 1);  // the host's message
  EXPECT_EQ(Count("GHOST"), 0);
  EXPECT_EQ(Count("SHIPA"), 0);
  EXPECT_EQ(HostGroup("DRIFTER"), "SHIPA");
}

TEST_F(Membership, MovingOutOfEveryGroupAsksAndCancelCanDropTheMoves) {
  Create(m_admin, TRUE, "HOMEG", "*NONE");
  Create(m_admin, TRUE, "EXTRAG", "*NONE");
  Create(m_admin, FALSE, "ROAMER", "Roam1", "HOMEG", "EXTRAG");
  KvlListItemArray selection;
  selection.Add(Find("ROAMER"));
  // Taken after the profiles are created, so the comparison at the end shows that neither the
  // moves nor their dropping sent a command.
  const std::string before = LastCommand();
  CAdmPrfGroupMembersDlg dialog(m_owner.get());
  ASSERT_TRUE(dialog.Init(m_admin, selection));
  ASSERT_EQ(std::string(dialog.LeftGroup()), "HOMEG");
  Run(dialog, [&] {
    Select(dialog.LeftList(), "ROAMER");
    // No keeps the user where it is.
    g_answer = IDNO;
    g_boxes.clear();
    // Called directly with *PUBLIC as the target, so the test does not depend on the group shown
    // on the right. ROAMER would lose the supplemental group EXTRAG, which is why the question has
    // to name the user.
    dialog.MoveUsers(dialog.LeftList(), dialog.RightList(), "*PUBLIC");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_TRUE(g_boxes[0].contains("ROAMER")) << g_boxes[0].toStdString();
    EXPECT_EQ(Names(dialog.LeftList()), QStringList({"ROAMER"}));
    g_answer = IDYES;
    dialog.MoveUsers(dialog.LeftList(), dialog.RightList(), "*PUBLIC");
    // Only tests for the name, since the right list may hold other users as well.
    EXPECT_TRUE(Names(dialog.RightList()).contains("ROAMER"));
    // Closing, the moves are dropped.
    g_answer = IDNO;
    g_boxes.clear();
  });
  EXPECT_EQ(g_boxes, std::vector<QString>{KvResources::LoadString(kAdmPrfApplyMovesQuestion)});
  KvlDatasource datasource;
  m_admin->GetDatasource(datasource);
  // Dropping the moves must also undo them in the cached profile list, or it would still count as
  // modified after the dialog has gone.
  EXPECT_FALSE(KvlProfileManager::GetObjectA()->GetProfileList(datasource)->IsModified());
  EXPECT_EQ(LastCommand(), before);
  EXPECT_EQ(HostGroup("ROAMER"), "HOMEG");
}

TEST_F(Membership, TheMembersPageMovesUsersIntoTheGroupOnSave) {
  Create(m_admin, TRUE, "BAND", "*NONE");
  Create(m_admin, FALSE, "PLAYER1", "Play1", "BAND");
  Create(m_admin, FALSE, "PLAYER2", "Play2");
  CAdmPrfEditSheet sheet(kAdmPrfChangeCaption, m_owner.get(), TRUE, TRUE, FALSE);
  ASSERT_TRUE(sheet.LoadProfile(m_admin, dynamic_cast<KvlProfileListItem*>(Find("BAND")), nullptr));
  int publicRows = -1;
  Run(sheet, [&] {
    // On a group's sheet index 5 is the Members page; on a user's sheet the same index is the
    // Group page.
    sheet.SetActivePage(5);
    CAdmPrfMembersPage& page = *sheet.MembersPage();
    EXPECT_EQ(page.GetDlgItemText(CAdmPrfBasePage::IDC_NAME), "BAND");
    EXPECT_EQ(Names(page.MemberList()), QStringList({"PLAYER1"}));
    EXPECT_EQ(page.GetDlgItemText(CAdmPrfMembersPage::IDC_OTHER_GROUP), "*PUBLIC");
    EXPECT_TRUE(Names(page.OtherList()).contains("PLAYER2"));
    // Showing the page and filling its lists must not count as a change.
    EXPECT_FALSE(sheet.IsModified());
    Select(page.OtherList(), "PLAYER2");
    page.OnCommand(CAdmPrfMembersPage::IDC_MOVE_IN, 0);
    EXPECT_EQ(Names(page.MemberList()), QStringList({"PLAYER1", "PLAYER2"}));
    EXPECT_TRUE(sheet.IsModified());
    // The other group cannot be changed while a move is pending; saving releases the button again.
    EXPECT_FALSE(page.GetDlgItem(CAdmPrfMembersPage::IDC_PICK_OTHER)->isEnabled());
    SavePicture(&sheet, "members-page.png");
    g_boxes.clear();
    sheet.OnCommand(IDOK, 0);  // Save
    EXPECT_EQ(g_boxes, std::vector<QString>{KvResources::LoadString(kAdmPrfSaved)});
    EXPECT_FALSE(sheet.IsModified());
    EXPECT_TRUE(page.GetDlgItem(CAdmPrfMembersPage::IDC_PICK_OTHER)->isEnabled());
    // Read while the sheet is still open, and compared with the cached count after it has closed.
    publicRows = page.OtherList().GetItemCount();
  });
  EXPECT_EQ(HostGroup("PLAYER2"), "BAND");
  EXPECT_EQ(Count("BAND"), 2);
  // The other group counts the rows its list shows.
  EXPECT_EQ(Count("*PUBLIC"), publicRows);
}

TEST_F(Membership, ANewGroupTakesTheUsersMovedInBeforeItHadAName) {
  Create(m_admin, FALSE, "ROOKIE", "Rook1");
  CAdmPrfEditSheet sheet(kAdmPrfNewGroupCaption, m_owner.get(), TRUE, FALSE, FALSE);
  // Without a profile item the sheet starts a new profile, here a group that has no name yet.
  ASSERT_TRUE(sheet.LoadProfile(m_admin, nullptr, nullptr));
  Run(sheet, [&] {
    sheet.SetActivePage(5);
    CAdmPrfMembersPage& page = *sheet.MembersPage();
    Select(page.OtherList(), "ROOKIE");
    page.OnCommand(CAdmPrfMembersPage::IDC_MOVE_IN, 0);
    EXPECT_EQ(Names(page.MemberList()), QStringList({"ROOKIE"}));
    // The move was made while the group had no name, so saving must create the group and put
    // ROOKIE into it under the name given now.
    sheet.SetProfileName("SQUAD");
    EXPECT_TRUE(sheet.Save());
  });
  EXPECT_EQ(HostGroup("ROOKIE"), "SQUAD");
  EXPECT_EQ(Count("SQUAD"), 1);
}

TEST_F(Membership, TheGroupPageOffersSupplementalGroupsOnlyWithAGroup) {
  Create(m_admin, TRUE, "ALPHA", "*NONE");
  Create(m_admin, TRUE, "BETA", "*NONE");
  Create(m_admin, TRUE, "GAMMA", "*NONE");
  Create(m_admin, FALSE, "SOLO", "Solo1", "ALPHA", "BETA");
  CAdmPrfEditSheet sheet(kAdmPrfChangeCaption, m_owner.get(), FALSE, TRUE, FALSE);
  ASSERT_TRUE(sheet.LoadProfile(m_admin, dynamic_cast<KvlProfileListItem*>(Find("SOLO")), nullptr));
  Run(sheet, [&] {
    sheet.SetActivePage(5);
    CAdmPrfGroupPage& page = *sheet.GroupPage();
    auto* group = page.GetDlgItem<QLineEdit>(CAdmPrfGroupPage::IDC_GROUP);
    // The sheet opens with what the host holds: ALPHA as the group and BETA as the supplemental
    // one.
    EXPECT_EQ(group->text(), "ALPHA");
    EXPECT_EQ(Names(page.SupplementalList()), QStringList({"BETA"}));
    // *PUBLIC means no group, so it cannot be a supplemental one.
    EXPECT_FALSE(Names(page.AvailableList()).contains("*PUBLIC"));
    // Changing the text takes effect at once: the list of available groups is disabled and the
    // profile's page value follows, without leaving the page.
    group->setText("*NONE");
    EXPECT_FALSE(page.AvailableList().isEnabled());
    EXPECT_EQ(std::string(sheet.Profile().pages[kPrfGroup]), "*NONE");
    group->setText("GAMMA");
    EXPECT_TRUE(page.AvailableList().isEnabled());
    SavePicture(&sheet, "group-page.png");
    // Removed, BETA goes back among the available groups in name order.
    Select(page.SupplementalList(), "BETA");
    page.OnCommand(CAdmPrfGroupPage::IDC_REMOVE, 0);
    // Compared with a sorted copy of itself rather than a fixed list, because groups made by other
    // tests may be there too. The order ignores case.
    const QStringList available = Names(page.AvailableList());
    QStringList sorted = available;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
      return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(available, sorted);
    EXPECT_TRUE(available.contains("BETA"));
    // The removal has to reach the profile's edited list, from which the save builds SUPGRPPRF,
    // and not just the list on the page.
    EXPECT_EQ(sheet.Profile().supplementalEdited.GetSize(), 0);
    EXPECT_TRUE(sheet.Save());
  });
  EXPECT_EQ(HostGroup("SOLO"), "GAMMA");
  EXPECT_EQ(HostSupplemental("SOLO"), "");
}

// Sheet B is opened on PRFT before sheet A gives it a group and the
// supplemental group GRPT2, whose row rule then limits what PRFT reads.
TEST_F(Membership, ASecondSheetOnTheProfileNeverDropsTheSupplementalGroupTheFirstGave) {
  for (const char* group : {"GRPT", "GRPT2", "GRPT3"}) Create(m_admin, TRUE, group, "*NONE");
  Create(m_admin, FALSE, "PRFT", "Prft1");
  // The rule lets members of GRPT2 read only customer 1001, which makes the loss of that group
  // visible in the data.
  const std::string rule = "{CALL SP_UPDATE_ROWPRIV(NULL, NULL, 'CUSTOMERS', 'KVDEMO', NULL, 'CUSTNO = 1001', 'GRPT2')}";
  ASSERT_EQ(Query("Profiles Admin", "DEMO", "SECRET1", rule), std::vector<std::string>{});
  const std::string read = "SELECT CUSTNO FROM KVDEMO.CUSTOMERS ORDER BY CUSTNO";
  // B has to load before A saves, so that B's record is out of date from then on.
  CAdmPrfEditSheet b(kAdmPrfChangeCaption, m_owner.get(), FALSE, TRUE, FALSE);
  ASSERT_TRUE(b.LoadProfile(m_admin, dynamic_cast<KvlProfileListItem*>(Find("PRFT")), nullptr));
  CAdmPrfEditSheet a(kAdmPrfChangeCaption, m_owner.get(), FALSE, TRUE, FALSE);
  ASSERT_TRUE(a.LoadProfile(m_admin, dynamic_cast<KvlProfileListItem*>(Find("PRFT")), nullptr));
  Run(a, [&] {
    a.Profile().pages[kPrfGroup] = "GRPT";
    a.Profile().supplementalEdited.Add(Find("GRPT2"));
    EXPECT_TRUE(a.Save());
  });
  ASSERT_EQ(HostSupplemental("PRFT"), "GRPT2");
  // Reads as PRFT rather than as the administrator, since the row rule applies to the members of
  // GRPT2.
  const std::vector<std::string> limited = Query("Profiles Plain", "PRFT", "Prft1", read);
  ASSERT_EQ(limited, std::vector<std::string>{"1001"});

  // B's text change sends the text alone.
  Run(b, [&] {
    // B's group and supplemental lists are as it loaded them, so they count as unchanged although
    // the host now has others, and the command leaves them out.
    b.Profile().pages[kPrfText] = "Changed by B";
    EXPECT_TRUE(b.Save());
  });
  EXPECT_EQ(LastCommand(), "'CHGUSRPRF USRPRF(PRFT) TEXT(''Changed by B'')  '");
  EXPECT_EQ(HostGroup("PRFT"), "GRPT");
  EXPECT_EQ(HostSupplemental("PRFT"), "GRPT2");
  EXPECT_EQ(Query("Profiles Plain", "PRFT", "Prft1", read), limited);

  // B's own list would replace GRPT2, which B never showed: B reads the profile again and refuses.
  const std::string before = LastCommand();
  g_boxes.clear();
  Run(b, [&] {
    // B now has a list of its own with only GRPT3. Sending SUPGRPPRF replaces the whole list, so
    // GRPT2 would go and PRFT would escape the row rule.
    b.Profile().pages[kPrfGroup] = "GRPT";
    b.Profile().supplementalEdited.Add(Find("GRPT3"));
    EXPECT_FALSE(b.Save());
  });
  EXPECT_EQ(g_boxes, std::vector<QString>{KvResources::LoadString(kAdmPrfNewerOnHost).arg("PRFT")});
  // The refusal has to come before anything is sent: the last command, the supplemental group and
  // the rows PRFT can read all stay as they were.
  EXPECT_EQ(LastCommand(), before);
  EXPECT_EQ(HostSupplemental("PRFT"), "GRPT2");
  EXPECT_EQ(Query("Profiles Plain", "PRFT", "Prft1", read), limited);
}

}  // namespace
