#pragma once
// The texts of a job schedule as the host's scheduler takes and answers
// them: frequency, the date of a monthly day, and the days of the week in
// slices of ten characters. Today's date is always an argument.
#include <mfc/CString.h>

struct CalendarDay {
  int year;
  int month;  // 1 to 12
  int day;
  // Today by the calendar clock.
  static CalendarDay Today();
};

// The clock Today() reads; null gives the system's clock back. Tests set a day.
using CalendarClock = CalendarDay (*)();
void SetCalendarClock(CalendarClock clock);

// Weekday bits, Monday first.
constexpr int kAllWeekdays = 0x7F;

// 0 "*ONCE", 1 "*WEEKLY", 2 "*MONTHLY"; empty for any other value.
CString FrequencyText(int frequency);
// The frequency of a text, any case; FALSE (value unchanged) for another text.
BOOL ReadFrequency(const CString& text, int& frequency);

// Weekly (and not scheduled): "*ALL      ", the days' slices or "*NONE";
// once and monthly: "*NONE".
CString DaysText(int frequency, int days);
// Sets the bits of the slices read; FALSE when no slice was recognised.
BOOL ReadDays(const CString& text, int& days);

// "YYYY-MM-DD" of the next day of the month numbered dayOfMonth: this
// month when today is not past it, else the next month; a month without
// that day gives way to the next one having it. FALSE for a day outside 1-31.
BOOL MonthlyDateText(int dayOfMonth, const CalendarDay& today, CString& text);
