// Numeric fields: binary integers with an implied decimal point, floating
// point, the host's packed and zoned decimals, and the two money forms.
#pragma once

#include "yfield.h"

// Stores an integer into a tiny, short or long target in the target's own
// width and byte order.
void YStoreInteger(YField& target, int64_t value, uint32_t status = 0);
// A value into a tiny, short or long target: scaled by the target's scale,
// then held to the target's range; out of range stores 0 with status 2.
void YStoreScaledInteger(YField& target, double value);
// Stores decimal bytes (packed or zoned, already in the target's form).
void YStoreDecimal(YField& target, const uint8_t* bytes, int result);

// Money (a 64-bit count of ten-thousandths) from and to packed or zoned.
int YDecimalToMoney(const uint8_t* data, bool packed, int precision, int scale, int64_t* money);
// The inverse of YDecimalToMoney. No size is passed for out, so the caller must give room for the
// precision: precision / 2 + 1 bytes when packed, precision bytes when zoned. A money of 123400 is
// 12.34, so at scale 2 its last two digits have no place in the result.
int YMoneyToDecimal(int64_t money, bool packed, int precision, int scale, uint8_t* out);

// One implementation serves the tiny, short, long and 64-bit classes below, which differ in width,
// default flags and reported types. With scale 2 a stored 1234 stands for 12.34, so code that
// reads the raw integer must still apply the scale.
class YIntegerField : public YNumericField {
public:
    YIntegerField(int width, uint32_t flags, int16_t precision, int16_t scale, void* data, bool nullCapable,
                  int32_t* lengthPointer);
    void Assign(const YField& source) override;
    bool SetString(const char* text) override;
    bool SetDouble(double value) override;
    bool SetLong(int32_t value) override;
    bool SetShort(int16_t value) override;
    double AsDouble() const override;
    int16_t GetShort() const override;
    // The two extra places are for sign and decimal point: a short of precision 5 and scale 2 can
    // show -327.68, seven characters.
    int32_t DisplaySize() const override { return precision_ + 2; }

    void ConvertToPacked(YField& target) const override;
    void ConvertToZoned(YField& target) const override;
    // ToInteger isn't told which of the three conversions called it, so whatever depends on the
    // target's width must be read from the target itself.
    void ConvertToTiny(YField& target) const override { ToInteger(target); }
    void ConvertToShort(YField& target) const override { ToInteger(target); }
    void ConvertToLong(YField& target) const override { ToInteger(target); }
    void ConvertToFloat(YField& target) const override;
    void ConvertToDouble(YField& target) const override;
    // Both text conversions hand over nothing but the target, so the choice of character set has
    // to come from there too.
    void ConvertToAscii(YField& target) const override { ToText(target); }
    void ConvertToEbcdic(YField& target) const override { ToText(target); }
    void ConvertToGraphic(YField& target) const override { target.MarkUnsupported(); }
    void ConvertToMoney(YField& target) const override;
    void ConvertToMoney4(YField& target) const override;

    // These getters return the value through the pointer, leaving the return code for the outcome.
    // Signedness matters as much as width: 200 fits an unsigned tiny (0 to 255) but not a signed
    // one (-128 to 127).
    int GetCSTinyInt(int8_t* value) const override;
    int GetCUTinyInt(uint8_t* value) const override;
    int GetCSShort(int16_t* value) const override;
    int GetCUShort(uint16_t* value) const override;
    int GetCSLong(int32_t* value) const override;
    int GetCULong(uint32_t* value) const override;
    int GetCSBigInt(int64_t* value) const override;
    int GetCUBigInt(uint64_t* value) const override;

    // The stored integer (0 when null or without an area).
    int64_t Value() const;
    // Value() is signed, so an unsigned 64-bit field above 9223372036854775807 can't be told from
    // a negative number there. Test this flag before relying on the sign.
    bool IsUnsigned() const { return HasFlag(kUnsigned); }

protected:
    int32_t LongValue() const override;

private:
    // A double is exact for whole numbers up to 9007199254740992. Beyond that, neighbouring 64-bit
    // integers can become the same double before any check here sees them.
    bool StoreChecked(double value);
    // The longest 64-bit integer texts have 20 characters, so a buffer meant for any width needs
    // 21 bytes with the terminator.
    void WholeText(char* text, size_t size) const;
    bool FitsLong() const;
    void ToInteger(YField& target) const;
    void ToDecimal(YField& target, bool packed) const;
    void ToText(YField& target) const;
    // The limits are 64-bit so that those of narrower types fit unchanged, 4294967295 for uint32_t
    // included. The upper half of uint64_t can't be expressed as a limit here.
    template <typename T>
    int GetRange(int64_t low, int64_t high, T* out) const;
    int width_;
};

