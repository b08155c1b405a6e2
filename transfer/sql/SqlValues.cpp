/*
 * Builds literals by doubling the apostrophes inside the text first and adding the outer quotes
 * last, which therefore stay single.
 */
#include "SqlValues.h"

namespace CatalogSql {

CString SqlValue(const CString& text) { return text.IsEmpty() ? CString("NULL") : Quoted(text); }

CString Quoted(const CString& text) {
  CString doubled = text;
  doubled.Replace("'", "''");
  return "'" + doubled + "'";
}

void AppendSqlValue(CString& list, const CString& text) { list += ", " + SqlValue(text); }

}  // namespace CatalogSql
