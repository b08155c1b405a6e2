// The privilege result sets on the suite's demo source and on a plain
// SQLite source: reading each kind, levels and summaries, adding, deleting
// and undoing, the statements of the server, the save's refusals, export lines.
#include "ConsoleTestApp.h"

#include <AdmSecExportFile.h>
#include <CAdmSecKinds.h>
#include <CAdmSecManagers.h>

#include <KvlApplicationList.h>
#include <KvlApplicationManager.h>
#include <KvlDatasource.h>
#include <KvlDatasourceManager.h>
#include <KvlFavoriteListItem.h>
#include <KvlInfoManager.h>
#include <KvlStringListItem.h>
#include <KvlSubFileResults.h>

#include <QWidget>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>

namespace {

// Open connects to this source unless a test names another one.
constexpr char kDemo[] = "Kestrova Demo Test";

// Copies the statements that the set builds from its key map into standard strings, so a test can
// compare or count them without a connection.
std::vector<std::string> ServerStatements(CAdmSecResultData& data) {
  CStringArray out;
  data.BuildServerSQL(out);
  std::vector<std::string> statements;
  for (int i = 0; i < out.GetSize(); ++i) statements.emplace_back(static_cast<const char*>(out[i]));
  return statements;
}

// A test first queues objects with Library, Table or Column, then Open reads their privileges into
// m_data. Profiles, Field and Level read m_data without checking it, so they need an Open before
// them.
class SecurityData : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp();
    KvlSetSubFileCacheDirectory(TestFolder().c_str());
    // Each test's own cache: the demo's saves stay in it.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The running test's name becomes the file name, as in TheDemoSavesIntoItsCache.KVL. Without
    // this, the rows saved by that test could show up in another one that expects DORA on
    // SALESLIB.
    KvlSetSubFileCacheNames((name + ".KVL").c_str(), (name + ".TMP").c_str());
    m_set = std::make_unique<KvlInfoManagerSet>();
    // m_Self is a plain pointer to the set that m_set owns, so the set must live as long as
    // managers are looked up through it.
    KvlInfoManagerSet::m_Self = m_set.get();
  }
  // Gives the result set back to the manager of its own kind before the manager set goes. Tests
  // that build their sets with AdmSecCreateResultData leave m_data null and delete those sets
  // themselves.
  void TearDown() override {
    if (m_data != nullptr) AdmSecManagerOf(m_data->GetKind())->FreeResultData(m_data);
    m_data = nullptr;
    m_set.reset();
  }
  // The one name fills both name arguments. The item has no connection of its own here, because
  // Open passes the source separately.
  void Library(const char* system) {
    m_objects.push_back(std::make_unique<KvlFavoriteCollectionListItem>(
        KvlFavoriteCollectionListItem::GenerateValueText(system, system, ""), "", nullptr));
  }
  void Table(const char* table, const char* library) {
    m_objects.push_back(std::make_unique<KvlFavoriteTableListItem>(
        KvlFavoriteTableListItem::GenerateValueText("Table", table, table, "", library, library), "", nullptr));
  }
  // Names run from the narrowest outwards, column, table, library, the same order as in a level
  // key such as CUSTNAME/CUSTMAST/SALESLIB.
  void Column(const char* column, const char* table, const char* library) {
    m_objects.push_back(std::make_unique<KvlFavoriteColumnListItem>(
        KvlFavoriteColumnListItem::GenerateValueText(column, column, "", table, table, library, library), "",
        nullptr));
  }
  // Connects, passes the queued objects as the selection and keeps the set that the manager
  // returns. m_data is overwritten, so a test that opens twice must free the first set itself. The
  // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  CAdmSecResultData* Open(AdmSecKind kind, const char* dsn = kDemo) {
    CObArray selection;
    // The selection borrows the pointers; m_objects keeps the items alive until the fixture is
    // destroyed.
    for (auto& object : m_objects) selection.Add(object.get());
    KvlDatasource source;
    EXPECT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(dsn, "ADMSEC_tests", "1.0", "", "", 0, 0, source));
    PelResultData* data = nullptr;
    EXPECT_TRUE(AdmSecManagerOf(kind)->OpenResultData(source, &selection, data, nullptr, nullptr));
    m_data = static_cast<CAdmSecResultData*>(data);
    return m_data;
  }
  // Returns the names in the order the set lists its items, so the comparisons check the sorting
  // as well as the content.
  QStringList Profiles() {
    QStringList names;
    for (KvlListItem* item : m_data->GetItems()) names << QString::fromUtf8(static_cast<const char*>(item->GetString()));
    return names;
  }
  // Field 1 holds the change marks ADD, CHG and REM; 666, 667 and 668 hold the read, manage and
  // exclude summaries. The text stays empty if the set writes nothing.
  std::string Field(const char* profile, int field) {
    CString text;
    m_data->GetItemField(profile, field, text);
    return static_cast<const char*>(text);
  }
  // Levels are 1 for read, 2 for manage, 3 for exclude, 0 for a deleted row and -1 where there is
  // no row. Starting at -9 tells a call that wrote nothing from all of these.
  int Level(const char* key, const char* profile) {
    int level = -9;
    m_data->GetLevel(key, profile, level);
    return level;
  }

  std::unique_ptr<KvlInfoManagerSet> m_set;
  std::vector<std::unique_ptr<KvlListItem>> m_objects;
  // A plain pointer, because the set must go back through its manager's FreeResultData rather than
  // be deleted here.
  CAdmSecResultData* m_data = nullptr;
};

