// The alias result sets on the suite's demo source and on a plain SQLite
// source: what each object shows, changes and their calls, the column
// attributes, the save's refusal off the suite's driver, and the export.
#include "ConsoleTestApp.h"

#include <AdmAliasExportFile.h>
#include <AdmAliasTexts.h>
#include <CAdmAliasAttributes.h>
#include <CAdmAliasManagers.h>

#include <KvlDatasource.h>
#include <KvlDatasourceManager.h>
#include <KvlFavoriteListItem.h>
#include <KvlInfoManager.h>
#include <KvlSubFileResults.h>

#include <QWidget>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Open connects to this source unless a test passes another name, as AliasPlain does.
constexpr char kDemo[] = "Kestrova Demo Test";

// Tests first collect objects with Table and Column, then call Open, which turns them into the
// selection and keeps the result set in m_data. Value, Calls and Export all read m_data without a
// null check, so none of them works before Open.
class AliasData : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp();
    KvlSetSubFileCacheDirectory(TestFolder().c_str());
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The cache files carry the running test's name, such as TheDemoSavesIntoItsCache.KVL, so
    // tests in the same folder do not pick up each other's files.
    KvlSetSubFileCacheNames((name + ".KVL").c_str(), (name + ".TMP").c_str());
    m_set = std::make_unique<KvlInfoManagerSet>();
    // The static pointer gets the raw address only. Ownership stays with m_set, which has to live
    // until the result data is freed.
    KvlInfoManagerSet::m_Self = m_set.get();
    // Messages recorded earlier are dropped here, so a test that reads the boxes sees its own.
    TakeMessageBoxes();
  }
  void TearDown() override {
    // The result goes back to the manager of its own kind, and before m_set is reset. The null
    // check covers a test that ended before Open stored anything.
    if (m_data != nullptr) AdmAliasManagerOf(m_data->GetKind())->FreeResultData(m_data);
    m_data = nullptr;
    m_set.reset();
  }
  void Table(const char* table, const char* library) {
    m_objects.push_back(std::make_unique<KvlFavoriteTableListItem>(
        KvlFavoriteTableListItem::GenerateValueText("Table", table, table, "", library, library), "", nullptr));
  }
  void Column(const char* column, const char* table, const char* library) {
    m_objects.push_back(std::make_unique<KvlFavoriteColumnListItem>(
        KvlFavoriteColumnListItem::GenerateValueText(column, column, "", table, table, library, library), "",
        nullptr));
  }
  // Data only changes the type of the returned pointer. The cast is unchecked, so it has to fit
  // the kind: CAdmAliasColumnResultData goes with kColumn.
  template <typename Data = CAdmAliasResultData>
  Data* Open(AdmAliasKind kind, const char* dsn = kDemo) {
    CObArray selection;
    // The selection receives raw pointers. The objects remain owned by m_objects and live as long
    // as the fixture.
    for (auto& object : m_objects) selection.Add(object.get());
    KvlDatasource source;
    // Failures are reported with EXPECT because the ASSERT macros return without a value, which
    // does not compile in a function that returns a pointer.
    EXPECT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(dsn, "ADMALI_tests", "1.0", "", "", 0, 0, source));
    PelResultData* data = nullptr;
    EXPECT_TRUE(AdmAliasManagerOf(kind)->OpenResultData(source, &selection, data, nullptr, nullptr));
    m_data = static_cast<CAdmAliasResultData*>(data);
    return static_cast<Data*>(m_data);
  }
  std::string Value(const char* key, int index) {
    PelData* item = m_data->FindItem(key);
    if (item == nullptr) return "<none>";
    return static_cast<const char*>(static_cast<PelListItem*>(item->m_pListItem)->GetValue(index));
  }
  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    for (int i = 0; i < m_data->GetModifiedRowCount(); ++i) {
      // BuildUpdateStatement takes no row, it works on the current one, so each modified row has
      // to be made current first. The data's position has therefore moved when this returns.
      m_data->MoveToModifiedRow(i);
      calls.emplace_back(static_cast<const char*>(m_data->BuildUpdateStatement()));
    }
    return calls;
  }
  std::string Export(PelData* item, int row) {
    // row counts within the item's own rows. m_rows translates it to the row of the result set
    // that GetExportLine then writes.
    m_data->MoveTo(item->m_rows[static_cast<size_t>(row)], 1);
    CString line;
    m_data->GetExportLine(line);
    return static_cast<const char*>(line);
  }

  std::unique_ptr<KvlInfoManagerSet> m_set;
  std::vector<std::unique_ptr<KvlListItem>> m_objects;
  // Not owned through a smart pointer: TearDown hands it back with FreeResultData.
  CAdmAliasResultData* m_data = nullptr;
};

