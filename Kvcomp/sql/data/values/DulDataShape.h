// The cell width and the attributes each column type is made with, against
// which a loaded column is checked (internal to the column archive forms).
#pragma once

#include "SqlDataType.h"

struct DulDataShape {
    unsigned long scale, precision, length, displaySize;
    bool operator==(const DulDataShape&) const = default;
};

long DulCellWidthOf(SqlDataType type);
// False for a set of attributes no constructor of the type makes.
bool DulShapeFits(SqlDataType type, const DulDataShape& shape);
