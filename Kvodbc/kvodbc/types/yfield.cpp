/*
 * Holds and converts the value of one column or parameter: a data area, a length in which -1
 * stands for null, and flags for text kind, byte order and ownership. The area is the field's own,
 * lent by the caller, or found in a row source until LeaveRow settles it. The base setters for
 * text and numbers go through Store, which translates, cuts, pads, terminates or turns the bytes
 * round according to the two type codes. The C getters for numbers start from the virtual
 * GetCNumber, and long values are handed out in pieces through a 1-based offset that the caller
 * keeps between calls.
 */
#include "yfield.h"

#include "ytext.h"
#include "yxlate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <new>
#include <vector>

YField::YField(uint32_t flags, int32_t size, void* data, bool nullCapable, bool variable, int32_t* lengthPointer)
    : size_(size < 0 ? 0 : size), flags_(flags & 0xFFFF), xlate_(YDefaultXlate())
{
    // Both flags follow from the pointer arguments below, so whatever the caller passes for them
    // is dropped first. A stray kOwnsData would make the destructor free a lent buffer.
    flags_ &= ~uint32_t(kLengthPointer | kOwnsData);
    if (lengthPointer) {
        flags_ |= kLengthPointer;
        lengthPointer_ = lengthPointer;
        plainView_ = false;
    }
    if (nullCapable)
        flags_ |= kNullCapable;
    if (variable)
        flags_ |= kVariableLength;
    SetRawLength(size_);
    if (data) {
        data_ = static_cast<uint8_t*>(data);
    } else {
        flags_ |= kOwnsData;
        // A failed allocation is not reported here. data_ stays null, and the setters try again
        // through EnsureArea and return false if that fails too.
        EnsureArea();
    }
}

YField::~YField()
{
    FreeOwnedArea();
    delete name_;
    delete label_;
}

// The translator is borrowed: the destructor does not delete it. Null brings back the default one,
// so Store can use xlate_ without a check.
void YField::SetXlate(YXlate* xlate) { xlate_ = xlate ? xlate : YDefaultXlate(); }

// The byte that fills a newly allocated area: the blank of the code page for text (0x20 ASCII,
// 0x40 EBCDIC), zero for the rest. The binary flag is tested first and so wins over a text flag.
uint8_t YField::FillByte() const
{
    if (HasFlag(kBinaryData))
        return 0;
    if (HasFlag(kAsciiText))
        return 0x20;
    if (HasFlag(kEbcdicText))
        return 0x40;
    return 0;
}

// Makes the area writable: leaves the row, then allocates if the field owns its storage and has
// none. A lent area that is null gives false, as the field may not allocate in its place.
bool YField::EnsureArea()
{
    LeaveRow();
    if (data_)
        return true;
    if (!HasFlag(kOwnsData))
        return false;
    // Size 0 still gets one byte, because malloc(0) may return null, which would read as a
    // failure.
    data_ = static_cast<uint8_t*>(std::malloc(size_t(size_ > 0 ? size_ : 1)));
    if (!data_)
        return false;
    std::memset(data_, FillByte(), size_t(size_ > 0 ? size_ : 1));
    return true;
}

// data_ becomes null whether or not the area was owned, but kOwnsData stays set. SetSize and
// SetPrecision rely on this: the next EnsureArea allocates again, with the size valid by then.
void YField::FreeOwnedArea()
{
    LeaveRow();
    if (HasFlag(kOwnsData))
        std::free(data_);
    data_ = nullptr;
}

// A fixed-length field reports its full size even when null, so callers must ask IsNull
// separately. For a variable one, null and negative lengths count as 0.
int32_t YField::Length(bool wholeArea) const
{
    if (wholeArea || !IsVariable())
        return size_;
    if (IsNull())
        return 0;
    int32_t n = RawLength();
    return n < 0 ? 0 : n;
}

void YField::SetLength(int32_t n) { SetRawLength(n); }

void YField::SetNull(bool isNull)
{
    if (!IsNullCapable()) {
        if (isNull)
            status_ |= kStatusUnsupported;
        return;
    }
    if (isNull)
        SetRawLength(-1);
    else
        SetRawLength(Length());
}

