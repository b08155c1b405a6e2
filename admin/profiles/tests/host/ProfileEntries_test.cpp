// The profile editor's questions and the entry functions on the host
// stand-in through the suite's driver: a new group that is a user profile is
// asked about and becomes a group, dropping the group of a user with
// supplemental groups is asked about, promoting a user in a group is asked
// about (No changes nothing), and a user made on the model of another opens
// the editor with the model's values and groups, without a name.
#include "ProfileHostFixture.h"

#include <AdmPrfEntries.h>

#include <gtest/gtest.h>

namespace {

using namespace prfhost;

class ProfileEntries : public ProfileEditor {
protected:
  void SetUp() override {
    ProfileEditor::SetUp();
    if (IsSkipped()) return;
    m_admin = Connect("Profiles Admin", "DEMO");
    ASSERT_NE(m_admin, nullptr);
    m_admin->GetDatasource(m_datasource);
  }
  KvlProfileListItem* Find(const char* name) {
    return dynamic_cast<KvlProfileListItem*>(KvlProfileManager::GetObjectA()->FindProfile(m_datasource, name));
  }
  static QString Question(unsigned id, const char* name) {
    return KvResources::LoadString(id).replace(QLatin1String("%1"), QString::fromUtf8(name));
  }
  // The editor an entry function opens: the step inside it, then closed.
  void OnEditor(std::function<void(CAdmPrfEditSheet&)> step) {
    m_modal = [this, step](QWidget* window) {
      auto* editor = dynamic_cast<CAdmPrfEditSheet*>(window);
      if (editor == nullptr) return false;
      ++m_editors;
      QTimer::singleShot(0, editor, [editor, step] {
        step(*editor);
        editor->done(IDCANCEL);
      });
      return true;
    };
  }

