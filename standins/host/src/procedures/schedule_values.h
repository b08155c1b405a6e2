// The values of a job schedule entry as sp_schedule_job takes them, each one
// checked before anything is kept: system names or special values only, the
// STRRX command of the product library, real dates and times.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kvhost {

struct ScheduleEntry {
    std::string jobName;
    std::string command;
    std::string text;
    std::string jobdName, jobdLibrary;  // library empty: *LIBL
    std::string frequency;              // *ONCE, *WEEKLY, *MONTHLY
    std::string date;                   // *CURRENT, *NONE, *MONTHSTR, *MONTHEND or YYYY-MM-DD
    std::string days;                   // slices of ten characters, or *NONE
    std::string time;                   // *CURRENT or HH:MM:SS
    std::string jobQueue;               // *JOBD, or the queue's name and library in ten places each
};

// Reads the call's 13 values (nullopt for a null); the fault, naming the
// value by its place, when one is not taken.
std::optional<std::string> readScheduleValues(const std::vector<std::optional<std::string>>& values,
                                              const std::string& productLibrary, ScheduleEntry& entry);

// A host system name: 1 to 10 of A-Z, 0-9, _, #, @, $, not starting with a digit.
bool isHostSystemName(const std::string& name);
// The text without its leading and trailing blanks.
std::string blanksTrimmed(const std::string& s);

} // namespace kvhost
