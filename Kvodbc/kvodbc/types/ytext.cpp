/*
 * Turns stored character, double-byte and raw byte fields into PC text, numbers, dates and C
 * buffers, and stores such values back. Most conversions of the text classes go through PcText,
 * which calls the class's own GetText and hands the blank-stripped result to a number or date
 * parser. Assigning a field works in reverse: the target passes itself to the source's matching
 * ConvertTo method, which writes into it. Reads into application buffers can take several calls,
 * and the caller's offset carries the position from one to the next. Byte fields stand apart from
 * the text base class and appear as hexadecimal digits.
 */
#include "ytext.h"
#include "yfieldkind.h"

#include "ynumconv.h"
#include "ydatetime.h"
#include "ynumeric.h"
#include "yxlate.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The cast is unchecked: the targets of the decimal and small integer conversions must really be
// numeric fields, since their precision and scale are read through it.
const YNumericField& AsNumeric(const YField& f) { return static_cast<const YNumericField&>(f); }

// The terminator goes to text[n], so the buffer needs one byte more than n. Callers fill at most
// size - 1 bytes for that reason.
int32_t StripTrailingBlanks(char* text, int32_t n)
{
    while (n > 0 && text[n - 1] == ' ')
        --n;
    text[n] = '\0';
    return n;
}
} // namespace

// ---- conversions shared by the text classes ----------------------------------

YString YTextField::PcText(int32_t size) const
{
    // The size includes the terminator, so PcText(36) yields at most 35 characters. When the
    // buffer could not be had, GetText is not called.
    YString text(size, 16);
    if (!text.Failed() && text.Buffer())
        text.Truncate(GetText(text.Buffer(), size));
    return text;
}

bool YTextField::SetString(const char* text)
{
    // A null pointer is stored as empty text, not as a null value.
    StoreText(*this, text ? text : "", false, 0);
    return true;
}

bool YTextField::SetDouble(double value)
{
    char text[48];
    return SetString(dtoa_roundtrip(value, text, sizeof text));
}

bool YTextField::SetLong(int32_t value)
{
    char text[24];
    return SetString(ltda(value, 0, text, sizeof text));
}

bool YTextField::SetShort(int16_t value) { return SetLong(value); }

double YTextField::AsDouble() const
{
    double v = 0;
    atod(PcText(36).Text(), &v);
    return v;
}

void YTextField::ConvertToPacked(YField& target) const { ToDecimal(target, true); }
void YTextField::ConvertToZoned(YField& target) const { ToDecimal(target, false); }

// Text that is not a number, or has more digits than the target holds, is
// an error on the target; a blank text stays zero.
void YTextField::ToDecimal(YField& target, bool packed) const
{
    uint8_t bytes[32];
    const auto& n = AsNumeric(target);
    YString text = PcText(36);
    int result = packed ? atop(text.Text(), n.Precision(), n.Scale(), bytes)
                        : atoz(text.Text(), n.Precision(), n.Scale(), bytes);
    // True for text of nothing but blanks, and for empty text too, where both sides are 0. GetText
    // strips trailing blanks, so a blank field arrives here empty.
    bool blank = std::strspn(text.Text(), " ") == size_t(text.Length());
    uint32_t status = result == kNumOk || blank || IsNull() ? 0 : kStatusOutOfRange;
    target.Store(target.Size(), bytes, kTypeDecimalBytes, IsNull(), status);
}

void YTextField::ConvertToTiny(YField& target) const
{
    const auto& n = AsNumeric(target);
    int32_t v = 0;
    int r = atdl(PcText(36).Text(), n.Precision(), n.Scale(), &v);
    bool isUnsigned = target.HasFlag(kUnsigned);
    int width = target.Size();
    // The limits follow the target's width, which is why ConvertToShort can share this method: one
    // byte gives -128 to 127 or 0 to 255, any other width the 16-bit ranges.
    int64_t low = isUnsigned ? 0 : (width == 1 ? -128 : -32768);
    int64_t high = width == 1 ? (isUnsigned ? 255 : 127) : (isUnsigned ? 65535 : 32767);
    if (r != kNumOk)
        YStoreInteger(target, 0, kStatusOutOfRange);
    else if (isUnsigned && v < 1)
        YStoreInteger(target, 0);
    else if (v < low || v > high)
        YStoreInteger(target, 0, kStatusOutOfRange);
    else
        YStoreInteger(target, v);
}

