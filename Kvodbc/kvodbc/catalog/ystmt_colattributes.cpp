// SQLColAttributes: a column of the current result described from its
// typed field, without a server request.
#include "ystmt.h"

#include "ydatatypemap.h"
#include "yenv.h"

#include <algorithm>
#include <cstring>

namespace {

// Answers one attribute of one result column from the typed field in the current record.
// ColAttributes checks that a result is described, then the column, then the attribute.
// AnswerColumnAttribute then picks one of three answers: an empty string for table, owner and
// qualifier names, a number from NumericAnswer or a text from TextAnswer. The enumerators run from
// 0 to 18 without gaps, and the range tests on kTableName, kQualifierName and kLastAttribute
// depend on that order.
enum ColumnAttribute : uint16_t {
    kCount = 0, kName = 1, kType, kLength, kPrecision, kScale, kDisplaySize, kNullable, kUnsigned, kMoney,
    kUpdatable, kAutoIncrement, kCaseSensitive, kSearchable, kTypeName, kTableName, kOwnerName, kQualifierName,
    kLabel, kLastAttribute = kLabel,
};

// Values of ClassNumber that need a length or display rule of their own; other classes take the
// default branches.
enum FieldClass : int32_t {
    kPacked = 104, kZoned = 105, kShort = 107, kLong = 108, kFloat = 109, kDouble = 110,
    kDate = 116, kTime = 117, kTimeStamp = 118,
};

constexpr uint8_t kColAttributesDetail = 5;
// Text answers are cut to 127 characters plus the terminator, whatever the caller's buffer holds.
constexpr int32_t kWorkBuffer = 128;

int32_t PrecisionOf(const YField& f)
{
    return f.IsNumericField() ? static_cast<const YNumericField&>(f).Precision() : f.Size();
}

// Packed and zoned fields add 2 to the precision, and 1 more when all digits are decimals:
// precision 5 with scale 2 gives 7, with scale 5 gives 8. The fixed 6 and 16 equal the sizes of
// the ODBC date, time and timestamp structures.
int32_t LengthAnswer(const YField& f, int32_t classNumber)
{
    switch (classNumber) {
    case kPacked:
    case kZoned: {
        const auto& n = static_cast<const YNumericField&>(f);
        return n.Precision() + 2 + (n.Scale() == n.Precision() ? 1 : 0);
    }
    case kDate:
    case kTime: return 6;
    case kTimeStamp: return 16;
    default: return f.Size();
    }
}

// The additions leave room for sign, decimal point and exponent: a short of precision 5 gives 6,
// as in -32768, and a double of precision 15 gives 22, as in -1.23456789012345E+308.
int32_t DisplaySizeAnswer(const YField& f, int32_t classNumber)
{
    if (!f.IsNumericField())
        return f.Size();
    int32_t precision = static_cast<const YNumericField&>(f).Precision();
    switch (classNumber) {
    case kPacked:
    case kZoned: return precision + 2;
    case kShort:
    case kLong: return precision + 1;
    case kFloat:
    case kDouble: return precision + 7;
    default: return precision;
    }
}

int32_t NumericAnswer(const YField& f, uint16_t attribute)
{
    int32_t classNumber = f.ClassNumber();
    bool numeric = f.IsNumericField();
    switch (attribute) {
    // The last argument is 2 here but 0 in TextAnswer, so the two lookups need not give the same
    // type number.
    case kType: return YDataTypeMap::FindType(classNumber, f.Size(), f.IsNullCapable(), f.IsVariable(), 2);
    case kLength: return LengthAnswer(f, classNumber);
    case kPrecision: return PrecisionOf(f);
    case kScale: return numeric ? static_cast<const YNumericField&>(f).Scale() : 0;
    case kDisplaySize: return DisplaySizeAnswer(f, classNumber);
    case kNullable: return f.IsNullCapable() ? 1 : 0;
    case kUnsigned:
    case kCaseSensitive: return numeric ? 0 : 1;
    // In ODBC terms 2 is SQL_ATTR_READWRITE_UNKNOWN; for searchable, 2 is SQL_ALL_EXCEPT_LIKE and
    // 3 is SQL_SEARCHABLE.
    case kUpdatable: return 2;
    case kSearchable: return numeric ? 2 : 3;
    default: return 0;  // money, auto-increment
    }
}

// The text of a text attribute, trailing blanks removed.
int32_t TextAnswer(const YField& f, uint16_t attribute, char* text)
{
    text[0] = '\0';
    if (attribute == kTypeName) {
        YDataTypeMap map;
        int32_t type = YDataTypeMap::FindType(f.ClassNumber(), f.Size(), f.IsNullCapable(), f.IsVariable(), 0);
        map.GetTypeName(type, f.Size(), 0, text, kWorkBuffer);
    } else if (attribute == kLabel) {
        f.GetLabel(text, kWorkBuffer);
        // A column without a label answers with its name.
        if (text[0] == '\0')
            f.GetName(text, kWorkBuffer);
    } else {
        f.GetName(text, kWorkBuffer);
    }
    // The scan stops at 127, so the terminator written below stays inside the work buffer.
    int32_t length = static_cast<int32_t>(strnlen(text, kWorkBuffer - 1));
    while (length > 0 && text[length - 1] == ' ')
        --length;
    text[length] = '\0';
    return length;
}

} // namespace

