#include "SqlValues.h"

namespace CatalogSql {

CString SqlValue(const CString& text) {
  if (text.IsEmpty()) return "NULL";
  CString doubled = text;
  doubled.Replace("'", "''");
  return "'" + doubled + "'";
}

void AppendSqlValue(CString& list, const CString& text) { list += ", " + SqlValue(text); }

}  // namespace CatalogSql