// Index 0 of an item is the alias shown, 2 its language and 4 the number of its alias rows.
TEST_F(AliasData, TheDemoShowsEachTableByItsOwnLibraryAndRows) {
  Table("CUSTMAST", "SALESLIB");
  Table("ORDVIEW", "SALESLIB");
  Table("PAYROLL", "SALESLIB");
  Table("ITEMS", "STOCK");
  Open(AdmAliasKind::kTable);
  const std::string systemValue = Text(kAdmAliasSystemValue).toStdString();
  // Rows *SY and ENU on a connection of no language: the system value shows.
  EXPECT_EQ("Customers", Value("CUSTMAST/SALESLIB", 0));
  EXPECT_EQ(systemValue, Value("CUSTMAST/SALESLIB", 2));
  EXPECT_EQ("2", Value("CUSTMAST/SALESLIB", 4));
  // One row, whatever its language, shows as the system value.
  EXPECT_EQ("Auftragssicht", Value("ORDVIEW/SALESLIB", 0));
  EXPECT_EQ(systemValue, Value("ORDVIEW/SALESLIB", 2));
  // No rows: the system name, an empty language, no aliases.
  EXPECT_EQ("PAYROLL", Value("PAYROLL/SALESLIB", 0));
  EXPECT_EQ("", Value("PAYROLL/SALESLIB", 2));
  EXPECT_EQ("0", Value("PAYROLL/SALESLIB", 4));
  EXPECT_EQ("Stock items", Value("ITEMS/STOCK", 0));
  // One item for each requested object, not for each alias row: CUSTMAST has two rows and PAYROLL
  // none, yet both count once.
  EXPECT_EQ(4u, m_data->GetItems().size());
}

// The text passed in holds quotes and SQL on purpose. It has to reach the call as one literal, so
// each quote inside it is doubled.
TEST_F(AliasData, ChangesBecomeRowsAndEachValueOneQuotedArgument) {
  Table("PAYROLL", "SALESLIB");
  Table("CUSTMAST", "SALESLIB");
  Open(AdmAliasKind::kTable);
  // A language on an object without rows adds the system value's row first.
  EXPECT_EQ(1, m_data->UpdateAlias("PAYROLL/SALESLIB", "O'Brien's", "x'); DROP TABLE KVPFFALS; --", "enu"));
  // O'Brien's becomes 'O''Brien''s', and the quote after x no longer ends its argument. The
  // language given as "enu" is sent as ENU.
  EXPECT_EQ((std::vector<std::string>{
                "{CALL SP_UPDATE_TABALIAS(NULL,'SALESLIB','PAYROLL','*SY','O''Brien''s','x''); DROP TABLE KVPFFALS; --')}",
                "{CALL SP_UPDATE_TABALIAS(NULL,'SALESLIB','PAYROLL','ENU','O''Brien''s','x''); DROP TABLE KVPFFALS; --')}"}),
            Calls());
  EXPECT_EQ("2", Value("PAYROLL/SALESLIB", 4));
  EXPECT_EQ("O'Brien's", Value("PAYROLL/SALESLIB", 0));
  // Refused: a control character, deleting a language without row, an unknown object.
  EXPECT_EQ(0, m_data->UpdateAlias("CUSTMAST/SALESLIB", "a\tb", "", "DEU"));
  EXPECT_EQ(0, m_data->UpdateAlias("CUSTMAST/SALESLIB", "Kunden", "a\nb", "DEU"));
  EXPECT_EQ(0, m_data->UpdateAlias("CUSTMAST/SALESLIB", "*DELETE", "", "DEU"));
  EXPECT_EQ(0, m_data->UpdateAlias("NOSUCH/SALESLIB", "x", "", "DEU"));
  EXPECT_EQ("2", Value("CUSTMAST/SALESLIB", 4));
  // The two modified rows are still those of PAYROLL; the four refused updates added none.
  EXPECT_EQ(2, m_data->GetModifiedRowCount());
  // The object's own name and shown description as the system value need no row.
  EXPECT_EQ(1, m_data->UpdateAlias("PAYROLL/SALESLIB", "*DELETE", nullptr, "*sysval"));
  // Both rows existed only as unsaved changes. Deleting them removes the changes themselves, so
  // nothing is left to send, not even a call with a NULL alias.
  EXPECT_EQ(1, m_data->UpdateAlias("PAYROLL/SALESLIB", "*DELETE", nullptr, "ENU"));
  EXPECT_EQ(0, m_data->GetModifiedRowCount());
  // The update is accepted with 1 and still leaves no modified row, so the return value does not
  // tell whether there is anything to save.
  EXPECT_EQ(1, m_data->UpdateAlias("PAYROLL/SALESLIB", "PAYROLL", "", "*sy"));
  EXPECT_EQ(0, m_data->GetModifiedRowCount());
}

