// The native type name, length and text flag the tag file gives a column,
// by its ODBC SQL type code.
#pragma once

#include <mfc/CString.h>

struct KvlColumnType
{
    CString name;
    short length = 0;
    bool text = false;
};

// A type outside the table has no name, its precision as length and no text.
KvlColumnType KvlLookUpType(short dataType, short precision);
