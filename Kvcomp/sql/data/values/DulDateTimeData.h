// The DATE, TIME and TIMESTAMP column types: the ODBC date and time
// structures in the cell, their fixed text forms, spreadsheet serial dates
// and time_t values, and the calendar routines they use.
#pragma once

#include "DulFixedColumn.h"

// What the three share: every value passes through a timestamp structure.
class KVSQL_EXPORT DulDateTimeColumn : public DulFixedColumn {
public:
    // A null pointer or an empty text is handed to StoreEmptyText; other texts must have the
    // type's fixed form, or the result is DataInvalid.
    DataErrorStatus SetValueAt(const char* text, long row) override;
    DataErrorStatus SetValueAt(const double& serial, long row) override;
    // Parts of the stamp that the column type lacks are dropped without an error.
    DataErrorStatus SetValueAt(const TIMESTAMP_STRUCT& value, long row) override;
    using DulData::SetValueAt;
    DataErrorStatus GetCData(TIMESTAMP_STRUCT& value, int& isNull, long row) const override;
    // bufferSize counts the terminator, and a text that does not fit is cut. A null cell gives an
    // empty text and the flag.
    DataErrorStatus GetCData(char* buffer, short bufferSize, int& isNull, long row) const override;
    // The serial number of the cell with fractions of a second included, or 0.0 for a null.
    DataErrorStatus GetCData(double& value, int& isNull, long row) const override;
    using DulData::GetCData;
    // The text columns receive the same fixed text that the char buffer reader gives.
    DataErrorStatus GetData(DulCharData& target, long row) const override;
    DataErrorStatus GetData(DulVarCharData& target, long row) const override;
    DataErrorStatus GetData(DulLongVarCharData& target, long row) const override;
    using DulData::GetData;

protected:
    using DulFixedColumn::DulFixedColumn;
    // Protected, since a copy is made as one of the concrete types, through their CopyObject.
    DulDateTimeColumn(const DulDateTimeColumn& source) = default;
    // Reads the cell into a timestamp (the parts this type lacks are 0).
    bool ReadStamp(TIMESTAMP_STRUCT& value, long row) const;
    // Checks and stores this type's part of value.
    virtual DataErrorStatus StoreStamp(const TIMESTAMP_STRUCT& value, long row) = 0;
    // The fixed text form; the fields read from a text.
    virtual void FormatStamp(const TIMESTAMP_STRUCT& value, char* text, size_t size) const = 0;
    // Returns false when a field is not a whole number or is negative. Whether the numbers form a
    // real date or time is left to StoreStamp, so a caller must pass the result on to it.
    virtual bool ParseText(const char* text, TIMESTAMP_STRUCT& value) const = 0;
    // The number summaries and GetCData(double) compare by.
    virtual double SerialOf(const TIMESTAMP_STRUCT& value) const;
    // Returns -1, 0 or 1 for two cells that are both not null.
    int CompareValues(long row1, long row2) const override;
    // The caller makes lowest and highest with new; they come back as minimum and maximum, and
    // whoever receives those owns them.
    template <class T>
    void MakeSummaries(T* lowest, T* highest, long firstRow, long endRow, DulData*& minimum,
                       DulData*& maximum, long& nullCount) const;
    // Adds the cell to target as a stamp, or as a null. The definition is in
    // DulDateTimeColumn.cpp, so a new target type needs an instantiation there.
    template <class T>
    DataErrorStatus AppendStampTo(T& target, long row) const;
};

// A column of calendar dates, shown as "2024-05-06". A cell takes 8 bytes, six of them the
// DATE_STRUCT, and the display size is 10.
class KVSQL_EXPORT DulDateData : public DulDateTimeColumn {
    DECLARE_SERIAL(DulDateData)
public:
    DulDateData(int nullCapable, int ownBuffer);
    DUL_DATA_ASSIGNMENTS(DulDateData)

    DataErrorStatus AppendData(const DulData& source, long firstRow, long reserved,
                               long count) override;
    // The copy is a new object that belongs to the caller.
    DulData* CopyObject() const override { return new DulDateData(*this); }
    // ReadStamp chooses by this value which part of the stamp to fill, so it must agree with the
    // structure StoreStamp writes.
    SqlDataType GetSqlDataType() const override { return SqlDate; }
    CategoryOfDataType DataTypeCategory() const override { return CategoryDate; }
    DataErrorStatus SetValueAt(const DATE_STRUCT& value, long row) override;
    using DulDateTimeColumn::SetValueAt;
    // A date becomes midnight of that day in a timestamp column.
    DataErrorStatus GetData(DulTimeStampData& target, long row) const override;
    DataErrorStatus GetData(DulTimeData& target, long row) const override;
    DataErrorStatus GetData(DulDateData& target, long row) const override;
    using DulDateTimeColumn::GetData;
    // Sets minimum, maximum and the null count; dates have no sum, and that argument is not
    // changed.
    void CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                  DulData*& maximum, long& nullCount,
                                  DulDoubleData*& sum) const override;