class YTiny : public YIntegerField {
public:
    // The default is PC form, while YShort and YLong default to host form. Code that wraps
    // application memory in those two must pass its own flags.
    explicit YTiny(uint32_t flags = kTypePcNumber, int16_t precision = 3, int16_t scale = 0, void* data = nullptr,
                   bool nullCapable = false, int32_t* lengthPointer = nullptr);
    Y_DECLARE_CLASS();
    // Sign and three digits, as in -128; the inherited precision + 2 would give 5.
    int32_t DisplaySize() const override { return 4; }
    int16_t SqlType() const override { return -6; }
    // ODBC forms its signed C integer types by taking 20 from the SQL type: -6 gives -26 here, 5
    // gives -15 for YShort and 4 gives -16 for YLong.
    int16_t DefaultCType() const override { return -26; }
};

class YShort : public YIntegerField {
public:
    explicit YShort(uint32_t flags = kTypeHostNumber, int16_t precision = 5, int16_t scale = 0,
                    void* data = nullptr, bool nullCapable = false, int32_t* lengthPointer = nullptr);
    Y_DECLARE_CLASS();
    int16_t SqlType() const override { return 5; }
    int16_t DefaultCType() const override { return -15; }
};

class YLong : public YIntegerField {
public:
    // Precision 10 covers the ten digits of 2147483647, which makes the inherited display size 12.
    explicit YLong(uint32_t flags = kTypeHostNumber, int16_t precision = 10, int16_t scale = 0,
                   void* data = nullptr, bool nullCapable = false, int32_t* lengthPointer = nullptr);
    Y_DECLARE_CLASS();
    int16_t SqlType() const override { return 4; }
    int16_t DefaultCType() const override { return -16; }
};

// A 64-bit integer in PC form: the application's SQL_C_SBIGINT and
// SQL_C_UBIGINT parameters.
class YBigInt : public YIntegerField {
public:
    explicit YBigInt(uint32_t flags = kTypePcNumber, void* data = nullptr, bool nullCapable = false,
                     int32_t* lengthPointer = nullptr);
    Y_DECLARE_CLASS();
    // Both extremes take 20 characters: -9223372036854775808 with its sign, and
    // 18446744073709551615 without one.
    int32_t DisplaySize() const override { return 20; }
    int16_t SqlType() const override { return -5; }
    // The default C type follows the unsigned flag here, unlike in YTiny, YShort and YLong.
    int16_t DefaultCType() const override { return HasFlag(kUnsigned) ? -27 : -25; }
};

// IEEE floating point of 4 or 8 bytes.
class YFloatingField : public YNumericField {
public:
    YFloatingField(int width, uint32_t flags, int16_t precision, void* data, bool nullCapable,
                   int32_t* lengthPointer);
    void Assign(const YField& source) override;
    bool SetString(const char* text) override;
    bool SetDouble(double value) override;
    // A 32-bit integer always fits a double exactly, but a 4-byte field keeps just 24 significant
    // bits, so 16777217 is stored as 16777216.
    bool SetLong(int32_t value) override { return SetDouble(value); }
    bool SetShort(int16_t value) override { return SetDouble(value); }
    double AsDouble() const override;

    void ConvertToPacked(YField& target) const override;
    void ConvertToZoned(YField& target) const override;
    void ConvertToTiny(YField& target) const override;
    void ConvertToShort(YField& target) const override;
    void ConvertToLong(YField& target) const override;
    void ConvertToFloat(YField& target) const override;
    void ConvertToDouble(YField& target) const override;
    void ConvertToAscii(YField& target) const override;
    void ConvertToEbcdic(YField& target) const override;
    void ConvertToGraphic(YField& target) const override { target.MarkUnsupported(); }
    void ConvertToMoney(YField& target) const override;
    void ConvertToMoney4(YField& target) const override;

private:
    // The value's text to the application (forHost false) or to the host.
    void StoreValueText(YField& target, bool forHost) const;

