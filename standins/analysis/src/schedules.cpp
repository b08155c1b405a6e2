/*
 * Reads and writes counted key/value maps, checks the schedule map's values against their fixed
 * text forms, and looks up hosts and run switches in tab-separated files. A caller reads maps with
 * readPairs, which moves a shared position along the items, and then hands them to
 * scheduleFormFault, which returns the first fault as text. The forms are tested by small
 * predicates passed to checkKey. Nothing is kept between calls, so a change to either file shows
 * at the next read.
 */
#include "schedules.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace kvanalysis {

namespace {

// Six digits at most, so the number stays within 999999 and std::stoul cannot overflow or throw; a
// sign or a space is refused.
bool isCount(const std::string& text)
{
    return !text.empty() && text.size() <= 6 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool hasControl(const std::string& text)
{
    // As an unsigned char, a byte from 0x80 up, as in UTF-8 text, is not taken for a control
    // character; a signed char would be negative and so below 0x20.
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

bool isCurrent(const std::string& text)
{
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper == "*CURRENT";
}

// Digits at the given places and sep at the others.
bool shaped(const std::string& text, const std::string& form)
{
    if (text.size() != form.size())
        return false;
    for (size_t i = 0; i < form.size(); ++i)
        if (form[i] == '9' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != form[i])
            return false;
    return true;
}

// shaped comes first so that std::stoi is given nothing but digits.
bool realDate(const std::string& text)
{
    if (!shaped(text, "9999-99-99"))
        return false;
    const int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(5, 2)), day = std::stoi(text.substr(8, 2));
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it is used as an index into kDays. February is let through up to
    // 29 here, and the leap rule below settles that day: 2000-02-29 passes and 1900-02-29 does
    // not.
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1])
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return !(month == 2 && day == 29 && !leap);
}

bool realTime(const std::string& text)
{
    return shaped(text, "99.99.99") && std::stoi(text.substr(0, 2)) < 24 && std::stoi(text.substr(3, 2)) < 60 &&
           std::stoi(text.substr(6, 2)) < 60;
}

// The text is a run of names padded to ten characters, so Monday and Wednesday take 20. Order and
// repeats do not matter, but *ALL and *NONE must stand alone, and lower case is refused.
bool weekDays(const std::string& text)
{
    static const char* const kDays[] = {"*MON      ", "*TUE      ", "*WED      ", "*THU      ",
                                        "*FRI      ", "*SAT      ", "*SUN      "};
    if (text == "*ALL      " || text == "*NONE     ")
        return true;
    if (text.empty() || text.size() % 10 != 0)
        return false;
    for (size_t at = 0; at < text.size(); at += 10)
        if (std::find(std::begin(kDays), std::end(kDays), text.substr(at, 10)) == std::end(kDays))
            return false;
    return true;
}

bool monthDay(const std::string& text)
{
    if (text == "*MONTHSTR " || text == "*MONTHEND " || isCurrent(text))
        return true;
    // One or two digits padded with spaces to ten characters. Without a space, find gives npos,
    // which counts as more than 2 and ends the test before substr is reached. "15" and eight
    // spaces pass as day 15; "32" with the same padding has the right shape but fails the range
    // below.
    const size_t digits = text.find(' ');
    if (text.size() != 10 || digits == 0 || digits > 2 || text.find_first_not_of(' ', digits) != std::string::npos ||
        !shaped(text.substr(0, digits), std::string(digits, '9')))
        return false;
    const int day = std::stoi(text.substr(0, digits));
    return day >= 1 && day <= 31;
}

// A key the frequency needs, or one given, must keep its form.
std::string checkKey(const Pairs& schedule, const std::string& key, bool needed, bool (*form)(const std::string&))
{
    // Presence is tested here because valueOf gives the same empty text for a missing key and for
    // an empty value. A key given with an empty value is held to its form and fails, even when the
    // frequency does not need it.
    const bool given = std::any_of(schedule.begin(), schedule.end(), [&](const auto& p) { return p.first == key; });
    if (!given)
        return needed ? key + " is missing" : "";
    return form(valueOf(schedule, key)) ? "" : key + " is not in its form: " + valueOf(schedule, key);
}

// A tab at the very end of a line adds no empty last part, so a hosts line with nothing after its
// third tab has three parts and is skipped.
std::vector<std::string> tabbed(const std::string& line)
{
    std::vector<std::string> parts;
    std::stringstream in(line);
    for (std::string part; std::getline(in, part, '\t');)
        parts.push_back(part);
    return parts;
}

} // namespace

