// The profile editor and the delete dialog on the host stand-in through the
// suite's driver: the security administrator's saves become one command
// each, the host's call record shows it word for word with the password
// masked, and a second user signing on through the driver finds the profile
// as saved. A plain user's editor offers no save. Deleting stops at the
// first profile the host refuses.
#include "ProfileHostFixture.h"

#include <PelSelectDialogs.h>

#include <QItemSelectionModel>

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace prfhost;

// The steps build on each other: the STAFF group saved first is the group ANN joins, and the ANN
// saved next is the profile the second sheet changes. What the sheet shows is checked inside the
// Run steps, and what reached the host is checked after the sheet has closed.
TEST_F(ProfileEditor, SavesAreTheCommandsAnotherUserSignsOnWith) {
  KvlDatasourceListItem* admin = Connect("Profiles Admin", "DEMO");
  ASSERT_NE(admin, nullptr);

  // The third argument opens the sheet for a group. The sheets here that change an existing
  // profile pass TRUE as the fourth argument instead.
  CAdmPrfEditSheet group(kAdmPrfNewGroupCaption, m_owner.get(), TRUE, FALSE, FALSE);
  ASSERT_TRUE(group.LoadProfile(admin, nullptr, nullptr));
  // Run queues the step and then blocks in DoModal, so the step runs while the sheet is on screen.
  // The isVisible checks need that, because a Qt widget whose window is not shown reports itself
  // as not visible.
  Run(group, [&] {
    // A group has no group: the General page shows no group controls.
    EXPECT_FALSE(group.Page(kPrfGeneralPage).GetDlgItem(7504)->isVisible());
    EXPECT_FALSE(group.Page(kPrfGeneralPage).GetDlgItem(CAdmPrfValuesPage::IDC_PICK_GROUP)->isVisible());
    group.SetProfileName("STAFF");
    EXPECT_TRUE(group.Save());
  });

  CAdmPrfEditSheet user(kAdmPrfNewUserCaption, m_owner.get(), FALSE, FALSE, FALSE);
  ASSERT_TRUE(user.LoadProfile(admin, nullptr, nullptr));
  // This is a reference to the sheet's own profile, not a copy: the edits below are what Save
  // sends, and the check after Save sees what the sheet did to the same object.
  AdmPrfProfile& ann = user.Profile();
  EXPECT_EQ(std::string(ann.pages[kPrfText]), "*BLANK");
  std::string recorded;
  Run(user, [&] {
    EXPECT_TRUE(user.Page(kPrfGeneralPage).GetDlgItem(CAdmPrfValuesPage::IDC_PICK_GROUP)->isVisible());
    user.SetProfileName("ANN");
    // The apostrophe, the parentheses and the SPCAUT inside the text must all stay part of the one
    // text value. The special authority queried later and the text read back from the host show
    // that they did.
    ann.pages[kPrfText] = "Ann's desk (2) A) SPCAUT(*ALLOBJ";
    ann.pages[kPrfGroup] = "STAFF";
    ann.pages[kPrfSpecialAuthority] = "NNYNNNNN";
    ann.pages[kPrfCurrentLibrary] = "KVDEMO";
    ann.pages[kPrfPassword] = "Secret9";
    // The expected command has to be built before Save, which empties the name for the next new
    // profile. Recorded sends nothing; it overwrites the password with as many asterisks as it has
    // characters, so Secret9 becomes seven of them.
    recorded = Recorded(user, "Secret9");
    g_boxes.clear();
    EXPECT_TRUE(user.Save());
  });
  EXPECT_EQ(std::vector<QString>{KvResources::LoadString(kAdmPrfSaved)}, g_boxes);
  EXPECT_EQ(LastCommand(), recorded);
  // The sheet is ready for the next new profile.
  EXPECT_EQ(std::string(ann.pageName), "");

  // Query gives one entry per row, or a single entry starting with "error: " when the sign-on or
  // the statement fails. A refused sign-on therefore fails this comparison and shows the host's
  // message.
  EXPECT_EQ(Query("Profiles Plain", "ANN", "Secret9", "SELECT @@SPECIALAUTHORITY"),
            std::vector<std::string>{"NNYNNNNN"});
  EXPECT_EQ(Trimmed(Query("Profiles Plain", "ANN", "Secret9", "SELECT @@CURLIB").at(0)), "KVDEMO");

  // Changed, then read back by another editor: the text intact, the user disabled.
  KvlProfileManager* manager = KvlProfileManager::GetObjectA();
  KvlDatasource datasource;
  admin->GetDatasource(datasource);
  auto* item = dynamic_cast<KvlProfileListItem*>(manager->FindProfile(datasource, "ANN"));
  ASSERT_NE(item, nullptr);
  CAdmPrfEditSheet change(kAdmPrfChangeCaption, m_owner.get(), FALSE, TRUE, FALSE);
  ASSERT_TRUE(change.LoadProfile(admin, item, nullptr));
  // The record holds the values as loaded, while edits go to pages. Nothing has been edited yet,
  // so IsModified must be false.
  EXPECT_EQ(std::string(change.Profile().record[kPrfText]), "Ann's desk (2) A) SPCAUT(*ALLOBJ");
  EXPECT_EQ(std::string(change.Profile().record[kPrfGroup]), "STAFF");
  EXPECT_FALSE(change.IsModified());
  Run(change, [&] {
    change.Profile().pages[kPrfStatus] = "*DISABLED";
    // Only the changed status follows the profile name; values left alone are not sent. The outer
    // apostrophes belong to the SQL literal that Recorded cuts out, and passing nullptr skips the
    // masking because no password is set.
    EXPECT_EQ(Recorded(change, nullptr), "'CHGUSRPRF USRPRF(ANN) STATUS(*DISABLED)  '");
    EXPECT_TRUE(change.Save());
  });
  // The password is still the right one, so the refusal comes from the disabled status. The text
  // is searched for, not compared, because Query puts "error: " in front of it.
  EXPECT_NE(Query("Profiles Plain", "ANN", "Secret9", "SELECT 1 FROM SYSIBM.SYSDUMMY1").at(0).find(
                "Password not correct"),
            std::string::npos);
}

