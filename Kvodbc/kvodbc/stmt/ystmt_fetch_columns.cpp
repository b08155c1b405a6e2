// SQLBindCol, SQLGetData and SQLDescribeCol: the application's view of the
// current result's columns.
#include "ystmt.h"

#include "yboundcolumn.h"
#include "ycdata.h"
#include "yconnect.h"
#include "ydatatypemap.h"
#include "yenv.h"
#include "ynumeric.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

// Keeps the casts of a bound column number to int16_t positive.
constexpr uint16_t kMaxColumn = 8000;
constexpr int32_t kMaxLengthVariable = 225;
constexpr int32_t kDescribedNameLength = 32;

SQLRETURN Fail(YStmt& s, int32_t id)
{
    s.Env()->PostError(id, 1, false, 0, s.Log(), 0);
    return SQL_ERROR;
}

// Caps only the upper end; a negative length passes through, so callers that depend on the length
// refuse it first.
int32_t ClampLength(SQLLEN length) { return int32_t(std::min<SQLLEN>(length, INT32_MAX)); }

// Columns count from 1. Null stands for no result as well as for column 0, and callers turn it
// into their own error.
YField* ResultColumn(const YStmt& s, uint16_t column)
{
    YRecord* result = s.ResultRecord();
    return result && column >= 1 ? result->Field(int16_t(column)) : nullptr;
}

// Character and binary bindings are cut to the statement's maximum length,
// else to the environment's default for it.
int32_t CopyLimit(YStmt& s)
{
    if (s.maxLength > 0)
        return int32_t(std::min<uint32_t>(s.maxLength, INT32_MAX));
    return s.Env()->GetVariableInt(kMaxLengthVariable);
}

// Builds a new binding and hands it to boundColumns. Only when SetField reports 0 does the object
// still belong to this function, which then deletes it.
SQLRETURN MakeBinding(YStmt& s, uint16_t column, int16_t cType, SQLPOINTER buffer, SQLLEN bufferLength,
                      SQLLEN* length)
{
    auto* bound = new (std::nothrow) YBoundColumn(cType, buffer, ClampLength(bufferLength), length);
    if (!bound)
        return Fail(s, 2096);
    bound->SetXlate(s.Connection() ? s.Connection()->Translator() : nullptr);
    if (cType == kCChar || cType == kCWChar || cType == kCBinary)
        bound->SetCopyLimit(CopyLimit(s));
    if (s.boundColumns.SetField(bound, int16_t(column)) == 0) {
        delete bound;
        return Fail(s, 2096);
    }
    s.state |= YStmt::kColumnsBound;
    // Only ever raised here. Unbinding a single column does not lower it, so DeliverRow has to
    // skip the gaps below it.
    s.highestBoundColumn = std::max(s.highestBoundColumn, column);
    return SQL_SUCCESS;
}

bool IsPieceType(int16_t cType) { return cType == kCChar || cType == kCWChar || cType == kCBinary; }

// Converts one column for GetData and maps the outcome to a return code: no more data gives
// SQL_NO_DATA without a message, a warning still delivers the data and its length, and the rest is
// an error.
SQLRETURN DeliverData(YStmt& s, const YField& field, int16_t cType, SQLPOINTER buffer, SQLLEN bufferLength,
                      SQLLEN* length)
{
    int32_t size = YCTypeSize(cType);
    // A type of fixed size ignores the application's buffer length; the length counts only where
    // the type has no size of its own.
    int32_t room = size > 0 ? size : ClampLength(bufferLength);
    // The piece position is passed by address, so it stays in the statement from one call to the
    // next. maxLength is unsigned and is capped so that it cannot turn negative in the cast.
    YCDataRequest request{cType, buffer, room, &s.piecePosition, int32_t(std::min<uint32_t>(s.maxLength, INT32_MAX))};
    int32_t n = 0;
    int result = YGetCData(field, request, &n);
    if (result == kGetNoMoreData)
        return SQL_NO_DATA;
    if (result == kGetOk || YCDataIsWarning(result)) {
        if (length)
            *length = n;
        if (result == kGetOk)
            return SQL_SUCCESS;
        s.Env()->PostError(YCDataMessage(result), 1, false, 0, s.Log(), 0);
        return SQL_SUCCESS_WITH_INFO;
    }
    // Besides the error, text and binary requests get the no-total marker in the length.
    if (result == kGetOutOfRange && IsPieceType(cType) && length)
        *length = kCNoTotal;
    // A result without a message of its own is reported as 2038.
    return Fail(s, YCDataMessage(result) ? YCDataMessage(result) : 2038);
}

} // namespace

