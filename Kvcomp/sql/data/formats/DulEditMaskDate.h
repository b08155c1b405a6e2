// The date, time and timestamp edit masks: picture letters for the parts of
// a date and time, the locale's format for an empty mask, Japanese eras on a
// Japanese system, and the reading of displayed text back into a value.
#pragma once

#include "DulEditMask.h"

#include <ctime>
#include <string>
#include <vector>

// What the three share: formatting through picture letters and parsing.
class KVSQL_EXPORT DulEditMaskDateTime : public DulEditMask {
    DECLARE_DYNAMIC(DulEditMaskDateTime)
public:
    Status ApplyEditMask(CString& text, const DulData& data, long row, short width) override;
    Status RemoveEditMask(const CString& text, DulData& data, long row) override;
    void GetEditMaskForDisplay(CString& out, int plain) override;
    // A value as the mask shows it, laid out to width; scale is the
    // fraction digits of the locale's format for an empty mask.
    Status FormatValue(CString& text, const TIMESTAMP_STRUCT& value, unsigned short scale, short width);

    // The clock that parsing takes today's date and time from (null: the
    // system's), for a fixed today in tests.
    static void SetClock(std::time_t (*now)());

protected:
    DulEditMaskDateTime() = default;

    // The cell's parts written through the internal mask, before layout.
    virtual void ApplyFormat(CString& text, TIMESTAMP_STRUCT& value);
    void WritePicture(std::string& out, const TIMESTAMP_STRUCT& value) const;
    virtual bool HandlesCategory(int category) const = 0;
    virtual bool SameValue(const TIMESTAMP_STRUCT& a, const TIMESTAMP_STRUCT& b) const = 0;
    // The locale's format, as the user would type it.
    virtual CString LocaleFormat(unsigned short fractionDigits) const = 0;
    virtual DulEditMaskDateTime* MakeFromUserText(const CString& text) const = 0;
    // The field a letter writes (0 when it is a literal).
    virtual int FieldOf(char letter) const = 0;
    virtual bool IsSeparator(char c) const = 0;
    bool UsesWatershed() const { return GetTypeConst() != Time; }
    virtual Type GetTypeConst() const = 0;
    bool fAmPm = false;

    // Counts the picture letters of the section from position into counts;
    // the section's end, or -1 for letters of one field apart (strict: any
    // character between them; else a letter of another field).
    int CountLetters(int position, int length, bool strict, short* counts, bool& sawA) const;
    static CString InternalSeparator(const CString& text, int& i);
    // Copies the literal at i of a time mask into internal form: a pair
    // ("\\x", "_x", the first "*x") as it stands, a space as itself, any
    // other character behind a backslash. The index after the literal.
    static int InternalLiteral(const CString& text, int i, bool fillSeen, CString& internal);
    // The fields of the picture letters, in the order they stand.
    std::vector<int> PictureFields() const;

private:
    Status Parse(const CString& text, DulData& data, long row, unsigned short scale);
};

class KVSQL_EXPORT DulEditMaskDate : public DulEditMaskDateTime {
    DECLARE_SERIAL(DulEditMaskDate)
public:
    DulEditMaskDate();
    DulEditMaskDate(const CString& text, int internal);
    void Serialize(CArchive& ar) override;
    Type GetType() override { return Date; }

    // The Japanese era of a date; 0 for a year before 1900. form "r" or
    // "ggg" names the era in full, "gg" by its first kanji, "g" by its
    // initial; any other form gives the era year alone.
    static int ApplyJapanCalender(short year, short month, short day, short& eraYear, CString& eraName,
                                  CString form);

protected:
    CString InternalizeEditMask(const CString& text) override;
    short InitEditMaskPart(short position, short part, short length) override;
    bool HandlesCategory(int category) const override { return category == 3 || category == 5; }
    bool SameValue(const TIMESTAMP_STRUCT& a, const TIMESTAMP_STRUCT& b) const override;
    CString LocaleFormat(unsigned short fractionDigits) const override;
    DulEditMaskDateTime* MakeFromUserText(const CString& text) const override;
    int FieldOf(char letter) const override;
    bool IsSeparator(char c) const override { return c == '-'; }
    Type GetTypeConst() const override { return Date; }

private:
    short fYearCode = 4;
    short fMonthDigits = 2;
    short fDayDigits = 2;
};

class KVSQL_EXPORT DulEditMaskTime : public DulEditMaskDateTime {
    DECLARE_SERIAL(DulEditMaskTime)
public:
    DulEditMaskTime();
    DulEditMaskTime(const CString& text, int internal);
    void Serialize(CArchive& ar) override;
    Type GetType() override { return Time; }

protected:
    CString InternalizeEditMask(const CString& text) override;
    short InitEditMaskPart(short position, short part, short length) override;
    bool HandlesCategory(int category) const override { return category == 4 || category == 5; }
    bool SameValue(const TIMESTAMP_STRUCT& a, const TIMESTAMP_STRUCT& b) const override;
    CString LocaleFormat(unsigned short fractionDigits) const override;
    DulEditMaskDateTime* MakeFromUserText(const CString& text) const override;
    int FieldOf(char letter) const override;
    bool IsSeparator(char c) const override { return c == ':'; }
    Type GetTypeConst() const override { return Time; }

private:
    short fHourDigits = 2;
    short fMinuteDigits = 2;
    short fSecondDigits = 2;
};

class KVSQL_EXPORT DulEditMaskTimeStamp : public DulEditMaskDateTime {
    DECLARE_SERIAL(DulEditMaskTimeStamp)
public:
    DulEditMaskTimeStamp();
    DulEditMaskTimeStamp(const CString& text, int internal);
    void Serialize(CArchive& ar) override;
    Type GetType() override { return TimeStamp; }

protected:
    CString InternalizeEditMask(const CString& text) override;
    short InitEditMaskPart(short position, short part, short length) override;
    bool HandlesCategory(int category) const override { return category >= 3 && category <= 5; }
    bool SameValue(const TIMESTAMP_STRUCT& a, const TIMESTAMP_STRUCT& b) const override;
    CString LocaleFormat(unsigned short fractionDigits) const override;
    DulEditMaskDateTime* MakeFromUserText(const CString& text) const override;
    int FieldOf(char letter) const override;
    bool IsSeparator(char c) const override { return c == '-' || c == ':' || c == '.'; }
    Type GetTypeConst() const override { return TimeStamp; }

private:
    short fCounts[7] = {4, 2, 2, 2, 2, 2, 9};
};
