/*
 * Turns the 13 positional values of a call into a ScheduleEntry, or into a sentence naming a value
 * that does not fit. After the count is checked, readJob takes what is to run and the places that
 * must stay null, then readWhen takes frequency, date, days, time and queue. Names and special
 * values are folded to upper case on the way, while the command and the text keep their case.
 * Fields are written as the checks go on, so after a fault the entry is partly filled, and only a
 * nullopt result makes it usable.
 */
#include "schedule_values.h"

#include "library_store.h"
#include "codepage.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <map>

namespace kvhost {

namespace {

bool digitsOnly(const std::string& s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

bool oneOf(const std::string& s, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (s == w)
            return true;
    return false;
}

// LIB/STRRX OBJNAME(*OBJID) OBJID(n) JOBNAME(name), keywords once each.
bool strrxCommand(const std::string& command, const std::string& productLibrary)
{
    // readJob has trimmed the command, so the first blank ends the LIB/STRRX part; with no blank
    // there are no keywords and the command is refused.
    const size_t blank = command.find(' ');
    if (blank == std::string::npos || !isHostSystemName(productLibrary) ||
        upper(command.substr(0, blank)) != productLibrary + "/STRRX")
        return false;
    std::map<std::string, std::string> keywords;
    size_t i = blank;
    while ((i = command.find_first_not_of(' ', i)) != std::string::npos) {
        // Each round takes one KEY(value): OBJID(12) gives the key OBJID and the value 12. A blank
        // before the opening bracket, as in OBJID (12), is refused.
        const size_t open = command.find('(', i), close = command.find(')', i);
        if (open == std::string::npos || close == std::string::npos || close < open ||
            command.find(' ', i) < open)
            return false;
        const std::string key = upper(command.substr(i, open - i));
        // emplace reports false for a key already in the map, which is how a repeated keyword is
        // refused.
        if (!keywords.emplace(key, upper(command.substr(open + 1, close - open - 1))).second)
            return false;
        i = close + 1;
        if (i < command.size() && command[i] != ' ')
            return false;
    }
    // The count is tested first. With exactly three keywords, an unknown one means an expected one
    // is missing, and its lookup gives an empty string that fails the check.
    return keywords.size() == 3 && keywords["OBJNAME"] == "*OBJID" && digitsOnly(keywords["OBJID"]) &&
           keywords["OBJID"].size() <= 10 && isHostSystemName(keywords["JOBNAME"]);
}

bool validDate(const std::string& s)
{
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // sscanf skips blanks before a number, so "2024- 1- 5" would pass it; the fixed hyphens and
    // the digit test on the other eight places refuse such text.
    if (s.size() != 10 || std::sscanf(s.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || s[4] != '-' ||
        s[7] != '-' || !digitsOnly(s.substr(0, 4) + s.substr(5, 2) + s.substr(8, 2)))
        return false;
    static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 and 2000 are leap years, 1900 is not. The table gives February 29 days, and a common
    // year lowers that to 28.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m >= 1 && m <= 12 && d >= 1 && d <= (m == 2 && !leap ? 28 : kDays[size_t(m - 1)]);
}

// HH:MM:SS, HH.MM.SS, HHMMSS or HH:MM; kept as HH:MM:SS.
std::optional<std::string> scheduleTime(const std::string& s)
{
    if (s == "*CURRENT")
        return s;
    std::string digits;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool separator = (i == 2 || i == 5) && (s[i] == ':' || s[i] == '.');
        if (!separator && !std::isdigit(static_cast<unsigned char>(s[i])))
            return std::nullopt;
        if (!separator)
            digits += s[i];
    }
    // "08:30" leaves the digits 0830, becomes 083000 and is returned as 08:30:00.
    if (digits.size() == 4)
        digits += "00";
    if (digits.size() != 6 || std::stoi(digits.substr(0, 2)) > 23 || std::stoi(digits.substr(2, 2)) > 59 ||
        std::stoi(digits.substr(4, 2)) > 59)
        return std::nullopt;
    return digits.substr(0, 2) + ":" + digits.substr(2, 2) + ":" + digits.substr(4, 2);
}

// Slices of ten places: *ALL, *NONE or day names; each kept padded to ten.
std::optional<std::string> scheduleDays(const std::string& s)
{
    std::string days;
    for (size_t at = 0; at < s.size(); at += 10) {
        // The last slice may be shorter than ten and is padded back, so each day starts at a
        // multiple of ten. A blank slice matches no word and refuses the whole list.
        const std::string slice = blanksTrimmed(s.substr(at, 10));
        if (!oneOf(slice, {"*ALL", "*NONE", "*MON", "*TUE", "*WED", "*THU", "*FRI", "*SAT", "*SUN"}))
            return std::nullopt;
        days += slice + std::string(10 - slice.size(), ' ');
    }
    if (days.empty() || days.size() > 70)
        return std::nullopt;
    return blanksTrimmed(days) == "*NONE" ? std::string("*NONE") : days;
}

// A name in ten places followed by its library (or nothing).
bool nameAndLibrary(const std::string& s, std::string& name, std::string& library)
{
    // The name is handed back unjudged: readJob also takes *USRPRF there, while readWhen wants a
    // system name. Only the library is checked here.
    name = upper(blanksTrimmed(s.substr(0, 10)));
    library = s.size() > 10 ? upper(blanksTrimmed(s.substr(10))) : std::string();
    return library.empty() || library == "*LIBL" || library == "*CURLIB" || isHostSystemName(library);
}

bool controlFree(const std::string& s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

std::string fault(int place, const std::string& what) { return "Value " + std::to_string(place) + " " + what + "."; }

// Indexes the values without a size check, so the count must be tested beforehand. A null is read
// as an empty string and then meets the same checks as one.
std::optional<std::string> readJob(const std::vector<std::optional<std::string>>& v, const std::string& library,
                                   ScheduleEntry& e)
{
    e.jobName = upper(blanksTrimmed(v[0].value_or("")));
    if (!isHostSystemName(e.jobName))
        return fault(1, "is not a job name");
    e.command = blanksTrimmed(v[2].value_or(""));
    if (!strrxCommand(e.command, library))
        return fault(3, "is not a STRRX command of library " + library);
    e.text = v[3].value_or("");
    if (e.text.size() > 50 || !controlFree(e.text))
        return fault(4, "is not a text of at most 50 characters");
    if (!nameAndLibrary(v[4].value_or(""), e.jobdName, e.jobdLibrary) ||
        (e.jobdName != "*USRPRF" && !isHostSystemName(e.jobdName)))
        return fault(5, "is not a job description");
    // Places count from one as in the fault text, hence the index place - 1. A value of blanks
    // passes as null.
    for (int place : {2, 9, 11, 12})
        if (!blanksTrimmed(v[size_t(place - 1)].value_or("")).empty())
            return fault(place, "must be null");
    return std::nullopt;
}

std::optional<std::string> readWhen(const std::vector<std::optional<std::string>>& v, ScheduleEntry& e)
{
    e.frequency = upper(blanksTrimmed(v[5].value_or("")));
    if (!oneOf(e.frequency, {"*ONCE", "*WEEKLY", "*MONTHLY"}))
        return fault(6, "is not a frequency");
    e.date = upper(blanksTrimmed(v[6].value_or("")));
    // The two month words are accepted only together with *MONTHLY; with *ONCE or *WEEKLY they are
    // a fault in place 7.
    const bool monthDay = e.date == "*MONTHSTR" || e.date == "*MONTHEND";
    if (!(oneOf(e.date, {"*CURRENT", "*NONE"}) || (monthDay && e.frequency == "*MONTHLY") || validDate(e.date)))
        return fault(7, "is not a schedule date");
    // The days go in untrimmed, because each slice is found by its position.
    std::optional<std::string> days = scheduleDays(upper(v[7].value_or("")));
    if (!days)
        return fault(8, "is not a list of days");
    e.days = *days;
    std::optional<std::string> time = scheduleTime(upper(blanksTrimmed(v[9].value_or(""))));
    if (!time)
        return fault(10, "is not a time");
    e.time = *time;
    std::string queue, queueLibrary;
    const std::string given = v[12].value_or("");
    if (upper(blanksTrimmed(given)) == "*JOBD")
        e.jobQueue = "*JOBD";
    else if (nameAndLibrary(given, queue, queueLibrary) && isHostSystemName(queue))
        e.jobQueue = queue + std::string(10 - queue.size(), ' ') + queueLibrary;
    else
        return fault(13, "is not a job queue");
    return std::nullopt;
}

} // namespace

bool isHostSystemName(const std::string& name) { return LibraryStore::validName(name); }

std::string blanksTrimmed(const std::string& s)
{
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::optional<std::string> readScheduleValues(const std::vector<std::optional<std::string>>& values,
                                              const std::string& productLibrary, ScheduleEntry& entry)
{
    // Both readers rely on this count when they index the values.
    if (values.size() != 13)
        return std::string("The call takes 13 values.");
    if (std::optional<std::string> f = readJob(values, upper(productLibrary), entry))
        return f;
    return readWhen(values, entry);
}

} // namespace kvhost
