// The codes the data feed describes a model column with: its type code from
// the column's OLAP role and its data class from its SQL type.
#pragma once

#include <SqlDataType.h>

namespace mdlr {

enum DataClass : unsigned short { TextClass = 1, DateClass = 2, IntegerClass = 3, FloatClass = 4 };

// 0, 1, 3 and 4 as the role; any other role 0.
unsigned short TypeCodeOfRole(int role);
// The class of the SQL type; dimensions (type codes 0 and 1) are read as
// text unless they are dates. The wide text types are text.
unsigned short DataClassOf(SqlDataType type, unsigned short typeCode);

} // namespace mdlr
