// The value lists the host keeps for columns whose catalog row flags one
// (List_Available): the values a user may pick, each with two remarks, kept
// in DIR/column_values.sqlite.
#pragma once

#include "procedures.h"

namespace kvhost {

// SP_COLUMN_VALUES(table, owner, qualifier, column): the column's value
// list (table_qualifier, table_owner, table_name, column_name, Column_Value,
// Column_Remarks1, Column_Remarks2) in the order the rows were written. An
// owner empty or NULL means *LIBL; the qualifier is the system's own and
// not read. A table not found gets SQL0204, one the user may not see SQL0551,
// a column the table does not show SQL0205.
void columnValues(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
