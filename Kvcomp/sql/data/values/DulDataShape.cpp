/*
 * Holds the facts a loaded column is checked against: how wide a cell of each type is, and which
 * scale, precision, length and display size belong together.
 */
#include "DulDataShape.h"

long DulCellWidthOf(SqlDataType type)
{
    // A date or time cell is two leading bytes and then the value: 2 + 6 = 8 for DATE, 2 + 16 = 18
    // for TIMESTAMP.
    switch (type) {
    case SqlAllTypes: return 0;
    case SqlBit:
    case SqlTinyInt: return 3;
    case SqlSmallInt: return 4;
    case SqlInteger:
    case SqlReal: return 6;
    case SqlDate:
    case SqlTime: return 8;
    case SqlTimeStamp: return 18;
    default: return 10;
    }
}

bool DulShapeFits(SqlDataType type, const DulDataShape& a)
{
    switch (type) {
    case SqlAllTypes: return a == DulDataShape{0, 0, 0, 0};
    case SqlBit: return a == DulDataShape{0, 1, 1, 1};
    case SqlTinyInt: return a == DulDataShape{0, 3, 1, 4};
    case SqlSmallInt: return a == DulDataShape{0, 5, 2, 6};
    case SqlInteger: return a == DulDataShape{0, 10, 4, 11};
    case SqlBigInt: return a == DulDataShape{0, 20, 20, 20};
    case SqlReal: return a == DulDataShape{0, 7, 4, 13};
    case SqlFloat:
    case SqlDouble: return a == DulDataShape{0, 15, 8, 22};
    case SqlDate: return a == DulDataShape{0, 0, 6, 10};
    case SqlTime: return a == DulDataShape{0, 0, 6, 8};
    // Precision is not checked here. Scale 3 needs display size 23: 19 characters up to the
    // seconds, the point and three digits.
    case SqlTimeStamp: return a.scale <= 9 && a.length == 16 && a.displaySize == 20 + a.scale;
    case SqlDecimal:
    case SqlNumeric: {
        // Precision 5 gives length 6 at scale 0, 7 at scale 2 and 8 at scale 5, which has no digit
        // before the point.
        unsigned long extra = a.scale == 0 ? 1 : (a.scale == a.precision ? 3 : 2);
        return a.scale <= a.precision && a.length == a.precision + extra && a.displaySize == a.length;
    }
    default: return a.scale == 0 && a.length == a.precision && a.displaySize == a.length;
    }
}
