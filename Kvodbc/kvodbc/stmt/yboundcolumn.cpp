/*
 * Converts fetched values straight into the buffers an application has bound. Assign passes the
 * source field to YGetCData, then keeps its result code and derives the status flags from it.
 * Rebind moves the binding to another buffer while the C type, and with it the field's type flags,
 * stays as constructed.
 */
#include "yboundcolumn.h"

#include "ycdata.h"

YBoundColumn::YBoundColumn(int16_t cType, void* buffer, int32_t bufferLength, SQLLEN* lengthWord)
    : YField(kPcSide | (cType == kCChar ? kTypeAscii : kTypeBytes), bufferLength, buffer, true,
             cType == kCChar || cType == kCWChar || cType == kCBinary),
      cType_(cType), lengthWord_(lengthWord)
{
    if (cType == kCULong || cType == kCUShort || cType == kCUTinyInt || cType == kCUBigInt)
        flags_ |= kUnsigned;
    if (lengthWord)
        flags_ |= kLengthPointer;
}

Y_DEFINE_CLASS(YBoundColumn, "YField", 225)

void YBoundColumn::Rebind(void* buffer, int32_t bufferLength, SQLLEN* lengthWord)
{
    data_ = static_cast<uint8_t*>(buffer);
    size_ = bufferLength < 0 ? 0 : bufferLength;
    lengthWord_ = lengthWord;
    flags_ = lengthWord ? flags_ | kLengthPointer : flags_ & ~uint32_t(kLengthPointer);
}

void YBoundColumn::Assign(const YField& source)
{
    // Every fetched row converts the whole value afresh: no pieces.
    int32_t offset = 1;
    int32_t length = 0;
    YCDataRequest request{cType_, data_, size_, &offset, copyLimit_};
    result_ = YGetCData(source, request, &length);
    status_ = 0;
    // A warning still counts as delivered: ABCDEFGHIJ cut to ABCD reports length 10. After other
    // failures the application's length word keeps its old content.
    bool delivered = result_ == kGetOk || YCDataIsWarning(result_);
    // Character or binary data out of range still reports SQL_NO_TOTAL.
    if (lengthWord_ && (delivered || length == kCNoTotal))
        *lengthWord_ = length;
    if (YCDataIsWarning(result_))
        status_ |= kStatusTruncated;
    else if (result_ != kGetOk)
        status_ |= kStatusOutOfRange;
}

int16_t YBoundColumn::GetText(char* buffer, int32_t size) const
{
    // The bound buffer is output only, so reading it back as text gives an empty string.
    if (buffer && size > 0)
        buffer[0] = '\0';
    return 0;
}
