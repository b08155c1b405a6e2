// The definition commands' server resolution on the stand-in and SQLite
// sources: a stored remote database name resolved to a data source that
// connects, else the strict server choice, and the servers dialog's answer;
// the sample pane over the stand-in's demo tables.
#include "CDeleteDefinitionsDlg.h"
#include "CGridView.h"
#include "CSampleGridWnd.h"
#include "CTransferApp.h"
#include "CTransferDefinition.h"
#include "CTransferDoc.h"
#include "HostTransfer.h"
#include "SqliteSource.h"

#include <CMDIChildWnd.h>
#include <CMultiDocTemplate.h>
#include <CView.h>
#include <DulDataSource.h>
#include <DulDataSourceManager.h>

#include <KvlListCtrl.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <QPushButton>

namespace {

// The dialogs' buttons carry their numeric command id as object name, so a lookup by IDOK or
// IDCANCEL finds them. The result is null when the window has no such button, and callers click it
// unchecked.
QPushButton* Button(QWidget* window, int id) { return window->findChild<QPushButton*>(QString::number(id)); }

// Each test starts from a connected editor with no recorded messages, so the exact message lists
// compared below hold only what the test itself caused.
class HostCommands : public HostTransfer {
protected:
  void SetUp() override {
    HostTransfer::SetUp();
    // A skip in the base SetUp ends only that function. Without this return the code below would
    // go on without a host.
    if (IsSkipped()) return;
    ASSERT_TRUE(StartConnected());
    // Taking the messages also empties the record, which drops whatever the start left there.
    TakeMessages();
  }
  // Resolves with every modal window's title noted and cancelled.
  BOOL Resolve(CString& server, const char* remote, BOOL isSource, QStringList& windows) {
    // The title is noted before the click, since cancelling closes the window. Every window is
    // cancelled, so a resolution that still succeeds did so without needing an answer.
    ModalAnswers answers([&](QWidget* window) {
      windows << window->windowTitle();
      Button(window, IDCANCEL)->click();
    });
    return m_app->ResolveDataSource(server, remote, isSource);
  }
};

TEST_F(HostCommands, TheRemoteDatabasesDataSourceIsTakenWhenItConnects) {
  // The server starts as another data source, so the changed value below shows that the remote
  // name was resolved and the old choice not just kept. The name is in lower case here and
  // "O'Brien" in the next test, and both lead to Quote Sqlite.
  CString server = "Transfer Sqlite";
  QStringList windows;
  EXPECT_TRUE(Resolve(server, "o'brien", TRUE, windows));
  EXPECT_EQ(server, CString("Quote Sqlite"));
  EXPECT_TRUE(windows.isEmpty());
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(HostCommands, AServerThatDoesNotConnectOrIsNotKnownOffersTheStrictChoice) {
  // The setting is kept for restoring at the end. SQLite creates a missing database file but not a
  // missing folder, so a path below "missing" makes the connection fail.
  const std::string database = ReadDataSourceSetting("Quote Sqlite", "Database");
  WriteDataSourceSetting("Quote Sqlite", "Database", s_folder + "/missing/none.db");
  // A known source that fails to connect is reported once and then the choice is offered; an
  // unknown name goes straight to the choice. The isSource flag decides which title the dialog
  // has.
  const struct {
    const char* remote;
    BOOL isSource;
    const char* window;
    std::vector<QString> messages;
  } cases[] = {
      {"O'Brien", TRUE, "Source Server", {"Unable to connect to Quote Sqlite."}},
      {"NOWHERE", FALSE, "Target Server", {}},
  };
  for (const auto& c : cases) {
    CString server = "Transfer Sqlite";
    QStringList windows;
    EXPECT_FALSE(Resolve(server, c.remote, c.isSource, windows)) << c.remote;
    EXPECT_EQ(windows, QStringList{c.window}) << c.remote;
    EXPECT_EQ(TakeMessages(), c.messages) << c.remote;
  }
  // The loop uses EXPECT only, so a failed case still reaches this line and later tests find Quote
  // Sqlite working again.
  WriteDataSourceSetting("Quote Sqlite", "Database", database);
}

TEST_F(HostCommands, ACancelledSignOnSaysNothingButStillOffersTheChoice) {
  // Ties the remote name to a source that asks for a sign-on. Two windows are then cancelled in
  // turn: the sign-on first, then the strict server choice.
  m_app->GetDataSourceTable().SetRemoteDatabase("Transfer Source", "SRCDB", "");
  CString server;
  QStringList windows;
  EXPECT_FALSE(Resolve(server, "srcdb", TRUE, windows));
  // An ASSERT, because the next line reads the second title.
  ASSERT_EQ(windows.size(), 2);
  EXPECT_EQ(windows[1], "Source Server");
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(HostCommands, TheServersDialogGivesBothServersOnOkOnly) {
  // "unchanged" is no server's name, so it shows whether the dialog wrote to the target. Cancel
  // must leave both texts alone; OK keeps the given source and puts Transfer Control in place of
  // the unknown target.
  CString source = "Transfer Sqlite", target = "unchanged";
  {
    // Each answering object lives in its own block, so the cancelling one is gone before the one
    // that presses OK is made.
    ModalAnswers answers([&](QWidget* window) { Button(window, IDCANCEL)->click(); });
    EXPECT_FALSE(m_app->ChooseServers(source, target));
  }
  EXPECT_EQ(source, CString("Transfer Sqlite"));
  EXPECT_EQ(target, CString("unchanged"));
  {
    ModalAnswers answers([&](QWidget* window) { Button(window, IDOK)->click(); });
    EXPECT_TRUE(m_app->ChooseServers(source, target));
  }
  EXPECT_EQ(source, CString("Transfer Sqlite"));
  EXPECT_EQ(target, CString("Transfer Control"));
}

TEST_F(HostCommands, TheSamplePaneShowsAndCountsTheHostsRowsAndRunsNoOtherStatement) {
  DulDataSource* source = nullptr;
  ASSERT_TRUE(DulSucceeded(m_app->GetDataSourceManager()->DataSource("Transfer Source", source)));
  // Stays in place for the whole test, so that the source's sign-on is answered whenever a refresh
  // connects.
  ModalAnswers signOn(DriverWindow);
  CGridView view;
  view.OnInitialUpdate();
  view.findChild<QCheckBox*>(QString::number(CGridView::IDC_COUNT_ALL))->click();
  view.ClearSample({"CUSTNO", "NAME", "CITY"});
  // The last argument limits the rows: 2 shows two of the three customers and the count says 2,
  // while -1 below sets no limit and gives 3.
  ASSERT_TRUE(view.RefreshSample(source, "SELECT CUSTNO, NAME, CITY FROM KVDEMO.CUSTOMERS ORDER BY CUSTNO", 2));
  EXPECT_EQ(view.Grid()->rowCount(), 2);
  EXPECT_EQ(view.RowCount()->text(), "2");
  // Rows and columns count from 1: row 2 is the last of the two shown, and column 2 is NAME.
  EXPECT_EQ(view.Grid()->Cell(2, 2), "North Mill Traders");
  ASSERT_TRUE(view.RefreshSample(source, "SELECT CUSTNO, NAME, CITY FROM KVDEMO.CUSTOMERS ORDER BY CUSTNO", -1));
  EXPECT_EQ(view.RowCount()->text(), "3");
  // A null column value is shown as the word NULL; here it is the CITY of the third customer.
  EXPECT_EQ(view.Grid()->Cell(3, 3), "NULL");
  // One text is no query at all, the other hides a second statement behind a valid query. Each
  // must be refused with exactly one message, and the host's row count afterwards shows that
  // nothing was deleted.
  for (const char* hostile : {"DELETE FROM KVDEMO.CUSTOMERS", "SELECT 1 FROM KVDEMO.CUSTOMERS; DROP TABLE X"}) {
    EXPECT_FALSE(view.RefreshSample(source, hostile, -1)) << hostile;
    EXPECT_EQ(TakeMessages().size(), 1u) << hostile;
  }
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KVDEMO.CUSTOMERS"), std::vector<std::string>{"3"});
  // A query the host rejects reports the host's own text, which names the bad column. The rows of
  // the earlier sample go, but the headings given to ClearSample stay.
  EXPECT_FALSE(view.RefreshSample(source, "SELECT NOPE FROM KVDEMO.CUSTOMERS", -1));
  const std::vector<QString> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains("NOPE")) << messages[0].toStdString();
  EXPECT_EQ(view.Grid()->rowCount(), 0);
  EXPECT_EQ(view.Grid()->Heading(2), "NAME");
}

TEST_F(HostCommands, OpenDefinitionsAreFoundByTitleAndThoseOfADeletedDefinitionAreNoLongerStored) {
  // Leaves one set, Daily (12), holding the definitions Alpha (30) and Beta (31).
  ASSERT_TRUE(RunOnHost("DELETE FROM KESTROVA.OBINST"));
  for (const char* row : {"INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (12, 2, 'Daily', 1)",
                          "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (30, 1, 'Alpha', 1)",
                          "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (31, 1, 'Beta', 1)",
                          "INSERT INTO KESTROVA.OBORG (CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL) VALUES (12, 30, 0, 'N')",
                          "INSERT INTO KESTROVA.OBORG (CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL) VALUES (12, 31, 1, 'N')"})
    ASSERT_TRUE(RunOnHost(row)) << row;
  // Two open documents: one of the definition deleted, one of another.
  CMultiDocTemplate documents(502, RUNTIME_CLASS(CTransferDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CView));
  // The local template stands in only for this test and dies at its end, so the editor's own
  // pointer must be put back before that. No ASSERT in the test body lies between the swap and the
  // restoring line, as it would return early.
  CMultiDocTemplate* const own = m_app->m_pDocTemplate;  // the editor's own, deleted at its exit
  m_app->m_pDocTemplate = &documents;
  CTransferDoc alpha, beta;
  // Both documents start with the same flags and the same set, so a difference at the end can come
  // only from the deletion.
  for (auto [document, id] : {std::pair{&alpha, 30L}, std::pair{&beta, 31L}}) {
    auto* definition = new CTransferDefinition;
    definition->m_nObjectId = id;
    definition->m_nFlags = CCatalogObject::Enabled;
    definition->m_strContainers = "12";
    document->SetDefinition(definition);
    document->SetTitle(id == 30 ? "Alpha" : "Beta");
    documents.AddDocument(document);
  }
  // Titles are matched without regard to case, and a title that is not open gives null.
  EXPECT_EQ(m_app->FindOpenDefinition("BETA"), &beta);
  EXPECT_EQ(m_app->FindOpenDefinition("Gamma"), nullptr);
  // Only a part of the set's name, in lower case. The dialog still opens on "Daily (12)", and
  // after OK that full text has replaced it.
  m_app->m_strLastDistributionSet = "dai";
  // Supplies the Yes for the message the deletion raises.
  AnswerMessages({IDYES});
  {
    // An ASSERT in this function leaves only the function, not the test. Item 0 is Alpha, as the
    // remaining row 31 shows below.
    ModalAnswers answers([&](QWidget* window) {
      auto* dialog = dynamic_cast<CDeleteDefinitionsDlg*>(window);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->Sets()->currentText(), "Daily (12)");
      KvlListSelectItem(*dialog->List(), 0);
      dialog->OnCommand(CDeleteDefinitionsDlg::IDC_DELETE, 0);
      dialog->OnCommand(IDOK, 0);
    });
    EXPECT_TRUE(m_app->OnCommand(CTransferApp::ID_FILE_DELETE));
  }
  EXPECT_EQ(m_app->m_strLastDistributionSet, CString("Daily (12)"));
  EXPECT_EQ(HostRows("SELECT OBJECTID FROM KESTROVA.OBINST WHERE TYPE = 1"), std::vector<std::string>{"31"});
  // The open document of the deleted definition gets the change bits added to its flags and loses
  // its set, while Beta's document keeps both as they were.
  EXPECT_EQ(alpha.GetDefinition()->m_nFlags, CCatalogObject::Enabled | CCatalogObject::kChangeBits);
  EXPECT_EQ(alpha.GetDefinition()->m_strContainers, CString(""));
  EXPECT_EQ(beta.GetDefinition()->m_nFlags, CCatalogObject::Enabled);
  EXPECT_EQ(beta.GetDefinition()->m_strContainers, CString("12"));
  // The documents are locals declared after the template and so are destroyed before it. Removing
  // them first keeps the template from holding their addresses.
  documents.RemoveDocument(&alpha);
  documents.RemoveDocument(&beta);
  m_app->m_pDocTemplate = own;
}

}  // namespace