  KvlDatasourceListItem* m_admin = nullptr;
  KvlDatasource m_datasource;
  int m_editors = 0;
};

TEST_F(ProfileEntries, ANewGroupThatIsAUserIsAskedAboutAndYesMakesItAGroup) {
  Create(m_admin, FALSE, "BOSSU", "Boss1");
  Create(m_admin, FALSE, "WORKU", "Work1");
  g_boxes.clear();
  ASSERT_NE(nullptr, dynamic_cast<KvlUserProfileListItem*>(Find("BOSSU")));
  CAdmPrfEditSheet sheet(kAdmPrfChangeCaption, m_owner.get(), FALSE, TRUE, FALSE);
  ASSERT_TRUE(sheet.LoadProfile(m_admin, Find("WORKU"), nullptr));
  const std::string before = LastCommand();
  Run(sheet, [&] {
    sheet.Profile().pages[kPrfGroup] = "BOSSU";
    g_answer = IDNO;
    EXPECT_FALSE(sheet.Save());
    EXPECT_EQ(std::vector<QString>{Question(kAdmPrfGroupIsUser, "BOSSU")}, g_boxes);
    EXPECT_EQ(LastCommand(), before) << "No sends nothing";
    EXPECT_TRUE(sheet.IsModified());
    g_answer = IDYES;
    g_boxes.clear();
    EXPECT_TRUE(sheet.Save());
  });
  EXPECT_EQ((std::vector<QString>{Question(kAdmPrfGroupIsUser, "BOSSU"), KvResources::LoadString(kAdmPrfSaved)}),
            g_boxes);
  EXPECT_EQ(LastCommand(), "'CHGUSRPRF USRPRF(WORKU) GRPPRF(BOSSU)  '");
  // The cache turned the user into a group before it moved the user in.
  EXPECT_NE(nullptr, dynamic_cast<KvlGroupProfileListItem*>(Find("BOSSU")));
  EXPECT_EQ(KvlProfileManager::GetObjectA()->GetGroupMemberCount(m_datasource, "BOSSU"), 1);
  EXPECT_EQ(Trimmed(std::string(Find("WORKU")->GetGroup())), "BOSSU");
}

TEST_F(ProfileEntries, DroppingTheGroupOfAUserWithSupplementalGroupsIsAskedAbout) {
  Create(m_admin, TRUE, "SUPA", "*NONE");
  Create(m_admin, TRUE, "SUPB", "*NONE");
  Create(m_admin, FALSE, "SUPU", "Supu1", "SUPA", "SUPB");
  g_boxes.clear();
  CAdmPrfEditSheet sheet(kAdmPrfChangeCaption, m_owner.get(), FALSE, TRUE, FALSE);
  ASSERT_TRUE(sheet.LoadProfile(m_admin, Find("SUPU"), nullptr));
  ASSERT_EQ(sheet.Profile().supplementalEdited.GetSize(), 1);
  const std::string before = LastCommand();
  Run(sheet, [&] {
    sheet.Profile().pages[kPrfGroup] = "*NONE";
    g_answer = IDNO;
    EXPECT_FALSE(sheet.Save());
    EXPECT_EQ(std::vector<QString>{KvResources::LoadString(kAdmPrfDropSupplemental)}, g_boxes);
    EXPECT_EQ(LastCommand(), before) << "No sends nothing";
    g_answer = IDYES;
    g_boxes.clear();
    EXPECT_TRUE(sheet.Save());
  });
  EXPECT_EQ((std::vector<QString>{KvResources::LoadString(kAdmPrfDropSupplemental),
                                  KvResources::LoadString(kAdmPrfSaved)}),
            g_boxes);
  EXPECT_EQ(LastCommand().find("'CHGUSRPRF USRPRF(SUPU) GRPPRF(*NONE)"), 0u) << LastCommand();
}

TEST_F(ProfileEntries, PromotingAUserInAGroupAsksFirstAndNoChangesNothing) {
  Create(m_admin, TRUE, "PTEAM", "*NONE");
  Create(m_admin, FALSE, "ALONE", "Alone1");
  Create(m_admin, FALSE, "INTEAM", "Inteam1", "PTEAM");
  g_boxes.clear();
  bool promoting = false;
  OnEditor([&](CAdmPrfEditSheet& editor) { promoting = editor.Profile().modes.promote; });
  // No group: no question, the editor in promote mode.
  AdmPromoteUserToGroup(nullptr, m_admin, Find("ALONE"), nullptr);
  EXPECT_EQ(std::vector<QString>{}, g_boxes);
  EXPECT_EQ(m_editors, 1);
  EXPECT_TRUE(promoting);

  // In a group: asked first; No opens nothing and sends nothing.
  const std::string before = LastCommand();
  g_answer = IDNO;
  AdmPromoteUserToGroup(nullptr, m_admin, Find("INTEAM"), nullptr);
  EXPECT_EQ(std::vector<QString>{Question(kAdmPrfPromoteInGroup, "PTEAM")}, g_boxes);
  EXPECT_EQ(m_editors, 1);
  EXPECT_EQ(LastCommand(), before);
  EXPECT_NE(nullptr, dynamic_cast<KvlUserProfileListItem*>(Find("INTEAM")));
  g_answer = IDYES;
  g_boxes.clear();
  AdmPromoteUserToGroup(nullptr, m_admin, Find("INTEAM"), nullptr);
  EXPECT_EQ(std::vector<QString>{Question(kAdmPrfPromoteInGroup, "PTEAM")}, g_boxes);
  EXPECT_EQ(m_editors, 2);
}

TEST_F(ProfileEntries, AUserMadeOnAModelOpensWithItsValuesAndGroupsAndNoName) {
  Create(m_admin, TRUE, "MGRPA", "*NONE");
  Create(m_admin, TRUE, "MGRPB", "*NONE");
  Create(m_admin, FALSE, "MODELU", "Model1", "MGRPA", "MGRPB");
  g_boxes.clear();
  AdmPrfModes modes;
  CString name, group;
  QStringList supplemental;
  OnEditor([&](CAdmPrfEditSheet& editor) {
    AdmPrfProfile& p = editor.Profile();
    modes = p.modes;
    name = p.pageName;
    group = p.pages[kPrfGroup];
    for (int i = 0; i < p.supplementalEdited.GetSize(); ++i)
      supplemental << QString::fromUtf8(static_cast<const char*>(AdmPrfItemName(p.supplementalEdited[i])));
    SavePicture(&editor, "profile-create-on-model.png");
  });
  AdmCreateUserProfile(nullptr, m_admin, Find("MODELU"), nullptr);
  ASSERT_EQ(m_editors, 1);
  EXPECT_FALSE(modes.existing);
  EXPECT_TRUE(modes.templ);
  EXPECT_EQ(std::string(name), "");
  EXPECT_EQ(std::string(group), "MGRPA");
  EXPECT_EQ(QStringList{"MGRPB"}, supplemental);
  EXPECT_EQ(std::vector<QString>{}, g_boxes);
}

}  // namespace