TEST_F(ProfileEditor, AValueThatIsNotOneValueIsNeverSent) {
  KvlDatasourceListItem* admin = Connect("Profiles Admin", "DEMO");
  ASSERT_NE(admin, nullptr);
  // All tests share one host, so its call record may already hold commands from earlier ones. Only
  // a comparison with the state beforehand can show that nothing was added.
  const std::string before = LastCommand();
  CAdmPrfEditSheet user(kAdmPrfNewUserCaption, m_owner.get(), FALSE, FALSE, FALSE);
  ASSERT_TRUE(user.LoadProfile(admin, nullptr, nullptr));
  Run(user, [&] {
    user.SetProfileName("EVE");
    // Placed as it is between the parentheses of CURLIB, this would read as two parameters,
    // CURLIB(X) SPCAUT(*ALLOBJ). Save has to fail before anything reaches the host, with one box
    // that names the parameter.
    user.Profile().pages[kPrfCurrentLibrary] = "X) SPCAUT(*ALLOBJ";
    g_boxes.clear();
    EXPECT_FALSE(user.Save());
  });
  EXPECT_EQ(g_boxes.size(), 1u);
  EXPECT_TRUE(g_boxes.at(0).contains("CURLIB")) << g_boxes.at(0).toStdString();
  EXPECT_EQ(LastCommand(), before);
}

TEST_F(ProfileEditor, APlainUsersEditorOffersNoSave) {
  KvlDatasourceListItem* plain = Connect("Profiles Plain", "PLAIN");
  ASSERT_NE(plain, nullptr);
  CAdmPrfEditSheet user(kAdmPrfNewUserCaption, m_owner.get(), FALSE, FALSE, FALSE);
  g_boxes.clear();
  // The box already appears while loading, so the sheet is never run here. The return value is
  // left unchecked; the box and IsSecAdmin carry the test.
  user.LoadProfile(plain, nullptr, nullptr);
  EXPECT_EQ(std::vector<QString>{KvResources::LoadString(kAdmPrfNotSecurityAdmin)}, g_boxes);
  EXPECT_FALSE(user.IsSecAdmin());
}

