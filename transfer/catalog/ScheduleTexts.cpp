/*
 * Turns schedule numbers into fixed texts and back, with table positions as the key: an index into
 * kFrequencies is the frequency, an index into kDays the weekday's bit number. DaysText pads names
 * to kSlice and ReadDays cuts at the same width, so both depend on that one constant. Today()
 * reads a file-wide clock that SetCalendarClock can replace.
 */
#include "ScheduleTexts.h"

#include <ctime>

namespace {

const char* const kFrequencies[] = {"*ONCE", "*WEEKLY", "*MONTHLY"};
const char* const kDays[] = {"*MON", "*TUE", "*WED", "*THU", "*FRI", "*SAT", "*SUN"};
constexpr int kSlice = 10;

CString Slice(const char* name) {
  CString text = name;
  while (text.GetLength() < kSlice) text += ' ';
  return text;
}

// The bit of a day's name; 0 for another text.
int DayBit(const CString& name) {
  for (int i = 0; i < 7; ++i)
    if (name == kDays[i]) return 1 << i;
  return 0;
}

// The month must be 1 to 12, since it indexes the table. Century years are leap only when
// divisible by 400: February has 29 days in 2000 but 28 in 1900.
int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

void NextMonth(int& year, int& month) {
  if (++month > 12) {
    month = 1;
    ++year;
  }
}

}  // namespace

namespace {

CalendarDay SystemToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

CalendarClock g_clock = nullptr;

}  // namespace

CalendarDay CalendarDay::Today() { return g_clock != nullptr ? g_clock() : SystemToday(); }

void SetCalendarClock(CalendarClock clock) { g_clock = clock; }

CString FrequencyText(int frequency) { return frequency >= 0 && frequency <= 2 ? kFrequencies[frequency] : ""; }

BOOL ReadFrequency(const CString& text, int& frequency) {
  for (int i = 0; i < 3; ++i) {
    if (text.CompareNoCase(kFrequencies[i]) == 0) {
      frequency = i;
      return TRUE;
    }
  }
  return FALSE;
}

CString DaysText(int frequency, int days) {
  if (frequency == 0 || frequency == 2 || (days & kAllWeekdays) == 0) return "*NONE";
  if ((days & kAllWeekdays) == kAllWeekdays) return Slice("*ALL");
  // Weekly with days 5 (bits 0 and 2) gives "*MON" and "*WED", each padded to ten characters,
  // twenty in all.
  CString text;
  for (int i = 0; i < 7; ++i)
    if (days & (1 << i)) text += Slice(kDays[i]);
  return text;
}

// The value is not cleared first: a day's bit joins those already there, while "*ALL" and "*NONE"
// replace them. Unknown slices are passed over.
BOOL ReadDays(const CString& text, int& days) {
  BOOL recognised = FALSE;
  for (int start = 0; start < text.GetLength(); start += kSlice) {
    CString slice = text.Mid(start, kSlice);
    slice.TrimRight(' ');
    const int bit = DayBit(slice);
    if (slice == "*ALL") days = kAllWeekdays;
    else if (slice == "*NONE") days = 0;
    else if (bit != 0) days |= bit;
    else continue;
    recognised = TRUE;
  }
  return recognised;
}

BOOL MonthlyDateText(int dayOfMonth, const CalendarDay& today, CString& text) {
  if (dayOfMonth < 1 || dayOfMonth > 31) return FALSE;
  int year = today.year;
  int month = today.month;
  // For day 30 with today 31 January 2023, this step gives February, and the loop passes its 28
  // days to reach 2023-03-30. The loop ends because the day is at most 31.
  if (today.day > dayOfMonth) NextMonth(year, month);
  while (DaysInMonth(year, month) < dayOfMonth) NextMonth(year, month);
  text.Format("%d-%02d-%02d", year, month, dayOfMonth);
  return TRUE;
}