    int width_;
};

class YFloat : public YFloatingField {
public:
    explicit YFloat(uint32_t flags = kTypeHostNumber, void* data = nullptr, bool nullCapable = false,
                    int32_t* lengthPointer = nullptr);
    Y_DECLARE_CLASS();
    // Room for seven digits with exponent, as in -1.234567E-38.
    int32_t DisplaySize() const override { return 13; }
    // ODBC's code for single precision. Its SQL_FLOAT is double precision despite the name and
    // would not match a 4-byte area.
    int16_t SqlType() const override { return 7; }
    int16_t DefaultCType() const override { return 7; }
};

class YDouble : public YFloatingField {
public:
    explicit YDouble(uint32_t flags = kTypeHostNumber, void* data = nullptr, bool nullCapable = false,
                     int32_t* lengthPointer = nullptr);
    Y_DECLARE_CLASS();
    // Fifteen digits with a three-digit exponent: sign, digit, point, 14 digits, E, sign and 3
    // digits make 22.
    int32_t DisplaySize() const override { return 22; }
    int16_t SqlType() const override { return 8; }
    int16_t DefaultCType() const override { return 8; }
};

// Packed (two digits a byte) or zoned (one digit a byte) host decimal.
class YDecimalField : public YNumericField {
public:
    // The form decides how the area is laid out. At precision 5 and scale 2, -123.45 is 12 34 5D
    // packed, with the sign in the last half byte, and F1 F2 F3 F4 D5 zoned, with the sign in the
    // last byte's zone.
    YDecimalField(bool packed, int16_t precision, int16_t scale, uint32_t flags, void* data, bool nullCapable,
                  int32_t* lengthPointer);
    void Assign(const YField& source) override;
    bool SetString(const char* text) override;
    // A double holds about 15 significant digits, so longer decimals keep their full value better
    // through SetString.
    bool SetDouble(double value) override;
    bool SetLong(int32_t value) override;
    bool SetShort(int16_t value) override;
    double AsDouble() const override;
    int32_t DisplaySize() const override { return precision_ + 2; }

    // The flag names the target's form; the source's own form is in packed_. One routine thus
    // covers all four pairings.
    void ConvertToPacked(YField& target) const override { ToDecimal(target, true); }
    void ConvertToZoned(YField& target) const override { ToDecimal(target, false); }
    void ConvertToTiny(YField& target) const override { ToInteger(target); }
    void ConvertToShort(YField& target) const override { ToInteger(target); }
    void ConvertToLong(YField& target) const override { ToInteger(target); }
    void ConvertToFloat(YField& target) const override;
    void ConvertToDouble(YField& target) const override;
    void ConvertToAscii(YField& target) const override { ToText(target); }
    void ConvertToEbcdic(YField& target) const override { ToText(target); }
    void ConvertToGraphic(YField& target) const override { target.MarkUnsupported(); }
    void ConvertToMoney(YField& target) const override;
    void ConvertToMoney4(YField& target) const override;

    bool IsPacked() const { return packed_; }
    // Whether the area holds well-formed digits and sign.
    bool IsValid() const;

private:
    bool StoreResult(const uint8_t* bytes, int result);
    // Decimal bytes can be malformed where binary integers can't: EBCDIC blanks, 40 40, end in a
    // half byte of 0, which is no packed sign. Null and such content have to be settled on the
    // target before digits are read.
    bool NullOrInvalidTo(YField& target) const;
    void ToDecimal(YField& target, bool packed) const;
    void ToInteger(YField& target) const;
    void ToText(YField& target) const;
    bool packed_;
};

class YPacked : public YDecimalField {
public:
    // Precision and scale have no defaults because the bytes carry neither: 12 34 5C is 12345 at
    // scale 0 and 123.45 at scale 2.
    YPacked(int16_t precision, int16_t scale, uint32_t flags = kTypeHostDecimal, void* data = nullptr,
            bool nullCapable = false, int32_t* lengthPointer = nullptr);
    Y_DECLARE_CLASS();
};

