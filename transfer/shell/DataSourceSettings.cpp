#include "DataSourceSettings.h"

#include "CMainFrame.h"
#include "CTransferApp.h"
#include "DataSourceRules.h"

#include <DulDataSource.h>
#include <DulDataSourceManager.h>

#include <odbcinst.h>

namespace {

const char kOdbcIni[] = "ODBC.INI";
const char kRemoteDatabaseName[] = "RemoteDatabaseName";

// A value of the data source's ODBC settings, read into 256 bytes, trailing
// blanks removed.
CString OdbcSetting(const CString& dataSource, const char* key) {
  char value[256] = {};
  SQLGetPrivateProfileString(dataSource, key, "", value, sizeof value, kOdbcIni);
  CString text = value;
  text.TrimRight();
  return text;
}

void AddDataSource(DataSourceTable& table, DulDataSource& dataSource) {
  const CString& name = dataSource.DataSourceName();
  CString description = dataSource.DataSourceDescription();
  description.TrimRight();
  const CString remote = OdbcSetting(name, kRemoteDatabaseName);
  const CString database = DataSourceDatabase(OdbcSetting(name, "Database"), OdbcSetting(name, "DBQ"));
  table.AddOrUpdate(name, remote, "", database, IsOwnDriverDescription(description) ? 1 : 0);
  table.SetStoredRemoteDatabase(table.FindByName(name), remote);
}

}  // namespace

void LoadDataSourceTable(CTransferApp& app) {
  app.MainFrame()->SetBusy(TRUE);
  app.BeginWaitCursor();
  DulDataSourceManager* manager = app.GetDataSourceManager();
  for (int index = manager->NumberOfDataSources() - 1; index >= 0; --index) {
    DulDataSource* dataSource = nullptr;
    if (DulSucceeded(manager->DataSource(index, dataSource))) AddDataSource(app.GetDataSourceTable(), *dataSource);
  }
  app.EndWaitCursor();
  app.MainFrame()->SetBusy(FALSE);
}

// Only a remote database name that changed is written: a value the program
// read cut to its buffer stays whole in the settings. The database is never
// written back: its only changes are the program's own (".mdb" and ".xls"
// taken out), which would corrupt another driver's setting.
void CTransferApp::WriteDataSourceSettings() {
  for (int row = m_dataSources.GetSize() - 1; row >= 0; --row) {
    if (!m_dataSources.RemoteDatabaseChanged(row)) continue;
    SQLWritePrivateProfileString(m_dataSources.DataSourceName(row), kRemoteDatabaseName,
                                 m_dataSources.RemoteDatabaseName(row), kOdbcIni);
  }
}
