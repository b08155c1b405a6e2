/*
 * Tests how resources are looked up through a chain of modules and how a menu resource becomes a
 * QMenu. Two modules are used: the program's, over the shared test table, and a language one that
 * overrides a single string.
 */
#include "KvResourceModule.h"
#include "KvWindowMessage.h"
#include "TestApp.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

extern const KvResourceTable kvTestTable;

namespace {

const KvResString kOverride[] = {{16802, "Bitte warten"}};
const KvResourcePart kOverridePart = {.strings = kOverride, .stringCount = 1};
const KvResourcePart* const kOverrideParts[] = {&kOverridePart, nullptr};
const KvResourceTable kOverrideTable = {KV_RESOURCE_TABLE_ABI, kOverrideParts};

// The modules are members of the fixture while KvResources keeps pointers to them, so TearDown
// clears both pointers before the modules are destroyed.
class ResourceChain : public ::testing::Test {
protected:
  KvResourceModule program{&kvTestTable, "program"};
  KvResourceModule language{&kOverrideTable, "language"};
  void SetUp() override {
    KvTestApp();
    KvResources::SetProgramModule(&program);
  }
  void TearDown() override {
    KvResources::SetProgramModule(nullptr);
    KvResources::SetResourceModule(nullptr);
  }
};

TEST_F(ResourceChain, ResourceLibraryIsAskedBeforeTheProgram) {
  EXPECT_EQ("Please wait", KvResources::LoadString(16802));
  KvResources::SetResourceModule(&language);
  EXPECT_EQ("Bitte warten", KvResources::LoadString(16802));
  EXPECT_EQ("About %1", KvResources::LoadString(100));  // only the program has it
  QString text = "unchanged";
  // A failed search must leave the caller's string as it was.
  EXPECT_FALSE(KvResources::FindString(999, text));
  EXPECT_EQ("unchanged", text);
  // A module given for the call is asked first of all.
  EXPECT_TRUE(KvResources::FindString(&program, 16802, text));
  // The language module is still set and would give "Bitte warten", so this text proves the named
  // module came first.
  EXPECT_EQ("Please wait", text);
}

TEST_F(ResourceChain, MenuIsBuiltWithPopupsSeparatorsAndCommands) {
  const KvResMenu* resource = KvResources::FindMenu(2);
  ASSERT_NE(nullptr, resource);
  EXPECT_EQ(resource, KvResources::FindMenu("COMMANDS"));  // names ignore case
  QObject target;
  // Collects the ids of the command messages and still passes the events on to QObject.
  struct Commands : QObject {
    std::vector<KvWParam> ids;
    bool event(QEvent* e) override {
      if (auto* m = KvWindowMessage::From(e); m && m->Message() == KV_WM_COMMAND) ids.push_back(m->WParam());
      return QObject::event(e);
    }
  } commands;
  std::unique_ptr<QMenu> menu(KvCreateMenu(*resource, &commands));
  ASSERT_EQ(2, menu->actions().size());
  QMenu* file = menu->actions()[0]->menu();
  ASSERT_NE(nullptr, file);
  // Open, the separator, Recent and Exit make four; One and Two count in the submenu.
  ASSERT_EQ(4, file->actions().size());
  EXPECT_TRUE(file->actions()[1]->isSeparator());
  ASSERT_NE(nullptr, file->actions()[2]->menu());
  EXPECT_EQ(2, file->actions()[2]->menu()->actions().size());
  EXPECT_EQ(102u, KvMenuCommand(file->actions()[3]));
  file->actions()[3]->trigger();
  menu->actions()[1]->menu()->actions()[0]->trigger();
  // No event loop runs between the triggers and this check, so the commands must arrive at once,
  // in order.
  EXPECT_EQ((std::vector<KvWParam>{102, 201}), commands.ids);
}

// The loader's text must name the file, so that the user can tell which module failed.
TEST(ResourceModule, MissingFileReportsTheLoaderError) {
  QString error;
  EXPECT_EQ(nullptr, KvResourceModule::Load("/nonexistent/KVA32ENU.so", &error));
  EXPECT_TRUE(error.contains("KVA32ENU.so"));
}

}  // namespace
