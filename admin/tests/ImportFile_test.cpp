// Import files: the preview rows, the flag texts, the tab check, and the
// list filled from a file, with the inputs a user may hand over.
#include "ConsoleTestApp.h"

#include <KvlListCtrl.h>
#include <PelImportFile.h>
#include <PelTexts.h>

#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The order matters: the text for a plain yes, for a yes with grant, and for a no.
const PelFlagTexts kFlags{"Yes", "Yes, with grant", "No"};

// Binary mode keeps line ends and odd bytes as given. The stream is a temporary, so the file is
// closed before its path is returned.
std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = TestFolder() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(ImportPreview, LinesBecomeRowsCutAtTabsTheLastCellTakingTheRest) {
  // A limit of 0 means no limit. Too few fields are filled up with empty cells, and too many stay
  // in the last one: with two columns, "A\tB\tC\tD" is cut at the first tab only. The case with a
  // zero byte gives its length, 7, since the text would otherwise end at that byte.
  const struct {
    const char* name;
    std::string data;
    int columns;
    int limit;
    bool skipFirst;
    Rows rows;
  } cases[] = {
      {"plain", "A\tB\tC\n", 3, 0, false, {{"A", "B", "C"}}},
      {"fewer fields", "A\n", 3, 0, false, {{"A", "", ""}}},
      {"rest in last", "A\tB\tC\tD\n", 2, 0, false, {{"A", "B\tC\tD"}}},
      {"crlf", "A\tB\r\nC\tD\r\n", 2, 0, false, {{"A", "B"}, {"C", "D"}}},
      {"no final newline", "A\tB", 2, 0, false, {{"A", "B"}}},
      {"empty lines skipped", "\n\nA\n\r\n", 1, 0, false, {{"A"}}},
      {"headings skipped", "H1\tH2\nA\tB\n", 2, 0, true, {{"A", "B"}}},
      {"limit", "A\nB\nC\n", 1, 2, false, {{"A"}, {"B"}}},
      {"empty", "", 2, 0, false, {}},
      {"no tabs", "one line without tabs\n", 3, 0, false, {{"one line without tabs", "", ""}}},
      {"nul and invalid utf-8", std::string("A\0B\t\xff\xfe\n", 7), 2, 0, false, {{std::string("A\0B", 3), "\xff\xfe"}}},
  };
  // The -1 says that no column holds flags, so each cell comes back as it was read.
  for (const auto& c : cases)
    EXPECT_EQ(c.rows, PelReadPreviewRows(c.data, c.columns, c.limit, c.skipFirst, -1, kFlags)) << c.name;
}

TEST(ImportPreview, FlagValuesOfTwoCharactersOrMoreShowTheirText) {
  // The first two characters decide: "YYN" reads like "YY". A single character, an empty text or
  // an unknown pair such as "XY" is shown unchanged.
  const struct {
    const char* value;
    const char* shown;
  } cases[] = {{"YN", "Yes"}, {"YY", "Yes, with grant"}, {"YYN", "Yes, with grant"}, {"NN", "No"},
               {"Y", "Y"},    {"N", "N"},                {"XY", "XY"},             {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(c.shown, PelFlagText(c.value, kFlags)) << c.value;
  // The flag column is counted from 0, so 1 is the second cell and "LIB" stays as it is.
  EXPECT_EQ((Rows{{"LIB", "Yes, with grant"}}), PelReadPreviewRows("LIB\tYYN\n", 2, 0, false, 1, kFlags));
}

TEST(ImportPreview, LongLinesAreReadWhole) {
  // Each cell has 1048576 characters, so a line buffer of fixed size would cut the second one.
  const std::string cell(1 << 20, 'x');
  const Rows rows = PelReadPreviewRows(cell + "\t" + cell + "\n", 2, 0, false, -1, kFlags);
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(cell, rows[0][1]);
}

TEST(TabCheck, TheFirstLineNeedsOneTabLessThanColumns) {
  // Five columns need four tabs, and only the first line counts: three tabs there fail even if the
  // second line has four. Empty data is enough for one column, which needs no tab.
  const struct {
    std::string data;
    int columns;
    bool enough;
  } cases[] = {{"A\tB\tC\tD\tE\n", 5, true},  {"A\tB\tC\tD\n", 5, false}, {"A\tB\tC\tD\n\t\t\t\t\n", 5, false},
               {"", 1, true},                  {"", 2, false},              {"A\tB\r\n", 2, true}};
  for (const auto& c : cases) EXPECT_EQ(c.enough, PelFirstLineHasColumns(c.data, c.columns)) << c.data;
}

TEST(TabCheck, AFileItOpensIsClosedAndAFolderOrUnreadableFileFails) {
  ConsoleApp();
  QFile file;
  // The file is handed over closed and must come back closed, whether the check succeeds or fails.
  EXPECT_TRUE(PelCheckTabColumns(file, 5, TRUE, WriteFile("five.txt", "A\tB\tC\tD\tE\n").c_str()));
  EXPECT_FALSE(file.isOpen());
  EXPECT_FALSE(PelCheckTabColumns(file, 5, TRUE, WriteFile("four.txt", "A\tB\tC\tD\n").c_str()));
  EXPECT_FALSE(file.isOpen());
  // One column needs no tab, so these two calls can fail only because nothing could be read.
  EXPECT_FALSE(PelCheckTabColumns(file, 1, TRUE, TestFolder().c_str()));
  EXPECT_FALSE(PelCheckTabColumns(file, 1, TRUE, (TestFolder() + "/missing.txt").c_str()));
}

class PreviewList : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp();
    m_list.Create(nullptr);
    m_list.AddColumnIndex(0);
    // Only columns 1 and 2 are inserted, since column 0 is there already; all three need an index
    // that names the field they show.
    for (int column = 1; column < 3; ++column) {
      m_list.AddColumnIndex(column);
      m_list.InsertColumn(column, "Column");
    }
    TakeMessageBoxes();
  }
  void TearDown() override { KvlListDeleteAllItems(m_list); }
  QString Cell(int row, int column) { return m_list.Model()->index(row, column).data().toString(); }

  // Members are set up in the order they are declared. This one must stay above the list, because
  // a widget needs the application to exist.
  bool m_app = ConsoleApp() != nullptr;  // before the first widget
  KvlListCtrl m_list;
};

