/*
 * Checks a KvlRecentFileList for the order and number of its entries, for a round trip through the
 * profile, and for the numbered items it puts into a menu. The menu tests find those items by
 * command ids that count up from 57616, and one test catches the commands they send in a small
 * QObject. Tests that touch the profile or a menu call KvUiTestApp first, because Qt widgets need
 * an application object and the profile must go to the temporary folder.
 */
#include "KvProfile.h"
#include "KvResourceModule.h"
#include "KvWindowMessage.h"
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
  // A second list object, so that the entries compared below can only have come from the profile.
  KvlRecentFileList read(3, 10);
  read.ReadList();
  EXPECT_EQ(Entries(written), Entries(read));

  QMenu menu;
  KvSetMenuCommand(menu.addAction("Open"), 57601);
  read.UpdateMenu(&menu, 57616);
  ASSERT_EQ(3, menu.actions().size());
  EXPECT_EQ("&1 short", menu.actions()[1]->text());
  // The list was made with a display length of 10, so the 24-character path keeps its last 7
  // characters behind three dots.
  EXPECT_EQ("&2 ...ame.kvq", menu.actions()[2]->text());
  read.DeleteMRUMenuList(&menu, 57616, 1);
  EXPECT_EQ(2, menu.actions().size());
  // Ids follow the list's order, so the one entry left has the first id.
  EXPECT_EQ(57616u, KvMenuCommand(menu.actions()[1]));
}

// The menu's items as "text" ("-" for a separator), disabled ones in
// brackets.
std::vector<std::string> Items(const QMenu& menu) {
  std::vector<std::string> items;
  for (const QAction* action : menu.actions()) {
    const std::string text = action->isSeparator() ? "-" : action->text().toStdString();
    items.push_back(action->isEnabled() ? text : "[" + text + "]");
  }
  return items;
}

// Takes the commands the list's items send.
class CommandTarget : public QObject {
public:
  bool event(QEvent* e) override {
    if (auto* message = KvWindowMessage::From(e); message && message->Message() == KV_WM_COMMAND) {
      commands.push_back(static_cast<UINT>(message->WParam()));
      return true;
    }
    return QObject::event(e);
  }
  std::vector<UINT> commands;
};

TEST(RecentFileList, TakesThePlaceOfItsMenuItemAndGivesItBackWhenEmpty) {
  KvUiTestApp();
  QMenu menu;
  KvSetMenuCommand(menu.addAction("&Open..."), 57601);
  KvSetMenuCommand(menu.addAction("Recent File"), 57616);
  menu.addSeparator();
  KvSetMenuCommand(menu.addAction("E&xit"), 57665);
  KvlRecentFileList list(4, 30);
  CommandTarget target;
  list.UpdateMenu(&menu, 57616, &target);
  // With no entries the placeholder item stays in its place, but disabled.
  EXPECT_EQ(Items(menu), (std::vector<std::string>{"&Open...", "[Recent File]", "-", "E&xit"}));

  list.Add("Orders");
  list.Add("Q&A");
  list.UpdateMenu(&menu, 57616, &target);
  // The ampersand inside the name is doubled, or Qt would take it for a shortcut mark.
  EXPECT_EQ(Items(menu), (std::vector<std::string>{"&Open...", "&1 Q&&A", "&2 Orders", "-", "E&xit"}));
  menu.actions()[2]->trigger();
  // Menu position 2 is the list's second entry, hence 57616 + 1.
  EXPECT_EQ(target.commands, (std::vector<UINT>{57617}));

  // The second entry moves up to index 0 after the first call, so removing index 0 twice empties
  // the list.
  list.Remove(0);
  list.Remove(0);
  list.UpdateMenu(&menu, 57616, &target);
  EXPECT_EQ(Items(menu), (std::vector<std::string>{"&Open...", "[Recent File]", "-", "E&xit"}));
  EXPECT_EQ(KvMenuCommand(menu.actions()[1]), 57616u);
}

}  // namespace
