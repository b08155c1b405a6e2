#pragma once
// What one connection of a definition's source or target server tells:
// user and password, DBMS name, host library, job CCSID, current library,
// library list, DBMS version and the server's name.
#include <mfc/CString.h>

class DulDataSource;

struct ConnectionValues {
  CString user;
  CString password;
  CString dbmsName;
  CString hostLibrary;
  CString jobCcsid;
  CString currentLibrary;
  CString libraryList;  // asked of a source only
  CString version;      // asked of a target only
  CString server;
};

// Connects to the data source for the default user and reads the values;
// the suite's own driver (ownDriver) is asked for its job's values. FALSE
// when no connection could be had.
BOOL ReadConnectionValues(DulDataSource* dataSource, const CString& dsn, BOOL source, bool ownDriver,
                          ConnectionValues& values);
