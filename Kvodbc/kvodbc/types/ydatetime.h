// Dates and times: host DATE/TIME/TIMESTAMP text, the ODBC date and time
// structures, and the two fixed-point date-time forms of the CONDUIT
// mapping. A calendar (day number) and a clock hold the value; each class
// re-reads its data area after a change (AfterAttach) and writes it back
// after every change of the value (StoreValue).
#pragma once

#include "yfield.h"

// Reads a date, a time or a timestamp written as text ("2024-02-29",
// "13:45:00" or "13.45.00", "2024-02-29 13:45:00.5", host form with '-'
// between the two); *sqlType tells which (9, 10, 11). kGetNotConvertible for
// other text, kGetDateTimeOverflow for a part out of its range.
int YReadDateTimeText(const char* text, YSqlTimestampStruct* value, int16_t* sqlType);
// A date, time or timestamp value (sqlType 9, 10, 11) into the C structure
// of cType 9, 10 or 11: a date from a time or a time from a date is not
// supported; lost time parts give kGetFractionTruncated; a time alone
// takes today's date in a timestamp.
int YDateTimeToC(const YSqlTimestampStruct& value, int16_t sqlType, int16_t cType, void* out);

class YCalendar : public YObject {
public:
    explicit YCalendar(uint32_t dayNumber = 0);
    Y_DECLARE_CLASS();
    bool isEqual(const YObject& other) const override;

    static uint32_t DayNumber(int year, int month, int day); // month 1-12
    static bool IsLeapYear(int year);
    static int MonthLength(int year, int month); // month 1-12

    void SetDayNumber(uint32_t n);
    bool SetDate(int year, int month, int day);
    int32_t TdsDays(bool small) const;
    int Weekday() const { return int((dayNumber_ + 5) % 7); }
    int DayOfYear() const;

    uint32_t Day() const { return dayNumber_; }
    int Year() const { return year_; }
    int Month() const { return month_; } // 0-11
    int DayOfMonth() const { return day_; }

private:
    uint32_t dayNumber_ = 0;
    int32_t year_ = 0; // day numbers reach the year 65491
    int16_t month_ = 0;
    int16_t day_ = 1;
};

class YClock : public YObject {
public:
    explicit YClock(uint32_t seconds = 0);
    Y_DECLARE_CLASS();
    bool isEqual(const YObject& other) const override;

    void Set(uint32_t seconds, uint32_t microseconds);
    bool SetTime(int hour, int minute, int second, uint32_t microseconds);
    uint32_t Fraction(uint32_t divisor) const;

    int32_t DayCount() const { return dayCount_; }
    uint32_t Seconds() const { return seconds_; }
    uint32_t Microseconds() const { return microseconds_; }
    int Hour() const { return int(seconds_ / 3600); }
    int Minute() const { return int(seconds_ / 60 % 60); }
    int Second() const { return int(seconds_ % 60); }

private:
    int32_t dayCount_ = 0;
    uint32_t seconds_ = 0;
    uint32_t microseconds_ = 0;
};

class YDTime : public YNumericField {
public:
    // Layouts of the data area.
    enum class Form { HostText, Tds4, Tds8, SqlDate, SqlTime, SqlTimestamp };

    YDTime(int kind, int16_t precision, int16_t scale, int32_t size, void* data = nullptr, bool nullCapable = false,
           int32_t* lengthPointer = nullptr);
    Y_DECLARE_CLASS();

    void Assign(const YField& source) override;
    void AfterAttach() override;
    bool StoreValue() override;
    bool SetString(const char* text) override { return ParseText(text); }
    bool SetDouble(double value) override;
    bool SetLong(int32_t value) override;
    bool SetShort(int16_t value) override { return SetLong(value); }
    double AsDouble() const override;
    int16_t GetText(char* buffer, int32_t size) const override;
    int32_t DisplaySize() const override { return precision_; }
    int16_t SqlType() const override { return 11; }
    int16_t DefaultCType() const override { return 11; }

    void ConvertToDateTime(YField& target) const override;
    void ConvertToPacked(YField& target) const override;
    void ConvertToZoned(YField& target) const override;
    void ConvertToTiny(YField& target) const override;
    void ConvertToShort(YField& target) const override;
    void ConvertToLong(YField& target) const override;
    void ConvertToFloat(YField& target) const override;
    void ConvertToDouble(YField& target) const override;
    void ConvertToMoney(YField& target) const override;
    void ConvertToMoney4(YField& target) const override;
    void ConvertToGraphic(YField& target) const override { target.MarkUnsupported(); }
    void ConvertToAscii(YField& target) const override;
    void ConvertToEbcdic(YField& target) const override;

