// The control server: choosing it, connecting with the version check, the
// host library as current library, the driver's options, and the data-source
// mapping table it holds.
#include "CTransferApp.h"

#include "CControlServerDlg.h"
#include "CMainFrame.h"
#include "RunLog.h"
#include "ServerVersion.h"
#include "StatementExecution.h"
#include "SystemName.h"
#include "TransferObjects.h"

#include <DulConnection.h>
#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <DulStatement.h>

namespace {

const UINT kNoControlServer = 151;
const UINT kDataSourceNotFound = 202;
const UINT kNoConnection = 214;
const UINT kServerTooOld = 61470;

// The driver's own connection options: its security check off (1616), the
// catalog cache filled again (1615) and its stamps disregarded (1617).
const unsigned short kDriverOptions[] = {1616, 1615, 1617};

void Tell(UINT id, const char* argument) {
  CString text;
  text.Format(id, argument);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// Runs the statement on a statement of its own; the result is not read.
void RunOnce(DulConnection* connection, const CString& sql) {
  DulStatement* statement = nullptr;
  if (!DulSucceeded(connection->AllocateStatement(statement))) return;
  ExecuteSql(statement, sql);
  connection->FreeStatement(statement);
}

}  // namespace

void CTransferApp::OnControlServer() {
  CControlServerDlg dialog(m_pMainWnd);
  dialog.m_strDataSource = m_strLastControlServer;
  if (dialog.DoModal() != IDOK) return;
  if (ConnectControlServer(dialog.m_strDataSource)) {
    MainFrame()->SetControlServerTitle(m_strControlDatabaseName);
    return;
  }
  if (m_pControlConnection == nullptr) AfxMessageBox(kNoControlServer, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CTransferApp::ConnectControlServer(const char* name) {
  DulDataSource* dataSource = nullptr;
  if (!DulSucceeded(g_pDataSourceManager->DataSource(CString(name), dataSource))) {
    Tell(kDataSourceNotFound, name);
    return FALSE;
  }
  DulConnection* connection = nullptr;
  const DataEngineReturnStatus status = dataSource->AllocateConnection("", connection);
  if (connection == nullptr || !DulSucceeded(status)) {
    if (connection != nullptr) dataSource->FreeConnection(connection);
    Tell(kNoConnection, name);
    return FALSE;
  }
  DisconnectControlServer();
  // The control connection runs its statements to their end: unixODBC keeps a
  // statement whose asynchronous fetch ended without a row executing for
  // good, and then refuses every commit and rollback of its connection.
  connection->SetAsyncEnabled(0);
  m_pControlDataSource = dataSource;
  m_pControlConnection = connection;
  MainFrame()->SetBusy(TRUE);
  BeginWaitCursor();
  m_strLastControlServer = name;
  const BOOL connected = CheckServerVersion();
  if (connected) {
    SetCurrentLibrary();
    SetDriverOptions();
    m_pControlDataSource->CurrentDatabaseName(m_strControlDatabaseName);
    m_dataSources.AddOrUpdate(name, m_strControlDatabaseName, "", "", 1);
    ReadMappingTable();
  }
  MainFrame()->SetBusy(FALSE);
  EndWaitCursor();
  return connected;
}

void CTransferApp::DisconnectControlServer() {
  if (m_pControlDataSource != nullptr && m_pControlConnection != nullptr)
    m_pControlDataSource->FreeConnection(m_pControlConnection);
  m_pControlDataSource = nullptr;
  m_pControlConnection = nullptr;
}

BOOL CTransferApp::CheckServerVersion() {
  CString serverVersion, applicationVersion;
  m_pControlDataSource->ServerVersion(serverVersion);
  m_pControlDataSource->ApplicationVersion(applicationVersion);
  if (ServerVersionAccepted(serverVersion, applicationVersion)) return TRUE;
  DisconnectControlServer();
  CString text;
  text.Format(kServerTooOld, static_cast<const char*>(serverVersion), static_cast<const char*>(applicationVersion),
              static_cast<const char*>(applicationVersion));
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

// The host library the server announces becomes the current library; only
// a system name goes into the statement's text.
void CTransferApp::SetCurrentLibrary() {
  CString library;
  m_pControlDataSource->HostLibrary(library);
  if (library.IsEmpty()) return;
  if (IsSystemName(library)) {
    RunOnce(m_pControlConnection, "set curlib=" + library);
    return;
  }
  LogText("ERROR: the host library " + library + " is not a system name; the current library was not set.\n");
}

void CTransferApp::SetDriverOptions() {
  for (unsigned short option : kDriverOptions) m_pControlConnection->SetConnectOption(option, 1);
}

// Each row of the control server's mapping table gives its mapping id to the
// data sources of its server and database.
void CTransferApp::ReadMappingTable() {
  DulStatement* statement = nullptr;
  if (!DulSucceeded(m_pControlConnection->AllocateStatement(statement))) return;
  if (DulSucceeded(ExecuteSql(statement, "select ODBCSRVR, MAPID,ODBCDBN from JDBCODBC"))) {
    while (DulSucceeded(statement->Fetch(0))) {
      CString server, mappingId, database;
      int isNull = 0;
      statement->GetData(1, server, 129, isNull);
      statement->GetData(2, mappingId, 19, isNull);
      statement->GetData(3, database, 129, isNull);
      m_dataSources.SetMappingId(server, mappingId, database);
    }
  }
  m_pControlConnection->FreeStatement(statement);
}
