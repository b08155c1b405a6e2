// Typed views of data areas in host form (EBCDIC, big-endian, packed and
// zoned decimal) or PC form (text, little-endian numbers, C structures).
// Conversion between two fields is double dispatch: the target's Assign
// calls the source's ConvertTo... of the target's kind.
#pragma once

#include "ystring.h"

#include <cstdint>

class YAscii;
class YXlate;

// The current row of a record whose leading fixed fields read their bytes
// in place, and the fields the record attaches on each row from the next
// one on: none while every field reads in place, all of them once one stops.
struct YRowSource {
    uintptr_t row = 0;
    uint64_t pending = 0;
    uint64_t onLeave = 0;
};

// Type and flag word of a field; the low nine bits are the type code.
enum HostFieldFlags : uint32_t {
    kIntelOrder = 0x0001,
    kPcSide = 0x0002,
    kHostSide = 0x0004,
    kBinaryData = 0x0008,
    kNumeric = 0x0010,
    kAsciiText = 0x0020,
    kEbcdicText = 0x0040,
    kNoConversion = 0x0080,
    kDoubleByte = 0x0100,
    kUnsigned = 0x0200,
    kNoTerminator = 0x0400,
    kNullCapable = 0x0800,
    kVariableLength = 0x1000,
    kLengthPointer = 0x2000,
    kOwnsData = 0x8000,
    kTypeCodeMask = 0x01FF,
};

// Type codes.
constexpr uint32_t kTypeAscii = 34;
constexpr uint32_t kTypeEbcdic = 68;
constexpr uint32_t kTypeGraphic = 324;
constexpr uint32_t kTypeBytes = 130;
constexpr uint32_t kTypePcNumber = 19;
constexpr uint32_t kTypeHostNumber = 20;
constexpr uint32_t kTypeHostDecimal = 28;
constexpr uint32_t kTypeDecimalBytes = 132;
constexpr uint32_t kTypeHostDateTime = 92;

// Conversion status bits.
constexpr uint32_t kStatusTruncated = 1;
constexpr uint32_t kStatusOutOfRange = 2;
constexpr uint32_t kStatusUnsupported = 4;

// Results of the C getters.
constexpr int kGetOk = 0;
constexpr int kGetNoMoreData = -1;
constexpr int kGetTruncated = -4;         // character or binary data cut to the buffer
constexpr int kGetFractionTruncated = -5; // digits or time parts after the point lost
constexpr int kGetOutOfRange = -6;
constexpr int kGetNotSupported = -9;
constexpr int kGetNotConvertible = -10;   // the value does not read as the C type
constexpr int kGetDateTimeOverflow = -11; // a date or time part outside its range
constexpr int kGetInvalidDateTime = -12;  // the host's date or time text reads as none

struct YSqlDateStruct {
    int16_t year;
    uint16_t month;
    uint16_t day;
};
struct YSqlTimeStruct {
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
};
struct YSqlTimestampStruct {
    int16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint32_t fraction;
};

// Copies the piece of a value of `total` bytes that starts at the 1-based
// *offset: at most the buffer size (*length, one byte kept for the
// terminator when `terminated`). *length becomes the bytes left from the
// offset; *offset moves past the piece, or to -1 after the last one.
// kGetTruncated when bytes remain, kGetNoMoreData past the end.
int YTakePiece(const void* value, int32_t total, void* buffer, int32_t* offset, int32_t* length, bool terminated);

class YField : public YSortable {
public:
    YField(uint32_t flags, int32_t size, void* data = nullptr, bool nullCapable = false, bool variable = false,
           int32_t* lengthPointer = nullptr);
    ~YField() override;
    YField(const YField&) = delete;
    YField& operator=(const YField&) = delete;

    std::ostream& printOn(std::ostream& os) const override;
    bool isEqual(const YObject& other) const override;
    bool isLess(const YObject& other) const override;