TEST_F(SecurityData, TheDemoReadsTheLibraryRowsAndSummarisesThemPerProfile) {
  Library("SALESLIB");
  Library("STOCK");
  Open(AdmSecKind::kLibrary);
  EXPECT_EQ((QStringList{"DORA", "QSECOFR", "SALES"}), Profiles());
  const std::string read = Text(15047).toStdString(), manage = Text(15048).toStdString();
  const std::string exclude = Text(15049).toStdString(), partial = Text(9080).toStdString();
  // SALES reads SALESLIB and manages STOCK: each summary covers one of two libraries.
  EXPECT_EQ(read + partial, Field("SALES", 666));
  EXPECT_EQ(manage + partial, Field("SALES", 667));
  EXPECT_EQ("", Field("SALES", 668));
  // DORA has a row for SALESLIB and none for STOCK, so her exclusion also covers one library of
  // two and gets the partial mark.
  EXPECT_EQ(exclude + partial, Field("DORA", 668));
  EXPECT_EQ(1, Level("SALESLIB", "SALES"));
  EXPECT_EQ(2, Level("STOCK", "SALES"));
  EXPECT_EQ(3, Level("SALESLIB", "DORA"));
  EXPECT_EQ(-1, Level("STOCK", "DORA"));
  // A state of 2 means the level is held on some of the objects: SALES reads one library and
  // manages the other. Starting at -1 proves that the 0 for exclude was really written.
  int r = -1, m = -1, x = -1;
  m_data->GetAuthorityState("SALES", r, m, x);
  EXPECT_EQ(2, r);
  EXPECT_EQ(2, m);
  EXPECT_EQ(0, x);
  CString line;
  // GetExportLine takes no key and writes the current row, so the set has to be moved to DORA's
  // row first.
  m_data->MoveTo(m_data->FindItem("DORA")->m_rows[0], 1);
  ASSERT_TRUE(m_data->GetExportLine(line));
  // Six fields with a tab between them: table and column are empty for a library row, and so is
  // the last field. The line ends in a bare line feed here, while the exported file has a carriage
  // return before it.
  EXPECT_STREQ("SALESLIB\t\t\tDORA\tEXCLUDE\t\n", line);
}