void YTextField::ConvertToShort(YField& target) const { ConvertToTiny(target); }

void YTextField::ConvertToLong(YField& target) const
{
    // AsDouble drops the parser's result and would give a plain number for bad text, so the text
    // is scanned first and refused with a status on the target.
    if (!ScanFltStr(PcText(36).Text(), nullptr, nullptr)) {
        YStoreInteger(target, 0, kStatusOutOfRange);
        return;
    }
    YStoreScaledInteger(target, AsDouble());
}

void YTextField::ConvertToFloat(YField& target) const { PassDouble(target); }

void YTextField::ConvertToDouble(YField& target) const { ConvertToFloat(target); }

void YTextField::ConvertToMoney(YField& target) const { PassDoubleOrZero(target); }

void YTextField::ConvertToMoney4(YField& target) const { ConvertToMoney(target); }

void YTextField::ConvertToDateTime(YField& target) const
{
    // A null has no text to parse: it becomes a null where the target can hold one, and otherwise
    // the target is set from the number 0.
    if (IsNull()) {
        if (target.IsNullCapable())
            target.SetNull(true);
        else
            target.SetLong(0);
        return;
    }
    target.SetString(PcText(Length() * 3 + 2).Text());
}

int YTextField::GetCNumber(double* value) const
{
    YString text = PcText(64);
    // The caller's value is written only after the scan accepts the text; on kGetNotConvertible it
    // keeps what it had.
    if (!ScanFltStr(text.Text(), nullptr, nullptr))
        return kGetNotConvertible;
    atod(text.Text(), value);
    return kGetOk;
}

namespace {
template <typename T>
int TextToC(const YString& text, int16_t cType, T* out)
{
    YSqlTimestampStruct value{};
    int16_t type = 0;
    int result = YReadDateTimeText(text.Text(), &value, &type);
    T converted{};
    if (result == kGetOk)
        result = YDateTimeToC(value, type, cType, &converted);
    // A lost fraction still delivers the value along with its warning code; other failures leave
    // the output untouched. A null output pointer is allowed and just yields the result code.
    if (out && (result == kGetOk || result == kGetFractionTruncated))
        *out = converted;
    return result;
}
} // namespace

int YTextField::GetCDate(YSqlDateStruct* value) const { return TextToC(PcText(64), 9, value); }
int YTextField::GetCTime(YSqlTimeStruct* value) const { return TextToC(PcText(64), 10, value); }
int YTextField::GetCTimeStamp(YSqlTimestampStruct* value) const { return TextToC(PcText(64), 11, value); }

int YTextField::GetCChar(char* buffer, int32_t* offset, int32_t* length, int32_t maxLength) const
{
    YString text = PcText(Length() * 3 + 2);
    int32_t n = text.Length();
    return YTakePiece(text.Text(), maxLength > 0 ? std::min(n, maxLength) : n, buffer, offset, length, true);
}

// ---- YAscii ---------------------------------------------------------------------

YAscii::YAscii(int32_t size, void* data, bool nullCapable, bool variable, int32_t* lengthPointer, uint32_t flags)
    : YTextField(flags | kTypeAscii, size, data, nullCapable, variable, lengthPointer)
{
}

Y_DEFINE_CLASS(YAscii, "YSortable", yfieldkind::kAscii)

void YAscii::Assign(const YField& source)
{
    if (&source == this)
        return;
    // The source picks the conversion for its own type. The null state is set afterwards, because
    // a conversion may end in SetString, which stores an ordinary value.
    source.ConvertToAscii(*this);
    if (IsNullCapable())
        SetNull(source.IsNull());
}

