/*
 * Translates a schedule choice into the fields of a CCatalogObject and reads stored schedule
 * values back. Storing sets the frequency, the details that belong to it and the schedule entry.
 * The readers take dates and times apart with LeadingNumber and TwoDigits, where -1 stands for
 * unreadable text.
 */
#include "ScheduleChoice.h"

#include "CCatalogObject.h"


namespace {

constexpr char kCurrent[] = "*CURRENT";
constexpr char kNewEntry[] = "NEW   ";

// The leading number of the text; -1 when it does not start with a digit.
int LeadingNumber(const CString& text) {
  if (text.IsEmpty() || text[0] < '0' || text[0] > '9') return -1;
  int number = 0;
  // Reading stops once the number reaches 100000, so it cannot exceed 999999 and a long run of
  // digits cannot overflow.
  for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9' && number < 100000; ++i)
    number = number * 10 + (text[i] - '0');
  return number;
}

// The two characters at the position as a number; -1 unless both are digits.
int TwoDigits(const CString& text, int at) {
  // Callers pass length minus 2, which is negative for a text shorter than two characters.
  if (at < 0 || at + 1 >= text.GetLength()) return -1;
  const char high = text[at], low = text[at + 1];
  if (high < '0' || high > '9' || low < '0' || low > '9') return -1;
  return (high - '0') * 10 + (low - '0');
}

}  // namespace

void StoreScheduleChoice(const ScheduleChoice& choice, CCatalogObject& set) {
  set.m_nFlags |= CCatalogObject::JobChanged;
  switch (choice.type) {
    case ScheduleChoice::NotScheduled:
      set.m_nFrequency = CCatalogObject::NotScheduled;
      set.m_strScheduleEntry = CCatalogObject::kNoEntry;
      // Returns early so that the blank entry is not replaced by kNewEntry below.
      return;
    case ScheduleChoice::Immediately:
    case ScheduleChoice::SpecificDate:
      set.m_nFrequency = CCatalogObject::Once;
      set.m_strOnceDate = choice.type == ScheduleChoice::Immediately ? CString(kCurrent) : choice.date;
      set.m_strTime = choice.type == ScheduleChoice::Immediately ? CString(kCurrent) : choice.time;
      break;
    case ScheduleChoice::Weekly:
      set.m_nFrequency = CCatalogObject::Weekly;
      set.m_nDays = choice.days;
      set.m_strTime = choice.time;
      break;
    default:
      set.m_nFrequency = CCatalogObject::Monthly;
      set.m_nMonthlyKind = choice.monthlyKind;
      // For the other kinds the set keeps the day it had.
      if (choice.monthlyKind == 2) set.m_nDayOfMonth = choice.dayOfMonth;
      set.m_strTime = choice.time;
      break;
  }
  set.m_strScheduleEntry = kNewEntry;
}

int ScheduleTypeOf(const CCatalogObject& set) {
  switch (set.m_nFrequency) {
    // An immediate choice is stored as Once too, so it comes back as a specific date.
    case CCatalogObject::Once: return ScheduleChoice::SpecificDate;
    case CCatalogObject::Weekly: return ScheduleChoice::Weekly;
    case CCatalogObject::Monthly: return ScheduleChoice::Monthly;
    case 4: return ScheduleChoice::Immediately;
    default: return ScheduleChoice::NotScheduled;
  }
}

// "2024-03-15" gives 2024, then 03 from index 5 and 15 from index 8. On failure the date is left
// untouched.
bool ReadStoredDate(const CString& text, QDate& date) {
  const int year = LeadingNumber(text), month = TwoDigits(text, 5), day = TwoDigits(text, text.GetLength() - 2);
  if (year < 0 || month < 0 || day < 0 || !QDate::isValid(year, month, day)) return false;
  date = QDate(year, month, day);
  return true;
}

// "08.30.15" gives 8, 30 from index 3 and 15 from index 6; "*CURRENT" fails because it does not
// start with a digit.
bool ReadStoredTime(const CString& text, QTime& time) {
  const int hour = LeadingNumber(text), minute = TwoDigits(text, 3), second = TwoDigits(text, text.GetLength() - 2);
  if (hour < 0 || minute < 0 || second < 0 || !QTime::isValid(hour, minute, second)) return false;
  time = QTime(hour, minute, second);
  return true;
}
