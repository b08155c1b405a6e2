// Binding the OLAP client library: each case runs in a process of its own.
#include "EssFixture.h"

#include <KvlEssDatasourceManager.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(EssLoad, EmptyFolder) {
  EssFolder folder("");
  CapturedBoxes boxes;
  EXPECT_EQ(KvlEssDatasourceManager::GetObject(), nullptr);
  const std::vector<std::string> shown = boxes.Take();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].substr(0, shown[0].find('\n')), folder.Path() + "/bin/essapin.so");
  EXPECT_NE(shown[0].find("No such file"), std::string::npos) << shown[0];
  // A later call tries again.
  EXPECT_EQ(KvlEssDatasourceManager::GetObject(), nullptr);
  EXPECT_EQ(boxes.Take().size(), 1u);
}

TEST(EssLoad, LacksOneName) {
  EssFolder folder(KV_OLAP_STANDIN_NOGROUPS);
  CapturedBoxes boxes;
  EXPECT_EQ(KvlEssDatasourceManager::GetObject(), nullptr);
  EXPECT_FALSE(KvlEssDatasourceManager::IsLoaded());
  EXPECT_TRUE(boxes.Take().empty());
}

TEST(EssLoad, Unset) {
  unsetenv("ARBORPATH");
  CapturedBoxes boxes;
  EXPECT_EQ(KvlEssDatasourceManager::GetObject(), nullptr);
  const std::vector<std::string> shown = boxes.Take();
  ASSERT_EQ(shown.size(), 1u);
  // Only the program's own folder is looked in.
  EXPECT_EQ(shown[0].substr(0, shown[0].find('\n')), std::string(KV_BIN_DIR) + "/essapin.so");
}

}  // namespace