// *SYSVAL and *sy name the same row here, whichever spelling a caller uses and in either case.
TEST_F(AliasData, DeletingTheSystemRowShowsTheObjectAndUndoBringsItBack) {
  Table("CUSTMAST", "SALESLIB");
  Open(AdmAliasKind::kTable);
  m_data->DeleteAlias("CUSTMAST/SALESLIB", "*SYSVAL");
  EXPECT_TRUE(m_data->IsAliasDeleted("CUSTMAST/SALESLIB", "*sy"));
  EXPECT_EQ("CUSTMAST", Value("CUSTMAST/SALESLIB", 0));
  // A deletion goes through the same procedure as a change. Its alias is an unquoted NULL, which
  // differs from the empty literal ''.
  EXPECT_EQ(std::vector<std::string>{"{CALL SP_UPDATE_TABALIAS(NULL,'SALESLIB','CUSTMAST','*SY',NULL,'Customer master')}"},
            Calls());
  // The returned items are new and belong to the caller, which is why the loop below deletes them.
  // The deleted row is still listed, marked by its image, so the count stays at two.
  const std::vector<KvlListItem*> languages = m_data->GetObjectAliases(m_data->FindItem("CUSTMAST/SALESLIB")->m_pListItem);
  ASSERT_EQ(2u, languages.size());
  EXPECT_STREQ("*SYSVAL", static_cast<CAdmAliasListItem*>(languages[0])->GetLanguage());
  EXPECT_EQ(static_cast<UINT>(kAdmAliasDeletedImage), languages[0]->GetResource());
  EXPECT_STREQ("Customer's master", static_cast<CAdmAliasListItem*>(languages[1])->GetAlias());
  for (KvlListItem* item : languages) delete item;
  EXPECT_TRUE(m_data->RemoveObjectChanges("CUSTMAST/SALESLIB"));
  EXPECT_EQ("Customers", Value("CUSTMAST/SALESLIB", 0));
  EXPECT_EQ(0, m_data->GetModifiedRowCount());
}

