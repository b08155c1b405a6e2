// The SQL types the variable definition dialog offers, in list order: the
// type each stands for, the types shown at its place and its size fields.
#pragma once

#include "SqlDataType.h"

#include <initializer_list>

namespace variable_types {

struct TypeEntry {
    unsigned textId;
    SqlDataType stored;
    std::initializer_list<SqlDataType> shown;
    bool length;
    bool precision;
    bool scale;
    bool character;
};

// Above this length a variable-length character variable is stored long.
const unsigned long kLongCharacterLength = 255;

inline const TypeEntry kTypes[] = {
    {24080, SqlVarChar, {SqlLongVarChar, SqlVarChar, SqlWLongVarChar, SqlWVarChar}, true, false, false, true},
    {24081, SqlChar, {SqlChar, SqlWChar}, true, false, false, true},
    {24082, SqlDate, {SqlDate}, false, false, false, false},
    {24083, SqlTime, {SqlTime}, false, false, false, false},
    {24084, SqlTimeStamp, {SqlTimeStamp}, false, false, true, false},
    {24085, SqlTinyInt, {SqlTinyInt}, false, false, false, false},
    {24086, SqlSmallInt, {SqlSmallInt}, false, false, false, false},
    {24087, SqlInteger, {SqlInteger}, false, false, false, false},
    {24088, SqlBigInt, {SqlBigInt}, false, false, false, false},
    {24089, SqlReal, {SqlReal}, false, false, false, false},
    {24090, SqlFloat, {SqlFloat}, false, false, false, false},
    {24091, SqlDouble, {SqlDouble}, false, false, false, false},
    {24092, SqlBit, {SqlBit}, false, false, false, false},
    {24093, SqlDecimal, {SqlDecimal}, false, true, true, false},
    {24094, SqlNumeric, {SqlNumeric}, false, true, true, false},
};
const int kCount = static_cast<int>(sizeof(kTypes) / sizeof(kTypes[0]));

} // namespace variable_types