// Moves the field to memory the caller owns, keeping size and length. With a null pointer the size
// drops to 0 and the value becomes null, or empty if the field can't be null; AfterAttach is then
// skipped, as there is nothing to read.
void YField::SetDataArea(void* data)
{
    FreeOwnedArea();
    flags_ &= ~uint32_t(kOwnsData);
    status_ = 0;
    data_ = static_cast<uint8_t*>(data);
    if (data_) {
        AfterAttach();
    } else {
        size_ = 0;
        SetRawLength(IsNullCapable() ? -1 : 0);
    }
}

// Points the field at another buffer and lets the class re-read it. With owned set, the buffer is
// later released by std::free, so it must come from malloc. The nullCapable, variable and
// lengthPointer arguments can add a property but not take one away: false or null leaves the
// earlier setting.
void YField::Attach(void* buffer, int32_t size, bool nullCapable, bool variable, int32_t* lengthPointer, bool owned)
{
    FreeOwnedArea();
    data_ = static_cast<uint8_t*>(buffer);
    size_ = size < 0 ? 0 : size;
    if (owned)
        flags_ |= kOwnsData;
    else
        flags_ &= ~uint32_t(kOwnsData);
    if (nullCapable)
        flags_ |= kNullCapable;
    if (variable)
        flags_ |= kVariableLength;
    if (lengthPointer) {
        flags_ |= kLengthPointer;
        lengthPointer_ = lengthPointer;
        plainView_ = false;
    }
    // The length already held may belong to a larger buffer, so it is cut to the new size before
    // AfterAttach looks at the data.
    int32_t current = RawLength();
    if (current > size_)
        SetRawLength(size_);
    AfterAttach();
}

// Unlike FreeOwnedArea this also gives up ownership, so EnsureArea won't allocate until ownership
// is granted again.
void YField::ReleaseOwnedArea()
{
    FreeOwnedArea();
    flags_ &= ~uint32_t(kOwnsData);
}

// Moves the view to another value without touching size_. A null for a field that can't hold one
// is stored as the plain length. Only classes marked rereadsArea_ pay for AfterAttach.
void YField::AttachViewSlowly(uint8_t* data, int32_t length, bool isNull)
{
    if (HasFlag(kOwnsData))
        ReleaseOwnedArea();
    data_ = data;
    SetRawLength(isNull && IsNullCapable() ? -1 : length);
    if (rereadsArea_)
        AfterAttach();
}

void YField::ReadInRow(YRowSource* source, int32_t data, int32_t indicator, int32_t length)
{
    // This also leaves any earlier row, so it has to come before rowSource_ is replaced.
    ReleaseOwnedArea();
    rowSource_ = source;
    // The direct reading of a long holds just for four signed bytes in host order that can't be
    // null; any other case must take the general way.
    rowLong_ = wholeLong_ && (flags_ & (kIntelOrder | kUnsigned | kNullCapable)) == 0 && length == 4;
    rowData_ = data;
    rowIndicator_ = indicator;
    rowLength_ = length;
}

// Turns a field read in the row into an ordinary view. Area and length are taken while rowSource_
// is still set, and the source must still be alive here because its pending member is written.
void YField::LeaveRowSlowly()
{
    data_ = Area();
    length_ = RowLength();
    rowSource_->pending = rowSource_->onLeave;
    rowSource_ = nullptr;
    rowLong_ = false;
}

// Changing the size of an owned area discards the value: the memory goes, the length becomes 0,
// and EnsureArea allocates the new size at the next store. A lent area stays, with the length cut
// to fit.
void YField::SetSize(int32_t n)
{
    if (HasFlag(kOwnsData)) {
        FreeOwnedArea();
        SetRawLength(0);
    } else if (RawLength() > n) {
        SetRawLength(n);
    }
    size_ = n < 0 ? 0 : n;
}

