// OdbcCDataType: the C type the data engine binds a result column with, as a
// column's description stores it (a 16-bit word in archives).
#pragma once

enum OdbcCDataType {
    OdbcCBinary = 0,
    OdbcCBit = 1,
    OdbcCChar = 2,
    OdbcCDate = 3,
    OdbcCDefault = 4, // the driver's default
    OdbcCDouble = 5,
    OdbcCFloat = 6,
    OdbcCLong = 7,
    OdbcCShort = 8,
    OdbcCTime = 9,
    OdbcCTimeStamp = 10,
    OdbcCTinyInt = 11,
    OdbcCNoType = 12 // no binding type: bound as character
};