int16_t YAscii::GetText(char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    if (!Area())
        return 0;
    int32_t n = IsNull() ? 0 : std::min(Length(), size - 1);
    // The text ends at the first zero byte, if there is one before the field's length or the room
    // runs out.
    n = int32_t(strnlen(reinterpret_cast<const char*>(Area()), size_t(n)));
    std::memmove(buffer, Area(), size_t(n));
    // The return type holds no more than 32767, so longer text is reported as that length although
    // the buffer contains all of it. PcText then cuts its string to the reported length.
    return int16_t(std::min(StripTrailingBlanks(buffer, n), 32767));
}

void YAscii::ConvertToAscii(YField& target) const
{
    if (IsNull()) {
        StoreText(target, "", target.IsNullCapable());
        return;
    }
    target.SetString(PcText(Length() + 1).Text());
}

void YAscii::ConvertToEbcdic(YField& target) const { ConvertToAscii(target); }

int YAscii::GetCChar(char* buffer, int32_t* offset, int32_t* length, int32_t maxLength) const
{
    // Reads the stored bytes directly rather than through GetText, so trailing blanks are
    // delivered too. A maxLength of 0 or less sets no limit.
    int32_t n = Area() ? int32_t(strnlen(reinterpret_cast<const char*>(Area()), size_t(Length()))) : 0;
    return YTakePiece(Area(), maxLength > 0 ? std::min(n, maxLength) : n, buffer, offset, length, true);
}

void YAscii::ConvertToByte(YField& target) const
{
    // Passes the full length untranslated, including trailing blanks and anything after a zero
    // byte.
    target.Store(Length(), Area(), kTypeAscii, IsNull(), 0);
}

void YAscii::ConvertToGraphic(YField& target) const { ConvertToByte(target); }

// ---- YEbcdic ----------------------------------------------------------------------

YEbcdic::YEbcdic(int32_t size, void* data, bool nullCapable, bool variable, int32_t* lengthPointer,
                 uint32_t flags)
    : YTextField(flags | kTypeEbcdic, size, data, nullCapable, variable, lengthPointer)
{
}

Y_DEFINE_CLASS(YEbcdic, "YField", yfieldkind::kEbcdic)

void YEbcdic::Assign(const YField& source)
{
    if (&source == this)
        return;
    source.ConvertToEbcdic(*this);
    if (IsNullCapable())
        SetNull(source.IsNull());
}

int16_t YEbcdic::GetText(char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    if (!Area() || IsNull())
        return 0;
    YXlateResult result;
    bool dbcs = (TypeCode() & kDoubleByte) != 0;
    // One byte is held back from the translation for the terminator that StripTrailingBlanks
    // writes.
    int32_t n = xlate_->HostToPc(Area(), buffer, Length(), size - 1, dbcs, &result);
    if (result.status == YXlateStatus::Failed)
        n = 0; // never untranslated bytes
    return int16_t(std::min(StripTrailingBlanks(buffer, n), 32767));
}

namespace {
// The bytes host text takes as PC text: a multibyte PC code page makes it
// longer than the host bytes, and applications size their buffers by it.
int32_t PcLengthOf(YXlate& xlate, const uint8_t* host, int32_t n, bool dbcs)
{
    // Four PC bytes are allowed for each host byte, plus a little over. If the translation still
    // does not end with Ok, the host length serves as the answer.
    std::vector<char> scratch(size_t(n) * 4 + 8);
    YXlateResult result;
    int32_t written = xlate.HostToPc(host, scratch.data(), n, int32_t(scratch.size()), dbcs, &result);
    return result.status == YXlateStatus::Ok ? written : n;
}
} // namespace

