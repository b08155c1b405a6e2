/*
 * Turns an ODBC type code and a precision into the name, length and text flag of a column by
 * scanning a fixed table. Each row names a rule, and Length applies it to the precision. A new
 * type needs just a row, unless its length follows a new rule.
 */
#include "KvlDataTypes.h"

namespace {

// How a type's length follows from the column's precision.
enum LengthRule { precisionLength, fixedLength, packedLength, doubleLength };

struct TypeRow
{
    short code;
    const char* name;
    LengthRule rule;
    // Read under fixedLength alone; rows with another rule hold 0 here.
    short fixed;
    bool text;
};

const TypeRow kTypes[] = {
    {1, "CHAR", precisionLength, 0, true},        {2, "NUMERIC", precisionLength, 0, false},
    {3, "DECIMAL", packedLength, 0, false},       {4, "INTEGER", fixedLength, 4, false},
    {5, "SMALLINT", fixedLength, 2, false},       {6, "FLOAT", fixedLength, 8, false},
    {7, "REAL", fixedLength, 4, false},           {8, "DOUBLE", fixedLength, 8, false},
    {9, "DATE", fixedLength, 4, false},           {10, "TIME", fixedLength, 3, false},
    {11, "TIMESTAMP", fixedLength, 10, false},    {12, "VARCHAR", precisionLength, 0, true},
    {-1, "CLOB", precisionLength, 0, true},       {-2, "BINARY", precisionLength, 0, false},
    {-3, "VARBINARY", precisionLength, 0, false}, {-4, "BLOB", precisionLength, 0, false},
    {-5, "BIGINT", fixedLength, 8, false},        {-6, "TINYINT", fixedLength, 1, false},
    {-7, "BIT", fixedLength, 1, false},           {-8, "GRAPHIC", doubleLength, 0, true},
    {-9, "VARGRAPHIC", doubleLength, 0, true},    {-10, "DBCLOB", doubleLength, 0, true},
};

short Length(const TypeRow& row, short precision)
{
    switch (row.rule) {
    case fixedLength:
        return row.fixed;
    case packedLength:
        return static_cast<short>((precision + 1) / 2);
    case doubleLength:
        // Characters of these types take two bytes each, so a GRAPHIC of precision 10 has length
        // 20.
        return static_cast<short>(2 * precision);
    default:
        return precision;
    }
}

} // namespace

KvlColumnType KvlLookUpType(short dataType, short precision)
{
    KvlColumnType type;
    // Set before the scan so that a code without a row keeps its precision as length.
    type.length = precision;
    for (const TypeRow& row : kTypes) {
        // Code 4 with precision 10 gives INTEGER and length 4; code 12 with precision 40 gives
        // VARCHAR and length 40. The scan does not stop at a match, so codes must stay unique or
        // the later row would win.
        if (row.code != dataType)
            continue;
        type.name = row.name;
        type.length = Length(row, precision);
        type.text = row.text;
    }
    return type;
}