    virtual void AfterAttach() {}
    virtual bool SetString(const char* text);
    virtual bool SetDouble(double value);
    virtual bool SetLong(int32_t value);
    virtual bool SetShort(int16_t value);
    virtual void Assign(const YField& source) = 0;
    virtual int16_t GetShort() const;
    // A whole four-byte host integer, the commonest column, is read here
    // without a call; every other field goes through LongValue.
    int32_t GetLong() const
    {
        if (rowLong_) {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(rowSource_->row) + rowData_;
            return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
        }
        const uint8_t* data = Area();
        if (wholeLong_ && (flags_ & (kIntelOrder | kUnsigned)) == 0 && data && !IsNull())
            return int32_t(uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3]);
        return LongValue();
    }
    virtual double GetFloat() const { return AsDouble(); }

    virtual void ConvertToPacked(YField& target) const { CopyRawTo(target); }
    virtual void ConvertToZoned(YField& target) const { CopyRawTo(target); }
    virtual void ConvertToTiny(YField& target) const { CopyRawTo(target); }
    virtual void ConvertToShort(YField& target) const { CopyRawTo(target); }
    virtual void ConvertToLong(YField& target) const { CopyRawTo(target); }
    virtual void ConvertToFloat(YField& target) const { CopyRawTo(target); }
    virtual void ConvertToDouble(YField& target) const { CopyRawTo(target); }
    virtual void ConvertToByte(YField& target) const { CopyRawTo(target); }
    virtual void ConvertToAscii(YField& target) const { CopyRawTo(target); }
    virtual void ConvertToEbcdic(YField& target) const { CopyRawTo(target); }
    virtual void ConvertToGraphic(YField& target) const { CopyRawTo(target); }
    virtual void ConvertToMoney(YField& target) const { CopyRawTo(target); }
    virtual void ConvertToMoney4(YField& target) const { CopyRawTo(target); }
    virtual void ConvertToDateTime(YField& target) const { CopyRawTo(target); }

    virtual int32_t DisplaySize() const { return Length(); }
    // kGetOk, or why the bytes of the area read as no value of the field's
    // type: then no C type gets anything from it.
    virtual int ReadState() const { return kGetOk; }
    virtual int GetCSTinyInt(int8_t* value) const;
    virtual int GetCUTinyInt(uint8_t* value) const;
    virtual int GetCSShort(int16_t* value) const;
    virtual int GetCUShort(uint16_t* value) const;
    virtual int GetCSLong(int32_t* value) const;
    virtual int GetCULong(uint32_t* value) const;
    // 64-bit integers: exact past the 53 bits a double holds.
    virtual int GetCSBigInt(int64_t* value) const;
    virtual int GetCUBigInt(uint64_t* value) const;
    virtual int GetCFloat(float* value) const;
    virtual int GetCDouble(double* value) const;
    virtual int GetCDate(YSqlDateStruct*) const { return kGetNotSupported; }
    virtual int GetCTime(YSqlTimeStruct*) const { return kGetNotSupported; }
    virtual int GetCTimeStamp(YSqlTimestampStruct*) const { return kGetNotSupported; }
    // Text in pieces: *offset is the 1-based position (-1 after the last
    // piece), *length the buffer size in and the length left from the
    // position out; maxLength (0: none) cuts the value first.
    virtual int GetCChar(char* buffer, int32_t* offset, int32_t* length, int32_t maxLength) const;
    int GetCChar(char* buffer, int32_t* offset, int32_t* length) const
    {
        return GetCChar(buffer, offset, length, 0);
    }
    // The data area's bytes in pieces, as GetCChar without a terminator.
    virtual int GetCBinary(uint8_t* buffer, int32_t* offset, int32_t* length, int32_t maxLength) const;
    // The value as a number for the numeric C types.
    virtual int GetCNumber(double* value) const;
    virtual double AsDouble() const = 0;
    virtual int16_t GetText(char* buffer, int32_t size) const = 0;
    virtual void MarkUnsupported() { status_ |= kStatusUnsupported; }
    virtual int16_t SqlType() const { return 1; }
    virtual int16_t DefaultCType() const { return 1; }
    virtual bool StoreValue() { return false; }
    // Whether the value compares as a number.
    virtual bool IsNumericField() const { return false; }

    int32_t Length(bool wholeArea = false) const;
    void SetLength(int32_t n);
    bool IsNull() const { return IsNullCapable() && RawLength() == -1; }
    void SetNull(bool isNull);
    void SetDataArea(void* data);
    void Attach(void* buffer, int32_t size, bool nullCapable, bool variable, int32_t* lengthPointer, bool owned);
    void SetSize(int32_t n);
    bool Store(int32_t length, const void* source, uint32_t sourceType, bool isNull, uint32_t status);
    bool SetData(int32_t length, const void* bytes, bool isNull);
    bool AppendData(int32_t length, const void* bytes);
    void SetName(const char* text);
    void SetLabel(const char* text);
    int32_t GetName(char* buffer, int32_t size) const;
    int32_t GetLabel(char* buffer, int32_t size) const;
    int GetChars(char* buffer, int32_t* offset, int32_t* length, int32_t end) const;
    void ToString(YString& text) const;
    // Points the field at outside bytes (a row block) with this length;
    // inline, as row reading calls it for every field of every row. Most
    // fields take two stores; one with an area of its own or view hooks
    // takes the call.
    void AttachView(uint8_t* data, int32_t length, bool isNull)
    {
        LeaveRow();
        const uint32_t flags = flags_;
        if (!plainView_ || (flags & kOwnsData)) [[unlikely]] {
            AttachViewSlowly(data, length, isNull);
            return;
        }
        data_ = data;
        length_ = isNull && (flags & kNullCapable) ? -1 : length;
    }

    uint32_t Flags() const { return flags_; }
    uint32_t TypeCode() const { return flags_ & kTypeCodeMask; }
    bool HasFlag(uint32_t flag) const { return (flags_ & flag) != 0; }
    void SetFlags(uint32_t flags)
    {
        LeaveRow();
        flags_ = flags;
    }
    uint32_t Status() const { return status_; }
    void SetStatus(uint32_t status) { status_ = status; }
    void AddStatus(uint32_t bits) { status_ |= bits; }
    int32_t Size() const { return size_; }
    uint8_t* Data() const { return Area(); }
    // Whether the field may read its bytes in place in a record's rows: it
    // keeps no length elsewhere and reads nothing again on attach.
    bool CanReadInRow() const { return plainView_; }
    // Reads its bytes at `data` from the start of the source's current row,
    // `length` of them, null when the indicator at `indicator` (-1: none)
    // says so, until something else is attached or it is changed.
    void ReadInRow(YRowSource* source, int32_t data, int32_t indicator, int32_t length);
    // A field reading in place takes the bytes of the row it is at as a view
    // of its own, and its record attaches its fields on every row from then on.
    void LeaveRow()
    {
        if (rowSource_) [[unlikely]]
            LeaveRowSlowly();
    }
    int32_t HostSqlType() const { return hostSqlType_; }
    void SetHostSqlType(int32_t type) { hostSqlType_ = type; }
    YXlate* Xlate() const { return xlate_; }
    void SetXlate(YXlate* xlate);
    int32_t CopyLimit() const { return copyLimit_; }
    void SetCopyLimit(int32_t limit) { copyLimit_ = limit; }
    char AttributeChar() const { return attribute_; }
    void SetAttributeChar(char c) { attribute_ = c; }
    bool IsNullCapable() const { return HasFlag(kNullCapable); }
    bool IsVariable() const { return HasFlag(kVariableLength); }

