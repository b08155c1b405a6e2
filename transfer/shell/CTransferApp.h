#pragma once
// The transfer editor's application: start-up (language library, settings,
// the process-wide SQL objects, main frame, analysis services, known data
// sources, control server), the connection to the control server with its
// version check, the application's commands, and the orderly exit.
#include "DataSourceTable.h"

#include <KvlSharedImageList.h>
#include <KvlWinApp.h>

class CMainFrame;
class CMultiDocTemplate;
class CTransferDefinition;
class CTransferDoc;
class DulConnection;
class DulDataSource;
class DulDataSourceManager;
class DulSelectStatement;

class CTransferApp : public KvlWinApp {
  DECLARE_DYNAMIC(CTransferApp)

public:
  // Commands routed to the application.
  enum : UINT { ID_CONTROL_SERVER = 32775, ID_FILE_DELETE = 32778, ID_DEFINITION_PROPERTIES = 32815,
                ID_OPTIONS = 32817, ID_APP_ABOUT = 57664,
                ID_FILE_NEW = 57600, ID_FILE_OPEN = 57601, ID_NEW_FROM_SQL = 32825, ID_WORK_WITH_SETS = 32789,
                ID_ASSISTANT = 32823, ID_OPTIONS_DEFINITION = 32820, ID_IMPORT_QUERY_OBJECT = 32819,
                ID_IMPORT_QUERY_FILE = 32822, ID_IMPORT_FROM_SERVER = 32826,
                ID_APP_EXIT = 57665,
                ID_HELP_FINDER = 57667 };
  // The data-distribution application, as the analysis services know it.
  enum : int { kApplicationNumber = 66 };
  // The definition's document template: its frame's menu.
  enum : UINT { kDefinitionTemplate = 502 };

  CTransferApp(int& argc, char** argv);
  ~CTransferApp() override;

  // FALSE ends the program (ExitInstance still runs).
  BOOL InitInstance() override;
  // The exit code: 1 when start-up failed, else 0.
  int ExitInstance();

  // Connects to the ODBC data source as control server after the version
  // check; TRUE when connected. A failure has told the user.
  BOOL ConnectControlServer(const char* name);
  void DisconnectControlServer();
  // The control-server dialog with the last control server preselected,
  // then the connection (message 151 when none is left).
  void OnControlServer();
  void OnAppAbout();
  // The control-server command when there is no connection; TRUE when one is there.
  BOOL EnsureControlServer();
  // The delete dialog on the control server and the last set; the last set
  // becomes the one it ended on.
  void OnFileDelete();
  // The definitions of the control server picked for the bulk editors of
  // their connections and references.
  void OnDefinitionProperties();
  // Every open document of the definition is taken as never stored: a new
  // object in no set, its views refreshed.
  void ResetDefinitionDocuments(long definitionId);
  // The first open definition whose title is the name in any case; null when none.
  CTransferDoc* FindOpenDefinition(const char* name) const;
  // The servers dialog, its source preset when source is not empty; on OK
  // the chosen source and target. FALSE on Cancel.
  BOOL ChooseServers(CString& source, CString& target);
  // A stored server reference made a data source that connects: the row of
  // the remote database (preferring server), else the user's choice in the
  // strict server dialog. FALSE when the user gave up.
  BOOL ResolveDataSource(CString& server, const char* remoteDatabase, BOOL isSource);
  void ShowPreferences();
  // A new definition on the servers the user chooses, then the frame's
  // first editing command: the query editor (from SQL, with a source) or the
  // source tables, and the target table when it has columns already.
  void NewDefinition(BOOL fromSql);
  // The control server first when there is none.
  void OnFileNew(BOOL fromSql);
  // A new document titled "Definition n" holding a new, never saved
  // definition; null when it could not be made.
  CTransferDoc* OpenNewDefinition();
  // The same connected to those servers, under the busy frame.
  CTransferDoc* NewDefinitionOn(const CString& source, const CString& target);
  // The next title of the counter new definitions and imports share.
  CString NextDefinitionTitle();
  // The Open command: the control server first when there is none.
  void OnFileOpen();
  // A stored definition chosen by set, loaded and shown with its servers
  // resolved; one already open is shown again or reloaded into its document.
  void OpenDefinition();
  // A new definition whose statement is a host query object.
  void ImportQueryObject();
  // A new definition from a query file of the workstation, of an analysis
  // server, or of that path.
  void ImportQueryFile();
  void ImportFromServer();
  void ImportDbq(const CString& path);
  // The sets dialog on the control server; the last set becomes the one it ended on.
  void WorkWithSets();
  void ShowAssistant();
  // The remote database names that changed go back to the data sources'
  // ODBC settings.
  void WriteDataSourceSettings();

  BOOL OnCommand(UINT id);
  int OnUpdateCommand(UINT id);

  DulDataSourceManager* GetDataSourceManager() const;
  DulDataSource* GetControlDataSource() const { return m_pControlDataSource; }
  DulConnection* GetControlConnection() const { return m_pControlConnection; }
  const CString& GetControlDatabaseName() const { return m_strControlDatabaseName; }
  DataSourceTable& GetDataSourceTable() { return m_dataSources; }
  CMultiDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  CMainFrame* MainFrame() const;

  CString m_strLastControlServer;
  CString m_strLastDistributionSet;
  KvlSharedImageList m_imageList;
  CMultiDocTemplate* m_pDocTemplate = nullptr;
  DulDataSource* m_pControlDataSource = nullptr;
  DulConnection* m_pControlConnection = nullptr;
  CString m_strControlDatabaseName;
  DataSourceTable m_dataSources;
  // Tests start the program without the splash window.
  BOOL m_bSplashEnabled = TRUE;

private:
  BOOL StartFailed();
  void ShowSplash();
  void ReadSettings();
  void StartRunLog();
  void WriteDefaultSettings();
  BOOL CreateSqlObjects();
  void CreateDocTemplate();
  BOOL CreateMainFrame();
  BOOL BindServices();
  // Steps 4 to 8 of connecting, once the connection is made.
  BOOL CheckServerVersion();
  void SetCurrentLibrary();
  void SetDriverOptions();
  void ReadMappingTable();
  // Open steps (OpenDefinition.cpp).
  BOOL ReloadChosen(CTransferDoc& open, const CString& name);
  BOOL ResolveDefinitionServers(CTransferDefinition& definition, CString& source, CString& target);
  void ShowStoredDefinition(CTransferDoc* document, const CString& name, CTransferDefinition* definition,
                            const CString& source, const CString& target);
  // Import steps (QueryFileCommands.cpp): the statement read starts a new
  // definition, or the document is discarded.
  void ImportStatementRead(DulSelectStatement& read, const CString& programText);
  void TakeImportedStatement(CTransferDoc& document);
  void DiscardDefinition(CTransferDoc* document);

  BOOL m_bStartFailed = FALSE;
  int m_nNextDefinition = 1;
};

// The running transfer editor's application, or null.
CTransferApp* TransferApp();
