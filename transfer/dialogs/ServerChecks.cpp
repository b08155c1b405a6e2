/*
 * Decides whether a server may be used: its data source is looked up by name, its database name is
 * read and handed to VerifyDataSource, and a verified result goes into the data source table.
 * TestServer does only this, while CheckServerChoice first compares the server's name with an
 * expected one. Both return FALSE as soon as a step fails.
 */
#include "ServerChecks.h"

#include "CTransferApp.h"
#include "VerifyDataSource.h"

#include <DulDataSource.h>
#include <DulDataSourceManager.h>

namespace {

const UINT kUnableToConnect = 189;
const UINT kNoRemoteName = 190;
const UINT kOtherRemoteName = 207;
const UINT kRemoteNameMismatch = 288;
const UINT kOracleServiceName = 61497;

DulDataSource* FindDataSource(const char* name) {
  DulDataSource* dataSource = nullptr;
  if (DulSucceeded(TransferApp()->GetDataSourceManager()->DataSource(CString(name), dataSource))) return dataSource;
  CString text;
  text.Format(kUnableToConnect, name);
  AfxMessageBox(text, MB_OK);
  return nullptr;
}

// Verifies the remote database name and keeps the result in the table.
BOOL Verify(const char* name, CString remoteDatabase) {
  CString mappingId;
  if (!VerifyDataSource(name, remoteDatabase, mappingId)) return FALSE;
  // Reached only after verification succeeded, so a refused server leaves its table entry
  // untouched here.
  TransferApp()->GetDataSourceTable().SetRemoteDatabase(name, remoteDatabase, mappingId);
  return TRUE;
}

}  // namespace

CString DataSourceErrorText(const CString& text) {
  // Find gives -1 when the code is absent, so a match at position 0 also counts.
  if (text.Find("ORA-12154") < 0) return text;
  CString oracle;
  oracle.LoadString(kOracleServiceName);
  return oracle;
}

BOOL TestServer(const char* name, const CString& controlServer) {
  if (controlServer.CompareNoCase(name) == 0) return TRUE;
  DulDataSource* dataSource = FindDataSource(name);
  if (dataSource == nullptr) return FALSE;
  CString remoteDatabase;
  if (DulSucceeded(dataSource->CurrentDatabaseName(remoteDatabase))) {
    remoteDatabase.TrimRight();
    return Verify(name, remoteDatabase);
  }
  CString text;
  dataSource->DataSourceError().Message(text);
  AfxMessageBox(DataSourceErrorText(text), MB_OK);
  return FALSE;
}

BOOL CheckServerChoice(const char* server, const CString& expectedRemote, BOOL strict, const CString& controlServer) {
  // With strict, even the control server goes through the name comparison and verification below.
  if (!strict && controlServer.CompareNoCase(server) == 0) return TRUE;
  DulDataSource* dataSource = FindDataSource(server);
  if (dataSource == nullptr) return FALSE;
  CString product, value;
  dataSource->DbmsProductName(product);
  // DB2 knows its relational database name; other databases go by server.
  const DataEngineReturnStatus status =
      product.Left(3) == "DB2" ? dataSource->CurrentDatabaseName(value) : dataSource->ServerName(value);
  CString text;
  if (!DulSucceeded(status)) {
    text.Format(kNoRemoteName, server);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  value.TrimRight();
  // An empty expectation skips the comparison; otherwise case and trailing blanks of the name read
  // do not count.
  if (!expectedRemote.IsEmpty() && value.CompareNoCase(expectedRemote) != 0) {
    // Format takes variable arguments, so the strings are passed as plain character pointers.
    const char* found = value;
    const char* expected = expectedRemote;
    if (strict) {
      text.Format(kRemoteNameMismatch, server, found, expected);
      AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
    text.Format(kOtherRemoteName, server, found, expected, server);
    if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
  }
  // For databases other than DB2 value holds the server name, so the database name that Verify
  // needs is read separately.
  CString remoteDatabase;
  dataSource->CurrentDatabaseName(remoteDatabase);
  return Verify(server, remoteDatabase);
}
