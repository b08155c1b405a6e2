#include "ConnectionValues.h"

#include "CTransferDoc.h"
#include "DataSourceConnection.h"

#include <DulConnection.h>
#include <DulDataSource.h>

#include <odbcinst.h>

namespace {

enum : unsigned short { kDriverOption1615 = 1615, kDriverOption1617 = 1617, kDbmsVersionInfo = 18 };
constexpr int kIniValueBytes = 256;
constexpr int kVersionBytes = 25;

// The connect string's user and password (the engine's reader already takes
// off the braces a bridge puts round every value), else the data source's
// UID entry in odbc.ini.
void ReadLogin(DulConnection* connection, const CString& dsn, ConnectionValues& values) {
  connection->UserId(values.user);
  if (values.user.IsEmpty()) connection->UserName(values.user);
  connection->Password(values.password);
  if (!values.user.IsEmpty()) return;
  char user[kIniValueBytes] = {};
  SQLGetPrivateProfileString(dsn, "UID", "", user, sizeof user, "odbc.ini");
  values.user = user;
}

// The suite's driver answers the job's CCSID, current library and library
// list; a failing question leaves the default.
void AskDriver(DulConnection* connection, BOOL source, ConnectionValues& values) {
  DulStatement* statement = nullptr;
  if (!DulSucceeded(connection->AllocateStatement(statement))) return;
  CString answer;
  CTransferDoc::QueryValue(statement, "SELECT @@JOBCCSID", answer);
  if (!answer.IsEmpty()) values.jobCcsid = answer;
  answer.Empty();
  CTransferDoc::QueryValue(statement, "SELECT @@CURLIB", answer);
  if (answer.CompareNoCase("*CRTDFT") != 0 && !answer.IsEmpty()) values.currentLibrary = answer;
  if (source) {
    CTransferDoc::QueryValue(statement, "SELECT @@USRLIBL", values.libraryList);
  } else {
    char version[kVersionBytes] = {};
    short length = 0;
    if (DulSucceeded(connection->GetInfo(kDbmsVersionInfo, version, sizeof version, &length))) values.version = version;
  }
  connection->FreeStatement(statement);
}

// A DB2 server is known by its remote database name, any other by its
// server name.
CString ServerNameOf(DulDataSource* dataSource) {
  CString product, name;
  dataSource->DbmsProductName(product);
  if (product.Left(3) == "DB2") dataSource->CurrentDatabaseName(name);
  else dataSource->ServerName(name);
  name.TrimRight();
  return name;
}

}  // namespace

BOOL ReadConnectionValues(DulDataSource* dataSource, const CString& dsn, BOOL source, bool ownDriver,
                          ConnectionValues& values) {
  DataSourceConnection connected(dataSource);
  DulConnection* connection = connected.Connection();
  if (connection == nullptr) return FALSE;
  ReadLogin(connection, dsn, values);
  connection->DBMSName(values.dbmsName);
  values.hostLibrary = connection->HostLibrary();
  connection->SetConnectOption(kDriverOption1615, 1);
  connection->SetConnectOption(kDriverOption1617, 1);
  values.jobCcsid.Format("%d", connection->CodePage());
  values.currentLibrary = values.user;
  if (ownDriver) AskDriver(connection, source, values);
  values.server = ServerNameOf(dataSource);
  return TRUE;
}