    int GetCDate(YSqlDateStruct* value) const override;
    int GetCTime(YSqlTimeStruct* value) const override;
    int GetCTimeStamp(YSqlTimestampStruct* value) const override;
    int GetCNumber(double*) const override { return kGetNotSupported; }
    int ReadState() const override { return unreadable_ ? kGetInvalidDateTime : kGetOk; }
    // The value in the form of the ODBC timestamp structure.
    YSqlTimestampStruct CValue() const;
    // The value into the ODBC date, time or timestamp structure (cType 9, 10 or 11).
    int ToC(int16_t cType, void* out) const;

    void SetFormat(int kind);
    bool SetDate(int year, int month, int day) { return calendar_.SetDate(year, month, day); }
    bool SetTime(int hour, int minute, int second, uint32_t microseconds)
    {
        return clock_.SetTime(hour, minute, second, microseconds);
    }
    bool SetFromParts(uint32_t dayNumber, uint32_t seconds, uint32_t microseconds);
    void GetParts(uint32_t* dayNumber, uint32_t* seconds, uint32_t* microseconds) const;
    bool ParseText(const char* text);
    YString FormatText() const;
    YString FormatText(int kind) const;

    const YCalendar& Calendar() const { return calendar_; }
    const YClock& Clock() const { return clock_; }
    const char* Format() const { return format_.Text(); }

protected:
    Form form_ = Form::HostText;
    int asciiKind_ = -1; // format kind of PC text; -1: the field's own
    int ebcdicKind_ = -1;

private:
    // *strict, when given, tells whether the text was read whole and
    // exactly as the format has it.
    bool Parse(const char* text, bool store, bool* strict = nullptr);
    void ReadArea();
    static YString FormatWith(const YString& format, const YCalendar& calendar, const YClock& clock);

    YCalendar calendar_;
    YClock clock_;
    YString format_;
    // The host text of the area reads as no value of the format.
    bool unreadable_ = false;
};

class YDate : public YDTime {
public:
    explicit YDate(void* data = nullptr, bool nullCapable = false, int32_t* lengthPointer = nullptr);
    Y_DECLARE_CLASS();
    int16_t SqlType() const override { return 9; }
    int16_t DefaultCType() const override { return 9; }
};

class YTime : public YDTime {
public:
    explicit YTime(void* data = nullptr, bool nullCapable = false, int32_t* lengthPointer = nullptr);
    Y_DECLARE_CLASS();
    int16_t SqlType() const override { return 10; }
    int16_t DefaultCType() const override { return 10; }
};

class YTimeStamp : public YDTime {
public:
    explicit YTimeStamp(void* data = nullptr, bool nullCapable = false, int32_t* lengthPointer = nullptr);
    Y_DECLARE_CLASS();
};

class YDateTim4 : public YDTime {
public:
    explicit YDateTim4(void* data = nullptr, bool nullCapable = false, int32_t* lengthPointer = nullptr);
    Y_DECLARE_CLASS();
};

class YDateTime : public YDTime {
public:
    explicit YDateTime(void* data = nullptr, bool nullCapable = false, int32_t* lengthPointer = nullptr);
    Y_DECLARE_CLASS();
};

class YSqlDate : public YDTime {
public:
    explicit YSqlDate(void* data = nullptr, bool nullCapable = false, int32_t* lengthPointer = nullptr,
                      int kind = 5);
    Y_DECLARE_CLASS();
    int16_t SqlType() const override { return 9; }
    int16_t DefaultCType() const override { return 9; }
};

class YSqlTime : public YDTime {
public:
    explicit YSqlTime(void* data = nullptr, bool nullCapable = false, int32_t* lengthPointer = nullptr,
                      int kind = 4);
    Y_DECLARE_CLASS();
    int16_t SqlType() const override { return 10; }
    int16_t DefaultCType() const override { return 10; }
};

class YSqlTStamp : public YDTime {
public:
    explicit YSqlTStamp(void* data = nullptr, bool nullCapable = false, int32_t* lengthPointer = nullptr,
                        int kind = 12);
    Y_DECLARE_CLASS();
};
