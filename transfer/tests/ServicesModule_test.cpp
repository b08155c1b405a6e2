// The editor's binding of the analysis data services on the library itself:
// bound, unbound and bound again from the programs' folder, and a query
// imported from the analysis stand-in through its file dialog and remote read.
#include "AnalysisEnvironment.h"
#include "AnalysisServices.h"
#include "ServerQueryFile.h"
#include "SqliteSource.h"
#include "TransferObjects.h"
#include "TransferTestApp.h"

#include <DulDataSourceManager.h>
#include <DulSelectStatement.h>
#include <DulSqlError.h>
#include <QueryDocumentWriter.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class ServicesModule : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_folder = MakeTestFolder("kvrx32-services");
    UsePrivateOdbcFolder(s_folder);
    // The data source is written into the private ODBC folder, so that folder has to be set first.
    SqliteSource(s_folder, "Imports", "imports.db", "CREATE TABLE ITEMS (ID INTEGER, NAME VARCHAR(20));");
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(s_folder); }
  void SetUp() override {
    TransferTestAppWithTexts();
    // The managers are global and outlive a test, so they are created once. The refresh after that
    // lets the manager find the suite's data source, even if another suite created it earlier.
    if (g_pDataSourceManager == nullptr) CreateTransferObjects();
    g_pDataSourceManager->Refresh();
    g_pDataSourceManager->SetDefaultDataSource("Imports", 0);
    SetAnalysisServicesFolder(KV_MDLR_FOLDER);
    TakeMessages();
  }
  void TearDown() override {
    // Unbinding here lets the next test start unbound even if an assertion stopped this one
    // halfway.
    UnbindAnalysisServices();
    SetAnalysisServicesFolder("");
  }

  static std::string s_folder;
};

std::string ServicesModule::s_folder;

TEST_F(ServicesModule, TheLibraryIsBoundUnboundAndBoundAgain) {
  EXPECT_EQ(AnalysisServicesLibraryName(), CString(KV_MDLR_FOLDER "/KVMDLR32.so"));
  // The second round shows that an unbind leaves nothing behind that keeps the library from being
  // bound again.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(BindAnalysisServices("Ostrane", 66)) << round;
    EXPECT_TRUE(IsAnalysisServicesLoaded());
    EXPECT_TRUE(BindAnalysisServices("Again", 66)) << "a second bind while bound does nothing";
    // One unbind is enough after two binds, so binds are not counted.
    EXPECT_TRUE(UnbindAnalysisServices());
    EXPECT_FALSE(IsAnalysisServicesLoaded());
  }
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ServicesModule, AQueryIsImportedFromTheAnalysisServerThroughTheLibrarysDialog) {
  // The served document is made from a real statement checked against the ITEMS table, and that
  // statement's system text is what the import must reproduce.
  DulSelectStatement written(g_pLocalVariableManager, g_pGlobalVariableManager, g_pDataSourceManager);
  ASSERT_FALSE(written.SetText("SELECT ID, NAME FROM ITEMS")->HasError());
  ASSERT_FALSE(written.Validate(0)->HasError());
  CString writtenText;
  written.GetSystemText(writtenText);
  const std::string served = pvapitest::Server().Folder() + "/files/Imports";
  std::filesystem::create_directories(served);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // server is asked for it. Its place, files/Imports/items.dbq, matches the path in the pvx
  // address used below.
  std::ofstream(served + "/items.dbq", std::ios::binary) << QueryDocumentWriter().Write(written);

  ASSERT_TRUE(BindAnalysisServices("Ostrane", 66));
  // The editor reads with the server's remembered log-in; the user logs in once.
  char check[32] = {};
  const std::string first = s_folder + "/first.dbq";
  // This first read passes the user and password, so the read through the dialog can do without
  // them.
  ASSERT_EQ(1, OpenRemoteFile("pvx://Main:/Imports/items.dbq", first.c_str(), pvapitest::kUser, pvapitest::kPassword,
                              check, nullptr));

  // The dialog is answered once it is shown, enabled and has walked to its
  // start (a tick after it first is).
  std::string title;
  bool seen = false;
  QTimer timer;
  // The import does not return while its modal dialog is open, so the dialog has to be answered
  // from a timer that runs in the dialog's own event loop. The handler refers to local variables,
  // which stay alive because the import ends within this test.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || !dialog->isVisible() || !dialog->isEnabled()) return;
    // The first tick that finds the dialog ready only notes it; the next one, 30 milliseconds
    // later, fills it in.
    if (!seen) {
      seen = true;
      return;
    }
    // The timer stops before the click, so no later tick can answer a dialog that is already
    // closing.
    timer.stop();
    title = dialog->windowTitle().toStdString();
    dialog->findChild<QLineEdit*>("501")->setText("pvx://Main:/Imports/items.dbq");
    dialog->findChild<QPushButton*>(QString::number(IDOK))->click();
  });
  // It must be running before the import is called, as nothing after that call runs until the
  // dialog is closed.
  timer.start(30);
  DulSelectStatement statement(g_pLocalVariableManager, g_pGlobalVariableManager, g_pDataSourceManager);
  CString text, system;
  EXPECT_EQ(ReadServerQueryFile(statement, text, nullptr), QueryFileOutcome::Restored);
  statement.GetSystemText(system);
  // Equal system texts show that the query survived being written, served, fetched and restored.
  EXPECT_EQ(system, writtenText);
  EXPECT_EQ(title, "Import from Kestrova Server");
  EXPECT_TRUE(TakeMessages().empty());
}

}  // namespace