SQLRETURN YStmt::ColAttributes(uint16_t column, uint16_t attribute, char* text, int16_t bufferLength,
                               int16_t* textLength, SQLLEN* number)
{
    functionId = kFnColAttributes;
    YRecord* result = ResultRecord();
    if (!(state & kResultDescribed) || !result) {
        env_->PostError(2046, 1, false, 0, Log(), kColAttributesDetail);
        return SQL_ERROR;
    }
    // Columns count from 1. The column is ignored for kCount, and a bad column is reported before
    // a bad attribute.
    if (attribute != kCount && (column == 0 || column > result->FieldCount() || !result->Field(column))) {
        env_->PostError(2098, 1, false, 0, Log(), kColAttributesDetail);
        return SQL_ERROR;
    }
    if (attribute > kLastAttribute) {
        env_->PostError(2116, 1, false, 0, Log(), kColAttributesDetail);
        return SQL_ERROR;
    }
    if (attribute == kCount) {
        if (number)
            *number = catalogReaderActive ? CatalogColumnCount() : result->FieldCount();
        return SQL_SUCCESS;
    }
    return AnswerColumnAttribute(*result->Field(column), attribute, text, bufferLength, textLength, number);
}

SQLRETURN YStmt::AnswerColumnAttribute(const YField& field, uint16_t attribute, char* text, int16_t bufferLength,
                                       int16_t* textLength, SQLLEN* number)
{
    if (attribute >= kTableName && attribute <= kQualifierName) {
        if (text && bufferLength > 0)
            text[0] = '\0';
        if (textLength)
            *textLength = 0;
        return SQL_SUCCESS;
    }
    if (attribute != kName && attribute != kTypeName && attribute != kLabel) {
        if (number)
            *number = NumericAnswer(field, attribute);
        return SQL_SUCCESS;
    }
    char work[kWorkBuffer];
    int32_t length = TextAnswer(field, attribute, work);
    // The full length is reported even when the copy below is cut, so the caller can tell how much
    // room it needs.
    if (textLength)
        *textLength = static_cast<int16_t>(length);
    if (text && bufferLength > 0) {
        int32_t copied = std::min<int32_t>(length, bufferLength - 1);
        std::memcpy(text, work, static_cast<size_t>(copied));
        text[copied] = '\0';
    }
    // Equal lengths also truncate, because the terminator needs a place: SALARY in a buffer of 6
    // arrives as SALAR with length 6 and a warning.
    if (length >= bufferLength) {
        env_->PostError(2004, 1, false, 0, Log(), 3);
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}
