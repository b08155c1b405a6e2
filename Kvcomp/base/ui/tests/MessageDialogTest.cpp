/*
 * Opens the message dialog without a modal loop and reads its list and detail pane directly, once
 * with two messages and once with none.
 */
#include "KvlMessageDialog.h"
#include "UiTestApp.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

TEST(MessageDialog, ListShowsSecondLinesDetailShowsTheWhole) {
  // The dialog below gets an empty caption, so its title must fall back to this name.
  KvUiTestApp()->setApplicationName("Console");
  CStringArray messages;
  messages.Add("E - State:42S02,Native:204,Origin:[Kestrova]\nTable not found\nmore");
  // Without a line feed the list line is empty, yet the row must exist to keep list and messages
  // in step.
  messages.Add("no line feed");
  KvlMessageDialog dialog(messages, "", nullptr);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ("Console", dialog.windowTitle());
  ASSERT_EQ(2, dialog.List()->count());
  EXPECT_EQ("Table not found", dialog.List()->item(0)->text());
  EXPECT_EQ("", dialog.List()->item(1)->text());
  EXPECT_EQ(0, dialog.List()->currentRow());
  EXPECT_EQ("E - State:42S02,Native:204,Origin:[Kestrova]\n\nTable not found\nmore", dialog.Detail()->toPlainText());
  EXPECT_STREQ("a\r\n\r\nb\r\nc", KvlMessageDialog::DetailText("a\nb\nc"));
  // Changing the row from code raises the same signal as a click, so the detail pane must follow.
  dialog.List()->setCurrentRow(1);
  EXPECT_EQ("no line feed", dialog.Detail()->toPlainText());
}

TEST(MessageDialog, NoMessagesOpenEmpty) {
  KvUiTestApp();
  CStringArray none;
  KvlMessageDialog dialog(none, "Errors", nullptr);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ("Errors", dialog.windowTitle());
  EXPECT_EQ(0, dialog.List()->count());
  EXPECT_EQ("", dialog.Detail()->toPlainText());
}

}  // namespace
