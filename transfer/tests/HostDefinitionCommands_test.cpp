// The definition commands on the stand-in: new definitions titled by the
// counter they share with the imports, a cancelled choice making none, a
// stored definition opened with its servers resolved (a mapped source
// through the mapping table) or reloaded, and host query objects and query
// files imported into new definitions, one whose statement does not validate
// edited on request.
#include "CMainFrame.h"
#include "COpenDefinitionDlg.h"
#include "CServersDlg.h"
#include "CGridView.h"
#include "CSampleGridWnd.h"
#include "CTransferDefinition.h"
#include "CTransferDoc.h"
#include "CTransferFrame.h"
#include "FrameCommands.h"
#include "HostTransfer.h"
#include "RunLog.h"
#include "SqliteSource.h"
#include "TransferObjects.h"

#include <CMultiDocTemplate.h>
#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <DulDataSourceReference.h>
#include <DulSelectStatement.h>
#include <DulSqlError.h>
#include <KvWindowMessage.h>
#include <KvProfile.h>
#include <KvlExpressionDialog.h>
#include <KvlImportQueryObjectDialog.h>
#include <KvlListCtrl.h>
#include <QueryDocumentWriter.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <filesystem>
#include <fstream>

namespace {

// Commands that reach the main frame as messages, noted and kept from the
// frame: the windows they open are another window's tests.
class CommandSpy : public QObject {
public:
  explicit CommandSpy(QObject* frame) : m_frame(frame) { frame->installEventFilter(this); }
  ~CommandSpy() override { m_frame->removeEventFilter(this); }
  std::vector<UINT> commands;

