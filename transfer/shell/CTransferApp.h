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
class CTransferDoc;
class DulConnection;
class DulDataSource;
class DulDataSourceManager;

class CTransferApp : public KvlWinApp {
  DECLARE_DYNAMIC(CTransferApp)

public:
  // Commands routed to the application.
  enum : UINT { ID_CONTROL_SERVER = 32775, ID_FILE_DELETE = 32778, ID_DEFINITION_PROPERTIES = 32815,
                ID_OPTIONS = 32817, ID_APP_ABOUT = 57664,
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
  // A recent-file entry (RecentDefinitions.cpp): the stored definition of
  // that name on the control server, opened as the Open command opens it, or
  // its open document shown; FALSE (message 198) when the server holds no
  // definition of that name.
  BOOL OpenRecentDocument(const char* name) override;
  // A recent-file entry's command, once the control server is there; FALSE
  // when id is no entry's command.
  BOOL OnRecentDefinition(UINT id);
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

  BOOL m_bStartFailed = FALSE;
};

// The running transfer editor's application, or null.
CTransferApp* TransferApp();
