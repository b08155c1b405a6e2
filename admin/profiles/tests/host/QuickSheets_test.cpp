// The quick profile sheets on the host stand-in through the suite's driver:
// a profile the host has but the console's cache lacks opens in the editor
// as new to the cache, a name nobody has gets "not found" (and one that is
// no profile name is never sent), the create choices are kept in the
// settings, the delete sheet never offers *PUBLIC, and a plain user cannot
// leave the data-source page.
#include "ProfileHostFixture.h"

#include <CAdmPrfQuickSheets.h>
#include <KvlListCtrl.h>

#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using namespace prfhost;

class QuickSheets : public ProfileEditor {
protected:
  static int Calls(const char* procedure) {
    int count = 0;
    for (const std::string& name : Query("Profiles Admin", "DEMO", "SECRET1", "{CALL SP_PROCEDURE_CALLS}", 3))
      count += Trimmed(name) == procedure;
    return count;
  }
  using ProfileEditor::Run;
  // Runs the sheet past its data-source page, then the step, then cancels.
  static void Run(CAdmPrfQuickSheet& sheet, const std::function<void()>& step) {
    sheet.setProperty("driven", true);
    QTimer::singleShot(0, &sheet, [&sheet, step] {
      sheet.PressNext();
      step();
      if (sheet.isVisible()) sheet.done(IDCANCEL);
    });
    sheet.DoModal();
  }
  // The editor a Finish opens: its modes and name, then closed.
  void WatchEditor() {
    m_modal = [this](QWidget* window) {
      auto* editor = dynamic_cast<CAdmPrfEditSheet*>(window);
      if (editor == nullptr) return false;
      m_editor = editor->Profile().modes;
      m_editorStatus = std::string(editor->Profile().record[kPrfStatus]);
      ++m_editors;
      QTimer::singleShot(0, editor, [editor] { editor->done(IDCANCEL); });
      return true;
    };
  }
  void SetUp() override {
    ProfileEditor::SetUp();
    if (IsSkipped()) return;
    m_admin = Connect("Profiles Admin", "DEMO");
    ASSERT_NE(m_admin, nullptr);
    m_admin->GetDatasource(m_datasource);
    WatchEditor();
  }
  KvlDatasourceListItem* m_admin = nullptr;
  KvlDatasource m_datasource;
  AdmPrfModes m_editor;
  std::string m_editorStatus;  // the loaded profile's STATUS
  int m_editors = 0;
};

TEST_F(QuickSheets, ChangeOpensAProfileOnlyTheHostHasAsNewToTheCache) {
  Create(m_admin, TRUE, "QTEAM", "*NONE");
  ASSERT_NE(KvlProfileManager::GetObjectA()->GetProfileList(m_datasource), nullptr);
  // Made behind the console's back: the cached list does not know it.
  Query("Profiles Admin", "DEMO", "SECRET1", "{CALL SP_EXECUTE_COMMAND('CRTUSRPRF USRPRF(HIDDEN) PASSWORD(Hid1)')}");
  Query("Profiles Admin", "DEMO", "SECRET1", "{CALL SP_EXECUTE_COMMAND('CRTUSRPRF USRPRF(HIDGRP) GID(*GEN)')}");
  ASSERT_EQ(KvlProfileManager::GetObjectA()->FindProfile(m_datasource, "HIDDEN"), nullptr);

  struct Case {
    const char* name;
    bool opens, group, newToCache;
  };
  for (const Case& c :
       {Case{"hidden", true, false, true}, Case{"HIDGRP", true, true, true}, Case{"QTEAM", true, true, false}}) {
    CAdmPrfFastChangeProfileSheet sheet(m_owner.get());
    sheet.SetDatasourceItem(m_admin);
    m_editors = 0;
    Run(sheet, [&] {
      ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page);
      EXPECT_EQ(sheet.m_page.GetDlgItemText(CAdmPrfQuickNamePage::IDC_DATASOURCE), "Profiles Admin (DEMO)");
      sheet.m_page.SetDlgItemText(CAdmPrfQuickNamePage::IDC_NAME, c.name);
      SavePicture(&sheet, "quick-change.png");
      sheet.PressFinish();
    });
    ASSERT_EQ(m_editors, 1) << c.name;
    EXPECT_TRUE(m_editor.existing) << c.name;
    EXPECT_EQ(m_editor.group, c.group) << c.name;
    EXPECT_EQ(m_editor.newToCache, c.newToCache) << c.name;
    EXPECT_EQ(m_editorStatus, "*ENABLED") << c.name;
  }
}