TEST_F(ProfileEditor, DeletingStopsAtTheFirstRefusalAndTheCacheFollows) {
  KvlDatasourceListItem* admin = Connect("Profiles Admin", "DEMO");
  ASSERT_NE(admin, nullptr);
  Create(admin, FALSE, "GONE1", "Gone1");
  Create(admin, TRUE, "TEAM", "*NONE");
  // STAYS comes after TEAM because it names TEAM as its group. That gives TEAM a member by the
  // time the dialog tries to delete it.
  Create(admin, FALSE, "STAYS", "Stay1", "TEAM");
  KvlDatasource datasource;
  admin->GetDatasource(datasource);
  KvlProfileManager* manager = KvlProfileManager::GetObjectA();
  KvlListItemArray chosen;
  // The order matters: it puts GONE1 in row 0, TEAM in row 1 and STAYS in row 2, and the steps
  // below address the rows by number.
  for (const char* name : {"GONE1", "TEAM", "STAYS"}) {
    KvlListItem* item = manager->FindProfile(datasource, name);
    ASSERT_NE(item, nullptr) << name;
    chosen.Add(item);
  }
  // Counted after the three profiles are made and before any is deleted, so the one successful
  // delete must lower it by exactly one.
  const int profiles = manager->GetGroupMemberCount(datasource, "*ALLPROFILES");

  CAdmPrfDeleteDlg dialog(m_owner.get());
  dialog.Init(admin, chosen);
  g_boxes.clear();
  QTimer::singleShot(0, &dialog, [&] {
    // GONE1 keeps *NODLT, TEAM gets *DLT and STAYS *CHGOWN to DEMO.
    auto* list = dialog.findChild<KvlListCtrl*>("7586");
    auto* option = dialog.findChild<QComboBox*>("7587");
    auto* owner = dialog.findChild<QLineEdit*>("7589");
    // The row number doubles as the index of the option: row 1 gets option 1, *DLT, and row 2 gets
    // option 2, *CHGOWN. Qt emits activated only for a user's choice, so setting the index alone
    // would not tell the dialog. The loop leaves row 2 current, which is why the owner entered
    // next belongs to STAYS.
    for (int row : {1, 2}) {
      list->setCurrentIndex(list->model()->index(row, 0));
      option->setCurrentIndex(row);
      emit option->activated(row);
    }
    owner->setText("DEMO");
    emit owner->textEdited("DEMO");
    dialog.OnOK();
    EXPECT_EQ(dialog.RowCount(), 2);  // the refused group and the user after it
    // After the refusal the dialog stays open with the remaining rows, so it has to be closed here
    // for DoModal to return.
    dialog.done(IDCANCEL);
  });
  dialog.DoModal();
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[1], KvResources::LoadString(kAdmPrfNotSaved));
  // Answer counts each message list it meets and closes it with its OK button.
  EXPECT_EQ(m_lists, 1);  // the host's message
  // TEAM's command being the last one recorded shows that none was sent for STAYS, which came
  // after it in the list.
  EXPECT_EQ(LastCommand(), "'DLTUSRPRF USRPRF(TEAM) OWNOBJOPT(*DLT )'");
  EXPECT_NE(Query("Profiles Plain", "GONE1", "Gone1", "SELECT 1 FROM SYSIBM.SYSDUMMY1").at(0).find("Password not correct"),
            std::string::npos);
  EXPECT_EQ(manager->FindProfile(datasource, "GONE1"), nullptr);
  EXPECT_NE(manager->FindProfile(datasource, "STAYS"), nullptr);
  EXPECT_GE(profiles, 1);
  EXPECT_EQ(manager->GetGroupMemberCount(datasource, "*ALLPROFILES"), profiles - 1);
}