// Puts a value of any source type into the area. It returns false only when there is no area;
// truncation and failed translation are reported in status_, which starts from the status
// argument.
bool YField::Store(int32_t n, const void* source, uint32_t sourceType, bool isNull, uint32_t status)
{
    status_ = status;
    if (!EnsureArea())
        return false;
    // A null source pointer counts as null even if isNull is false. The area is zeroed, so a field
    // that can't be null ends up with zero bytes, at length 0 if variable and at full size if
    // fixed.
    if (isNull || !source) {
        std::memset(Area(), 0, size_t(size_));
        if (IsNullCapable())
            SetRawLength(-1);
        else
            SetRawLength(IsVariable() ? 0 : size_);
        return true;
    }
    if (n < 0)
        n = 0;
    // copyLimit_ can hold the value below the size of the area. A cut made by that limit is
    // intended and raises no kStatusTruncated; the tests of limit == size_ below make the
    // difference.
    int32_t limit = copyLimit_ > 0 && copyLimit_ < size_ ? copyLimit_ : size_;
    const bool convert = sourceType != TypeCode() && !HasFlag(kNoConversion) && !HasFlag(kBinaryData) && n > 0;
    const bool asciiTerminated = HasFlag(kAsciiText) && !HasFlag(kNoTerminator);
    const uint32_t myType = TypeCode();

    // Text that changes code page is translated straight from the source, so
    // that a character is never cut in half before its translation.
    if (convert && sourceType == kTypeAscii && (myType == kTypeEbcdic || myType == kTypeGraphic)) {
        YXlateResult result;
        bool graphic = myType == kTypeGraphic;
        int32_t written = xlate_->PcToHost(source, Area(), n, limit, graphic, &result);
        if (result.status == YXlateStatus::Failed) {
            status_ |= kStatusOutOfRange;
            written = 0;
        } else if (result.status == YXlateStatus::Truncated && limit == size_) {
            status_ |= kStatusTruncated;
        }
        int32_t length = written;
        if (!IsVariable() && !graphic) {
            std::memset(Area() + written, 0x40, size_t(limit - written));
            // The shift-in moves to the end only when the blanks it leaves
            // behind make whole double-byte spaces.
            if (written > 0 && written < size_ && Area()[written - 1] == 0x0F && (size_ - written) % 2 == 0) {
                Area()[written - 1] = 0x40;
                Area()[size_ - 1] = 0x0F;
            }
            length = limit;
        }
        SetRawLength(length);
        return true;
    }
    // The mask takes away the double-byte bit, so host graphic text comes this way too; HostToPc
    // is told of it by its own argument.
    if (convert && (sourceType & 0x1FF & ~kDoubleByte) == kTypeEbcdic && myType == kTypeAscii) {
        YXlateResult result;
        // One byte is kept back for the terminator, so that translation stops at a whole character
        // instead of having its last byte overwritten.
        int32_t room = asciiTerminated ? limit - 1 : limit;
        int32_t written = room > 0 ? xlate_->HostToPc(source, Area(), n, room, (sourceType & kDoubleByte) != 0,
                                                      &result)
                                   : 0;
        if (result.status == YXlateStatus::Failed) {
            status_ |= kStatusOutOfRange;
            written = 0;
        } else if (result.status == YXlateStatus::Truncated && limit == size_) {
            status_ |= kStatusTruncated;
        }
        if (asciiTerminated && written < size_)
            Area()[written] = '\0';
        SetRawLength(written);
        return true;
    }

    if (n > limit) {
        n = limit;
        if (limit == size_)
            status_ |= kStatusTruncated;
    }
    // memmove, since the source may overlap the field's own area.
    std::memmove(Area(), source, size_t(n));
    int32_t length = n;
    if (HasFlag(kEbcdicText) && !IsVariable() && !HasFlag(kBinaryData)) {
        std::memset(Area() + n, 0x40, size_t(limit - n));
        length = limit;
    }
    if (asciiTerminated) {
        if (n < limit) {
            Area()[n] = '\0';
        } else if (n > 0) {
            // Text that fills the room gives up its last byte to the terminator: "HELLO" in 5
            // bytes becomes "HELL" with length 4 and is marked truncated.
            Area()[n - 1] = '\0';
            length = n - 1;
            if (limit == size_)
                status_ |= kStatusTruncated;
        }
    }
    SetRawLength(length);
    // A number with another type code is taken to be in the opposite byte order. SetLong(1)
    // arrives as 01 00 00 00 and is stored as 00 00 00 01 in a host-order field. Reversal follows
    // the cut, so a shorter field keeps the low-order bytes.
    if (convert && HasFlag(kNumeric) && n > 1)
        std::reverse(Area(), Area() + n);
    return true;
}

