// Query files read as the start of a definition, on a SQLite source: a query
// document restored, hostile and damaged documents refused, and a file of
// another form handed to the query program.
#include "AnalysisServices.h"
#include "LocalQueryFile.h"
#include "QueryFileImport.h"
#include "ServerQueryFile.h"
#include "SqliteSource.h"
#include "TransferObjects.h"
#include "TransferTestApp.h"

#include <DulDataSourceManager.h>
#include <DulSelectStatement.h>
#include <DulSqlError.h>
#include <DulVariable.h>
#include <DulVariableManager.h>
#include <KvProfile.h>
#include <QueryDocumentWriter.h>

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

namespace {

// Each test writes a document to disk, reads it into a fresh statement and compares the
// statement's system text with that of the original. The folder and the data source are shared by
// the suite, so every test uses file names of its own.
class QueryFileImport : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_folder = MakeTestFolder("kvrx32-import");
    UsePrivateOdbcFolder(s_folder);
    SqliteSource(s_folder, "Imports", "imports.db", "CREATE TABLE ITEMS (ID INTEGER, NAME VARCHAR(20));");
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(s_folder); }
  void SetUp() override {
    TransferTestAppWithTexts();
    // The managers are global and outlive a single test, so they are created once and reused;
    // whatever a test adds to them it must also take out.
    if (g_pDataSourceManager == nullptr) CreateTransferObjects();
    g_pDataSourceManager->Refresh();
    g_pDataSourceManager->SetDefaultDataSource("Imports", 0);
    // With no registration the query program counts as not installed, which the test of refused
    // files relies on. The test that needs the program registers it for itself.
    KvRegistry::RemoveKey("Software/Classes/Talverin.Query");
    TakeMessages();
  }
  static std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = s_folder + "/" + name;
    // Binary mode keeps the bytes as given, and the temporary stream is closed at the end of the
    // statement, so the file is complete when its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The document of the statement; systemText receives the statement's own text.
  static std::string Document(const char* sql, CString* systemText = nullptr) {
    DulSelectStatement statement(g_pLocalVariableManager, g_pGlobalVariableManager, g_pDataSourceManager);
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so cannot be
    // used in a function that returns one.
    EXPECT_FALSE(statement.SetText(sql)->HasError()) << sql;
    EXPECT_FALSE(statement.Validate(0)->HasError()) << sql;
    if (systemText != nullptr) statement.GetSystemText(*systemText);
    return QueryDocumentWriter().Write(statement);
  }
  // The system text is fetched whatever the outcome, so a test can also check that a discarded
  // file left the statement empty.
  QueryFileOutcome Read(const std::string& path, CString& systemText, CString& text) {
    DulSelectStatement statement(g_pLocalVariableManager, g_pGlobalVariableManager, g_pDataSourceManager);
    const QueryFileOutcome outcome = ReadQueryFile(path.c_str(), statement, text, nullptr);
    statement.GetSystemText(systemText);
    return outcome;
  }

  static std::string s_folder;
};

std::string QueryFileImport::s_folder;