class YZoned : public YDecimalField {
public:
    YZoned(int16_t precision, int16_t scale, uint32_t flags = kTypeHostDecimal, void* data = nullptr,
           bool nullCapable = false, int32_t* lengthPointer = nullptr);
    Y_DECLARE_CLASS();
};

// Money forms of ten-thousandths: common conversions through AsDouble.
class YMoneyField : public YNumericField {
public:
    using YNumericField::YNumericField;
    void Assign(const YField& source) override;
    void ConvertToTiny(YField& target) const override;
    void ConvertToShort(YField& target) const override;
    void ConvertToLong(YField& target) const override;
    void ConvertToFloat(YField& target) const override;
    void ConvertToDouble(YField& target) const override;
    void ConvertToGraphic(YField& target) const override { target.MarkUnsupported(); }
    void ConvertToMoney(YField& target) const override;
    void ConvertToMoney4(YField& target) const override;
    int32_t DisplaySize() const override { return precision_ + 2; }
    // ODBC has no money type, so both money forms are reported as double, for the column and for
    // the default C type.
    int16_t SqlType() const override { return 8; }
    int16_t DefaultCType() const override { return 8; }
};

// The 64-bit count reaches 922337203685477.5807, 19 digits and more than a double can hold
// exactly. Packed, zoned, tiny, short and text targets have their own routines here; ConvertToLong
// keeps the base version.
class YMoney : public YMoneyField {
public:
    explicit YMoney(void* data = nullptr, bool nullCapable = false, int32_t* lengthPointer = nullptr);
    Y_DECLARE_CLASS();
    bool SetString(const char* text) override;
    bool SetDouble(double value) override;
    // Going through double loses nothing: 2147483647 times 10000 is 21474836470000, well inside a
    // double's exact range.
    bool SetLong(int32_t value) override { return SetDouble(value); }
    bool SetShort(int16_t value) override { return SetDouble(value); }
    double AsDouble() const override;
    // The longest text is -922337203685477.5808, 21 characters plus the terminator.
    int16_t GetText(char* buffer, int32_t size) const override;
    void ConvertToPacked(YField& target) const override { ToDecimal(target, true); }
    void ConvertToZoned(YField& target) const override { ToDecimal(target, false); }
    void ConvertToTiny(YField& target) const override { ToInteger(target); }
    void ConvertToShort(YField& target) const override { ToInteger(target); }
    void ConvertToAscii(YField& target) const override { ToText(target); }
    void ConvertToEbcdic(YField& target) const override { ToText(target); }

    int64_t Value() const;
    // Takes the raw count, not an amount: SetValue(5) means 0.0005, while SetLong(5) means 5.0000,
    // a count of 50000.
    bool SetValue(int64_t money, uint32_t status = 0);

private:
    // No precision or scale is passed, so the caller must supply digits in the one layout this
    // method expects.
    bool StoreZoned(const uint8_t* zoned, int result);
    void ToDecimal(YField& target, bool packed) const;
    void ToInteger(YField& target) const;
    void ToText(YField& target) const;
};

// The same ten-thousandths in 32 bits, which limits amounts to -214748.3648 through 214748.3647.
class YMoney4 : public YMoneyField {
public:
    explicit YMoney4(void* data = nullptr, bool nullCapable = false, int32_t* lengthPointer = nullptr);
    Y_DECLARE_CLASS();
    bool SetString(const char* text) override;
    bool SetDouble(double value) override;
    // Many long values don't fit: 214748 is the largest whole amount, and 214749 times 10000 is
    // 2147490000, past the 32-bit limit. A short always fits, since 32767 gives 327670000.
    bool SetLong(int32_t value) override;
    bool SetShort(int16_t value) override;
    double AsDouble() const override;
    int16_t GetText(char* buffer, int32_t size) const override;
    void ConvertToPacked(YField& target) const override;
    void ConvertToZoned(YField& target) const override;
    void ConvertToAscii(YField& target) const override { ToText(target); }
    void ConvertToEbcdic(YField& target) const override { ToText(target); }

    int32_t Value() const;

private:
    // Private, unlike YMoney's, and with no default status: outside callers set amounts, not raw
    // counts, and callers within the class must state the outcome.
    bool SetValue(int32_t money, uint32_t status);
    void ToText(YField& target) const;
};
