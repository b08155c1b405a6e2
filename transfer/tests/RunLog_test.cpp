// The run log: its start and end lines, the texts written while it is on,
// a file that cannot be opened, and a failing statement's entry.
#include "RunLog.h"
#include "StatementExecution.h"
#include "TransferTestApp.h"

#include <DulConnection.h>
#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <DulStatement.h>

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class RunLog : public ::testing::Test {
protected:
  void SetUp() override { m_folder = MakeTestFolder("kvrx32-log"); }
  // The log is shared by the whole program, so it is ended here even if a test stopped early, and
  // before its folder is removed. Ending a log that is not on is allowed.
  void TearDown() override {
    EndLog();
    std::filesystem::remove_all(m_folder);
  }
  std::string m_folder;
};

TEST_F(RunLog, TimesReadInEnglishWhateverTheLocale) {
  // The times are local, so the zone is fixed and tzset makes the change take effect.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(RunLogTime(0), "Thursday, January 01, 1970 00:00:00");
  // 1040652900 seconds are 12044 days and 51300 seconds. 51300 seconds are 14:15, and 12044 days
  // are four weekdays past Thursday.
  EXPECT_EQ(RunLogTime(1040652900), "Monday, December 23, 2002 14:15:00");
}

TEST_F(RunLog, TextsGoBetweenTheStartAndEndLinesOnlyWhileLogging) {
  const std::string path = m_folder + "/run.log";
  LogText("before\n");
  ASSERT_TRUE(StartLog(TRUE, path.c_str()));
  EXPECT_TRUE(IsLogging());
  LogText("one step\n");
  EndLog();
  EXPECT_FALSE(IsLogging());
  LogText("after\n");
  // Starting again on the same path adds to the file, so the first run's lines must still be
  // there.
  ASSERT_TRUE(StartLog(TRUE, path.c_str()));
  EndLog();
  const QStringList lines = QString::fromStdString(ReadAll(path)).split('\n');
  // The first run gives a start line, one text, an end line and a blank line, and the second the
  // same without the text. The split adds an empty piece after the last line end: 4 + 3 + 1 = 8.
  ASSERT_EQ(lines.size(), 8);
  EXPECT_TRUE(lines[0].startsWith("Starting Log: ")) << lines[0].toStdString();
  EXPECT_EQ(lines[1], "one step");
  EXPECT_TRUE(lines[2].startsWith("Ending Log: ")) << lines[2].toStdString();
  EXPECT_EQ(lines[3], "");
  EXPECT_TRUE(lines[4].startsWith("Starting Log: "));
  EXPECT_TRUE(lines[5].startsWith("Ending Log: "));
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(RunLog, AFileThatCannotBeOpenedLeavesLoggingOff) {
  EXPECT_FALSE(StartLog(TRUE, (m_folder + "/missing/run.log").c_str()));
  EXPECT_FALSE(IsLogging());
  // Asking for no log succeeds and needs no path, unlike a file that fails to open.
  EXPECT_TRUE(StartLog(FALSE, nullptr));
  EXPECT_FALSE(IsLogging());
}

}  // namespace