TEST_F(QueryFileImport, AQueryDocumentIsRestoredIntoTheStatement) {
  CString written, system, text;
  const std::string path = WriteFile("items.dbq", Document("SELECT ID, NAME FROM ITEMS", &written));
  EXPECT_EQ(Read(path, system, text), QueryFileOutcome::Restored);
  EXPECT_EQ(system, written);
  // The text is filled only when the query program supplies the statement; a restored document
  // goes into the statement object and leaves it empty.
  EXPECT_EQ(text, CString(""));
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(QueryFileImport, ADocumentsVariablesArePutIntoItsStatement) {
  auto* limit = new DulVariable("&Limit", SqlInteger, OneValue);
  limit->SetValue("7");
  g_pLocalVariableManager->AddVariable(limit);
  const std::string path = WriteFile("limit.dbq", Document("SELECT ID FROM ITEMS WHERE ID = &Limit"));
  // Removed before reading, so that the 7 in the restored statement can only have come from the
  // document. The name is given here without the "&" it was created with.
  g_pLocalVariableManager->DeleteVariable("Limit");
  CString system, text;
  EXPECT_EQ(Read(path, system, text), QueryFileOutcome::Restored);
  EXPECT_EQ(system, CString("SELECT  ID  FROM ITEMS ITEMS  WHERE \"ID\" = 7   "));
  EXPECT_TRUE(TakeMessages().empty());
  // The manager is shared with the other tests, so Limit must not stay in it.
  g_pLocalVariableManager->DeleteVariable("Limit");
}

TEST_F(QueryFileImport, ALegacyFileGivesTheQueryProgramsStatement) {
  const std::string folder = MakeTestFolder("kvrx32-import-run");
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  unsetenv("KV_QUERYPROG_FIXTURE");
  // The registration takes two steps: CurVer names the versioned class, and the command to run is
  // stored under that class.
  KvRegistry::SetString("Software/Classes/Talverin.Query/CurVer", "Default", "Talverin.Query.10");
  KvRegistry::SetString("Software/Classes/Talverin.Query.10/shell/open/command", "Default", KV_QUERYPROG);
  CString system, text;
  // The outcome differs from Restored in where the result is: here the SQL arrives in text.
  EXPECT_EQ(Read(KV_DBQ_FIXTURES "/version2.dbq", system, text), QueryFileOutcome::FromQueryProgram);
  EXPECT_EQ(text.Left(7), CString("SELECT ")) << text;
  EXPECT_TRUE(TakeMessages().empty());
  // Only the versioned class is removed here; the key that holds CurVer is removed by the next
  // SetUp.
  KvRegistry::RemoveKey("Software/Classes/Talverin.Query.10");
  std::filesystem::remove_all(folder);
}

TEST_F(QueryFileImport, DamagedAndHostileFilesAreRefusedWithTheirMessage) {
  // A valid document, so that cutting it in half damages nothing but its completeness.
  const std::string whole = Document("SELECT ID, NAME FROM ITEMS");
  const std::string notInstalled = "Ostrane has detected that Kestrova Query is not installed, or that it is "
                                   "improperly registered.  Install Query, or open and exit Query to update the "
                                   "registry.\n";
  // This message is for a document that reads as a report but holds an Essbase query. The other
  // cases count as another form of file and are handed to the query program, whose missing
  // registration gives the first message.
  const std::string damaged = "We are unable to import Essbase query files (.dbq).\n\r If this is a Kestrova Query "
                              "relational (.dbq), the file may be damaged.";
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"cut.dbq", whole.substr(0, whole.size() / 2), notInstalled},
      {"other-root.dbq", "<Other><Queries/></Other>", notInstalled},
      {"olap.dbq", "<Report id=\"_1\"><Queries><EssQuery id=\"_2\" ver=\"1\"/></Queries></Report>", damaged},
      {"large.dbq", "<Report id=\"_1\">" + std::string(10 << 20, ' ') + "</Report>", notInstalled},
  };
  for (const auto& c : cases) {
    CString system, text;
    EXPECT_EQ(Read(WriteFile(c.name, c.text), system, text), QueryFileOutcome::Discarded) << c.name;
    EXPECT_EQ(TakeMessages(), std::vector<QString>{QString::fromStdString(c.message)}) << c.name;
  }
  CString system, text;
  // A file that cannot be opened has a message of its own, with the path shown exactly as given,
  // quotation marks included.
  EXPECT_EQ(Read(s_folder + "/missing \"x\".dbq", system, text), QueryFileOutcome::Discarded);
  EXPECT_EQ(TakeMessages(), std::vector<QString>{QString::fromStdString("Unable to open " + s_folder +
                                                                        "/missing \"x\".dbq.")});
}

// The calls the services stand-in recorded, through a handle of the test's own.
std::string ServicesCalls() {
  // Opening a library that is already loaded gives the same instance, so this handle sees the
  // calls the program made, and closing it drops only the reference taken here.
  void* handle = dlopen(KV_MDLR_STANDIN, RTLD_NOW | RTLD_LOCAL);
  auto calls = reinterpret_cast<const char* (*)()>(dlsym(handle, "KvMdlrStandCalls"));
  // Copied into a string before dlclose, since the returned pointer belongs to the library.
  const std::string all = calls();
  dlclose(handle);
  return all;
}

