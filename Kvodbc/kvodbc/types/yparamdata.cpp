#include "yparamdata.h"

#include "ycdata.h"
#include "ydatetime.h"
#include "yfieldkind.h"
#include "ynumconv.h"
#include "ynumeric.h"
#include "ytext.h"
#include <kvwide/Utf16.h>
#include "yxlate.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr int32_t kSqlNts = -3;
constexpr int32_t kSqlNullData = -1;

bool IsNumericSqlType(int16_t sqlType) { return (sqlType >= 2 && sqlType <= 8) || sqlType == -6 || sqlType == -5; }

bool IsCharacterSqlType(int16_t sqlType) { return sqlType == 1 || sqlType == 12 || sqlType == -1; }

// A character column's size counts characters; PC text is UTF-8, up to four
// bytes a character. The host field checks the size after translation.
constexpr int32_t kPcBytesPerChar = 4;
constexpr int32_t kMaxCharacters = 32740;

// A date, time or timestamp written as text may be longer than its column
// size says (a timestamp's six fraction digits, blanks around it).
constexpr int32_t kDateTimeTextRoom = 40;

bool IsDateTimeSqlType(int16_t sqlType) { return sqlType >= 9 && sqlType <= 11; }

// FLOAT, REAL and DOUBLE take the text of any double, whatever their column
// size: the longest is -2.2250738585072014e-308.
constexpr int32_t kFloatingTextRoom = 24;

bool IsFloatingSqlType(int16_t sqlType) { return sqlType >= 6 && sqlType <= 8; }

// The application-side text field's room in bytes, without the terminator.
int32_t TextRoom(int16_t sqlType, int32_t precision)
{
    if (IsCharacterSqlType(sqlType))
        return std::clamp(precision, 1, kMaxCharacters) * kPcBytesPerChar;
    if (IsDateTimeSqlType(sqlType))
        return std::max(precision, kDateTimeTextRoom);
    if (sqlType == -5 && precision <= 0)
        return 20;
    if (IsFloatingSqlType(sqlType))
        return std::max(precision + 10, kFloatingTextRoom);
    return std::max(precision, 1) + (IsNumericSqlType(sqlType) ? 10 : 0);
}

// Character and binary values (the C structures of dates are bytes too).
bool TakesPieces(const YField& field)
{
    int32_t n = field.ClassNumber();
    return n == yfieldkind::kAscii || n == yfieldkind::kByte;
}

// Character and binary values may be longer than their C type's size.
int32_t StoreBytes(YField& field, const void* value, int32_t length)
{
    static const char kEmpty[1] = {};
    field.Store(length, value ? value : kEmpty, field.TypeCode(), false, 0);
    return (field.Status() & kStatusTruncated) ? 2032 : 0;
}

// A text the host's code page cannot hold failed to convert; only a number
// can be out of range.
int32_t UnassignableMessage(const YField& field)
{
    return yfieldkind::IsText(field.ClassNumber()) ? 2196 : 2036;
}

// A fixed-size C value: its bytes as the application laid them out.
int32_t StoreFixed(YField& field, const void* value)
{
    if (!value) {
        field.SetShort(0);
        return 0;
    }
    field.SetData(field.Size(), value, false);
    field.AfterAttach();
    return 0;
}

} // namespace

int16_t YParameterCType(int16_t cType, int16_t sqlType)
{
    if (cType != kCDefault)
        return cType;
    switch (sqlType) {
    case 4: return kCLong;
    case 5: return kCShort;
    case 6:
    case 8: return kCDouble;
    case 7: return kCFloat;
    case 9: return kCDate;
    case 10: return kCTime;
    case 11: return kCTimeStamp;
    case -7: return kCBit;
    case -6: return kCTinyInt;
    case -4:
    case -3:
    case -2: return kCBinary;
    default: return kCChar; // character types, NUMERIC, DECIMAL and BIGINT as text
    }
}