// Stores bytes as they are, with no translation, padding or terminator. Data longer than the area
// is cut without a status, and true just means that there was an area to write to.
bool YField::SetData(int32_t length, const void* bytes, bool isNull)
{
    if (!EnsureArea())
        return false;
    if (isNull) {
        SetNull(true);
        return true;
    }
    int32_t n = std::clamp(length, 0, size_);
    if (bytes && n > 0)
        std::memmove(Area(), bytes, size_t(n));
    SetRawLength(n);
    return true;
}

// Adds bytes behind the present value, a null counting as empty. False can also mean that only a
// part fitted; that part is stored and the length covers it.
bool YField::AppendData(int32_t length, const void* bytes)
{
    if (!EnsureArea())
        return false;
    int32_t current = IsNull() ? 0 : std::max(RawLength(), 0);
    int32_t n = std::clamp(length, 0, size_ - current);
    if (bytes && n > 0)
        std::memmove(Area() + current, bytes, size_t(n));
    SetRawLength(current + n);
    return n == length;
}

bool YField::SetString(const char* text)
{
    return Store(text ? int32_t(std::strlen(text)) : 0, text, kTypeAscii, text == nullptr, 0);
}

bool YField::SetDouble(double value) { return Store(8, &value, kTypePcNumber, false, 0); }
bool YField::SetLong(int32_t value) { return Store(4, &value, kTypePcNumber, false, 0); }
bool YField::SetShort(int16_t value) { return Store(2, &value, kTypePcNumber, false, 0); }

// Digits after the point are dropped and values outside the range stop at its ends, without any
// sign to the caller: 70000 gives 32767. GetCSShort reports such a value instead.
int16_t YField::GetShort() const { return int16_t(std::clamp(std::trunc(AsDouble()), -32768.0, 32767.0)); }
int32_t YField::LongValue() const
{
    return int32_t(std::clamp(std::trunc(AsDouble()), -2147483648.0, 2147483647.0));
}

namespace {
// A number for a C integer type: whole digits in range, digits after the
// point dropped with a warning.
template <typename T>
int GetRanged(const YField& field, double low, double high, T* out)
{
    double value = 0;
    int result = field.GetCNumber(&value);
    if (result != kGetOk)
        return result;
    double v = std::trunc(value);
    // The fraction is cut before this test, so 255.7 fits an unsigned byte as 255 with
    // kGetFractionTruncated, while 256 is out of range. The negated form also refuses NaN, for
    // which both comparisons are false.
    if (!(v >= low && v <= high))
        return kGetOutOfRange;
    if (out)
        *out = static_cast<T>(v);
    return v == value ? kGetOk : kGetFractionTruncated;
}
} // namespace

// The single source for the numeric C getters. A class without a numeric meaning overrides it, as
// YDTime does with kGetNotSupported, and they all pass that result on unchanged.
int YField::GetCNumber(double* value) const
{
    *value = AsDouble();
    return kGetOk;
}

int YField::GetCSTinyInt(int8_t* value) const { return GetRanged(*this, -128, 127, value); }
int YField::GetCUTinyInt(uint8_t* value) const { return GetRanged(*this, 0, 255, value); }
int YField::GetCSShort(int16_t* value) const { return GetRanged(*this, -32768, 32767, value); }
int YField::GetCUShort(uint16_t* value) const { return GetRanged(*this, 0, 65535, value); }
int YField::GetCSLong(int32_t* value) const { return GetRanged(*this, -2147483648.0, 2147483647.0, value); }
int YField::GetCULong(uint32_t* value) const { return GetRanged(*this, 0, 4294967295.0, value); }

int YField::GetCFloat(float* value) const
{
    double v = 0;
    int result = GetCNumber(&v);
    if (result != kGetOk)
        return result;
    // The bound is the largest finite float. Written as a negation, the test turns away NaN as
    // well as infinity.
    if (!(std::fabs(v) <= 3.4028235e38))
        return kGetOutOfRange;
    if (value)
        *value = float(v);
    return kGetOk;
}

