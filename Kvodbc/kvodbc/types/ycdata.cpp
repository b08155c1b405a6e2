/*
 * Converts a field into an application buffer according to an ODBC C type code. YGetCData looks
 * the code up in a table, deals with null values and read errors, and then calls the converter
 * named in the table row. Fixed-size types go through one template over the field's getters, while
 * character, wide and binary data are delivered in pieces whose position lives in the caller's
 * offset between calls. YCDataMessage and YCDataIsWarning then turn the result code into a driver
 * message and tell warnings from errors.
 */
#include "ycdata.h"

#include <kvwide/Utf16.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using Converter = int (*)(const YField&, const YCDataRequest&, int32_t*);

// A fixed-size C value from the field's getter for that type.
template <typename T, int (YField::*Get)(T*) const>
int Fixed(const YField& field, const YCDataRequest& request, int32_t* length)
{
    // The getter writes to a local, so a failed conversion leaves the application's buffer as it
    // was. The request's bufferLength is not consulted here: the buffer must hold sizeof(T) bytes.
    // Copying with memcpy puts no alignment demand on it.
    T value{};
    int result = (field.*Get)(&value);
    if (result == kGetOk || result == kGetFractionTruncated) {
        if (request.buffer)
            std::memcpy(request.buffer, &value, sizeof value);
        *length = int32_t(sizeof value);
    }
    return result;
}

// A bit is 1 for any value other than zero.
int Bit(const YField& field, const YCDataRequest& request, int32_t* length)
{
    // The test is made on the double, so 0.5 gives 1 and is not first cut to 0.
    double value = 0;
    int result = field.GetCNumber(&value);
    if (result == kGetOk) {
        if (request.buffer)
            *static_cast<uint8_t*>(request.buffer) = value != 0 ? 1 : 0;
        *length = 1;
    }
    return result;
}

int Char(const YField& field, const YCDataRequest& request, int32_t* length)
{
    // n goes in as the buffer size and comes back as the value's length. The offset pointer is
    // handed on, so the getter itself moves the piece position.
    int32_t n = request.bufferLength;
    int result = field.GetCChar(static_cast<char*>(request.buffer), request.offset, &n, request.maxLength);
    *length = result == kGetOutOfRange ? kCNoTotal : n;
    return result;
}

// The value's whole PC text (cut at maxLength when one is given).
std::string WholePcText(const YField& field, int32_t maxLength)
{
    // Most values fit the first 256 bytes; a longer one costs a second conversion from the start.
    std::string text(256, '\0');
    for (;;) {
        int32_t offset = 1, n = int32_t(text.size());
        int result = field.GetCChar(text.data(), &offset, &n, maxLength);
        // Truncation with n below the buffer size is not for want of room, so a larger buffer
        // would not help and the loop ends.
        if (result != kGetTruncated || n < int32_t(text.size())) {
            text.resize(result == kGetOk || result == kGetTruncated ? std::strlen(text.c_str()) : 0);
            return text;
        }
        // n is the full length, so 300 bytes of text get a buffer of 301, the last for the
        // terminator.
        text.assign(size_t(n) + 1, '\0');
    }
}

// Wide text: the PC text as UTF-16, in pieces counted in bytes, each piece
// whole units with a terminating zero unit.
int WChar(const YField& field, const YCDataRequest& request, int32_t* length)
{
    // The whole value is converted again for each piece, because the offset counts bytes of the
    // UTF-16 text and not of the PC text.
    std::u16string wide = YUtf8ToUtf16(WholePcText(field, request.maxLength));
    int32_t total = int32_t(wide.size() * 2);
    int32_t* offset = request.offset;
    // The -1 left by the last piece ends here, which tells the caller to stop. An empty value at
    // offset 1 passes and delivers just a terminator.
    if (!offset || *offset < 1 || *offset - 1 > total) {
        *length = 0;
        return kGetNoMoreData;
    }
    int32_t start = *offset - 1, left = total - start;
    // Two bytes are kept for the terminator and the rest is rounded down to whole units. For
    // "ABCDE" (10 bytes) and an 8-byte buffer, room is 6: the first call copies 6, reports 10 and
    // sets the offset to 7; the second copies 4, reports 4 and sets it to -1.
    int32_t room = request.buffer && request.bufferLength >= 2 ? (request.bufferLength - 2) / 2 * 2 : 0;
    int32_t n = std::min(left, room);
    if (request.buffer && request.bufferLength >= 2) {
        std::memcpy(request.buffer, reinterpret_cast<const char*>(wide.data()) + start, size_t(n));
        std::memset(static_cast<char*>(request.buffer) + n, 0, 2);
    }
    *length = left;
    *offset = n < left ? *offset + n : -1;
    return n < left ? kGetTruncated : kGetOk;
}