TEST_F(QueryFileImport, AServersQueryFileIsReadThroughACopyOfTheUsersOwnThatIsDeletedAfter) {
  const std::string run = MakeTestFolder("kvrx32-import-copy");
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  // Takes the name the copy would have had. The copy must become sales~1.dbq, and this file must
  // survive.
  std::ofstream(run + "/sales.dbq") << "someone else's";
  SetAnalysisServicesFolder(ServicesFolder(KV_MDLR_STANDIN).c_str());
  ASSERT_TRUE(BindAnalysisServices("Ostrane", 66));
  CString written;
  const std::string served = WriteFile("served.dbq", Document("SELECT ID, NAME FROM ITEMS", &written));
  // The first pass serves a document; the second unsets the variable, so the remote file cannot be
  // fetched and the read is discarded.
  for (bool reads : {true, false}) {
    if (reads) setenv("KV_MDLR_REMOTE_FILE", served.c_str(), 1);
    else unsetenv("KV_MDLR_REMOTE_FILE");
    // The record of calls keeps growing, so its length beforehand marks where the calls of this
    // pass begin.
    const size_t before = ServicesCalls().size();
    DulSelectStatement statement(g_pLocalVariableManager, g_pGlobalVariableManager, g_pDataSourceManager);
    CString text, system;
    EXPECT_EQ(ReadServerQueryFile(statement, text, nullptr),
              reads ? QueryFileOutcome::Restored : QueryFileOutcome::Discarded);
    statement.GetSystemText(system);
    EXPECT_EQ(system, reads ? written : CString(""));
    EXPECT_EQ(ServicesCalls().substr(before),
              "DoPromptFileName 1 'Import from Kestrova Server' 1472 'Kestrova Query Files (*.dbq)|*.dbq|All Files "
              "(*.*)|*.*|||' (null) 0\nOpenFromRemoteFile 'Server1:/queries/sales.dbq' '" + run +
              "/sales~1.dbq' (null) (null) no metadata\n");
    // Exactly one file is left after either pass, the one that was there before: the copy is
    // deleted after a failure as well as after a success.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(run), std::filesystem::directory_iterator()), 1);
  }
  EXPECT_TRUE(TakeMessages().empty());
  // The binding and the folder are settings of the whole process and are undone for the tests that
  // follow.
  UnbindAnalysisServices();
  SetAnalysisServicesFolder("");
  std::filesystem::remove_all(run);
}

TEST(LocalQueryFile, TheDialogsFiltersReadFromTheFilterText) {
  // The text is a series of description and pattern pairs divided by bars. The patterns replace
  // what the description has in parentheses, with "; " turned into a blank and "*.*" into "*",
  // because Qt would match "*.*" only against names that contain a dot.
  EXPECT_EQ(DialogFilters("Kestrova Query Files (*.dbq)|*.dbq|All Files (*.*)|*.*; *.dbq||"),
            (QStringList{"Kestrova Query Files (*.dbq)", "All Files (* *.dbq)"}));
  EXPECT_EQ(DialogFilters(""), QStringList{});
  // A description without a pattern still gives a filter, with nothing in its parentheses.
  EXPECT_EQ(DialogFilters("Odd|"), QStringList{"Odd ()"});
}

TEST_F(QueryFileImport, AFileChosenOnTheWorkstationIsReadAndACancelledChoiceReadsNothing) {
  CString written;
  const std::string path = WriteFile("chosen.dbq", Document("SELECT ID, NAME FROM ITEMS", &written));
  for (bool choose : {true, false}) {
    WhenModal([&](QWidget* window) {
      auto* dialog = qobject_cast<QFileDialog*>(window);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), "Import from Query Files");
      EXPECT_EQ(dialog->nameFilters().first(), "Kestrova Query Files (*.dbq)");
      // Returning the void call ends the callback early, so nothing is typed into the cancelled
      // dialog.
      if (!choose) return dialog->reject();
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(QString::fromStdString(path));
      // Return in the name field accepts the dialog, as it would for a user.
      QTest::keyClick(name, Qt::Key_Return);
    });
    DulSelectStatement statement(g_pLocalVariableManager, g_pGlobalVariableManager, g_pDataSourceManager);
    CString text, system;
    EXPECT_EQ(ReadLocalQueryFile(statement, text, nullptr),
              choose ? QueryFileOutcome::Restored : QueryFileOutcome::Discarded);
    statement.GetSystemText(system);
    // A cancelled choice leaves the statement without text and, as checked after the loop, shows
    // no message.
    EXPECT_EQ(system, choose ? written : CString(""));
  }
  EXPECT_TRUE(TakeMessages().empty());
}

}  // namespace