// The offset is a 1-based position in the host bytes, and -1 once the value has been delivered.
// The length comes in as the buffer's room and goes out as the bytes written, or, on truncation,
// as the PC length of all that was left before this call.
int YEbcdic::GetCChar(char* buffer, int32_t* offset, int32_t* length, int32_t end) const
{
    if (!offset || !length)
        return kGetNoMoreData;
    if (*offset < 1) {
        if (buffer && *length > 0)
            buffer[0] = '\0';
        *length = 0;
        return kGetNoMoreData;
    }
    int32_t dataEnd = Length();
    int32_t stop = end > 0 && end < dataEnd ? end : dataEnd;
    int32_t remaining = stop - (*offset - 1);
    int32_t room = *length;
    if (remaining <= 0) {
        if (buffer && room > 0)
            buffer[0] = '\0';
        *length = 0;
        // An empty value must succeed once: the first call returns kGetOk and sets the offset to
        // -1, so the next one reports no more data.
        if (*offset == 1) {
            *offset = -1;
            return kGetOk;
        }
        return kGetNoMoreData;
    }
    // All the bits of 0x144 must be set; a type code with just some of them is translated as
    // single-byte.
    bool dbcs = (TypeCode() & 0x144) == 0x144;
    const uint8_t* start = Area() + (*offset - 1);
    // With no room even for a terminator this only asks for the length. The offset stays, so the
    // same data can be fetched next.
    if (!buffer || room < 1) {
        *length = PcLengthOf(*xlate_, start, remaining, dbcs);
        return kGetTruncated;
    }
    int32_t piece = std::min(remaining, room - 1);
    YXlateResult result;
    // Each host byte can need several bytes of PC text; translate into room.
    int32_t written = xlate_->HostToPc(Area() + (*offset - 1), buffer, piece, room - 1, dbcs, &result);
    if (result.status == YXlateStatus::Failed) {
        buffer[0] = '\0';
        *length = 0;
        return kGetOutOfRange;
    }
    if (result.status == YXlateStatus::Truncated && piece > 1) {
        // Take fewer host bytes so that whole characters arrive.
        while (piece > 1 && result.status == YXlateStatus::Truncated) {
            // Each try translates again from the same start. With room 5 and characters of two PC
            // bytes from one host byte, piece falls from 4 to 2, giving four bytes and the
            // terminator.
            --piece;
            written = xlate_->HostToPc(Area() + (*offset - 1), buffer, piece, room - 1, dbcs, &result);
        }
    }
    if (result.status == YXlateStatus::Truncated) {
        // Not even the next character fits: it waits for a larger buffer
        // rather than being skipped.
        buffer[0] = '\0';
        *length = PcLengthOf(*xlate_, start, remaining, dbcs);
        return kGetTruncated;
    }
    buffer[written] = '\0';
    // For ten single-byte characters and room 5, the first call delivers 4, moves the offset from
    // 1 to 5 and reports length 10. A second call with room 7 takes the last 6 and sets the offset
    // to -1.
    bool whole = piece == remaining;
    *offset = whole ? -1 : *offset + piece;
    *length = whole ? written : PcLengthOf(*xlate_, start, remaining, dbcs);
    return whole ? kGetOk : kGetTruncated;
}

// ---- YGraphic -----------------------------------------------------------------------

YGraphic::YGraphic(int32_t size, void* data, bool nullCapable, bool variable, int32_t* lengthPointer,
                   uint32_t flags)
    : YTextField(flags | kTypeGraphic, size, data, nullCapable, variable, lengthPointer)
{
    hostSqlType_ = 468;
}

Y_DEFINE_CLASS(YGraphic, "YField", yfieldkind::kGraphic)

void YGraphic::Assign(const YField& source)
{
    if (&source == this)
        return;
    // Unlike YAscii and YEbcdic, no null state is set here; it is left to the source's conversion,
    // as YAscii does by passing IsNull() to Store.
    source.ConvertToGraphic(*this);
}

bool YGraphic::SetDouble(double)
{
    // A number has no form in a graphic field, so all three numeric setters mark the field and
    // store nothing.
    MarkUnsupported();
    return false;
}
bool YGraphic::SetLong(int32_t)
{
    MarkUnsupported();
    return false;
}
bool YGraphic::SetShort(int16_t)
{
    MarkUnsupported();
    return false;
}

int16_t YGraphic::GetText(char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    if (!Area() || IsNull())
        return 0;
    YXlateResult result;
    int32_t n = xlate_->HostToPc(Area(), buffer, Length(), size - 1, true, &result);
    if (result.status == YXlateStatus::Failed)
        n = 0;
    return int16_t(std::min(StripTrailingBlanks(buffer, n), 32767));
}

