// The name and description the all-columns lists show for a result column.
#pragma once

#include <mfc/CString.h>

class DulCatalogInfo;
class DulDataSource;
class DulFromClause;
class DulResultColumn;
class DulSelectClause;

namespace KvlResultColumnTexts {

// The column's text as the dialog lists show it.
CString DialogListText(const DulResultColumn& column);
// The ROLAP property's name (when useRolapNames and it has one), else the
// select item's name, else the column's text.
CString Name(const DulResultColumn& column, int useRolapNames);
// The select item's description, else the column's described text (with
// the user's separators when withSeparators), else the name; without
// surrounding double quotes.
CString Description(const DulResultColumn& column, const CString& name, int withSeparators);

// Entry i of an all-columns list: the select clause's column in select
// mode, else the catalog's column name; empty when there is none.
CString ListColumnText(bool selectMode, const DulSelectClause* select, DulCatalogInfo* info, int i);
// The column name behind the alias of the FROM clause's table, quoted as the
// source quotes names; a name beginning with a blank keeps it only inside
// double quotes, its own doubled.
CString AliasedColumn(CString name, const DulFromClause& from, int table, DulDataSource* source);

} // namespace KvlResultColumnTexts
