// Reading a date, time or timestamp back from the text a mask showed.
#include "DulEditMaskDate.h"

#include "DulDateMaskFields.h"
#include "DulMaskScan.h"
#include "DulProfileInfo.h"

#include <KvProfile.h>

#include <cctype>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using Status = DulEditMask::Status;

namespace {

// The largest value of the unsigned 16-bit timestamp members, so the casts in StoreField lose
// nothing.
constexpr unsigned long kLargestField = 0xFFFF;

// Two-digit years above the watershed belong to the previous century; 0
// when the rule is off.
int Watershed()
{
    int watershed = 0;
    // The profile name is shared state: it is switched to Global for the two reads below and must
    // be put back before returning, or later profile reads elsewhere would use the wrong one.
    QString previous = KvProfile::ProfileName();
    KvProfile::SetProfileName("Global");
    if (KvProfile::GetString("Default Date Formats", "Year2000WatershedDateEnabled", "Yes")
            .compare("YES", Qt::CaseInsensitive) == 0)
        watershed = KvProfile::GetInt("Default Date Formats", "Year2000WatershedDate", 40);
    KvProfile::SetProfileName(previous);
    return watershed;
}

// Which of the day's halves a text names: by the symbols' first letters
// when they differ, else by the whole symbols.
void FindHalf(const CString& text, bool& morning, bool& afternoon)
{
    CString am = DulProfileInfo::MorningSymbol(), pm = DulProfileInfo::AfternoonSymbol();
    // One missing symbol replaces both, so the pair always comes from the same source.
    if (am.IsEmpty() || pm.IsEmpty()) {
        am = "A";
        pm = "P";
    }
    CString upper = text;
    upper.MakeUpper();
    // With AM and PM a single letter is enough, so "3:15 p" counts as afternoon. Symbols that
    // share their first letter can only be told apart as whole words.
    if (am[0] != pm[0]) {
        morning = upper.Find(static_cast<char>(std::toupper(static_cast<unsigned char>(am[0])))) >= 0;
        afternoon = upper.Find(static_cast<char>(std::toupper(static_cast<unsigned char>(pm[0])))) >= 0;
        return;
    }
    am.MakeUpper();
    pm.MakeUpper();
    morning = upper.Find(am) >= 0;
    afternoon = upper.Find(pm) >= 0;
}

// The value starts from defaults, and read marks the fields that the text really supplied, so
// SettleTime can tell the two apart.
struct Reading {
    TIMESTAMP_STRUCT value{};
    bool read[kFieldCount] = {};
    int watershed = 0;
    int century = 0;
};

// Stores one number into its field; false for a number the field cannot hold.
bool StoreField(Reading& reading, int field, const std::string& digits)
{
    if (field == kFractionField) {
        if (digits.size() > 9)
            return false;
        // The member counts billionths of a second, so the digits are padded on the right to nine:
        // "25" becomes 250000000.
        unsigned long fraction = std::stoul(digits);
        for (size_t k = digits.size(); k < 9; ++k)
            fraction *= 10;
        reading.value.fraction = static_cast<SQLUINTEGER>(fraction);
        return reading.read[field] = true;
    }
    // The digit count is tested first, which keeps std::stoul from throwing on a very long run.
    if (digits.size() > 5 || std::stoul(digits) > kLargestField)
        return false;
    unsigned long number = std::stoul(digits);
    switch (field) {
    case kYearField:
        if (number > 9999)
            return false;
        // Only one or two digits take a century. With century 2000 and watershed 40, "40" gives
        // 2040 and "41" gives 1941, while "041" stays year 41.
        if (digits.size() < 3 && number <= 100)
            number += reading.watershed && number > static_cast<unsigned long>(reading.watershed)
                          ? reading.century - 100
                          : reading.century;
        reading.value.year = static_cast<SQLSMALLINT>(number);
        break;
    case kMonthField: reading.value.month = static_cast<SQLUSMALLINT>(number); break;
    case kDayField: reading.value.day = static_cast<SQLUSMALLINT>(number); break;
    case kHourField: reading.value.hour = static_cast<SQLUSMALLINT>(number); break;
    case kMinuteField: reading.value.minute = static_cast<SQLUSMALLINT>(number); break;
    case kSecondField: reading.value.second = static_cast<SQLUSMALLINT>(number); break;
    default: return true;
    }
    // The member is already written at this point, but a false result makes Parse give up before
    // anything reaches the cell.
    if ((field == kMonthField || field == kDayField) && digits.size() > 3)
        return false;
    return reading.read[field] = true;
}

} // namespace

Status DulEditMaskDateTime::RemoveEditMask(const CString& text, DulData& data, long row)
{
    return Parse(text, data, row, data.GetScale());
}