int YField::GetCDouble(double* value) const
{
    double v = 0;
    int result = GetCNumber(&v);
    if (result == kGetOk && value)
        *value = v;
    return result;
}

// Numbers and dates arrive whole: a buffer that holds the digits before the
// point (the seconds of a timestamp) takes the value cut with a warning;
// a smaller one is out of range.
int YField::GetCChar(char* buffer, int32_t* offset, int32_t* length, int32_t) const
{
    if (!offset || !length || *offset < 1) {
        if (length)
            *length = 0;
        return kGetNoMoreData;
    }
    char p[80] = {};
    YAscii text(sizeof p, p, false, true);
    ConvertToAscii(text); // the PC form: ODBC escapes' layout for dates
    int32_t n = int32_t(std::strlen(p)), room = buffer ? *length : 0;
    int16_t type = SqlType();
    // The part that must not be lost: 19 characters, up to the seconds, for a timestamp; the whole
    // text for a date or time; the digits before the point for a number. "123.45" with room for 5
    // gives "123." and kGetTruncated with length 6; with room for 3 it is out of range, and offset
    // and length stay as they were.
    int32_t whole = type == 11 ? std::min(n, 19) : type == 9 || type == 10 ? n : int32_t(std::strcspn(p, ".,"));
    if (whole < room) {
        int32_t copied = std::min(n, room - 1);
        std::memcpy(buffer, p, size_t(copied));
        buffer[copied] = '\0';
        *length = n;
        *offset = -1;
        return copied == n ? kGetOk : kGetTruncated;
    }
    return kGetOutOfRange;
}

int YField::GetCBinary(uint8_t* buffer, int32_t* offset, int32_t* length, int32_t maxLength) const
{
    int32_t total = maxLength > 0 ? std::min(Length(), maxLength) : Length();
    return YTakePiece(Area(), total, buffer, offset, length, false);
}

// Hands out a long value over several calls. *length comes in as the room and goes out as what was
// left before this call, not as the bytes copied. For 10 bytes with a terminator and room for 5,
// the calls copy 4, 4 and 2, report 10, 6 and 2, and leave the offset at 5, 9 and -1.
int YTakePiece(const void* value, int32_t total, void* buffer, int32_t* offset, int32_t* length, bool terminated)
{
    // An offset just past the end is allowed, so an empty value (total 0, offset 1) succeeds once
    // before the next call reports no more data.
    if (!offset || !length || *offset < 1 || *offset - 1 > total) {
        if (length)
            *length = 0;
        return kGetNoMoreData;
    }
    int32_t remaining = total - (*offset - 1);
    int32_t room = buffer ? *length : 0;
    int32_t capacity = std::max(terminated ? room - 1 : room, 0);
    int32_t copied = std::min(remaining, capacity);
    if (copied > 0)
        std::memcpy(buffer, static_cast<const uint8_t*>(value) + (*offset - 1), size_t(copied));
    if (terminated && room > 0)
        static_cast<char*>(buffer)[copied] = '\0';
    *length = remaining;
    if (copied < remaining) {
        *offset += copied;
        return kGetTruncated;
    }
    *offset = -1; // the next call finds no more data
    return kGetOk;
}

// Like YTakePiece, but takes the bytes up to position end (0 or less: to the end of the data) and
// adds no terminator. After the last piece the offset stands just behind it instead of at -1, so a
// further call returns kGetOk with length 0; just an empty piece at offset 1 sets -1.
int YField::GetChars(char* buffer, int32_t* offset, int32_t* length, int32_t end) const
{
    if (!offset || !length)
        return kGetNoMoreData;
    if (*offset <= 0) {
        *length = 0;
        return kGetNoMoreData;
    }
    int32_t dataEnd = Length();
    int32_t stop = end <= 0 || end > dataEnd ? dataEnd : end;
    int32_t start = *offset - 1;
    int32_t piece = stop > start ? stop - start : 0;
    int32_t room = *length;
    int result = kGetOk;
    int32_t copied = piece;
    if (room < piece) {
        copied = room > 0 ? room : 0;
        result = kGetTruncated;
    }
    if (copied > 0 && buffer && Area())
        std::memcpy(buffer, Area() + start, size_t(copied));
    *length = piece;
    if (piece == 0 && *offset == 1)
        *offset = -1;
    else
        *offset += copied;
    return result;
}

