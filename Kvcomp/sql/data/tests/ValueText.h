// A column's value at a row as the tests compare it: its text, or "(null)".
#pragma once

#include "DulData.h"

#include <DulString.h>

#include <string>

inline std::string ValueText(const DulData& column, long row)
{
    CString text;
    int isNull = 0;
    column.GetCData(text, isNull, row, nullptr, -1);
    return isNull ? "(null)" : std::string(text);
}
