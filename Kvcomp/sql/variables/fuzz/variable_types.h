// The column types the variable-text fuzzer's first byte picks from, shared
// with the writer of its seeds so that a seed names the type it was written for.
#pragma once

#include "DulVariable.h"

namespace kvvariables {

inline constexpr SqlDataType kTypes[] = {SqlBigInt,  SqlBit,       SqlChar,    SqlDate,        SqlDecimal, SqlDouble,
                                         SqlFloat,   SqlInteger,   SqlLongVarChar, SqlNumeric, SqlReal,    SqlSmallInt,
                                         SqlTime,    SqlTimeStamp, SqlTinyInt, SqlVarChar,     SqlBinary};

} // namespace kvvariables