protected:
    // The value held to the 32-bit range, as GetLong returns it.
    virtual int32_t LongValue() const;
    // The base conversion: the raw bytes with this field's type and null state.
    void CopyRawTo(YField& target) const;
    // The data area: the field's own view, or its bytes in the current row.
    uint8_t* Area() const
    {
        return rowSource_ ? reinterpret_cast<uint8_t*>(rowSource_->row) + rowData_ : data_;
    }
    int32_t RawLength() const
    {
        if (rowSource_) [[unlikely]]
            return RowLength();
        return lengthPointer_ ? *lengthPointer_ : length_;
    }
    void SetRawLength(int32_t n)
    {
        LeaveRow();
        if (lengthPointer_)
            *lengthPointer_ = n;
        else
            length_ = n;
    }
    bool EnsureArea();
    void FreeOwnedArea();
    // Frees an owned area and leaves the field without one.
    void ReleaseOwnedArea();
    void AttachViewSlowly(uint8_t* data, int32_t length, bool isNull);
    int32_t RowLength() const
    {
        const uint8_t* row = reinterpret_cast<const uint8_t*>(rowSource_->row);
        return rowIndicator_ >= 0 && (row[rowIndicator_] & 0x80) ? -1 : rowLength_;
    }
    void LeaveRowSlowly();
    // For classes whose AfterAttach reads the area (dates and times).
    void RereadAreaOnAttach()
    {
        rereadsArea_ = true;
        plainView_ = false;
    }
    uint8_t FillByte() const;
    // Stores text as type 34 into a target, which translates it as needed.
    static void StoreText(YField& target, const char* text, bool isNull = false, uint32_t status = 0);
    // Passes the value on as a double; a null stays null where the target
    // takes one. PassDoubleOrZero gives other targets zero for a null.
    void PassDouble(YField& target) const;
    void PassDoubleOrZero(YField& target) const;

    int32_t size_;
    uint8_t* data_ = nullptr;
    uint32_t flags_;
    uint32_t status_ = 0;
    YAscii* name_ = nullptr;
    YAscii* label_ = nullptr;
    int32_t hostSqlType_ = 0;
    int32_t length_ = 0;
    int32_t* lengthPointer_ = nullptr;
    YXlate* xlate_;
    int32_t copyLimit_ = 0;
    char attribute_ = 0;
    // Set by classes whose AfterAttach reads the area (dates and times).
    bool rereadsArea_ = false;
    // Attaching a view is setting the data and the length alone: no length
    // kept elsewhere (lengthPointer_) and no area read again on attach.
    bool plainView_ = true;
    // Set by a four-byte binary integer field with no decimal places; with
    // neither kIntelOrder nor kUnsigned, GetLong reads its bytes itself.
    bool wholeLong_ = false;
    // While reading in place: the row, and the data's and the null
    // indicator's offsets in it and the data's length.
    YRowSource* rowSource_ = nullptr;
    // Reading in place a whole integer that cannot be null: GetLong reads
    // its four bytes and asks nothing else, row after row.
    bool rowLong_ = false;
    int32_t rowData_ = 0;
    int32_t rowIndicator_ = -1;
    int32_t rowLength_ = 0;
};

class YNumericField : public YField {
public:
    YNumericField(int16_t precision, int16_t scale, uint32_t flags, int32_t size, void* data = nullptr,
                  bool nullCapable = false, int32_t* lengthPointer = nullptr);
    std::ostream& printOn(std::ostream& os) const override;
    void ConvertToDateTime(YField& target) const override;
    int16_t GetText(char* buffer, int32_t size) const override;
    bool IsNumericField() const override { return true; }

    void SetPrecision(int16_t precision, int16_t scale);
    int16_t GetPrecision(int16_t* scale = nullptr) const;
    int16_t Precision() const { return precision_; }
    int16_t Scale() const { return scale_; }

protected:
    // A null value passes on as zero marked null; true when it was null.
    bool NullTo(YField& target) const;

    int16_t precision_;
    int16_t scale_;
};