protected:
    // Needed by the MFC serial macros, which create an empty object before its contents are read
    // from an archive.
    DulDateData() = default;
    DataErrorStatus StoreStamp(const TIMESTAMP_STRUCT& value, long row) override;
    void FormatStamp(const TIMESTAMP_STRUCT& value, char* text, size_t size) const override;
    bool ParseText(const char* text, TIMESTAMP_STRUCT& value) const override;
};

// A column of times of day in whole seconds, shown as "18:30:05". It converts to text and to other
// TIME columns; neither it nor DulDateTimeColumn adds a conversion to DATE or TIMESTAMP, as the
// cell names no day.
class KVSQL_EXPORT DulTimeData : public DulDateTimeColumn {
    DECLARE_SERIAL(DulTimeData)
public:
    DulTimeData(int nullCapable, int ownBuffer);
    DUL_DATA_ASSIGNMENTS(DulTimeData)

    DataErrorStatus AppendData(const DulData& source, long firstRow, long reserved,
                               long count) override;
    DulData* CopyObject() const override { return new DulTimeData(*this); }
    SqlDataType GetSqlDataType() const override { return SqlTime; }
    CategoryOfDataType DataTypeCategory() const override { return CategoryTime; }
    // Checked by the same StoreStamp as the other inputs, so an invalid time is refused and the
    // cell is not written.
    DataErrorStatus SetValueAt(const TIME_STRUCT& value, long row) override;
    // The time of day of the serial number's fraction.
    DataErrorStatus SetValueAt(const double& serial, long row) override;
    using DulDateTimeColumn::SetValueAt;
    DataErrorStatus GetData(DulTimeData& target, long row) const override;
    using DulDateTimeColumn::GetData;
    void CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                  DulData*& maximum, long& nullCount,
                                  DulDoubleData*& sum) const override;

protected:
    DulTimeData() = default;
    DataErrorStatus StoreStamp(const TIMESTAMP_STRUCT& value, long row) override;
    void FormatStamp(const TIMESTAMP_STRUCT& value, char* text, size_t size) const override;
    bool ParseText(const char* text, TIMESTAMP_STRUCT& value) const override;
    // Replaces the calendar serial with the fraction of the day, a number from 0 upwards: noon is
    // 0.5.
    double SerialOf(const TIMESTAMP_STRUCT& value) const override;
};

// A column of date and time with a fraction in nanoseconds. The cell holds the full 16-byte
// structure; the scale governs how many fraction digits are read from a text and shown in one.
class KVSQL_EXPORT DulTimeStampData : public DulDateTimeColumn {
    DECLARE_SERIAL(DulTimeStampData)
public:
    // The display size follows from the scale as 20 + scale, so scale 3 gives 23. Formatting and
    // parsing use at most nine digits, whatever the scale.
    DulTimeStampData(unsigned short scale, unsigned long precision, int nullCapable,
                     int ownBuffer);
    DUL_DATA_ASSIGNMENTS(DulTimeStampData)