  // Lets posted messages arrive; false when none came within the bound.
  bool WaitFor(size_t count) {
    QDeadlineTimer deadline(30000);
    while (commands.size() < count && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 50);
    return commands.size() >= count;
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* message = KvWindowMessage::From(event);
    if (watched != m_frame || message == nullptr || message->Message() != KV_WM_COMMAND) return false;
    const auto id = static_cast<UINT>(message->WParam());
    if (id != ID_SOURCE_TABLES && id != ID_QUERY_EDITOR && id != ID_TARGET_TABLE) return false;
    commands.push_back(id);
    message->SetResult(0);
    return true;
  }

private:
  QObject* m_frame;
};

QPushButton* WindowButton(QWidget* window, int id) { return window->findChild<QPushButton*>(QString::number(id)); }

class HostDefinitionCommands : public HostTransfer {
protected:
  void SetUp() override {
    HostTransfer::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(StartConnected());
    TakeMessages();
  }
  void TearDown() override {
    // The documents close without their questions.
    if (m_started)
      while (!m_app->GetDocTemplate()->GetDocuments().empty())
        m_app->GetDocTemplate()->GetDocuments().front()->OnCloseDocument();
    HostTransfer::TearDown();
  }
  std::vector<CDocument*> Documents() const { return m_app->GetDocTemplate()->GetDocuments(); }
  CTransferDoc* Document(size_t i) const { return dynamic_cast<CTransferDoc*>(Documents().at(i)); }
  // The number the next new definition's title carries.
  int NextNumber() const { return atoi(static_cast<const char*>(m_app->NextDefinitionTitle().Mid(11))) + 1; }
  static CString Title(int number) {
    CString title;
    title.Format("Definition %d", number);
    return title;
  }
  // Runs the command with the servers dialog answered by okServers (OK or
  // Cancel), the driver's windows with their defaults, and other windows
  // by other (Cancel when none); the windows' titles are noted.
  void Run(const std::function<void()>& command, bool okServers, QStringList* titles = nullptr,
           std::function<void(QWidget*)> other = nullptr) {
    ModalAnswers answers([&](QWidget* window) {
      if (titles != nullptr) *titles << window->windowTitle();
      if (dynamic_cast<CServersDlg*>(window) != nullptr) WindowButton(window, okServers ? IDOK : IDCANCEL)->click();
      else if (other != nullptr) other(window);
      else if (window->findChild<QLineEdit*>("1011") != nullptr) DriverWindow(window);
      else WindowButton(window, IDCANCEL)->click();
    });
    command();
  }
};

TEST_F(HostDefinitionCommands, NewDefinitionsAreTitledByTheCounterAndACancelledChoiceMakesNone) {
  CommandSpy spy(m_app->MainFrame());
  Run([&] { m_app->OnCommand(CTransferApp::ID_FILE_NEW); }, false);
  EXPECT_TRUE(Documents().empty());
  const int first = NextNumber();
  QStringList titles;
  // One definition open at a time: each frame's sample pane has its own keys.
  std::vector<CString> made;
  for (UINT command : {CTransferApp::ID_FILE_NEW, CTransferApp::ID_NEW_FROM_SQL}) {
    Run([&] { m_app->OnCommand(command); }, true, &titles);
    ASSERT_EQ(Documents().size(), 1u);
    made.push_back(Document(0)->GetTitle());
    EXPECT_TRUE(Document(0)->m_bNeverSaved);
    ASSERT_NE(Document(0)->SourceDataSource(), nullptr);
    EXPECT_EQ(CString(Document(0)->SourceDataSource()->DataSourceName()), CString("Transfer Control"));
    EXPECT_EQ(CString(Document(0)->TargetDataSource()->DataSourceName()), CString("Transfer Control"));
    if (command == CTransferApp::ID_FILE_NEW) SaveWindowPicture(m_app->MainFrame(), "new_definition");
    Document(0)->OnCloseDocument();
  }
  EXPECT_EQ(titles.front(), "Source and Target Servers");
  EXPECT_EQ(made, (std::vector<CString>{Title(first), Title(first + 1)}));
  // Tables first for a new definition, the query editor for one from SQL.
  EXPECT_EQ(spy.commands, (std::vector<UINT>{ID_SOURCE_TABLES, ID_QUERY_EDITOR}));
  EXPECT_FALSE(m_app->MainFrame()->IsBusy());
  EXPECT_EQ(m_app->MainFrame()->MessagePane()->text(), "Ready");
  // A host query object not chosen discards its definition; the next one
  // still counts on.
  Run([&] { m_app->OnCommand(CTransferApp::ID_IMPORT_QUERY_OBJECT); }, true, &titles);
  EXPECT_EQ(titles.back(), "Import Query Object");
  EXPECT_TRUE(Documents().empty());
  Run([&] { m_app->OnCommand(CTransferApp::ID_FILE_NEW); }, true);
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Document(0)->GetTitle(), Title(first + 3));
  EXPECT_TRUE(TakeMessages().empty());
}