// Index 6 shows the join flag as Yes or No. The flags are changed together with an alias by
// SetColumnAlias, but are tracked apart from the alias rows.
TEST_F(AliasData, ColumnFlagsComeFromTheirAttributeRowsAndARefusedChangeKeepsThem) {
  Column("CUSTNO", "CUSTMAST", "SALESLIB");
  Column("CREDIT", "CUSTMAST", "SALESLIB");
  auto* data = Open<CAdmAliasColumnResultData>(AdmAliasKind::kColumn);
  const std::string yes = Text(kAdmAliasYes).toStdString(), no = Text(kAdmAliasNo).toStdString();
  EXPECT_EQ(no, Value("CREDIT/CUSTMAST/SALESLIB", 6));
  EXPECT_EQ(no, Value("CREDIT/CUSTMAST/SALESLIB", 7));
  EXPECT_EQ(yes, Value("CUSTNO/CUSTMAST/SALESLIB", 6));
  EXPECT_EQ("Customer", Value("CUSTNO/CUSTMAST/SALESLIB", 3));
  // The heading is exported as three fields, here Credit, Limit and an empty one, followed by the
  // two flags as N and N.
  EXPECT_EQ("SALESLIB\tCUSTMAST\tCREDIT\tCredit Limit\t*SY\tCredit limit\tCredit\tLimit\t\tN\tN\n",
            Export(data->FindItem("CREDIT/CUSTMAST/SALESLIB"), 0));
  // A refused alias change sets no flag either.
  EXPECT_EQ(0, data->SetColumnAlias("CUSTNO/CUSTMAST/SALESLIB", "a\tb", "", "ENU", nullptr, false, false));
  // Both start as false, so finding them true proves that GetColumnFlags filled them in and that
  // the refused call, which passed false twice, changed neither.
  bool join = false, list = false;
  data->GetColumnFlags("CUSTNO/CUSTMAST/SALESLIB", join, list);
  EXPECT_TRUE(join && list);
  EXPECT_FALSE(data->IsModified());
  // Flags alone make the column changed; its attribute item compares texts without case.
  EXPECT_EQ(1, data->SetColumnAlias("CUSTNO/CUSTMAST/SALESLIB", "Number", "", "ENU", "One\r\nTwo\r\nThree", false,
                                    true));
  EXPECT_TRUE(data->HasAttributeChanges("CUSTNO/CUSTMAST/SALESLIB"));
  EXPECT_EQ(no, Value("CUSTNO/CUSTMAST/SALESLIB", 6));
  // The heading is split at its line breaks into 'One', 'Two' and 'Three', and the empty
  // description comes last. The call has no argument for the flags; HasAttributeChanges reports
  // those.
  EXPECT_EQ(
      (std::vector<std::string>{"{CALL SP_UPDATE_COLALIAS(NULL,'SALESLIB','CUSTMAST','CUSTNO','ENU','Number','One',"
                                "'Two','Three','')}"}),
      Calls());
  // One item per column, in the order the columns were added, so index 1 is CREDIT. The caller
  // owns the items and deletes them below.
  std::vector<KvlListItem*> attributes = data->GetAttributeItems();
  ASSERT_EQ(2u, attributes.size());
  auto* credit = static_cast<CAdmAliasAttributeListItem*>(attributes[1]);
  EXPECT_FALSE(credit->IsAllowJoin());
  credit->SetAllowJoin(true);
  EXPECT_TRUE(credit->IsModified());
  // Setting the shown text for No in lower case brings the join flag back to its first value, and
  // the item no longer counts as modified.
  credit->SetValue(1, QString::fromStdString(no).toLower().toUtf8().constData());
  EXPECT_FALSE(credit->IsModified());
  for (KvlListItem* item : attributes) delete item;
  // One call takes back both the alias row and the flags.
  EXPECT_TRUE(data->RemoveObjectChanges("CUSTNO/CUSTMAST/SALESLIB"));
  EXPECT_FALSE(data->IsModified());
  EXPECT_EQ(yes, Value("CUSTNO/CUSTMAST/SALESLIB", 6));
}

TEST_F(AliasData, TheDemoSavesIntoItsCache) {
  Table("PAYROLL", "SALESLIB");
  Open(AdmAliasKind::kTable);
  m_data->UpdateAlias("PAYROLL/SALESLIB", "Wages", "Salaries", "DEU");
  EXPECT_TRUE(m_data->SaveChanges());
  EXPECT_EQ(0, m_data->GetErrorMessages()->GetSize());
  // Saving and applying are separate steps. The data is checked as unmodified only after
  // ApplyChanges, and the values then still have to show.
  m_data->ApplyChanges();
  EXPECT_FALSE(m_data->IsModified());
  EXPECT_EQ("Wages", Value("PAYROLL/SALESLIB", 0));
  // DEU was the only language given, but PAYROLL had no rows, so the system value's row was added
  // too: 2.
  EXPECT_EQ("2", Value("PAYROLL/SALESLIB", 4));
}