int Binary(const YField& field, const YCDataRequest& request, int32_t* length)
{
    int32_t n = request.bufferLength;
    int result = field.GetCBinary(static_cast<uint8_t*>(request.buffer), request.offset, &n, request.maxLength);
    *length = result == kGetOutOfRange ? kCNoTotal : n;
    return result;
}

struct CTypeEntry {
    int16_t cType;
    int32_t size;
    Converter convert;
};

// A size of 0 marks the types delivered in pieces; DeliverNull then goes by the buffer length
// instead.
constexpr CTypeEntry kCTypes[] = {
    {kCChar, 0, Char},
    {kCBinary, 0, Binary},
    {kCWChar, 0, WChar},
    {kCLong, 4, Fixed<int32_t, &YField::GetCSLong>},
    {kCSLong, 4, Fixed<int32_t, &YField::GetCSLong>},
    {kCULong, 4, Fixed<uint32_t, &YField::GetCULong>},
    {kCShort, 2, Fixed<int16_t, &YField::GetCSShort>},
    {kCSShort, 2, Fixed<int16_t, &YField::GetCSShort>},
    {kCUShort, 2, Fixed<uint16_t, &YField::GetCUShort>},
    {kCTinyInt, 1, Fixed<int8_t, &YField::GetCSTinyInt>},
    {kCSTinyInt, 1, Fixed<int8_t, &YField::GetCSTinyInt>},
    {kCUTinyInt, 1, Fixed<uint8_t, &YField::GetCUTinyInt>},
    {kCSBigInt, 8, Fixed<int64_t, &YField::GetCSBigInt>},
    {kCUBigInt, 8, Fixed<uint64_t, &YField::GetCUBigInt>},
    {kCBit, 1, Bit},
    {kCFloat, 4, Fixed<float, &YField::GetCFloat>},
    {kCDouble, 8, Fixed<double, &YField::GetCDouble>},
    {kCDate, 6, Fixed<YSqlDateStruct, &YField::GetCDate>},
    {kCTime, 6, Fixed<YSqlTimeStruct, &YField::GetCTime>},
    {kCTimeStamp, 16, Fixed<YSqlTimestampStruct, &YField::GetCTimeStamp>},
};

const CTypeEntry* FindCType(int16_t cType)
{
    for (const CTypeEntry& entry : kCTypes)
        if (entry.cType == cType)
            return &entry;
    return nullptr;
}

// A null value: cleared buffer, SQL_NULL_DATA, the piece position rewound.
void DeliverNull(const YCDataRequest& request, int32_t size, int32_t* length)
{
    // A fixed-size type is cleared by its own size, whatever buffer length the caller gave.
    int32_t clear = size > 0 ? size : request.bufferLength;
    if (request.buffer && clear > 0)
        std::memset(request.buffer, 0, size_t(request.cType == kCChar ? 1 : request.cType == kCWChar ? std::min(clear, 2) : clear));
    if (request.offset)
        *request.offset = 1;
    *length = kCNullData;
}

} // namespace

int32_t YCTypeSize(int16_t cType)
{
    const CTypeEntry* entry = FindCType(cType);
    return entry ? entry->size : -1;
}

int YGetCData(const YField& field, const YCDataRequest& request, int32_t* length)
{
    // The copy lets SQL_C_DEFAULT be replaced by a real code, which the lookup and DeliverNull
    // both need.
    YCDataRequest r = request;
    if (r.cType == kCDefault)
        r.cType = field.DefaultCType();
    const CTypeEntry* entry = FindCType(r.cType);
    // The type is checked before null, so an unsupported type is reported even when the value is
    // null.
    if (!entry)
        return kGetNotSupported;
    if (field.IsNull()) {
        DeliverNull(r, entry->size, length);
        return kGetOk;
    }
    // Null has already been answered above, so the read state matters just for a value that is
    // present.
    if (int state = field.ReadState(); state != kGetOk)
        return state;
    return entry->convert(field, r, length);
}

int32_t YCDataMessage(int result)
{
    switch (result) {
    case kGetTruncated:
    case kGetFractionTruncated: return 2004; // 01004 data truncated
    case kGetOutOfRange: return 2036;        // 22003 numeric value out of range
    case kGetNotSupported: return 2190;      // 07006 restricted data type attribute violation
    case kGetNotConvertible: return 2038;    // 22005 error in assignment
    case kGetDateTimeOverflow: return 2040;  // 22008 datetime field overflow
    case kGetInvalidDateTime: return 2292;   // 22007 invalid datetime format
    // Results without a message, such as kGetOk and kGetNoMoreData, come here.
    default: return 0;
    }
}

bool YCDataIsWarning(int result) { return result == kGetTruncated || result == kGetFractionTruncated; }
