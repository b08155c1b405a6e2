#include "KvProfile.h"
#include "KvResourceModule.h"
#include "KvlRecentFileList.h"
#include "UiTestApp.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

std::vector<std::string> Entries(const KvlRecentFileList& list) {
  std::vector<std::string> entries;
  for (int i = 0; i < list.GetSize(); ++i) entries.push_back(static_cast<LPCTSTR>(list[i]));
  return entries;
}

TEST(RecentFileList, MostRecentFirstEachOnce) {
  KvlRecentFileList list(4, 30);
  for (const char* text : {"a", "b", "c", "d"}) list.Add(text);
  EXPECT_EQ((std::vector<std::string>{"d", "c", "b", "a"}), Entries(list));
  list.Add("B");  // found at entry 2, any case
  EXPECT_EQ((std::vector<std::string>{"B", "d", "c", "a"}), Entries(list));
  list.Add("e");  // a full list drops its last entry
  EXPECT_EQ((std::vector<std::string>{"e", "B", "d", "c"}), Entries(list));
}

TEST(RecentFileList, ProfileAndMenu) {
  KvUiTestApp();
  KvProfile::SetProfileName("RecentTest");
  KvlRecentFileList written(3, 10);
  written.Add("/very/long/path/name.kvq");
  written.Add("short");
  written.WriteList();
  EXPECT_EQ("short", KvProfile::GetString("Recent File List", "File1"));
  KvlRecentFileList read(3, 10);
  read.ReadList();
  EXPECT_EQ(Entries(written), Entries(read));

  QMenu menu;
  KvSetMenuCommand(menu.addAction("Open"), 57601);
  read.UpdateMenu(&menu, 57616);
  ASSERT_EQ(3, menu.actions().size());
  EXPECT_EQ("&1 short", menu.actions()[1]->text());
  EXPECT_EQ("&2 ...ame.kvq", menu.actions()[2]->text());
  read.DeleteMRUMenuList(&menu, 57616, 1);
  EXPECT_EQ(2, menu.actions().size());
  EXPECT_EQ(57616u, KvMenuCommand(menu.actions()[1]));
}

}  // namespace
