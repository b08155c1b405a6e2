#pragma once
// The schedule page's choice without a window: the type chosen with its
// details, how it goes into a set (schedule kind, texts, a new entry) and
// how the stored schedule and its texts come back as a choice.
#include <mfc/CString.h>

#include <QDateTime>

class CCatalogObject;

struct ScheduleChoice {
  enum Type { NotScheduled = 0, Immediately = 1, SpecificDate = 2, Weekly = 3, Monthly = 4 };
  int type = NotScheduled;
  int days = 0;          // weekday bits, Monday first
  int monthlyKind = 0;   // 0 first day, 1 last day, 2 the day of month
  int dayOfMonth = 1;
  CString date;          // "yyyy-MM-dd" or "*CURRENT"
  CString time;          // "HH.mm.ss" or "*CURRENT"
};

// Puts the choice into the set: its schedule kind and texts, and the entry
// "NEW   " (six blanks when not scheduled); marks the job changed.
void StoreScheduleChoice(const ScheduleChoice& choice, CCatalogObject& set);
// The page's type for the set's stored schedule kind.
int ScheduleTypeOf(const CCatalogObject& set);
// A stored date or time text read as the picker does: the leading number
// is the year (hour), characters 6-7 (4-5) the month (minute) and the last
// two the day (second); false when that is no valid moment.
bool ReadStoredDate(const CString& text, QDate& date);
bool ReadStoredTime(const CString& text, QTime& time);