// A host character may take up to four bytes of UTF-8 on the PC.
void YField::ToString(YString& text) const
{
    int32_t size = DisplaySize() * 4 + 1;
    text.Reset(size, 16);
    if (text.Failed() || !text.Buffer())
        return;
    int16_t n = GetText(text.Buffer(), size);
    text.Truncate(n);
}

// The name field is created at first use and belongs to this field. If that allocation fails, the
// name is dropped and GetName gives an empty text.
void YField::SetName(const char* text)
{
    if (!name_)
        name_ = new (std::nothrow) YAscii(128, nullptr, false, true);
    if (name_)
        name_->SetString(text);
}

void YField::SetLabel(const char* text)
{
    if (!label_)
        label_ = new (std::nothrow) YAscii(128, nullptr, false, true);
    if (label_)
        label_->SetString(text);
}

namespace {
int32_t CopyName(const YAscii* field, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    if (!field)
        return 0;
    return field->GetText(buffer, size); // drops trailing blanks
}
} // namespace

int32_t YField::GetName(char* buffer, int32_t size) const { return CopyName(name_, buffer, size); }
int32_t YField::GetLabel(char* buffer, int32_t size) const { return CopyName(label_, buffer, size); }

void YField::CopyRawTo(YField& target) const
{
    // The field's own type code goes along, so the target's Store decides whether to translate or
    // reverse the bytes.
    target.Store(Length(), Area(), TypeCode(), IsNull(), 0);
}

void YField::StoreText(YField& target, const char* text, bool isNull, uint32_t status)
{
    target.Store(text ? int32_t(std::strlen(text)) : 0, text, kTypeAscii, isNull, status);
}

void YField::PassDouble(YField& target) const
{
    if (IsNull() && target.IsNullCapable())
        target.SetNull(true);
    else
        target.SetDouble(AsDouble());
}

// For a null going to a target that can't be null: it gets a definite 0, where PassDouble would
// store whatever AsDouble makes of the null field.
void YField::PassDoubleOrZero(YField& target) const
{
    if (IsNull() && !target.IsNullCapable())
        target.SetShort(0);
    else
        PassDouble(target);
}

bool YField::isEqual(const YObject& other) const
{
    // The class must match before the cast below. Numbers then compare by value, other fields by
    // length and bytes, so a null and an empty variable text count as equal.
    if (other.ClassNumber() != ClassNumber())
        return false;
    const auto& rhs = static_cast<const YField&>(other);
    if (IsNumericField())
        return AsDouble() == rhs.AsDouble();
    int32_t n = Length();
    if (n != rhs.Length())
        return false;
    return n == 0 || (Area() && rhs.Area() && std::memcmp(Area(), rhs.Area(), size_t(n)) == 0);
}

bool YField::isLess(const YObject& other) const
{
    if (other.ClassNumber() != ClassNumber())
        return false;
    const auto& rhs = static_cast<const YField&>(other);
    if (IsNumericField())
        return AsDouble() < rhs.AsDouble();
    int32_t a = Length(), b = rhs.Length();
    int32_t common = std::min(a, b);
    int cmp = common > 0 && Area() && rhs.Area() ? std::memcmp(Area(), rhs.Area(), size_t(common)) : 0;
    // When the common part is equal, the shorter value comes first: "AB" is less than "ABC".
    return cmp < 0 || (cmp == 0 && a < b);
}

