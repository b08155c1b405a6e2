// Text and byte fields: PC text (YAscii), host single-byte or mixed text
// (YEbcdic), host double-byte text (YGraphic) and raw bytes shown as
// hexadecimal (YByte).
#pragma once

#include "yfield.h"

// Conversions shared by the text classes: the value's PC text drives them.
class YTextField : public YField {
public:
    using YField::YField;
    bool SetString(const char* text) override;
    bool SetDouble(double value) override;
    bool SetLong(int32_t value) override;
    bool SetShort(int16_t value) override;
    double AsDouble() const override;
    // These ten conversions hand their result to target and return nothing, so the target field is
    // the only place a caller can look for the outcome. YGraphic replaces all ten; YAscii and
    // YEbcdic inherit them as they are.
    void ConvertToPacked(YField& target) const override;
    void ConvertToZoned(YField& target) const override;
    void ConvertToTiny(YField& target) const override;
    void ConvertToShort(YField& target) const override;
    void ConvertToLong(YField& target) const override;
    void ConvertToFloat(YField& target) const override;
    void ConvertToDouble(YField& target) const override;
    void ConvertToMoney(YField& target) const override;
    void ConvertToMoney4(YField& target) const override;
    void ConvertToDateTime(YField& target) const override;

    // Text read as a number or a date for the C types: text that does not
    // read as one is not convertible, never zero.
    int GetCNumber(double* value) const override;
    int GetCDate(YSqlDateStruct* value) const override;
    int GetCTime(YSqlTimeStruct* value) const override;
    int GetCTimeStamp(YSqlTimestampStruct* value) const override;
    using YField::GetCChar;
    // Declaring one GetCChar here would hide every other overload of that name in YField. The
    // using line above keeps them callable through this class, and each derived class that
    // overrides this overload has to repeat it.
    int GetCChar(char* buffer, int32_t* offset, int32_t* length, int32_t maxLength) const override;

protected:
    // The value as PC text, at most size - 1 bytes.
    YString PcText(int32_t size) const;

private:
    void ToDecimal(YField& target, bool packed) const;
};

// Besides the conversions to numbers and dates inherited from YTextField, this class has its own
// to the other text kinds and to bytes. YEbcdic and YGraphic declare none of those four, so for
// them the calls go to whatever YField provides.
class YAscii : public YTextField {
public:
    YAscii(int32_t size, void* data = nullptr, bool nullCapable = false, bool variable = false,
           int32_t* lengthPointer = nullptr, uint32_t flags = 0);
    Y_DECLARE_CLASS();
    void Assign(const YField& source) override;
    int16_t GetText(char* buffer, int32_t size) const override;
    void ConvertToAscii(YField& target) const override;
    void ConvertToEbcdic(YField& target) const override;
    void ConvertToByte(YField& target) const override;
    void ConvertToGraphic(YField& target) const override;
    using YField::GetCChar;
    int GetCChar(char* buffer, int32_t* offset, int32_t* length, int32_t maxLength) const override;
};

class YEbcdic : public YTextField {
public:
    YEbcdic(int32_t size, void* data = nullptr, bool nullCapable = false, bool variable = false,
            int32_t* lengthPointer = nullptr, uint32_t flags = 0);
    Y_DECLARE_CLASS();
    void Assign(const YField& source) override;
    int16_t GetText(char* buffer, int32_t size) const override;
    using YField::GetCChar;
    int GetCChar(char* buffer, int32_t* offset, int32_t* length, int32_t maxLength) const override;
};

// Double-byte data takes part in text handling but not in numeric conversion. SetString and the
// readers for C dates and times still come from YTextField, while every field conversion declared
// there is replaced by a refusal.
class YGraphic : public YTextField {
public:
    // size in bytes: twice the length in characters.
    YGraphic(int32_t size, void* data = nullptr, bool nullCapable = false, bool variable = false,
             int32_t* lengthPointer = nullptr, uint32_t flags = 0);
    Y_DECLARE_CLASS();
    void Assign(const YField& source) override;
    bool SetDouble(double value) override;
    bool SetLong(int32_t value) override;
    bool SetShort(int16_t value) override;
    // Zero here says nothing about the value, because a plain double has no way to report failure.
    // A caller that must tell a number from no number should use GetCNumber, which returns
    // kGetNotSupported and leaves the caller's variable unwritten.
    double AsDouble() const override { return 0; }
    int GetCNumber(double*) const override { return kGetNotSupported; }
    int16_t GetText(char* buffer, int32_t size) const override;
    // The mark goes on the target, not on this const source, and no value is stored in the target
    // here. Code that converts must therefore check the target before using its contents.
    void ConvertToPacked(YField& target) const override { target.MarkUnsupported(); }
    void ConvertToZoned(YField& target) const override { target.MarkUnsupported(); }
    void ConvertToTiny(YField& target) const override { target.MarkUnsupported(); }
    void ConvertToShort(YField& target) const override { target.MarkUnsupported(); }
    void ConvertToLong(YField& target) const override { target.MarkUnsupported(); }
    void ConvertToFloat(YField& target) const override { target.MarkUnsupported(); }
    void ConvertToDouble(YField& target) const override { target.MarkUnsupported(); }
    void ConvertToMoney(YField& target) const override { target.MarkUnsupported(); }
    void ConvertToMoney4(YField& target) const override { target.MarkUnsupported(); }
    void ConvertToDateTime(YField& target) const override { target.MarkUnsupported(); }
};

// Derives from YField directly, so none of the text-to-number or text-to-date logic of YTextField
// applies to raw bytes. Conversions not declared here, all but the one to YAscii, are those of
// YField.
class YByte : public YField {
public:
    YByte(int32_t size, void* data = nullptr, bool nullCapable = false, bool variable = false,
          int32_t* lengthPointer = nullptr, uint32_t flags = 0);
    Y_DECLARE_CLASS();
    void Assign(const YField& source) override;
    bool SetString(const char* text) override;
    bool SetDouble(double value) override;
    bool SetLong(int32_t value) override;
    bool SetShort(int16_t value) override;
    double AsDouble() const override;
    int16_t GetText(char* buffer, int32_t size) const override;
    void ConvertToAscii(YField& target) const override;
    int GetCNumber(double*) const override { return kGetNotSupported; }
    using YField::GetCChar;
    // Two hexadecimal digits a byte, in pieces.
    int GetCChar(char* buffer, int32_t* offset, int32_t* length, int32_t maxLength) const override;
    // Two digits for each byte, so a length of 10 gives 20 characters. A terminating null is not
    // counted, and a buffer sized from this needs one more.
    int32_t DisplaySize() const override { return 2 * Length(); }
    // The same answer for fixed and variable fields, since neither this nor DefaultCType looks at
    // how the object was constructed.
    int16_t SqlType() const override { return -2; }
    int16_t DefaultCType() const override { return -2; }
};