YField* YMakeParameterValueField(int16_t cType, int16_t sqlType, int32_t precision)
{
    cType = YParameterCType(cType, sqlType);
    int32_t text = TextRoom(sqlType, precision);
    const uint32_t pc = kTypePcNumber;
    switch (cType) {
    case kCChar:
    case kCWChar: return new (std::nothrow) YAscii(text + 1, nullptr, true, true); // room for the terminator
    case kCBinary: return new (std::nothrow) YByte(std::max(precision, 1), nullptr, true, true);
    case kCLong:
    case kCSLong: return new (std::nothrow) YLong(pc, 10, 0, nullptr, true);
    case kCULong: return new (std::nothrow) YLong(pc | kUnsigned, 10, 0, nullptr, true);
    case kCShort:
    case kCSShort: return new (std::nothrow) YShort(pc, 5, 0, nullptr, true);
    case kCUShort: return new (std::nothrow) YShort(pc | kUnsigned, 5, 0, nullptr, true);
    case kCTinyInt:
    case kCSTinyInt: return new (std::nothrow) YTiny(pc, 3, 0, nullptr, true);
    case kCUTinyInt: return new (std::nothrow) YTiny(pc | kUnsigned, 3, 0, nullptr, true);
    case kCSBigInt: return new (std::nothrow) YBigInt(pc, nullptr, true);
    case kCUBigInt: return new (std::nothrow) YBigInt(pc | kUnsigned, nullptr, true);
    case kCBit: return new (std::nothrow) YTiny(pc, 1, 0, nullptr, true);
    case kCFloat: return new (std::nothrow) YFloat(pc, nullptr, true);
    case kCDouble: return new (std::nothrow) YDouble(pc, nullptr, true);
    case kCDate: return new (std::nothrow) YSqlDate(nullptr, true);
    case kCTime: return new (std::nothrow) YSqlTime(nullptr, true);
    case kCTimeStamp: return new (std::nothrow) YSqlTStamp(nullptr, true);
    default: return nullptr;
    }
}

int32_t YLoadParameterValue(YField& field, const void* value, const int32_t* lengthWord)
{
    int32_t length = lengthWord ? *lengthWord : kSqlNts;
    if (length == kSqlNullData) {
        field.SetNull(true);
        return 0;
    }
    if (length < 0 && length != kSqlNts)
        return 2114;
    if (!TakesPieces(field))
        return StoreFixed(field, value);
    if (length == kSqlNts)
        length = value ? int32_t(std::strlen(static_cast<const char*>(value))) : 0;
    return StoreBytes(field, value, length);
}

int32_t YPutParameterPiece(YField& field, const void* data, int32_t length, bool first)
{
    if (!data && length != 0 && length != kSqlNullData)
        return 2106;
    if (length < 0 && length != kSqlNullData && length != kSqlNts)
        return 2114;
    if (first)
        return YLoadParameterValue(field, data, &length);
    if (!TakesPieces(field) || field.IsNull())
        return 2034;
    if (length == kSqlNts)
        length = int32_t(std::strlen(static_cast<const char*>(data)));
    bool terminated = dynamic_cast<const YAscii*>(&field) != nullptr;
    int32_t current = field.Length();
    int32_t room = std::max(field.Size() - (terminated ? 1 : 0) - current, 0);
    int32_t n = std::min(length, room);
    field.AppendData(n, data);
    if (terminated)
        field.Data()[current + n] = 0;
    return n < length ? 2032 : 0;
}

namespace {

// UTF-16 text of a length word in bytes (SQL_NTS: up to the zero unit) as
// UTF-8; other length words stay for the narrow reader to judge.
std::string WideText(const void* value, int32_t* length)
{
    if (!value || (*length < 0 && *length != kSqlNts))
        return {};
    auto* units = static_cast<const uint16_t*>(value);
    size_t count = *length == kSqlNts ? YUtf16Length(units, SIZE_MAX / 2) : size_t(*length) / 2;
    std::string text = YUtf16ToUtf8(units, count);
    *length = int32_t(text.size());
    return text;
}

} // namespace

int32_t YLoadWideParameterValue(YField& field, const void* value, const int32_t* lengthWord)
{
    int32_t length = lengthWord ? *lengthWord : kSqlNts;
    std::string text = WideText(value, &length);
    return YLoadParameterValue(field, value ? text.c_str() : nullptr, &length);
}

int32_t YPutWideParameterPiece(YField& field, const void* data, int32_t length, bool first)
{
    std::string text = WideText(data, &length);
    return YPutParameterPiece(field, data ? text.c_str() : nullptr, length, first);
}