TEST_F(SecurityData, TheDemoReadsTableAndColumnRowsByTheirKeys) {
  Table("CUSTMAST", "SALESLIB");
  Table("PAYROLL", "SALESLIB");
  Open(AdmSecKind::kTable);
  EXPECT_EQ((QStringList{"*PUBLIC", "ANN", "BOB"}), Profiles());
  // A table's key is table, then library. BOB's two levels differ, which shows that the rows are
  // kept apart by the whole key and not by the library they share.
  EXPECT_EQ(1, Level("CUSTMAST/SALESLIB", "BOB"));
  EXPECT_EQ(3, Level("PAYROLL/SALESLIB", "BOB"));
  CString line;
  m_data->MoveTo(m_data->FindItem("ANN")->m_rows[0], 1);
  ASSERT_TRUE(m_data->GetExportLine(line));
  EXPECT_STREQ("SALESLIB\tCUSTMAST\t\tANN\tMANAGE\t\n", line);
  // The table set goes back before Open replaces the pointer, and the table objects are dropped so
  // that the second selection holds the column alone.
  AdmSecManagerOf(AdmSecKind::kTable)->FreeResultData(m_data);
  m_objects.clear();
  Column("CUSTNAME", "CUSTMAST", "SALESLIB");
  Open(AdmSecKind::kColumn);
  EXPECT_EQ((QStringList{"BOB", "SALES"}), Profiles());
  EXPECT_EQ(3, Level("CUSTNAME/CUSTMAST/SALESLIB", "BOB"));
  m_data->MoveTo(m_data->FindItem("SALES")->m_rows[0], 1);
  ASSERT_TRUE(m_data->GetExportLine(line));
  EXPECT_STREQ("SALESLIB\tCUSTMAST\tCUSTNAME\tSALES\tREAD\t\n", line);
}

TEST_F(SecurityData, LevelChangesAddDeleteAndUndoRowsAndMarkTheirProfile) {
  Library("SALESLIB");
  Library("STOCK");
  Open(AdmSecKind::kLibrary);
  // ANN has no rows yet, so she gets a new one for each of the two libraries and her mark is ADD
  // alone.
  m_data->AddProfile("ANN", kAdmSecRead);
  EXPECT_EQ(1, Level("SALESLIB", "ANN"));
  EXPECT_EQ(1, Level("STOCK", "ANN"));
  EXPECT_EQ("ADD", Field("ANN", 1));
  EXPECT_EQ(Text(15047).toStdString(), Field("ANN", 666));  // every library: no partial mark
  // Adding a profile that is there sets its level on every object.
  m_data->AddProfile("SALES", kAdmSecExclude);
  EXPECT_EQ(3, Level("SALESLIB", "SALES"));
  EXPECT_EQ(3, Level("STOCK", "SALES"));
  EXPECT_EQ("CHG", Field("SALES", 1));
  // DORA has no row for STOCK, so this adds one, while the next call changes the SALESLIB row that
  // was read. One profile then carries both marks. The comma expression makes that second change
  // before the mark is read.
  m_data->SetLevel("STOCK", "DORA", kAdmSecManage);
  EXPECT_EQ("ADD/CHG", (m_data->SetLevel("SALESLIB", "DORA", kAdmSecRead), Field("DORA", 1)));
  // Setting no level on a row that was read keeps the row and flags it as deleted, so that a save
  // or an undo can still find it. The level becomes 0, the summary empties and the list item takes
  // picture 15000.
  m_data->SetLevel("SALESLIB", "QSECOFR", kAdmSecNone);
  EXPECT_TRUE(m_data->IsRowDeleted("SALESLIB", "QSECOFR"));
  EXPECT_EQ(0, Level("SALESLIB", "QSECOFR"));
  EXPECT_EQ("REM", Field("QSECOFR", 1));
  EXPECT_EQ("", Field("QSECOFR", 666));
  EXPECT_EQ(15000u, m_data->FindItem("QSECOFR")->m_pListItem->GetResource());
  // A deleted row set to a level comes back changed.
  m_data->SetLevel("SALESLIB", "QSECOFR", kAdmSecRead);
  EXPECT_EQ(1, Level("SALESLIB", "QSECOFR"));
  EXPECT_FALSE(m_data->IsRowDeleted("SALESLIB", "QSECOFR"));
  // Removing the only added row of a profile removes the profile.
  m_data->SetLevel("SALESLIB", "ANN", kAdmSecNone);
  m_data->SetLevel("STOCK", "ANN", kAdmSecNone);
  EXPECT_EQ(nullptr, m_data->FindItem("ANN"));
  // Undoing everything returns to the levels that were read: SALES on SALESLIB goes from 3 back to
  // 1 and QSECOFR from 1 back to 2.
  m_data->RemoveChanges();
  EXPECT_EQ((QStringList{"DORA", "QSECOFR", "SALES"}), Profiles());
  EXPECT_EQ(1, Level("SALESLIB", "SALES"));
  EXPECT_EQ(2, Level("SALESLIB", "QSECOFR"));
  EXPECT_FALSE(m_data->IsModified());
}

