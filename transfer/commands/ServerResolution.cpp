// The servers of a definition: the source and target chosen for a new one,
// and a stored server reference resolved to a data source that connects.
#include "CTransferApp.h"
#include "TransferTexts.h"

#include "CServerChoiceDlg.h"
#include "CServersDlg.h"

#include <DulConnection.h>
#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <mfc/KvHooks.h>

namespace {

constexpr UINT kUnableToConnect = 189;

// Whether the data source connects for the default user; 189 unless the
// user cancelled the sign-on (status 11).
BOOL Connects(DulDataSourceManager* manager, const CString& name) {
  DulDataSource* source = nullptr;
  DulConnection* connection = nullptr;
  DataEngineReturnStatus status = manager->DataSource(name, source);
  if (DulSucceeded(status)) status = source->AllocateConnection("", connection);
  if (connection != nullptr) source->FreeConnection(connection);
  if (DulSucceeded(status)) return TRUE;
  if (status != ConnectCancelled) {
    CString text;
    text.Format(TransferString(kUnableToConnect), (LPCTSTR)name);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  }
  return FALSE;
}

}  // namespace

BOOL CTransferApp::ChooseServers(CString& source, CString& target) {
  CServersDlg dialog(m_pMainWnd);
  if (!source.IsEmpty()) dialog.m_strSource = source;
  if (dialog.DoModal() != IDOK) return FALSE;
  source = dialog.m_strSource;
  target = dialog.m_strTarget;
  return TRUE;
}

BOOL CTransferApp::ResolveDataSource(CString& server, const char* remoteDatabase, BOOL isSource) {
  const int row = m_dataSources.FindByRemoteDatabase(remoteDatabase, server);
  if (row >= 0) {
    server = m_dataSources.DataSourceName(row);
    if (Connects(GetDataSourceManager(), server)) return TRUE;
  }
  CServerChoiceDlg dialog(m_pMainWnd);
  dialog.Setup(server, remoteDatabase, isSource, TRUE);
  if (dialog.DoModal() != IDOK) return FALSE;
  server = dialog.m_strServer;
  return TRUE;
}