// A host query object chosen in its dialog becomes the statement of a new
// definition on the servers chosen before, titled by the shared counter.
TEST_F(HostDefinitionCommands, AChosenQueryObjectBecomesANewDefinitionOnTheChosenServers) {
  WriteQueryObjects("('KVDEMO', 'NAMES', '*QMQRY', 'SQL', 'Names', 'SELECT NAME, CITY FROM KVDEMO.CUSTOMERS', NULL, "
                    "NULL, NULL)");
  const int number = NextNumber();
  CommandSpy spy(m_app->MainFrame());
  QStringList titles;
  ModalAnswers answers([&](QWidget* window) {
    titles << window->windowTitle();
    if (auto* servers = dynamic_cast<CServersDlg*>(window)) {
      KvlListSelectItem(*servers->SourceList(), KvlListFindStr(*servers->SourceList(), "Transfer Source", -1, FALSE));
      WindowButton(window, IDOK)->click();
    } else if (auto* import = dynamic_cast<KvlImportQueryObjectDialog*>(window)) {
      for (auto [id, text] : {std::pair{KvlImportQueryObjectDialog::IDC_COLLECTION, "KVDEMO"},
                              std::pair{KvlImportQueryObjectDialog::IDC_QUERY_OBJECT, "NAMES"}}) {
        auto* box = import->findChild<QComboBox*>(QString::number(id));
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), text);
      }
      WindowButton(window, IDOK)->click();
      if (window->isVisible()) WindowButton(window, IDCANCEL)->click();
    } else if (window->findChild<QLineEdit*>("1011") != nullptr) {
      DriverWindow(window);
    } else {
      WindowButton(window, IDCANCEL)->click();
    }
  });
  m_app->OnCommand(CTransferApp::ID_IMPORT_QUERY_OBJECT);
  EXPECT_EQ(titles.front(), "Source and Target Servers");
  EXPECT_EQ(titles.back(), "Import Query Object");
  ASSERT_EQ(Documents().size(), 1u);
  CTransferDoc* document = Document(0);
  EXPECT_EQ(document->GetTitle(), Title(number));
  EXPECT_TRUE(document->m_bNeverSaved);
  ASSERT_NE(document->SourceDataSource(), nullptr);
  EXPECT_EQ(CString(document->SourceDataSource()->DataSourceName()), CString("Transfer Source"));
  EXPECT_EQ(CString(document->TargetDataSource()->DataSourceName()), CString("Transfer Control"));
  ASSERT_EQ(document->Select().GetNumberOfDataSources(), 1);
  EXPECT_EQ(CString((*document->Select().GetDataSourceAt(0))->Name()), CString("Transfer Source"));
  const CTransferDefinition* definition = document->GetDefinition();
  EXPECT_NE(definition->m_stmtSource.m_strSql.Find("CITY"), -1) << (LPCTSTR)definition->m_stmtSource.m_strSql;
  ASSERT_EQ(definition->m_colsSource.GetSize(), 2);
  EXPECT_EQ(definition->m_colsSource[1]->m_strName, CString("CITY"));
  EXPECT_TRUE(spy.commands.empty());  // no target columns yet
  EXPECT_FALSE(m_app->MainFrame()->IsBusy());
  EXPECT_EQ(m_app->MainFrame()->MessagePane()->text(), "Ready");
  EXPECT_TRUE(TakeMessages().empty());
}

class HostOpenDefinition : public HostDefinitionCommands {
protected:
  void SetUp() override {
    HostDefinitionCommands::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(RunOnHost("DELETE FROM KESTROVA.OBINST"));
    ASSERT_TRUE(RunOnHost("DELETE FROM KESTROVA.JDBCODBC"));
    const CString remote = m_app->GetControlDatabaseName();
    m_app->GetDataSourceTable().SetRemoteDatabase("Transfer Source", remote, "");
    m_app->GetDataSourceTable().SetRemoteDatabase("Transfer Sqlite", "SQLITESRV", kMapping);
    m_app->m_strLastDistributionSet = "All Definitions";
  }
  // A definition saved by the model, its servers named by their data
  // sources and remote databases; mapped, its source by the mapping.
  void Store(const char* name, const char* sourceDsn, const char* sql, bool mapped) {
    CTransferDefinition definition;
    definition.m_strName = name;
    definition.m_strSrcServer = definition.m_strTgtServer = m_app->GetControlDatabaseName();
    definition.m_strTgtOwner = "KVDEMO";
    definition.m_strTgtTable = "NOWHERE";
    definition.m_mapAttributes.SetAt("LOAD_SRC_DSN", sourceDsn);
    definition.m_mapAttributes.SetAt("LOAD_TGT_DSN", "Transfer Control");
    if (mapped) definition.m_mapAttributes.SetAt("JDBC_DATASOURCE", kMapping);
    definition.m_stmtMain = CTransferStatement(CTransferStatement::Append, "", sql);
    definition.SetSourceStatementText(sql, FALSE);
    CTargetColumn column;
    column.m_strName = "ID";
    column.m_nSqlType = 4;  // an integer
    definition.m_colsTarget.Add(column);
    const std::string log = s_folder + "/save.log";
    StartLog(TRUE, log.c_str());
    const BOOL saved = definition.SaveDefinition(m_app->GetControlConnection());
    EndLog();
    ASSERT_TRUE(saved) << ReadTextFile(log);
  }
  // The Open command choosing the definition of that name.
  void Open(const char* name) {
    Run([&] { m_app->OnCommand(CTransferApp::ID_FILE_OPEN); }, true, nullptr, [&](QWidget* window) {
      if (auto* dialog = dynamic_cast<COpenDefinitionDlg*>(window)) {
        KvlListSelectItem(*dialog->List(), KvlListFindStr(*dialog->List(), name, -1, FALSE));
        dialog->OnCommand(IDOK, 0);
      } else {
        DriverWindow(window);
      }
    });
  }
  // Run bare, it would take any mapping row.
  static constexpr const char* kMapping = "'' OR 1=1";
};

