// Host field values into the application's buffers by ODBC C type, for
// SQLGetData and bound columns: the C type codes, one call that converts a
// field into a buffer (in pieces for character and binary data), and the
// driver message that each conversion result raises.
#pragma once

#include "yfield.h"

// ODBC C type codes the driver converts to.
enum YCType : int16_t {
    kCChar = 1,
    kCLong = 4,
    kCShort = 5,
    kCFloat = 7,
    kCDouble = 8,
    kCDate = 9,
    kCTime = 10,
    kCTimeStamp = 11,
    kCBinary = -2,
    kCWChar = -8,
    kCTinyInt = -6,
    kCBit = -7,
    kCSShort = -15,
    kCSLong = -16,
    kCUShort = -17,
    kCULong = -18,
    kCSBigInt = -25,
    kCSTinyInt = -26,
    kCUBigInt = -27,
    kCUTinyInt = -28,
    kCDefault = 99,
};

// SQL_NULL_DATA and SQL_NO_TOTAL in a length word.
constexpr int32_t kCNullData = -1;
constexpr int32_t kCNoTotal = -4;

// One conversion request. `offset` is the column's piece position: 1 for a
// fresh column, moved on by character and binary pieces, -1 after the last.
struct YCDataRequest {
    int16_t cType;
    void* buffer;
    int32_t bufferLength;
    int32_t* offset;
    int32_t maxLength; // the statement's maximum length; 0 none
};

// The fixed size of a C type's value; 0 for character and binary, -1 for a
// type the driver does not convert to.
int32_t YCTypeSize(int16_t cType);

// Converts the field into the request's buffer; *length gets the value's
// length (the bytes left from the piece position for character and binary,
// kCNullData for null, kCNoTotal when character or binary data is out of
// range). Returns kGetOk or a kGet... result of yfield.h. SQL_C_DEFAULT
// takes the field's default C type; a null value clears the buffer (the
// first byte for SQL_C_CHAR) and rewinds the piece position.
int YGetCData(const YField& field, const YCDataRequest& request, int32_t* length);

// The driver message of a conversion result (0 for none) and whether the
// call still succeeds with it (a warning).
int32_t YCDataMessage(int result);
bool YCDataIsWarning(int result);