TEST_F(PreviewList, ShowsTheRowsWithTheFlagColumnAsText) {
  // A heading line and both kinds of line end; the heading is skipped, which leaves two rows.
  const std::string path = WriteFile("preview.txt", "LIB\tTABLE\tFLAG\nL1\tT1\tYN\r\nL2\tT2\tNY\n");
  ASSERT_TRUE(PelListLoadTextFile(m_list, path.c_str(), 0, TRUE, 2));
  ASSERT_EQ(2, m_list.GetItemCount());
  EXPECT_EQ("L1", Cell(0, 0));
  EXPECT_EQ("T1", Cell(0, 1));
  // "YN" gives the text for reading and "NY" the one for exclusion: a leading N decides, whatever
  // follows it.
  EXPECT_EQ(Text(kPelLevelRead), Cell(0, 2));
  EXPECT_EQ(Text(kPelLevelExclude), Cell(1, 2));
}

TEST_F(PreviewList, AFileThatCannotBeReadGivesMessage1014AndAnEmptyList) {
  // A row is loaded first, so the empty list after the failed load proves that the old content was
  // removed.
  ASSERT_TRUE(PelListLoadTextFile(m_list, WriteFile("one.txt", "A\n").c_str(), 0, FALSE, -1));
  const std::string locked = WriteFile("locked.txt", "A\tB\n");
  // Without permission bits the file exists but cannot be opened, a different failure from a
  // missing file.
  chmod(locked.c_str(), 0);
  const bool root = geteuid() == 0;  // root reads any file: only the folder case applies then
  for (const std::string& path : {TestFolder(), TestFolder() + "/missing.txt", root ? TestFolder() : locked}) {
    EXPECT_FALSE(PelListLoadTextFile(m_list, path.c_str(), 0, FALSE, -1)) << path;
    EXPECT_EQ(0, m_list.GetItemCount());
    const auto boxes = TakeMessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(Text(kPelFileNotOpened).arg(QString::fromStdString(path)), boxes[0]);
  }
}

// View: a file that cannot be read names itself and the reason; one that
// can goes to the desktop without a message.
TEST_F(PreviewList, ViewRefusesAFileItCannotRead) {
  for (const std::string& path : {TestFolder() + "/missing.txt", TestFolder()}) {
    EXPECT_FALSE(PelViewFile(path.c_str())) << path;
    const auto boxes = TakeMessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    // The reason after the path is not compared; the text is filled with an empty reason and
    // trimmed to give the start that must match.
    EXPECT_TRUE(boxes[0].startsWith(Text(kPelCannotOpenFile).arg(QString::fromStdString(path), "").trimmed()))
        << boxes[0].toStdString();
  }
  // The result is not checked, as it is the absence of a message that counts here.
  PelViewFile(WriteFile("view.txt", "A\tB\n").c_str());
  EXPECT_TRUE(TakeMessageBoxes().empty());
}

}  // namespace