namespace {

// The defaults: today's year (dates), or the current hour and minute
// (times); with the two-digit-year rule of the profile.
Reading StartReading(bool time)
{
    std::time_t now = DulMaskNow();
    std::tm today{};
    localtime_r(&now, &today);
    Reading reading;
    // Integer division drops the last two digits: 2024 / 100 * 100 is 2000.
    reading.century = (today.tm_year + 1900) / 100 * 100;
    // Timestamps take the other branch, so their time of day starts at zero. Times leave the
    // watershed at 0, which switches the century rule off.
    if (time) {
        reading.value.hour = static_cast<SQLUSMALLINT>(today.tm_hour);
        reading.value.minute = static_cast<SQLUSMALLINT>(today.tm_min);
    } else {
        reading.value.year = static_cast<SQLSMALLINT>(today.tm_year + 1900);
        reading.watershed = Watershed();
    }
    return reading;
}

// Each run of digits goes to the next field; false for one too large.
bool ReadNumbers(const CString& text, const std::vector<int>& fields, Reading& reading)
{
    size_t next = 0;
    for (int i = 0; i < text.GetLength();) {
        int end = i;
        while (end < text.GetLength() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        if (end == i) {
            ++i;
            continue;
        }
        // Runs beyond the last field are ignored, and fields beyond the last run keep their
        // defaults: "12/25" read for month, day and year keeps the current year.
        if (next < fields.size() && !StoreField(reading, fields[next++], std::string(text.Mid(i, end - i))))
            return false;
        i = end;
    }
    return true;
}

// The hour of the half of the day the text names; false when a field the
// mask shows was not given.
bool SettleTime(const CString& text, const std::vector<int>& fields, Reading& reading)
{
    bool morning = false, afternoon = false;
    FindHalf(text, morning, afternoon);
    // 12 in the morning is hour 0 and 12 in the afternoon stays 12; 3 in the afternoon becomes 15,
    // and an hour already above 12 is left alone.
    if (reading.value.hour == 12 && morning && !afternoon)
        reading.value.hour = 0;
    else if (reading.value.hour < 12 && afternoon)
        reading.value.hour = static_cast<SQLUSMALLINT>(reading.value.hour + 12);
    // The current hour and minute therefore only stand in for fields that the mask does not show.
    for (int field : fields)
        if (!reading.read[field])
            return false;
    return true;
}

} // namespace

Status DulEditMaskDateTime::Parse(const CString& text, DulData& data, long row, unsigned short scale)
{
    fStatus = Done;
    if (text.IsEmpty())
        return fStatus = Failed;
    if (text.CompareNoCase("NULL") == 0)
        return fStatus = data.SetNullValueAt(1, row) == DulData::DataOk ? Done : Failed;
    std::unique_ptr<DulEditMaskDateTime> locale;
    const DulEditMaskDateTime* mask = this;
    // Without a picture of its own the mask borrows one made from the locale format; locale owns
    // it and must outlive the use of mask below.
    if (fInternalMask.IsEmpty()) {
        locale.reset(MakeFromUserText(LocaleFormat(scale)));
        mask = locale.get();
    }
    std::vector<int> fields = mask->PictureFields();
    bool time = GetTypeConst() == Time;
    Reading reading = StartReading(time);
    // The order matters: SettleTime needs the numbers already stored, and SetValueAt runs last so
    // that a text refused earlier leaves the cell untouched.
    if (!ReadNumbers(text, fields, reading) || (time && !SettleTime(text, fields, reading)) ||
        data.SetValueAt(reading.value, row) != DulData::DataOk)
        fStatus = Failed;
    return fStatus;
}

std::vector<int> DulEditMaskDateTime::PictureFields() const
{
    std::vector<int> fields;
    const CString& mask = fInternalMask;
    bool fillSeen = false;
    int i = 0;
    // Only the first section is read. A semicolon inside quotes or after a backslash does not end
    // it, because those stretches are skipped whole.
    while (i < mask.GetLength() && mask[i] != ';') {
        char c = mask[i];
        int next = i + DulCharAt(mask, i);
        int field = FieldOf(c);
        if (c == '"')
            next = DulSkipQuoted(mask, i);
        else if (c == '_' || c == '\\' || (c == '*' && !fillSeen))
            next = DulSkipPair(mask, i);
        else if (fAmPm && mask.Mid(i, 5) == "AM/PM")
            next = i + 5;
        else if (field >= kYearField && field <= kFractionField) {
            // A run of one letter is a single field, however long. The range test above leaves out
            // the era fields, so no number is assigned to them, and skipping AM/PM whole keeps its
            // letters from being taken for fields.
            while (next < mask.GetLength() && mask[next] == c)
                ++next;
            fields.push_back(field);
        }
        // Only the first star takes the next character as its fill; a later one is an ordinary
        // character, as in ResolveOutsideQuotes.
        fillSeen = fillSeen || c == '*';
        i = next;
    }
    return fields;
}