std::string valueOf(const Pairs& pairs, const std::string& key)
{
    for (const auto& [k, v] : pairs)
        if (k == key)
            return v;
    return {};
}

// On success at stands just past the map, ready for the next one. From "1", "FREQ", "*NONE", "0"
// the first call leaves it at 3 and a second call reads the empty map and leaves it at 4. On
// false, at and pairs may already have changed.
bool readPairs(const std::vector<std::string>& items, size_t& at, Pairs& pairs)
{
    if (at >= items.size() || !isCount(items[at]))
        return false;
    const size_t count = std::stoul(items[at++]);
    // Dividing the items left by two, instead of doubling the count, keeps items[at + 1] below
    // within the list.
    if (count > (items.size() - at) / 2)
        return false;
    for (size_t i = 0; i < count; ++i, at += 2) {
        if (std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == items[at]; }))
            return false;
        pairs.emplace_back(items[at], items[at + 1]);
    }
    return true;
}

// Adds 2n + 1 items for n pairs, in the form readPairs takes back.
void appendPairs(std::vector<std::string>& items, const Pairs& pairs)
{
    items.push_back(std::to_string(pairs.size()));
    for (const auto& [key, value] : pairs) {
        items.push_back(key);
        items.push_back(value);
    }
}

std::string scheduleFormFault(const Pairs& schedule, const Pairs& variables, const std::vector<std::string>& hosts)
{
    for (const Pairs* map : {&schedule, &variables})
        for (const auto& [key, value] : *map)
            if (hasControl(key) || hasControl(value))
                return "A key or value holds a control character: " + key;
    // A missing FREQ reads as empty and is refused, so the checks below can rely on one of the
    // four values.
    const std::string freq = valueOf(schedule, "FREQ");
    if (freq != "*NONE" && freq != "*ONCE" && freq != "*WEEKLY" && freq != "*MONTHLY")
        return "FREQ is not *NONE, *ONCE, *WEEKLY or *MONTHLY: " + freq;
    const auto dateForm = [](const std::string& t) { return isCurrent(t) || realDate(t); };
    const auto timeForm = [](const std::string& t) { return isCurrent(t) || realTime(t); };
    // The third argument says whether this frequency needs the key: *WEEKLY needs TIME and
    // DAY_OF_WEEK, *NONE needs none of them. Keys beyond that are still checked when given. The
    // first fault in this order is the one returned.
    for (const std::string& fault : {checkKey(schedule, "DATE", freq == "*ONCE", dateForm),
                                     checkKey(schedule, "TIME", freq != "*NONE", timeForm),
                                     checkKey(schedule, "DAY_OF_WEEK", freq == "*WEEKLY", weekDays),
                                     checkKey(schedule, "DAY_OF_MONTH", freq == "*MONTHLY", monthDay)})
        if (!fault.empty())
            return fault;
    const std::string host = valueOf(schedule, "HOST_NAME");
    if (!host.empty() && std::find(hosts.begin(), hosts.end(), host) == hosts.end())
        return "No execution host is called " + host;
    return {};
}

// Lines without exactly four parts, or without a name, are passed over. If the file cannot be
// opened the list is empty, and scheduleFormFault then refuses any schedule that names a host.
std::vector<Pairs> fixtureHosts(const std::string& dataFolder)
{
    std::vector<Pairs> hosts;
    std::ifstream in(dataFolder + "/hosts.txt");
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> parts = tabbed(line);
        if (parts.size() == 4 && !parts[0].empty())
            hosts.push_back({{"HOST_NAME", parts[0]}, {"HOST_DESC", parts[1]}, {"HOST_TYPE", parts[2]},
                             {"SERVERSERVICE", parts[3]}});
    }
    return hosts;
}

std::vector<std::string> hostNames(const std::vector<Pairs>& hosts)
{
    std::vector<std::string> names;
    for (const Pairs& host : hosts)
        names.push_back(valueOf(host, "HOST_NAME"));
    return names;
}

// The first line for the name decides, and its word is returned unchecked.
std::string runSwitch(const std::string& dataFolder, const std::string& instanceName)
{
    std::ifstream in(dataFolder + "/runs.txt");
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> parts = tabbed(line);
        if (parts.size() == 2 && parts[0] == instanceName)
            return parts[1];
    }
    return {};
}

} // namespace kvanalysis