YField* YMakeParameterHostField(int16_t sqlType, int32_t precision, int16_t scale, bool nullCapable,
                                bool fixedChar)
{
    const uint32_t host = kTypeHostNumber;
    int16_t digits = int16_t(std::clamp(precision, 1, 31));
    int32_t size = std::max(precision, 1);
    switch (sqlType) {
    case 1: return new (std::nothrow) YEbcdic(size, nullptr, nullCapable, !fixedChar);
    case 12: return new (std::nothrow) YEbcdic(size, nullptr, nullCapable, true);
    case -1: return new (std::nothrow) YEbcdic(2000, nullptr, nullCapable, true);
    case 2: return new (std::nothrow) YZoned(digits, scale, kTypeHostDecimal, nullptr, nullCapable);
    case 3: return new (std::nothrow) YPacked(digits, scale, kTypeHostDecimal, nullptr, nullCapable);
    case -5: return new (std::nothrow) YPacked(20, 0, kTypeHostDecimal, nullptr, nullCapable);
    case 4: return new (std::nothrow) YLong(host, 10, 0, nullptr, nullCapable);
    case 5: return new (std::nothrow) YShort(host, 5, 0, nullptr, nullCapable);
    case -6: return new (std::nothrow) YTiny(host, 3, 0, nullptr, nullCapable);
    case -7: return new (std::nothrow) YTiny(host, 1, 0, nullptr, nullCapable);
    case 6:
    case 8: return new (std::nothrow) YDouble(host, nullptr, nullCapable);
    case 7: return new (std::nothrow) YFloat(host, nullptr, nullCapable);
    case 9: return new (std::nothrow) YDate(nullptr, nullCapable);
    case 10: return new (std::nothrow) YTime(nullptr, nullCapable);
    case 11: return new (std::nothrow) YTimeStamp(nullptr, nullCapable);
    case -4: return new (std::nothrow) YByte(2000, nullptr, nullCapable, true);
    case -3:
    case -2: return new (std::nothrow) YByte(size, nullptr, nullCapable, true);
    default: return nullptr;
    }
}

