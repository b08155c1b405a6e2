/*
 * Derives a data source's database name and recognises the suite's own driver.
 */
#include "DataSourceRules.h"

#include <strings.h>

CString DataSourceDatabase(const char* database, const char* dbq) {
  CString text = (database != nullptr && *database != '\0') ? database : (dbq != nullptr ? dbq : "");
  text.Replace(".mdb", "");
  text.Replace(".xls", "");
  // Trimmed after the extensions go, so "Sales .mdb" gives "Sales".
  text.TrimRight();
  return text;
}

bool IsOwnDriverDescription(const char* description) {
  static const char kOwnDriver[] = "Kestrova ODBC";
  return description != nullptr && strncasecmp(description, kOwnDriver, sizeof kOwnDriver - 1) == 0;
}