TEST_F(QuickSheets, ANameNobodyHasIsNotFoundAndOnlyAProfileNameIsSent) {
  ASSERT_NE(KvlProfileManager::GetObjectA()->GetProfileList(m_datasource), nullptr);
  struct Case {
    const char* name;
    int calls;  // SP_LIST_PROFILES calls the Finish makes
  };
  for (const Case& c : {Case{"NOSUCH", 1}, Case{"A',NULL)--", 0}, Case{"X) OR 1=1", 0}, Case{"9LIVES", 0}}) {
    const int before = Calls("SP_LIST_PROFILES");
    CAdmPrfFastChangeProfileSheet sheet(m_owner.get());
    sheet.SetDatasourceItem(m_admin);
    m_editors = 0;
    g_boxes.clear();
    Run(sheet, [&] {
      sheet.m_page.SetDlgItemText(CAdmPrfQuickNamePage::IDC_NAME, c.name);
      sheet.PressFinish();
      // The wizard stays on its page.
      EXPECT_TRUE(sheet.isVisible()) << c.name;
    });
    EXPECT_EQ(m_editors, 0) << c.name;
    ASSERT_EQ(g_boxes.size(), 1u) << c.name;
    EXPECT_TRUE(g_boxes[0].startsWith(KvResources::LoadString(kAdmPrfNotFound).left(11))) << g_boxes[0].toStdString();
    EXPECT_EQ(Calls("SP_LIST_PROFILES") - before, c.calls) << c.name;
  }
}

TEST_F(QuickSheets, TheCreateChoicesAreKeptForUsersAndGroupsApart) {
  Create(m_admin, FALSE, "MODEL1", "Model1");
  {
    CAdmPrfFastCreateProfileSheet sheet(m_owner.get(), FALSE);
    sheet.SetDatasourceItem(m_admin);
    Run(sheet, [&] {
      CAdmPrfFastCreateProfilePage& page = sheet.m_page;
      page.GetDlgItem<QRadioButton>(CAdmPrfFastCreateProfilePage::IDC_COPY)->click();
      page.SetDlgItemText(CAdmPrfQuickNamePage::IDC_NAME, "");
      // A copy needs a name; a new profile does not.
      EXPECT_FALSE(sheet.GetDlgItem(ID_WIZFINISH)->isEnabled());
      page.GetDlgItem<QRadioButton>(CAdmPrfFastCreateProfilePage::IDC_NEW)->click();
      EXPECT_TRUE(sheet.GetDlgItem(ID_WIZFINISH)->isEnabled());
      page.GetDlgItem<QRadioButton>(CAdmPrfFastCreateProfilePage::IDC_COPY)->click();
      page.SetDlgItemText(CAdmPrfQuickNamePage::IDC_NAME, " MODEL1 ");
      EXPECT_TRUE(sheet.GetDlgItem(ID_WIZFINISH)->isEnabled());
      SavePicture(&sheet, "quick-create.png");
      m_editors = 0;
      sheet.PressFinish();
    });
  }
  ASSERT_EQ(m_editors, 1);
  EXPECT_FALSE(m_editor.existing);
  EXPECT_TRUE(m_editor.templ);
  // As after a restart: the stored settings, not this run's pages.
  EXPECT_EQ(KvProfile::GetString("PreviousValues", "LastFPCreateUserOption").toStdString(), "COPY");
  EXPECT_EQ(KvProfile::GetString("PreviousValues", "LastFPCreateUserCopyName").toStdString(), "MODEL1");
  EXPECT_EQ(CAdmPrfFastCreateProfilePage(FALSE).m_nOption, 1);
  EXPECT_EQ(std::string(CAdmPrfFastCreateProfilePage(FALSE).m_strCopyName), "MODEL1");
  EXPECT_EQ(CAdmPrfFastCreateProfilePage(TRUE).m_nOption, 0);
  EXPECT_EQ(std::string(CAdmPrfFastCreateProfilePage(TRUE).m_strCopyName), "");
}

TEST_F(QuickSheets, TheDeleteSheetNeverOffersPublic) {
  CAdmPrfFastDeleteProfileSheet sheet(m_owner.get());
  sheet.SetDatasourceItem(m_admin);
  Run(sheet, [&] {
    KvlListCtrl& available = *sheet.m_page.Available();
    ASSERT_GT(available.GetItemCount(), 0);
    for (int refresh : {0, 1}) {
      if (refresh) sheet.m_page.Reload(1);
      for (int row = 0; row < available.GetItemCount(); ++row)
        EXPECT_NE(std::string(AdmPrfItemName(available.GetListItem(row))), "*PUBLIC");
    }
    EXPECT_FALSE(sheet.GetDlgItem(ID_WIZFINISH)->isEnabled());
    SavePicture(&sheet, "quick-delete.png");
  });
}

TEST_F(QuickSheets, APlainUserStaysOnTheDataSourcePage) {
  KvlDatasourceListItem* plain = Connect("Profiles Plain", "PLAIN");
  ASSERT_NE(plain, nullptr);
  CAdmPrfFastChangeProfileSheet sheet(m_owner.get());
  sheet.SetDatasourceItem(plain);
  g_boxes.clear();
  Run(sheet, [&] { EXPECT_EQ(sheet.GetActivePage(), &sheet.m_datasourcePage); });
  EXPECT_EQ(g_boxes, std::vector<QString>{KvResources::LoadString(7023)});
}

}  // namespace