TEST_F(SecurityData, TheDemoSavesIntoItsCache) {
  Library("SALESLIB");
  Open(AdmSecKind::kLibrary);
  m_data->AddProfile("BOB", kAdmSecManage);
  m_data->SetLevel("SALESLIB", "DORA", kAdmSecNone);
  ASSERT_TRUE(m_data->SaveChanges());
  EXPECT_EQ(0, m_data->GetErrorMessages()->GetSize());
  // Saving writes the changes; applying them makes them the set's new unchanged state. BOB is then
  // no longer modified, and DORA, whose one row was deleted, leaves the list.
  m_data->ApplyChanges();
  EXPECT_EQ((QStringList{"BOB", "QSECOFR", "SALES"}), Profiles());
  EXPECT_FALSE(m_data->IsItemModified("BOB"));
  EXPECT_EQ(2, Level("SALESLIB", "BOB"));
}

TEST_F(SecurityData, ANameThatIsNoSystemNameStopsTheSaveAndKeepsTheChanges) {
  Library("SALESLIB");
  Open(AdmSecKind::kLibrary);
  // The blank makes this name invalid. CARL's name is valid, yet he is still marked as added
  // afterwards: one refused name holds back the whole save.
  m_data->AddProfile("BAD NAME", kAdmSecRead);
  m_data->AddProfile("CARL", kAdmSecRead);
  EXPECT_FALSE(m_data->SaveChanges());
  ASSERT_EQ(1, m_data->GetErrorMessages()->GetSize());
  const std::string message = static_cast<const char*>(m_data->GetErrorMessages()->GetAt(0));
  EXPECT_EQ("E - " + Text(9081).toStdString() + "\nBAD NAME - SALESLIB", message);
  EXPECT_TRUE(m_data->IsItemAdded("CARL"));
}

