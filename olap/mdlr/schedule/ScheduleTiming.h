// When a schedule instance runs, as the schedule page edits it: the choice
// (none, immediately, once, weekly, monthly), the weekdays, the monthly kind
// and day, the date and time texts, name and switches; read from and written
// to the schedule map in the texts the analysis server expects.
#pragma once

#include <mfc/CString.h>
#include <mfc/Maps.h>

#include <array>

namespace mdlr {

enum ScheduleChoice : int { kRunNever = 0, kRunNow = 1, kRunOnce = 2, kRunWeekly = 3, kRunMonthly = 4 };
enum MonthlyKind : int { kFirstDay = 0, kLastDay = 1, kDayNumber = 2 };

struct ScheduleTiming {
    int choice = kRunNever;
    std::array<int, 7> weekdays{}; // Monday to Sunday
    int monthlyKind = kFirstDay;
    CString date = "1972-01-09";
    CString time = "03.00.00";
    int dayOfMonth = 1;
    CString name;
    int enabled = 0;
    int disableOnError = 0;
    CString path;

    // A choice of "immediately" survives a stored *ONCE (the sheet runs
    // again after a numbered copy); any other FREQ text keeps the choice.
    void LoadFromMap(const CMapStringToString& map);
    void SaveToMap(CMapStringToString& map) const;
};

// yyyy-mm-dd by form only (2003-13-45 passes), or *CURRENT in any case.
bool IsDateText(const CString& text);
// hh.mm.ss below 24.00.00, or *CURRENT in any case.
bool IsTimeText(const CString& text);
// A typed text bound for the schedule map may hold no control character:
// in the map's stream it would make pairs of its own.
bool IsMapText(const CString& text);
// The text refusing such a typed text.
constexpr unsigned kTextControlCharacter = 2498;

} // namespace mdlr
