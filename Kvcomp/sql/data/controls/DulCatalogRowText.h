// What the catalog lists show of a catalog row: its name by the kind of
// list, its description, and a column's type and size fields.
#pragma once

#include "SqlDataType.h"

#include <mfc/CString.h>

class DulCatalogInfo;

namespace DulCatalogRowText {

// The kinds of catalog list: qualifiers, owners, tables, members, columns,
// and columns that may be used in joins.
enum Kind : int { Qualifiers = 0, Owners = 1, Tables = 2, Members = 3, Columns = 4, JoinColumns = 5 };

// The row's name; nullText when it is null or the kind is unknown.
CString Name(const DulCatalogInfo& info, long row, int kind, const CString& nullText);
// The row's remarks, or its name when they are null or empty.
CString Description(const DulCatalogInfo& info, long row, int kind, const CString& nullText);
// For a column: its type name, a tab, then the length and scale of a
// character type, else precision and scale (a scale of 0 shows the display
// decimals). A null value shows "NULL".
CString TypeAndSize(const DulCatalogInfo& info, long row);
// The type name, size and scale fields one by one.
CString TypeName(const DulCatalogInfo& info, long row);
CString Size(const DulCatalogInfo& info, long row);
CString Scale(const DulCatalogInfo& info, long row);
// The type of a column row's values; character for other kinds, for a
// missing row (below 0) and for a type that cannot be read.
SqlDataType ResultType(const DulCatalogInfo& info, long row, int kind);
// Whether a join-column list shows the row: its join flag is null or "Y".
bool JoinAllowed(const DulCatalogInfo& info, long row);

} // namespace DulCatalogRowText