TEST_F(SecurityData, ServerStatementsFilterByTheKeysAndCutAfter901) {
  struct Case {
    AdmSecKind kind;
    const char* key;
    const char* statement;
  };
  // One key must give exactly one statement. Keys are split from the right end, so T1/L1 filters
  // library L1 and table T1, and the apostrophe in C'1 is doubled inside its literal. An
  // application name goes into the call without quotes.
  const Case cases[] = {
      {AdmSecKind::kLibrary, "L1", "SELECT LBGRP, LBLIB, LBAUT, LBCHGID FROM KVLIBSEC WHERE LBLIB IN ('L1')"},
      {AdmSecKind::kTable, "T1/L1",
       "SELECT FLGRP, FLLIB, FLFILE, FLAUT, FLCHGID FROM KVFILSEC WHERE (FLLIB='L1' AND FLFILE IN ('T1'))"},
      {AdmSecKind::kColumn, "C'1/T1/L1",
       "SELECT COGRP, COLIB, COFILE, COCOL, COAUT, COCHGID FROM KVCOLSEC WHERE (COLIB='L1' AND COFILE='T1' AND "
       "COCOL IN ('C''1'))"},
      {AdmSecKind::kApplication, "MYAPP", "{CALL SP_DSP_KV_AUT(MYAPP,'*ALL')}"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CAdmSecResultData> data(AdmSecCreateResultData(c.kind));
    // The keys are entered by hand with no object behind them, as the statement text is built from
    // the key alone.
    data->GetKeyMap().SetAt(c.key, nullptr);
    EXPECT_EQ(std::vector<std::string>{c.statement}, ServerStatements(*data));
  }
  std::unique_ptr<CAdmSecResultData> libraries(AdmSecCreateResultData(AdmSecKind::kLibrary));
  // Keys L0 to L901 are 902 names, one more than a single statement takes, so the last one needs a
  // second statement. The count is checked here, not how the names are divided.
  for (int i = 0; i < 902; ++i) libraries->GetKeyMap().SetAt(CString("L") + std::to_string(i).c_str(), nullptr);
  EXPECT_EQ(2u, ServerStatements(*libraries).size());
}

TEST_F(SecurityData, AnApplicationKeyThatCouldChangeTheCallIsNotRead) {
  std::unique_ptr<CAdmSecResultData> data(AdmSecCreateResultData(AdmSecKind::kApplication));
  data->GetKeyMap().SetAt("GOOD", nullptr);
  // Because the name is put into the call unquoted, this key's comma and apostrophes would supply
  // a second argument of their own. It is left out with a message, and GOOD is still read.
  data->GetKeyMap().SetAt("X,'*USER'", nullptr);
  EXPECT_EQ(std::vector<std::string>{"{CALL SP_DSP_KV_AUT(GOOD,'*ALL')}"}, ServerStatements(*data));
  ASSERT_EQ(1, data->GetErrorMessages()->GetSize());
  EXPECT_EQ("E - " + Text(9082).toStdString() + "\nX,'*USER'",
            std::string(static_cast<const char*>(data->GetErrorMessages()->GetAt(0))));
}

TEST_F(SecurityData, APlainSqliteSourceFailsItsSaveWithTheMessage) {
  // Appending keeps the sources already listed, and the leading line break starts the section on a
  // line of its own. The bracketed name is the one passed to Open.
  std::ofstream(TestFolder() + "/odbc.ini", std::ios::app)
      << "\n[Plain Source]\nDriver=SQLite3\nDatabase=" << TestFolder() << "/plain.db\n";
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open((TestFolder() + "/plain.db").c_str(), &db));
  // The table is dropped first because the database file may remain from an earlier run, which
  // would make the CREATE fail.
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(db,
                                    "DROP TABLE IF EXISTS KVLIBSEC; CREATE TABLE KVLIBSEC (LBGRP VARCHAR(10), "
                                    "LBLIB VARCHAR(10), LBAUT VARCHAR(20), LBCHGID VARCHAR(10));"
                                    "INSERT INTO KVLIBSEC VALUES ('SALES', 'SALESLIB', 'YNNYNNNNNNNNNNNNNNNN', "
                                    "'QSECOFR');",
                                    nullptr, nullptr, nullptr));
  sqlite3_close(db);
  Library("SALESLIB");
  // The catalog's profile list is not there to read: its messages are closed.
  ModalAnswerer shown([](QWidget* modal) { modal->close(); });
  Open(AdmSecKind::kLibrary, "Plain Source");
  EXPECT_EQ((QStringList{"SALES"}), Profiles());
  m_data->SetProfileManage("SALES");
  // The source can be read but not saved to. The failed save leaves one message, and the change
  // mark stays so the edit is not lost.
  EXPECT_FALSE(m_data->SaveChanges());
  ASSERT_EQ(1, m_data->GetErrorMessages()->GetSize());
  EXPECT_EQ("E - " + Text(15060).toStdString() + "\n" + Text(15061).toStdString(),
            std::string(static_cast<const char*>(m_data->GetErrorMessages()->GetAt(0))));
  EXPECT_EQ("CHG", Field("SALES", 1));
  WriteDataSources(true);
}

// Reads in binary so that line ends are compared byte for byte. A file that cannot be opened gives
// an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Exports the library rows of SALESLIB.
class SecurityExport : public SecurityData {
protected:
  // The base set-up must run first, since it installs the managers that Open uses. The output file
  // is removed because tests share its name, and messages recorded so far are discarded so that a
  // test counts just its own.
  void SetUp() override {
    SecurityData::SetUp();
    Library("SALESLIB");
    Open(AdmSecKind::kLibrary);
    m_path = TestFolder() + "/security.txt";
    std::filesystem::remove(m_path);
    TakeMessageBoxes();
  }
  // Writes the open set to the given path, or to m_path if none is given. Warnings start empty on
  // every call; message boxes add up until the test takes them.
  BOOL Export(bool append, bool headings, const std::string& path = "") {
    AdmSecExportRequest request;
    request.file = (path.empty() ? m_path : path).c_str();
    request.append = append;
    request.headings = headings;
    request.results = {m_data};
    m_warnings.RemoveAll();
    return AdmSecExportFile(request, m_warnings);
  }
  std::string m_path;
  CStringArray m_warnings;
};

// Rows come in the order the set holds them, SALES before DORA, not in the sorted order of the
// profile list.
constexpr char kRows[] =
    "SALESLIB\t\t\tSALES\tREAD\t\r\n"
    "SALESLIB\t\t\tQSECOFR\tMANAGE\t\r\n"
    "SALESLIB\t\t\tDORA\tEXCLUDE\t\r\n";