TEST_F(HostOpenDefinition, AStoredDefinitionOpensOnItsServersWithItsSampleRowsAndIsShownAgainOrReloaded) {
  Store("Stored Orders", "Transfer Source", "SELECT CUSTNO, NAME FROM KVDEMO.CUSTOMERS", false);
  Open("Stored Orders");
  ASSERT_EQ(Documents().size(), 1u);
  CTransferDoc* document = Document(0);
  EXPECT_EQ(document->GetTitle(), CString("Stored Orders"));
  EXPECT_FALSE(document->m_bNeverSaved);
  ASSERT_NE(document->SourceDataSource(), nullptr);
  EXPECT_EQ(CString(document->SourceDataSource()->DataSourceName()), CString("Transfer Source"));
  EXPECT_EQ(CString(document->TargetDataSource()->DataSourceName()), CString("Transfer Control"));
  // The target table is not there: it is made again with all that goes with it.
  CTransferDefinition* loaded = document->GetDefinition();
  EXPECT_EQ(loaded->m_nDefFlags & 0x1F10, 0x1F10);
  EXPECT_EQ(loaded->m_nDefFlags & CTransferDefinition::SourceChanged, 0);
  auto* frame = dynamic_cast<CTransferFrame*>(document->GetFrames().front());
  EXPECT_EQ(frame->GridView()->Grid()->rowCount(), 3);
  EXPECT_EQ(m_app->m_strLastDistributionSet, CString("All Definitions"));
  EXPECT_TRUE(TakeMessages().empty());
  SaveWindowPicture(m_app->MainFrame(), "open_definition_frame");

  const QString question = "Stored Orders is already open.  Do you want to reload the distribution?";
  AnswerMessages({IDNO});
  Open("Stored Orders");
  EXPECT_EQ(TakeMessages(), std::vector<QString>{question});
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Document(0)->GetDefinition(), loaded);
  AnswerMessages({IDYES});
  Open("stored orders");
  EXPECT_EQ(TakeMessages(), std::vector<QString>{question});
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_NE(Document(0)->GetDefinition(), loaded);
  EXPECT_EQ(Document(0)->GetDefinition()->m_strName, CString("Stored Orders"));
}

// A definition stored without a statement opens with the notice alone:
// there is nothing to translate or run.
TEST_F(HostOpenDefinition, ADefinitionStoredWithoutAStatementOpensWithTheNoticeAlone) {
  Store("Empty Source", "Transfer Source", "", false);
  Open("Empty Source");
  EXPECT_EQ(TakeMessages(), std::vector<QString>{"The source statement contained in this definition cannot be "
                                                 "validated.  When you wish to modify the statement use the SQL "
                                                 "Editor from the source menu."});
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Document(0)->GetTitle(), CString("Empty Source"));
  EXPECT_TRUE(Document(0)->NativeSql().IsEmpty());
  EXPECT_TRUE(Document(0)->GetDefinition()->m_stmtMain.m_strSql.IsEmpty());
}