std::ostream& YField::printOn(std::ostream& os) const
{
    // The stream's own base selects the dump: std::hex gives bytes in hex, any other base gives
    // characters. It is remembered here because the length is printed in decimal.
    bool hex = (os.flags() & std::ios::basefield) == std::ios::hex;
    os << isA().Name() << " [" << static_cast<const void*>(this) << "] " << '\n';
    os << "\tData area: " << std::dec << Length() << " bytes";
    if (hex)
        os << std::hex;
    os << (HasFlag(kIntelOrder) ? ", Intel Byte Order" : ", Host Byte Order")
       << (IsNullCapable() ? ", Null-capable" : ", NOT Null-capable")
       << (HasFlag(kOwnsData) ? ", Auto alloc." : ", User alloc.") << '\n';
    os << "\tData Address [" << static_cast<const void*>(Area()) << "]" << '\n';
    if (IsVariable())
        os << "\tThis is a variable-length field." << '\n';
    if (IsNull()) {
        os << "\tNULL data value.";
    } else if (!Area()) {
        os << "Data space does not exist.";
    } else if (hex) {
        os << " HEX dump of data area:" << '\n';
        int column = 0;
        for (int32_t i = 0; i < Length(); ++i) {
            // Each byte takes 3 columns, so a line ends after 26 bytes (78 columns).
            if (column + 3 > 80) {
                os << '\n';
                column = 0;
            }
            os << ' ' << std::setw(2) << std::setfill('0') << std::uppercase << unsigned(Area()[i]);
            column += 3;
        }
        os << std::setfill(' ') << std::nouppercase;
    } else {
        os << " CHARACTER dump of data area:" << '\n';
        int32_t size = IsNumericField() ? 36 : Length() + 1;
        std::vector<char> text;
        try {
            text.resize(size_t(size));
        } catch (const std::bad_alloc&) {
            os << "Memory allocation error!\n";
            return os << '\n';
        }
        int16_t n = GetText(text.data(), size);
        for (int16_t i = 0; i < n; ++i) {
            if (i > 0 && i % 80 == 0)
                os << '\n';
            os << text[size_t(i)];
        }
    }
    return os << '\n';
}

YNumericField::YNumericField(int16_t precision, int16_t scale, uint32_t flags, int32_t size, void* data,
                             bool nullCapable, int32_t* lengthPointer)
    : YField(flags | kNumeric, size, data, nullCapable, false, lengthPointer), precision_(precision),
      scale_(scale)
{
}

void YNumericField::SetPrecision(int16_t precision, int16_t scale)
{
    // Leaving the row also clears rowLong_, which ReadInRow worked out from the wholeLong_ that
    // may change below.
    LeaveRow();
    precision_ = std::clamp<int16_t>(precision, 1, 31);
    scale_ = scale < 0 ? 0 : (scale >= precision_ ? precision_ : scale);
    // This can only switch the mark off: a later return to scale 0 does not bring it back.
    wholeLong_ = wholeLong_ && scale_ == 0;
    int32_t number = ClassNumber();
    if (HasFlag(kOwnsData) && (number == 104 || number == 105)) {
        FreeOwnedArea();
        // Here the size depends on the digits: for 7 digits, class 104 takes 4 bytes and class 105
        // takes 7. The old value is lost and the new area comes with the next EnsureArea. A lent
        // area keeps its size.
        size_ = number == 104 ? precision_ / 2 + 1 : precision_;
        SetRawLength(size_);
    }
}

int16_t YNumericField::GetPrecision(int16_t* scale) const
{
    if (scale)
        *scale = scale_;
    return precision_;
}

// Passes a null on and returns true, so that the caller can stop converting. The zero must come
// first: storing it sets a length and would undo the null. A target that can't be null keeps the 0
// and is marked unsupported.
bool YNumericField::NullTo(YField& target) const
{
    if (!IsNull())
        return false;
    target.SetShort(0);
    target.SetNull(true);
    return true;
}

std::ostream& YNumericField::printOn(std::ostream& os) const
{
    YField::printOn(os);
    return os << " Numeric Digits: " << std::dec << precision_ << ", Decimals: " << scale_ << '\n';
}

void YNumericField::ConvertToDateTime(YField& target) const { PassDouble(target); }

int16_t YNumericField::GetText(char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    // The text is built straight in the caller's buffer through a temporary field, and the length
    // is capped to fit the 16-bit result.
    YAscii view(size, buffer, true, true);
    ConvertToAscii(view);
    return int16_t(std::min<int32_t>(view.Length(), 32767));
}