    DataErrorStatus AppendData(const DulData& source, long firstRow, long reserved,
                               long count) override;
    DulData* CopyObject() const override { return new DulTimeStampData(*this); }
    SqlDataType GetSqlDataType() const override { return SqlTimeStamp; }
    CategoryOfDataType DataTypeCategory() const override { return CategoryTimeStamp; }
    // A time_t, taken as local date and time.
    DataErrorStatus SetValueAt(const long& value, long row) override;
    using DulDateTimeColumn::SetValueAt;
    // The inverse of setting a time_t. A null gives 0 and sets the flag.
    DataErrorStatus GetCData(long& value, int& isNull, long row) const override;
    using DulDateTimeColumn::GetCData;
    DataErrorStatus GetData(DulTimeStampData& target, long row) const override;
    // Drops the date and the fraction of a second.
    DataErrorStatus GetData(DulTimeData& target, long row) const override;
    // Drops the time of day.
    DataErrorStatus GetData(DulDateData& target, long row) const override;
    using DulDateTimeColumn::GetData;
    void CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                  DulData*& maximum, long& nullCount,
                                  DulDoubleData*& sum) const override;

    static BOOL IsLeapYear(short year);
    static unsigned short DaysInMonth(short year, unsigned short month);
    static unsigned short DayOfYear(short year, unsigned short month, unsigned short day);
    // Days since a day 0 before 1 Jan 0001; 1 Jan 1900 is day 693962.
    static unsigned long DayAD(short year, unsigned short month, unsigned short day);
    // StoreStamp relies on this and on IsValidTime to keep impossible values out of the cells.
    static BOOL IsValidDate(short year, unsigned short month, unsigned short day);
    // 0 for Sunday to 6 for Saturday.
    static unsigned short DayOfWeek(unsigned long dayAD);
    static BOOL IsValidTime(unsigned short hour, unsigned short minute, unsigned short second);
    // 06:00:00 is 6 * 3600 = 21600; DulTimeData divides the result by 86400 to get the day's
    // fraction.
    static unsigned long SecondsPastMidnight(unsigned short hour, unsigned short minute,
                                             unsigned short second);
    static void ConvertTimeT(long t, TIMESTAMP_STRUCT& value);
    // The counterpart of ConvertTimeT, used when a timestamp cell is read as a long.
    static long TimeT(const TIMESTAMP_STRUCT& value);
    // The spreadsheet serial number: day 1 is 1 Jan 1900, with the day 60
    // (29 Feb 1900) the spreadsheets count; the time is the day's fraction.
    static double ExcelSerialDateTime(short year, unsigned short month, unsigned short day,
                                      unsigned short hour, unsigned short minute,
                                      unsigned short second);
    // Must leave out the nanoseconds, because GetCData(double) adds them to the result itself.
    static double ExcelSerialDateTime(const TIMESTAMP_STRUCT& value);
    // By the numbers above, serial 61 is 1 Mar 1900, whose DayAD is 693962 + 59 = 694021. From
    // that day on the two counts differ by 693960, and before the extra day 60 by 693961.
    // SetValueAt checks the resulting stamp afterwards.
    static void ConvertExcelSerialDateTime(const double& serial, TIMESTAMP_STRUCT& value);

    // The same routines on the ODBC structures (DulCalendarForms.cpp).
    static BOOL IsLeapYear(const DATE_STRUCT& value);
    static BOOL IsLeapYear(const TIMESTAMP_STRUCT& value);
    static unsigned short DaysInMonth(const DATE_STRUCT& value);
    static unsigned short DaysInMonth(const TIMESTAMP_STRUCT& value);
    static unsigned short DayOfYear(const DATE_STRUCT& value);
    static unsigned short DayOfYear(const TIMESTAMP_STRUCT& value);
    static unsigned long DayAD(const DATE_STRUCT& value);
    static unsigned long DayAD(const TIMESTAMP_STRUCT& value);
    static BOOL IsValidDate(const DATE_STRUCT& value);
    static BOOL IsValidDate(const TIMESTAMP_STRUCT& value);
    static unsigned short DayOfWeek(const DATE_STRUCT& value);
    static unsigned short DayOfWeek(const TIMESTAMP_STRUCT& value);
    static BOOL IsValidTime(const TIME_STRUCT& value);
    static BOOL IsValidTime(const TIMESTAMP_STRUCT& value);
    static unsigned long SecondsPastMidnight(const TIME_STRUCT& value);
    static unsigned long SecondsPastMidnight(const TIMESTAMP_STRUCT& value);
    static void ConvertTimeT(long t, DATE_STRUCT& value);
    static void ConvertTimeT(long t, TIME_STRUCT& value);
    // Midnight of the date.
    static long TimeT(const DATE_STRUCT& value);
    // A time of day alone names no moment: always -1.
    static long TimeT(const TIME_STRUCT& value);
    static double ExcelSerialDateTime(const DATE_STRUCT& value);
    // The day's fraction only.
    static double ExcelSerialDateTime(const TIME_STRUCT& value);
    static void ConvertExcelSerialDateTime(const double& serial, DATE_STRUCT& value);
    static void ConvertExcelSerialDateTime(const double& serial, TIME_STRUCT& value);

protected:
    // For the MFC serial macros, as in the other two types; scale and attributes are not chosen
    // here.
    DulTimeStampData() = default;
    // Refuses the value unless both its date and its time are valid.
    DataErrorStatus StoreStamp(const TIMESTAMP_STRUCT& value, long row) override;
    // Fraction digits beyond the scale are cut off, not rounded, and at scale 0 the point is left
    // out as well.
    void FormatStamp(const TIMESTAMP_STRUCT& value, char* text, size_t size) const override;
    // Expects the date at the first character and the time at the twelfth. The fraction may be
    // missing or shorter than the scale, and a date alone reads as midnight.
    bool ParseText(const char* text, TIMESTAMP_STRUCT& value) const override;
};
