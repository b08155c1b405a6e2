// The profile editor on the demo source inside the console: nothing goes to
// a host, so a save sends no command and the console's cached profile list
// takes the change as if the command had run.
#include "DemoConsoleFixture.h"

#include <AdmPrfTexts.h>
#include <CAdmPrfEditSheet.h>
#include <CTrbMainFrame.h>
#include <KvResourceModule.h>
#include <KvlDatasourceListItem.h>
#include <KvlListItemArray.h>
#include <KvlProfileList.h>
#include <KvlProfileManager.h>

#include <QTimer>

#include <gtest/gtest.h>

namespace {

KvlDatasourceListItem* DemoItem() {
  KvlListItemArray* items = nullptr;
  KvlDatasourceManager::GetObjectA()->GetListItems(0, items, nullptr);
  for (int i = 0; items != nullptr && i < items->GetSize(); ++i)
    if (items->GetAt(i)->GetString() == "Kestrova Demo Test") return static_cast<KvlDatasourceListItem*>(items->GetAt(i));
  return nullptr;
}

class ProfileDemo : public DemoConsoleTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartDemoConsole());
    ASSERT_NO_FATAL_FAILURE(ConnectDemo("ADMPRF_demo_tests"));
    AnswerMessages(IDOK);
  }
};

TEST_F(ProfileDemo, ASaveSendsNoCommandAndTheCachedListFollows) {
  KvlDatasourceListItem* item = DemoItem();
  ASSERT_NE(nullptr, item);
  KvlProfileManager* manager = KvlProfileManager::GetObjectA();
  CAdmPrfEditSheet sheet(kAdmPrfChangeCaption, m_main, FALSE, TRUE, FALSE);
  ASSERT_NE(nullptr, manager->GetProfileList(m_source));
  auto* ann = dynamic_cast<KvlProfileListItem*>(manager->FindProfile(m_source, "ANN"));
  ASSERT_NE(nullptr, ann);
  ASSERT_TRUE(sheet.LoadProfile(item, ann, nullptr));
  const int sales = manager->GetGroupMemberCount(m_source, "SALES");
  const int stock = manager->GetGroupMemberCount(m_source, "STOCK");
  BOOL saved = FALSE;
  QTimer::singleShot(0, &sheet, [&] {
    sheet.Profile().pages[kPrfText] = "Ann in stock";
    sheet.Profile().pages[kPrfGroup] = "STOCK";
    TakeMessageBoxes();
    saved = sheet.Save();
    sheet.done(IDCANCEL);
  });
  sheet.DoModal();
  // A command sent to the demo's database would have failed: it has no procedure to take it.
  EXPECT_TRUE(saved);
  EXPECT_EQ(std::vector<QString>{KvResources::LoadString(kAdmPrfSaved)}, TakeMessageBoxes());
  ann = dynamic_cast<KvlProfileListItem*>(manager->FindProfile(m_source, "ANN"));
  ASSERT_NE(nullptr, ann);
  CString text;
  ann->GetField(3L, text);
  text.TrimRight();
  EXPECT_EQ(std::string(text), "Ann in stock");
  CString group = ann->GetGroup();
  group.TrimRight();
  EXPECT_EQ(std::string(group), "STOCK");
  EXPECT_EQ(manager->GetGroupMemberCount(m_source, "SALES"), sales - 1);
  EXPECT_EQ(manager->GetGroupMemberCount(m_source, "STOCK"), stock + 1);
}

}  // namespace