namespace {

// Application text goes to a variable host text with its bytes as given,
// trailing blanks and zero bytes included; only where those do not fit
// does the ordinary assignment, which drops trailing blanks, decide.
bool StoreTextAsGiven(YField& host, const YField& value)
{
    if (value.IsNull() || value.ClassNumber() != yfieldkind::kAscii || host.ClassNumber() != yfieldkind::kEbcdic ||
        !host.IsVariable())
        return false;
    host.Store(value.Length(), value.Data(), kTypeAscii, false, 0);
    if ((host.Status() & kStatusTruncated) == 0)
        return true;
    host.SetStatus(0);
    return false;
}

// A null for a host field that cannot hold one (integrity constraint
// violation), and a text that is no number for a numeric one.
constexpr int32_t kNullIntoNotNull = 2044;
constexpr int32_t kNotANumber = 2290;

// The number a text shows, written without an exponent and cut to `scale`
// digits after the locale's point; false when the text is no plain number.
bool CutNumberText(const char* text, int scale, std::string* out)
{
    const std::string plain = YPlainNumberText(text);
    const char* p = plain.c_str();
    while (*p == ' ')
        ++p;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    std::string digits;
    int whole = -1;
    for (; (*p >= '0' && *p <= '9') || (*p == '.' && whole < 0); ++p) {
        if (*p == '.')
            whole = int(digits.size());
        else
            digits.push_back(*p);
    }
    if (digits.empty())
        return false;
    if (whole < 0)
        whole = int(digits.size());
    if (*p == 'e' || *p == 'E') {
        char* end = nullptr;
        long exponent = std::strtol(p + 1, &end, 10);
        // Past the widest host decimal either way: the range check decides.
        if (end == p + 1 || exponent < -100 || exponent > 100)
            return false;
        whole += int(exponent);
        p = end;
    }
    while (*p == ' ')
        ++p;
    if (*p)
        return false;
    if (whole < 0) {
        digits.insert(0, size_t(-whole), '0');
        whole = 0;
    }
    if (whole > int(digits.size()))
        digits.append(size_t(whole) - digits.size(), '0');
    std::string kept = digits.substr(0, size_t(whole));
    std::string fraction = digits.substr(size_t(whole), size_t(std::max(scale, 0)));
    bool zero = (kept + fraction).find_first_not_of('0') == std::string::npos;
    *out = std::string(negative && !zero ? "-" : "") + (kept.empty() ? "0" : kept);
    if (!fraction.empty())
        *out += YDecimalPoint() + fraction;
    return true;
}

// The text of a character value as the application gave it.
std::string ValueText(const YField& value)
{
    std::vector<char> buffer(size_t(std::max(value.Length(), 0)) * 3 + 8);
    return std::string(buffer.data(),
                       size_t(std::max<int16_t>(value.GetText(buffer.data(), int32_t(buffer.size())), 0)));
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// Infinities and NaN, signed or not, as a floating value's text has them.
bool IsInfinityOrNanText(const std::string& text)
{
    size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    std::string word = text.substr(first, last - first + 1);
    if (word[0] == '+' || word[0] == '-')
        word.erase(0, 1);
    return strcasecmp(word.c_str(), "inf") == 0 || strcasecmp(word.c_str(), "infinity") == 0 ||
           strcasecmp(word.c_str(), "nan") == 0;
}

// A text into a REAL or DOUBLE must be a number, as into any other number;
// a blank text stays the zero it always was.
bool IsNoNumberForFloating(const YField& host, const YField& value)
{
    if (!yfieldkind::IsFloating(host.ClassNumber()) || !yfieldkind::IsText(value.ClassNumber()))
        return false;
    const std::string text = ValueText(value);
    return !IsBlank(text) && !ScanFltStr(text.c_str(), nullptr, nullptr) && !IsInfinityOrNanText(text);
}

enum class CutOutcome { Stored, NotTaken, NotANumber };

// A text or floating value into a host integer or decimal: the digits past
// the column's scale are cut, as the host assigns, never rounded. Other
// pairs are left to the ordinary assignment.
CutOutcome StoreCutNumber(YField& host, const YField& value)
{
    int scale = 0;
    const int32_t hostClass = host.ClassNumber(), valueClass = value.ClassNumber();
    if (yfieldkind::IsDecimal(hostClass))
        scale = static_cast<YDecimalField&>(host).Scale();
    else if (yfieldkind::IsInteger(hostClass))
        scale = static_cast<YIntegerField&>(host).Scale();
    else
        return CutOutcome::NotTaken;
    std::string text;
    if (yfieldkind::IsText(valueClass)) {
        text = ValueText(value);
        // A blank text stays the zero it always was.
        if (IsBlank(text))
            return CutOutcome::NotTaken;
        if (!ScanFltStr(text.c_str(), nullptr, nullptr))
            return CutOutcome::NotANumber;
    } else if (yfieldkind::IsFloating(valueClass)) {
        char buffer[48];
        text = dtoa_roundtrip(value.AsDouble(), buffer, sizeof buffer);
    } else {
        return CutOutcome::NotTaken;
    }
    std::string cut;
    if (!CutNumberText(text.c_str(), scale, &cut))
        return CutOutcome::NotTaken;
    host.SetString(cut.c_str());
    return CutOutcome::Stored;
}

} // namespace

int32_t YConvertParameter(YField& host, const YField& value)
{
    host.SetStatus(0);
    // The indicator decides before the buffer is read: a null value's
    // buffer holds nothing to convert.
    if (value.IsNull()) {
        host.SetNull(true);
        return host.IsNullCapable() ? 0 : kNullIntoNotNull;
    }
    if (IsNoNumberForFloating(host, value))
        return kNotANumber;
    switch (StoreCutNumber(host, value)) {
    case CutOutcome::NotANumber: return kNotANumber;
    case CutOutcome::NotTaken:
        if (!StoreTextAsGiven(host, value))
            host.Assign(value);
        break;
    case CutOutcome::Stored: break;
    }
    if (host.Status() & (kStatusOutOfRange | kStatusUnsupported))
        return UnassignableMessage(host);
    return (host.Status() & kStatusTruncated) ? 2032 : 0;
}

YField* YMakeLiteralField(int16_t kind, const char* text, YXlate* xlate)
{
    YField* field = nullptr;
    switch (kind) {
    case kLiteralTimestamp: field = new (std::nothrow) YTimeStamp(nullptr, true); break;
    case kLiteralTime: field = new (std::nothrow) YTime(nullptr, true); break;
    case kLiteralDate: field = new (std::nothrow) YDate(nullptr, true); break;
    case kLiteralNumber: field = new (std::nothrow) YPacked(31, 0, kTypeHostDecimal, nullptr, true); break;
    case kLiteralMoney: field = new (std::nothrow) YPacked(19, 4, kTypeHostDecimal, nullptr, true); break;
    default: {
        // As long as the literal's host text, which a double-byte code page
        // may make longer than the PC text.
        if (!xlate)
            xlate = YDefaultXlate();
        int32_t n = text ? int32_t(std::strlen(text)) : 0;
        std::vector<uint8_t> host(size_t(2 * n + 2));
        int32_t size = n > 0 ? xlate->PcToHost(text, host.data(), n, int32_t(host.size())) : 0;
        field = new (std::nothrow) YEbcdic(std::max(size, 1), nullptr, true, true);
        break;
    }
    }
    if (field)
        field->SetXlate(xlate);
    return field;
}

int32_t YAssignLiteral(YField& field, const char* text)
{
    field.SetStatus(0);
    auto* packed = dynamic_cast<YPacked*>(&field);
    int digits = 0, decimals = 0;
    // A number is as wide as its digits, as the host types a literal; one
    // with an exponent keeps the full width.
    if (packed && ScanFltStr(text, &digits, &decimals) && !std::strpbrk(text, "eE"))
        packed->SetPrecision(int16_t(std::max(digits, 1)), int16_t(decimals));
    if (!field.SetString(text ? text : ""))
        field.AddStatus(kStatusOutOfRange);
    if (field.Status() & (kStatusOutOfRange | kStatusUnsupported))
        return UnassignableMessage(field);
    return (field.Status() & kStatusTruncated) ? 2032 : 0;
}
