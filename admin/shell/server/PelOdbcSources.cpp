/*
 * Lists the data sources registered with the ODBC Driver Manager, and connects to one of them to
 * ask for its server and database names. Each public function that talks to ODBC allocates its own
 * environment and frees it before returning, so no handle is shared between calls. When a
 * connection or a query fails, the diagnostics are copied off the connection handle while it still
 * exists and shown once the handles are freed.
 */
#include "PelOdbcSources.h"

#include <KvlCatalogText.h>

#include <QWidget>

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <array>

namespace {

constexpr int kInfoLength = 1024;

void CollectDiagnostics(SQLSMALLINT type, SQLHANDLE handle, CStringArray& errors) {
  // Diagnostic records are numbered from 1, and asking for one past the last fails, which ends the
  // loop.
  for (SQLSMALLINT record = 1;; ++record) {
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    std::array<SQLCHAR, 1024> text{};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, record, state, &native, text.data(),
                                     static_cast<SQLSMALLINT>(text.size()), &length)))
      return;
    CString line;
    line.Format("E - State:%s,Native:%d\n%s", reinterpret_cast<const char*>(state), static_cast<int>(native),
                reinterpret_cast<const char*>(text.data()));
    errors.Add(line);
  }
}

// Leaves value untouched on failure. A text too long for the buffer comes back cut to 1023
// characters and still counts as success, as SQL_SUCCEEDED also accepts SQL_SUCCESS_WITH_INFO.
bool ReadInfo(SQLHDBC connection, SQLUSMALLINT type, CString& value) {
  std::array<char, kInfoLength + 1> buffer{};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(connection, type, buffer.data(), kInfoLength, &length))) return false;
  value = buffer.data();
  return true;
}

}  // namespace

void PelGetOdbcDataSources(CStringArray& names) {
  SQLHENV environment = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment))) return;
  // The version has to be declared before the environment is used; the Driver Manager rejects
  // SQLDataSources without it.
  SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLCHAR name[SQL_MAX_DSN_LENGTH + 1] = {};
  SQLCHAR description[256] = {};
  SQLSMALLINT nameLength = 0, descriptionLength = 0;
  // The first call starts the enumeration and later ones continue it until SQL_NO_DATA. A
  // description cut to its buffer does not lose the entry.
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
       SQL_SUCCEEDED(SQLDataSources(environment, direction, name, sizeof name, &nameLength, description,
                                    sizeof description, &descriptionLength));
       direction = SQL_FETCH_NEXT)
    names.Add(reinterpret_cast<const char*>(name));
  SQLFreeHandle(SQL_HANDLE_ENV, environment);
}

bool PelIsSuiteDriver(const char* driver) {
  CString upper = driver;
  upper.MakeUpper();
  // The file name alone decides: the last path part.
  const int slash = std::max(upper.ReverseFind('/'), upper.ReverseFind('\\'));
  // For /usr/lib/kvodbc.so the last slash is at 8, so Mid(9) gives KVODBC.SO. Without a separator
  // the whole text is compared.
  const CString file = slash >= 0 ? upper.Mid(slash + 1) : upper;
  return file == "KVODBC.SO" || file == "KVODBC.DLL" || file == "KVODBC32.DLL";
}

bool PelGetOdbcServerInfo(QWidget* parent, const char* dsn, CString& server, CString& database) {
  char driver[1024] = {};
  SQLGetPrivateProfileString(dsn, "Driver", "", driver, sizeof driver, "ODBC.INI");
  // If neither entry exists the driver stays empty, does not count as the suite's, and the request
  // carries the DSN alone.
  if (driver[0] == '\0') SQLGetPrivateProfileString(dsn, "Driver32", "", driver, sizeof driver, "ODBC.INI");
  const CString request = CString("DSN=") + dsn + (PelIsSuiteDriver(driver) ? ";APP=ORVEL_ADMIN;" : "");
  SQLHENV environment = SQL_NULL_HENV;
  SQLHDBC connection = SQL_NULL_HDBC;
  CStringArray errors;
  bool read = false;
  if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment))) {
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection))) {
      SQLCHAR completed[1024] = {};
      SQLSMALLINT length = 0;
      const SQLRETURN connected =
          SQLDriverConnect(connection, reinterpret_cast<SQLHWND>(parent),
                           reinterpret_cast<SQLCHAR*>(const_cast<char*>(static_cast<const char*>(request))), SQL_NTS,
                           completed, sizeof completed, &length, SQL_DRIVER_COMPLETE);
      if (SQL_SUCCEEDED(connected)) {
        CString serverName, databaseName;
        // The second query is skipped when the first fails, so the diagnostics read below belong
        // to the call that failed.
        read = ReadInfo(connection, SQL_SERVER_NAME, serverName) && ReadInfo(connection, SQL_DATABASE_NAME, databaseName);
        if (read) {
          server = serverName;
          database = databaseName;
        }
        // Must come before SQLDisconnect, since another call on the handle discards its
        // diagnostics.
        if (!read) CollectDiagnostics(SQL_HANDLE_DBC, connection, errors);
        SQLDisconnect(connection);
      } else if (connected != SQL_NO_DATA) {
        // SQL_NO_DATA means that the user cancelled the driver's prompt, so that case returns
        // false without messages.
        CollectDiagnostics(SQL_HANDLE_DBC, connection, errors);
      }
      // ODBC wants this order: disconnect, free the connection, then free its environment.
      SQLFreeHandle(SQL_HANDLE_DBC, connection);
    }
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
  }
  if (!read && errors.GetSize() > 0) KvlDisplayErrors(errors, nullptr);
  return read;
}