TEST_F(ProfileEditor, TheSelectionDialogPicksTheFirstNameTheSearchBegins) {
  KvlDatasourceListItem* admin = Connect("Profiles Admin", "DEMO");
  ASSERT_NE(admin, nullptr);
  Create(admin, FALSE, "PICKB", "Pick1");
  // PICKA is made after PICKB, so choosing PICKA cannot be a result of the order in which they
  // were created.
  Create(admin, FALSE, "PICKA", "Pick1");
  KvlDatasource datasource;
  admin->GetDatasource(datasource);
  CAdmPrfSelectProfileDlg dialog(m_owner.get());
  dialog.OfferUsers(datasource);
  QTimer::singleShot(0, &dialog, [&] {
    auto* ok = dialog.findChild<QPushButton*>("1");
    EXPECT_FALSE(ok->isEnabled());
    auto* search = dialog.findChild<QLineEdit*>("15516");
    search->setText("PICK");
    // QLineEdit::setText does not emit textEdited, so the signal is raised by hand to make the
    // dialog react as it does to typing.
    emit search->textEdited("PICK");
    EXPECT_TRUE(ok->isEnabled());
    dialog.OnOK();
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(std::string(dialog.m_strChosenName), "PICKA");
  EXPECT_EQ(dialog.m_chosen.GetSize(), 1);
}

TEST_F(ProfileEditor, ChoosingAnotherProfileAsksAboutUnsavedChanges) {
  KvlDatasourceListItem* admin = Connect("Profiles Admin", "DEMO");
  ASSERT_NE(admin, nullptr);
  Create(admin, FALSE, "FIRSTU", "First1");
  Create(admin, FALSE, "SECONDU", "Second1");
  KvlDatasource datasource;
  admin->GetDatasource(datasource);
  auto* first = dynamic_cast<KvlProfileListItem*>(KvlProfileManager::GetObjectA()->FindProfile(datasource, "FIRSTU"));
  ASSERT_NE(first, nullptr);
  // The selection dialog picks SECONDU.
  m_modal = [](QWidget* window) {
    auto* select = dynamic_cast<CAdmPrfSelectProfileDlg*>(window);
    // Returning false hands any other window back to Answer, which then deals with it in its usual
    // way.
    if (select == nullptr) return false;
    auto* search = select->findChild<QLineEdit*>("15516");
    search->setText("SECONDU");
    emit search->textEdited("SECONDU");
    // OK is put off until this function has returned, because Answer still has to mark the window
    // as answered; closing it here would come too early.
    QTimer::singleShot(0, select, [select] { select->OnOK(); });
    return true;
  };
  CAdmPrfEditSheet sheet(kAdmPrfChangeCaption, m_owner.get(), FALSE, TRUE, FALSE);
  ASSERT_TRUE(sheet.LoadProfile(admin, first, nullptr));
  Run(sheet, [&] {
    CAdmPrfValuesPage& page = sheet.Page(kPrfGeneralPage);
    EXPECT_TRUE(page.GetDlgItem(CAdmPrfBasePage::IDC_CHOOSE)->isVisible());
    sheet.Profile().pages[kPrfText] = "Unsaved";
    struct Step {
      int answer;
      const char* name;  // the profile the sheet then shows
    };
    // Cancel has to come first: it keeps FIRSTU and its unsaved text, so the second round asks
    // again. No then drops the text and goes on to the selection dialog, which picks SECONDU. The
    // other way round, the sheet would have no changes left to ask about in the second round.
    for (const Step& step : {Step{IDCANCEL, "FIRSTU"}, Step{IDNO, "SECONDU"}}) {
      g_answer = step.answer;
      g_boxes.clear();
      page.OnCommand(CAdmPrfBasePage::IDC_CHOOSE, 0);
      EXPECT_EQ(g_boxes, std::vector<QString>{KvResources::LoadString(kAdmPrfSwitchQuestion)});
      EXPECT_EQ(std::string(sheet.Profile().name), step.name);
    }
    EXPECT_FALSE(sheet.IsModified());
    EXPECT_EQ(page.GetDlgItemText(CAdmPrfBasePage::IDC_NAME), "SECONDU");
  });
}

// The Job, Local and Workstation pages pick a library from the host's list
// for each of their libraries, and a job description of the page's library.
TEST_F(ProfileEditor, ThePickButtonsFillTheirFieldsFromTheHostsLists) {
  KvlDatasourceListItem* admin = Connect("Profiles Admin", "DEMO");
  ASSERT_NE(admin, nullptr);
  // The second row is in another library, QGPL, and must not show up when the page's library is
  // KVDEMO.
  WriteJobDescriptions("INSERT INTO job_descriptions VALUES ('KVDEMO', 'NIGHTLY', 'DEMO', 'QGPL/QBATCH', "
                       "'Nightly runs', '*PUBLIC'), ('QGPL', 'ELSEWHERE', 'DEMO', 'QGPL/QBATCH', '', '*PUBLIC');");
  // Each selection dialog lists, and its row of that name is chosen.
  QString pick = "KVDEMO";
  QStringList titles, listed;
  m_modal = [&](QWidget* window) {
    auto* select = dynamic_cast<PelSelectObjectDlg*>(window);
    if (select == nullptr) return false;
    titles << select->windowTitle();
    // This button fills the list, which is read straight afterwards. The names are trimmed before
    // they are compared, and listed keeps only the latest dialog's names.
    select->findChild<QPushButton*>("2509")->click();
    listed.clear();
    for (int row = 0; row < select->List()->GetItemCount(); ++row) {
      const QString name = QString::fromUtf8(static_cast<const char*>(select->List()->GetListItem(row)->GetString())).trimmed();
      listed << name;
      if (name == pick)
        select->List()->selectionModel()->select(select->List()->Model()->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    SavePicture(select, dynamic_cast<PelSelectJobDescriptionDlg*>(select) ? "profile-pick-job-description.png"
                                                                          : "profile-pick-library.png");
    QTimer::singleShot(0, select, [select] { select->findChild<QPushButton*>("1")->click(); });
    return true;
  };
  // Each row gives a page, its pick button, the value the button fills and one text, which is
  // expected both as the button's tooltip and as the dialog's title.
  const struct {
    int page;
    int button;
    AdmPrfValue value;
    unsigned title;
  } libraries[] = {{kPrfJobPage, 7565, kPrfJobdLibrary, 7635},          {kPrfJobPage, 7569, kPrfCurrentLibrary, 7636},
                   {kPrfJobPage, 7571, kPrfMsgqLibrary, 7637},          {kPrfJobPage, 7572, kPrfOutqLibrary, 7638},
                   {kPrfLocalPage, 7579, kPrfSortLibrary, 7639},        {kPrfWorkstationPage, 7576, kPrfInitialProgramLibrary, 7640},
                   {kPrfWorkstationPage, 7577, kPrfInitialMenuLibrary, 7641}, {kPrfWorkstationPage, 7578, kPrfAttentionLibrary, 7642}};
  CAdmPrfEditSheet user(kAdmPrfNewUserCaption, m_owner.get(), FALSE, FALSE, FALSE);
  ASSERT_TRUE(user.LoadProfile(admin, nullptr, nullptr));
  Run(user, [&] {
    user.SetProfileName("PICKER");
    // Names that need no library would leave the library fields disabled.
    for (AdmPrfValue name : {kPrfMsgqName, kPrfOutqName, kPrfSortName, kPrfInitialProgramName, kPrfInitialMenuName,
                             kPrfAttentionName})
      user.Profile().pages[name] = "MINE";
    for (const auto& c : libraries) {
      user.SetActivePage(c.page);
      titles.clear();
      auto* button = user.Page(c.page).findChild<QPushButton*>(QString::number(c.button));
      // A failed ASSERT leaves only this step; Run still closes the sheet afterwards.
      ASSERT_NE(nullptr, button) << c.button;
      EXPECT_EQ(KvResources::LoadString(c.title), button->toolTip());
      // The click returns only after the selection dialog has closed, so the title and the picked
      // value can be checked at once. With titles cleared before each click, the comparison also
      // shows that exactly one dialog opened.
      button->click();
      EXPECT_EQ(QStringList{KvResources::LoadString(c.title)}, titles);
      EXPECT_EQ(std::string(user.Profile().pages[c.value]), "KVDEMO") << c.button;
      // Buttons on the same page share a file name, so the picture after the last of them is the
      // one that stays.
      SavePicture(&user, ("profile-page-" + std::to_string(c.page) + ".png").c_str());
    }
    // The job description is one of the job description library's, and leaves the library.
    user.SetActivePage(kPrfJobPage);
    // The handler holds pick by reference, so this changes the row it chooses in the next dialog.
    pick = "NIGHTLY";
    user.Page(kPrfJobPage).findChild<QPushButton*>("7564")->click();
    EXPECT_EQ(QStringList{"NIGHTLY"}, listed);
    EXPECT_EQ(std::string(user.Profile().pages[kPrfJobdName]), "NIGHTLY");
    EXPECT_EQ(std::string(user.Profile().pages[kPrfJobdLibrary]), "KVDEMO");
    EXPECT_EQ(user.Page(kPrfJobPage).GetDlgItem<QComboBox>(7524)->currentText(), "NIGHTLY");
    // The sheet is never saved: the command is only built, to show that every picked library
    // qualifies its name, as in MSGQ(KVDEMO/MINE).
    const std::string command = Recorded(user, nullptr);
    for (const char* part : {"JOBD(KVDEMO/NIGHTLY)", "CURLIB(KVDEMO)", "MSGQ(KVDEMO/MINE)", "OUTQ(KVDEMO/MINE)",
                             "SRTSEQ(KVDEMO/MINE)", "INLPGM(KVDEMO/MINE)", "INLMNU(KVDEMO/MINE)", "ATNPGM(KVDEMO/MINE)"})
      EXPECT_NE(command.find(part), std::string::npos) << part << " in " << command;
  });
}

}  // namespace