// Binary mode keeps the \r\n line ends as they were written, so the export can be compared byte
// for byte.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A plain SQLite source holding the alias tables, one value with a tab.
class AliasPlain : public AliasData {
protected:
  void SetUp() override {
    AliasData::SetUp();
    // Appending keeps the sources already listed. The temporary stream closes at the end of this
    // statement, so the section is in the file before Open connects.
    std::ofstream(TestFolder() + "/odbc.ini", std::ios::app)
        << "\n[Plain Source]\nDriver=SQLite3\nDatabase=" << TestFolder() << "/plain.db\n";
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open((TestFolder() + "/plain.db").c_str(), &db));
    // The table is dropped first because plain.db may remain from an earlier test. The row of
    // library OTHER has the same table name, so reading by table alone would give three rows
    // instead of two.
    ASSERT_EQ(SQLITE_OK,
              sqlite3_exec(db,
                           "DROP TABLE IF EXISTS KVPFFALS; CREATE TABLE KVPFFALS (FALIB VARCHAR(10), FAFILE VARCHAR(10), "
                           "FALNG VARCHAR(3), FAALS VARCHAR(128), FADESC VARCHAR(50));"
                           "INSERT INTO KVPFFALS VALUES ('SALESLIB', 'CUSTMAST', '*SY', 'Customers', 'Tab' || char(9) || "
                           "'bed'), ('SALESLIB', 'CUSTMAST', 'DEU', 'Kunden', ''), ('OTHER', 'CUSTMAST', '*SY', 'Not "
                           "asked', '');",
                           nullptr, nullptr, nullptr));
    sqlite3_close(db);
    Table("CUSTMAST", "SALESLIB");
    // A modal dialog shown while opening would wait for the user, so it is closed at once. The
    // answerer lasts only until the end of SetUp.
    ModalAnswerer shown([](QWidget* modal) { modal->close(); });
    Open(AdmAliasKind::kTable, "Plain Source");
    m_path = TestFolder() + "/aliases.txt";
    std::filesystem::remove(m_path);
    TakeMessageBoxes();
  }
  void TearDown() override {
    AliasData::TearDown();
    WriteDataSources(true);
  }
  // This hides the base class's Export of a single row. The warnings are cleared first, so
  // m_warnings describes the latest export only.
  BOOL Export(bool append, bool headings) {
    AdmAliasExportRequest request;
    request.file = m_path.c_str();
    request.append = append;
    request.headings = headings;
    request.results = {m_data};
    m_warnings.RemoveAll();
    return AdmAliasExportFile(request, m_warnings);
  }
  std::string m_path;
  CStringArray m_warnings;
};

TEST_F(AliasPlain, ASaveOffTheSuitesDriverFailsWithItsMessageAndKeepsTheChanges) {
  // Only the requested library's rows are read.
  EXPECT_EQ("2", Value("CUSTMAST/SALESLIB", 4));
  m_data->UpdateAlias("CUSTMAST/SALESLIB", "Klienten", "", "DEU");
  EXPECT_FALSE(m_data->SaveChanges());
  ASSERT_EQ(1, m_data->GetErrorMessages()->GetSize());
  EXPECT_EQ("E - " + Text(15060).toStdString() + "\n" + Text(15061).toStdString(),
            std::string(static_cast<const char*>(m_data->GetErrorMessages()->GetAt(0))));
  EXPECT_TRUE(m_data->IsModified());
}

TEST_F(AliasPlain, ExportWritesVisibleRowsWithBlanksForControlsAndReplacesWhole) {
  // The old content is much longer than the export. Overwriting without truncating would leave a
  // tail of x after the last line.
  std::ofstream(m_path) << std::string(4000, 'x') << "\n";
  SetMessageBoxAnswer(IDYES);
  m_data->UpdateAlias("CUSTMAST/SALESLIB", "*DELETE", nullptr, "DEU");
  m_data->UpdateAlias("CUSTMAST/SALESLIB", "Clients", "", "FRA");
  ASSERT_TRUE(Export(false, true));
  // The unsaved changes count: the deleted DEU row is missing and the new FRA row is there. The
  // tab inside the description became a blank, as it would otherwise start a new field. Table rows
  // end after the three empty headings, without the two flag fields.
  EXPECT_EQ("LIBRARY\tTABLE\tCOLUMN\tALIAS\tLANG\tDESC\tHDG1\tHDG2\tHDG3\tALLOW_JOIN\tALLOW_LIST\r\n"
            "SALESLIB\tCUSTMAST\t\tCustomers\t*SY\tTab bed\t\t\t\r\n"
            "SALESLIB\tCUSTMAST\t\tClients\tFRA\t\t\t\t\r\n",
            ReadFile(m_path));
  ASSERT_EQ(1, m_warnings.GetSize());
  EXPECT_NE(-1, m_warnings[0].Find("CUSTMAST/SALESLIB"));
  // Appending to the header writes no second one and counts the file's lines.
  TakeMessageBoxes();
  ASSERT_TRUE(Export(true, true));
  const std::string appended = ReadFile(m_path);
  // The first export wrote a heading and two rows; the second adds two rows only: 3 + 2 = 5.
  EXPECT_EQ(5, std::count(appended.begin(), appended.end(), '\n'));
  EXPECT_EQ(Text(kAdmAliasLinesWritten).arg(2).arg(5), TakeMessageBoxes().back());
}

}  // namespace