TEST_F(SecurityExport, WritesTheHeaderAndOneLineOfSixFieldsPerRow) {
  ASSERT_TRUE(Export(false, true));
  EXPECT_EQ(std::string("LIBRARY\tTABLE\tCOLUMN\tPROFILE\tAUTHORITY\tROW_AUTH\r\n") + kRows, ReadFile(m_path));
  const auto boxes = TakeMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  // Both numbers are 3: the heading line just written is not counted.
  EXPECT_EQ(Text(9048).arg(3).arg(3), boxes[0]);
}

TEST_F(SecurityExport, AppendingAddsLinesWithoutHeaderAndAsksAboutAFileOfAnotherForm) {
  std::ofstream(m_path, std::ios::binary) << "A\tB\tC\tD\tE\tF\r\n";
  ASSERT_TRUE(Export(true, true));
  EXPECT_EQ(std::string("A\tB\tC\tD\tE\tF\r\n") + kRows, ReadFile(m_path));
  // The line that was already there does count, so three rows are added and the file now has 1 + 3
  // = 4. No heading was written although the request asked for one.
  EXPECT_EQ(Text(9048).arg(3).arg(4), TakeMessageBoxes().at(0));
  // Four fields: asked first, and No leaves the file alone.
  std::ofstream(m_path, std::ios::binary) << "A\tB\tC\tD\r\nold\r\n";
  SetMessageBoxAnswer(IDNO);
  EXPECT_FALSE(Export(true, false));
  EXPECT_EQ(std::vector<QString>{Text(9044).arg(QString::fromStdString(m_path))}, TakeMessageBoxes());
  EXPECT_EQ("A\tB\tC\tD\r\nold\r\n", ReadFile(m_path));
  SetMessageBoxAnswer(IDYES);
}

TEST_F(SecurityExport, OverwritingAskedAndAgreedLeavesNoOldTail) {
  std::ofstream(m_path, std::ios::binary) << std::string(5000, 'x') << "\r\n";
  SetMessageBoxAnswer(IDNO);
  EXPECT_FALSE(Export(false, false));
  // 5000 letters and the two line-end bytes: refusing leaves the file at its full length. The rows
  // written after agreeing are far shorter, so any leftover letters would show in the comparison.
  EXPECT_EQ(5002u, ReadFile(m_path).size());
  SetMessageBoxAnswer(IDYES);
  ASSERT_TRUE(Export(false, false));
  EXPECT_EQ(kRows, ReadFile(m_path));
}

TEST_F(SecurityExport, ATabOrLineBreakInAValueBecomesABlankWithAWarning) {
  // A tab kept inside the name would split it and give the line seven fields instead of six. The
  // warning shows the name as written, with the blank.
  m_data->AddProfile("TAB\tX", kAdmSecRead);
  ASSERT_TRUE(Export(false, false));
  EXPECT_NE(std::string::npos, ReadFile(m_path).find("SALESLIB\t\t\tTAB X\tREAD\t\r\n"));
  ASSERT_EQ(1, m_warnings.GetSize());
  EXPECT_EQ("I - " + Text(9085).toStdString() + "\nTAB X - SALESLIB",
            std::string(static_cast<const char*>(m_warnings[0])));
  m_data->RemoveChanges();
}

TEST_F(SecurityExport, AFolderOrAnUnwritableFileFailsWithItsMessageAndNothingWritten) {
  EXPECT_FALSE(Export(false, false, TestFolder()));
  auto boxes = TakeMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_TRUE(boxes[0].startsWith(QString::fromStdString(TestFolder()) + " could not be written")) << boxes[0].toStdString();
  const std::string locked = TestFolder() + "/locked";
  std::filesystem::create_directories(locked);
  std::ofstream(locked + "/old.txt") << "old\n";
  // The folder can still be read and entered, and old.txt keeps its own write permission. What is
  // refused is creating a new entry in the folder, so this fails just because the export writes a
  // new file first.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool root = ::geteuid() == 0;
  // Agreeing to the overwrite makes sure that a failure comes from the folder and not from the
  // answer.
  SetMessageBoxAnswer(IDYES);
  const BOOL written = Export(false, false, locked + "/old.txt");
  // Full rights return before the results are checked, so the folder can be changed or removed
  // afterwards.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  // Root may write anywhere; for anyone else the folder refuses the new file.
  if (!root) {
    EXPECT_FALSE(written);
    EXPECT_EQ("old\n", ReadFile(locked + "/old.txt"));
  }
}

}  // namespace