// ---- YByte ----------------------------------------------------------------------------

YByte::YByte(int32_t size, void* data, bool nullCapable, bool variable, int32_t* lengthPointer, uint32_t flags)
    : YField(flags | kTypeBytes, size, data, nullCapable, variable, lengthPointer)
{
}

Y_DEFINE_CLASS(YByte, "YSortable", yfieldkind::kByte)

void YByte::Assign(const YField& source)
{
    if (&source == this)
        return;
    source.ConvertToByte(*this);
}

bool YByte::SetString(const char* text)
{
    auto nibble = [](char c) -> uint8_t {
        if (c >= '0' && c <= '9')
            return uint8_t(c - '0');
        if (c >= 'A' && c <= 'F')
            return uint8_t(c - 'A' + 10);
        return 0;
    };
    std::vector<uint8_t> bytes;
    size_t n = text ? std::strlen(text) : 0;
    // Two digits make a byte, the first being the high half. An odd last digit is padded with 0:
    // "ABC" gives the bytes AB and C0.
    for (size_t i = 0; i < n; i += 2)
        bytes.push_back(uint8_t(nibble(text[i]) << 4 | (i + 1 < n ? nibble(text[i + 1]) : 0)));
    return Store(int32_t(bytes.size()), bytes.data(), kTypeBytes, text == nullptr, 0);
}

// The numeric setters store the value's bytes as they lie in memory, in this machine's byte order,
// with no conversion to text.
bool YByte::SetDouble(double value) { return Store(8, &value, kTypeBytes, false, 0); }
bool YByte::SetLong(int32_t value) { return Store(4, &value, kTypeBytes, false, 0); }
bool YByte::SetShort(int16_t value) { return Store(2, &value, kTypeBytes, false, 0); }

int16_t YByte::GetText(char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    if (!Area() || size <= 4)
        return 0;
    static const char kHex[] = "0123456789ABCDEF";
    // Three characters go to the prefix and the terminator, and only whole bytes are shown: size 8
    // fits two bytes, "0x" and four digits. A null shows as "0x" alone.
    int32_t bytes = IsNull() ? 0 : std::min(Length(), (size - 3) / 2);
    int32_t n = 0;
    buffer[n++] = '0';
    buffer[n++] = 'x';
    for (int32_t i = 0; i < bytes; ++i) {
        buffer[n++] = kHex[Area()[i] >> 4];
        buffer[n++] = kHex[Area()[i] & 0x0F];
    }
    buffer[n] = '\0';
    return int16_t(std::min(n, int32_t(32767)));
}

double YByte::AsDouble() const
{
    YDouble host;
    // The raw bytes are handed to a YDouble, so its Store decides how they are read as a number.
    host.Store(Length(), Area(), kTypeBytes, IsNull(), 0);
    return host.AsDouble();
}

int YByte::GetCChar(char* buffer, int32_t* offset, int32_t* length, int32_t maxLength) const
{
    // The limit counts hex digits, not bytes, and is rounded up to whole bytes: a maxLength of 5
    // formats three bytes, then passes on 5 of their 6 digits.
    int32_t bytes = maxLength > 0 ? std::min(Length(), (maxLength + 1) / 2) : Length();
    std::vector<char> text(size_t(2 * bytes + 3));
    GetText(text.data(), int32_t(text.size()));
    int32_t n = std::min(2 * bytes, maxLength > 0 ? maxLength : 2 * bytes);
    return YTakePiece(text.data() + 2, n, buffer, offset, length, true);
}

void YByte::ConvertToAscii(YField& target) const
{
    if (IsNull()) {
        StoreText(target, "", target.IsNullCapable());
        return;
    }
    // The vector starts zeroed, which matters for a length of 0: GetText then writes no prefix,
    // and the text past the two skipped characters is still a terminated empty string.
    std::vector<char> text(size_t(2 * Length() + 3));
    GetText(text.data(), int32_t(text.size()));
    StoreText(target, text.data() + 2);
}