SQLRETURN YStmt::BindCol(uint16_t column, int16_t cType, SQLPOINTER buffer, SQLLEN bufferLength, SQLLEN* length)
{
    if (OtherCallPending(kFnBindCol))
        return SQL_ERROR;
    if (column == 0)
        return Fail(*this, 2152);
    if (column > kMaxColumn)
        return Fail(*this, 2098);
    auto* bound = static_cast<YBoundColumn*>(boundColumns.Field(int16_t(column)));
    // A null buffer unbinds the column. This is settled before length and type are looked at, and
    // succeeds even when nothing was bound.
    if (!buffer) {
        if (bound)
            boundColumns.DeleteField(int16_t(column));
        return SQL_SUCCESS;
    }
    if (bufferLength < 0)
        return Fail(*this, 2114);
    // The default type comes from the result's column, so it can be resolved only once the result
    // is described.
    if (cType == kCDefault) {
        YField* field = (state & kResultDescribed) ? ResultColumn(*this, column) : nullptr;
        if (!field)
            return Fail(*this, 2152);
        cType = field->DefaultCType();
    }
    // A negative size marks a C type that is not supported; zero is a valid answer for types
    // without a fixed size.
    if (YCTypeSize(cType) < 0)
        return Fail(*this, 2100);
    // With an unchanged type the existing object is pointed at the new buffer; another type needs
    // a new binding.
    if (bound && bound->CType() == cType) {
        bound->Rebind(buffer, ClampLength(bufferLength), length);
        return SQL_SUCCESS;
    }
    return MakeBinding(*this, column, cType, buffer, bufferLength, length);
}

SQLRETURN YStmt::GetData(uint16_t column, int16_t cType, SQLPOINTER buffer, SQLLEN bufferLength, SQLLEN* length)
{
    if (!(state & kExecuted) || (options & kGetDataRefused))
        return Fail(*this, 2108);
    // DeliverRow sets kRowCurrent, so data can be read only after a fetch has delivered a row.
    if (!(state & kRowCurrent) || !ResultRecord())
        return Fail(*this, 2046);
    YField* field = ResultColumn(*this, column);
    if (!field)
        return Fail(*this, 2098);
    functionId = kFnGetData;
    // Resolved before the checks below, which depend on the actual type and not on the default
    // marker.
    if (cType == kCDefault)
        cType = field->DefaultCType();
    if (YCTypeSize(cType) < 0)
        return Fail(*this, YCDataMessage(kGetNotSupported));
    if (IsPieceType(cType) && bufferLength < 0)
        return Fail(*this, 2114);
    // Pieces go on only while the application asks for the same column as text or bytes.
    if (column != lastDataColumn || !IsPieceType(cType))
        piecePosition = 1;
    // Reading column 2, then 3, then 2 again starts column 2 from its beginning, since only the
    // last column is remembered.
    lastDataColumn = column;
    return DeliverData(*this, *field, cType, buffer, bufferLength, length);
}

namespace {

// DescribeCol casts fields of these classes to YNumericField, so a class added here must derive
// from it.
bool IsDecimal(const YField& field) { return field.ClassNumber() == 104 || field.ClassNumber() == 105; }

// Names are cut to 32 characters, and nameLength gets the length before the cut to the
// application's buffer.
SQLRETURN DescribeName(YStmt& s, const YField& field, char* name, int16_t nameMax, int16_t* nameLength)
{
    char full[kDescribedNameLength + 1];
    // Clamped because n indexes the 33-byte array next.
    int32_t n = std::clamp<int32_t>(field.GetName(full, sizeof full), 0, kDescribedNameLength);
    full[n] = '\0';
    if (nameLength)
        *nameLength = int16_t(n);
    // Without a buffer the caller may ask for the length alone; a nameMax of 0 is then accepted.
    if (!name)
        return nameMax < 0 ? Fail(s, 2114) : SQL_SUCCESS;
    if (nameMax < 1)
        return Fail(s, 2114);
    int32_t copied = std::min<int32_t>(n, nameMax - 1);
    std::memcpy(name, full, size_t(copied));
    name[copied] = '\0';
    // A name of 10 characters needs a nameMax of 11; with 10 it is copied as 9 and the warning is
    // returned.
    if (n < nameMax)
        return SQL_SUCCESS;
    s.Env()->PostError(2004, 1, false, 0, s.Log(), 0);
    return SQL_SUCCESS_WITH_INFO;
}

} // namespace

SQLRETURN YStmt::DescribeCol(uint16_t column, char* name, int16_t nameMax, int16_t* nameLength, int16_t* sqlType,
                             SQLULEN* precision, int16_t* scale, int16_t* nullable)
{
    if (!(state & kResultDescribed) || !ResultRecord())
        return Fail(*this, 2046);
    YField* field = ResultColumn(*this, column);
    if (!field)
        return Fail(*this, 2098);
    int32_t width = field->Size();
    int16_t digits = 0;
    if (IsDecimal(*field))
        width = static_cast<YNumericField*>(field)->GetPrecision(&digits);
    // The name goes first: an error leaves the outputs below untouched, while a truncated name
    // still fills them and its warning is returned at the end.
    SQLRETURN result = DescribeName(*this, *field, name, nameMax, nameLength);
    if (result == SQL_ERROR)
        return result;
    if (sqlType)
        *sqlType = int16_t(YDataTypeMap::FindType(field->ClassNumber(), width, field->IsNullCapable(),
                                                  field->IsVariable(), YDataTypeMap::kOdbcTable));
    // A negative width would become a huge number in the unsigned type, so it is reported as 0.
    if (precision)
        *precision = SQLULEN(std::max(width, 0));
    if (scale)
        *scale = digits;
    if (nullable)
        *nullable = field->IsNullCapable() ? 1 : 0;
    return result;
}