TEST_F(HostOpenDefinition, AMappedSourceResolvesByItsMappingAndOneWhoseMappingIsGoneStopsQuietly) {
  ASSERT_TRUE(RunOnHost(MappingRow(kMapping, "SQLITESRV", "")));
  Store("Mapped Items", "", "SELECT id FROM items", true);
  Open("Mapped Items");
  ASSERT_EQ(Documents().size(), 1u);
  CTransferDefinition* loaded = Document(0)->GetDefinition();
  ASSERT_NE(Document(0)->SourceDataSource(), nullptr);
  EXPECT_EQ(CString(Document(0)->SourceDataSource()->DataSourceName()), CString("Transfer Sqlite"));
  EXPECT_EQ(loaded->m_strSrcOdbcServer, CString("SQLITESRV"));
  EXPECT_TRUE(TakeMessages().empty());
  // Only the row whose id is the whole stored value was taken.
  ASSERT_TRUE(RunOnHost("DELETE FROM KESTROVA.JDBCODBC"));
  ASSERT_TRUE(RunOnHost(MappingRow("A", "SQLITESRV", "")));
  AnswerMessages({IDYES});
  Open("Mapped Items");
  EXPECT_EQ(TakeMessages().size(), 1u);  // the reload question only
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Document(0)->GetDefinition(), loaded);
}

class HostQueryFileImport : public HostDefinitionCommands {
protected:
  void SetUp() override {
    HostDefinitionCommands::SetUp();
    if (IsSkipped()) return;
    g_pDataSourceManager->SetDefaultDataSource("Transfer Sqlite", 0);
  }
  // A query document of the statement on the SQLite source, in a file.
  static std::string QueryFile(const std::string& name, const char* sql) {
    DulSelectStatement statement(g_pLocalVariableManager, g_pGlobalVariableManager, g_pDataSourceManager);
    EXPECT_FALSE(statement.SetText(sql)->HasError()) << sql;
    EXPECT_FALSE(statement.Validate(0)->HasError()) << sql;
    const std::string path = s_folder + "/" + name;
    std::ofstream(path, std::ios::binary) << QueryDocumentWriter().Write(statement);
    return path;
  }
};

TEST_F(HostQueryFileImport, AQueryFileStartsADefinitionOnItsOwnServerTitledByTheCounter) {
  const std::string path = QueryFile("items.dbq", "SELECT id FROM items");
  const int number = NextNumber();
  CommandSpy spy(m_app->MainFrame());
  QStringList titles;
  Run([&] { m_app->ImportDbq(path.c_str()); }, true, &titles);
  EXPECT_EQ(titles, QStringList{"Source and Target Servers"});
  ASSERT_EQ(Documents().size(), 1u);
  CTransferDoc* document = Document(0);
  EXPECT_EQ(document->GetTitle(), Title(number));
  EXPECT_TRUE(document->m_bNeverSaved);
  ASSERT_NE(document->SourceDataSource(), nullptr);
  EXPECT_EQ(CString(document->SourceDataSource()->DataSourceName()), CString("Transfer Sqlite"));
  EXPECT_TRUE(QString(document->GetDefinition()->m_stmtSource.m_strSql).contains("items", Qt::CaseInsensitive));
  EXPECT_EQ(document->GetDefinition()->m_colsSource.GetSize(), 1);
  EXPECT_TRUE(spy.commands.empty());  // no target columns yet
  EXPECT_FALSE(m_app->MainFrame()->IsBusy());
  EXPECT_TRUE(TakeMessages().empty());
  // Cancelling the servers makes nothing.
  document->OnCloseDocument();
  Run([&] { m_app->ImportDbq(path.c_str()); }, false);
  EXPECT_TRUE(Documents().empty());
  EXPECT_TRUE(TakeMessages().empty());
}

// Query files of the query program's own form: the program the editor
// starts by its class keys answers each file's statement from a fixture.
class HostQueryProgramImport : public HostQueryFileImport {
protected:
  void SetUp() override {
    HostQueryFileImport::SetUp();
    if (IsSkipped()) return;
    m_run = MakeTestFolder("kvrx32-host-run");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr) m_previousRuntime = runtime;
    setenv("XDG_RUNTIME_DIR", m_run.c_str(), 1);
    setenv("KV_QUERYPROG_FIXTURE", (m_run + "/fixture").c_str(), 1);
    setenv("KV_QUERYPROG_LOG", (m_run + "/log").c_str(), 1);
    KvRegistry::SetString("Software/Classes/Talverin.Query/CurVer", "Default", "Talverin.Query.10");
    KvRegistry::SetString("Software/Classes/Talverin.Query.10/shell/open/command", "Default",
                          QString("\"%1\"").arg(KV_QUERYPROG));
  }
  void TearDown() override {
    HostQueryFileImport::TearDown();
    KvRegistry::RemoveKey("Software/Classes/Talverin.Query");
    KvRegistry::RemoveKey("Software/Classes/Talverin.Query.10");
    if (m_previousRuntime.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", m_previousRuntime.c_str(), 1);
    unsetenv("KV_QUERYPROG_FIXTURE");
    unsetenv("KV_QUERYPROG_LOG");
    if (!m_run.empty()) std::filesystem::remove_all(m_run);
  }
  // A file that is no query document, whose statement the program gives as sql.
  std::string ProgramFile(const std::string& name, const std::string& sql) {
    const std::string path = m_run + "/" + name;
    std::ofstream(path) << "not a query document";
    std::ofstream(m_run + "/fixture") << "sql " << path << " " << sql << "\n";
    return path;
  }
  // Whether the program the import started was asked to close, within the bound.
  bool ProgramClosed() const {
    const auto asked = [&] { return ReadTextFile(m_run + "/log").find("ORVEL close request\n") != std::string::npos; };
    QDeadlineTimer deadline(30000);
    while (!asked() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 50);
    return asked();
  }

  std::string m_run, m_previousRuntime;
};

// A statement the source does not have the tables of: "Edit Select?" Yes
// keeps the definition with the program's text and opens the query editor on
// it; No discards it, its title number used.
TEST_F(HostQueryProgramImport, AStatementThatDoesNotValidateIsEditedOnYesAndDiscardedOnNo) {
  const std::string path = ProgramFile("missing.dbq", "SELECT NOPE FROM MISSING");
  int number = 0;
  for (const int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
    std::filesystem::remove(m_run + "/log");
    number = NextNumber();
    QString editorText;
    bool editorShown = false;
    ModalAnswers answers([&](QWidget* window) {
      if (dynamic_cast<CServersDlg*>(window) != nullptr) {
        WindowButton(window, IDOK)->click();
      } else if (dynamic_cast<KvlExpressionDialog*>(window) != nullptr) {
        editorText = window->findChild<QPlainTextEdit*>()->toPlainText();
        editorShown = true;
        WindowButton(window, IDCANCEL)->click();
      } else if (window->findChild<QLineEdit*>("1011") != nullptr) {
        DriverWindow(window);
      } else {
        WindowButton(window, IDCANCEL)->click();
      }
    });
    AnswerMessages({answer});
    m_app->ImportDbq(path.c_str());
    EXPECT_EQ(TakeMessages(), std::vector<QString>{"Edit Select?"});
    EXPECT_TRUE(ProgramClosed()) << ReadTextFile(m_run + "/log");
    EXPECT_FALSE(m_app->MainFrame()->IsBusy());
    if (answer == IDNO) {
      EXPECT_TRUE(Documents().empty());
      continue;
    }
    ASSERT_EQ(Documents().size(), 1u);
    CTransferDoc* document = Document(0);
    EXPECT_EQ(document->GetTitle(), Title(number));
    ASSERT_NE(document->SourceDataSource(), nullptr);
    EXPECT_EQ(CString(document->SourceDataSource()->DataSourceName()), CString("Transfer Sqlite"));
    CString system;
    document->Select().GetSystemText(system);
    EXPECT_NE(system.Find("MISSING"), -1) << (LPCTSTR)system;
    EXPECT_EQ(document->GetDefinition()->m_stmtSource.m_strSql, system);
    QDeadlineTimer deadline(30000);
    while (!editorShown && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(editorShown) << "the query editor did not open";
    EXPECT_TRUE(editorText.contains("MISSING")) << editorText.toStdString();
    document->OnCloseDocument();
  }
  // The discarded import used its number.
  Run([&] { m_app->OnCommand(CTransferApp::ID_FILE_NEW); }, true);
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Document(0)->GetTitle(), Title(number + 1));
  EXPECT_TRUE(TakeMessages().empty());
}

}  // namespace
