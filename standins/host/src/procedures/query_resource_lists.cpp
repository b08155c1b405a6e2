/*
 * Splits a profile list and an assignment list into their parts and judges single keyword values,
 * working on nothing but the strings passed in. Both readers clear their output, walk the text
 * once and stop at the first fault with a reason in `why`. Entries read before the fault stay in
 * the output, so a caller may use it only after true. The readers check form alone; whether a
 * value suits its keyword is a separate question. Case is not folded anywhere, so small letters
 * are refused in names and keywords.
 */
#include "query_resource_lists.h"

#include <algorithm>

namespace kvhost {

bool isResourceHostName(const std::string& name)
{
    if (name.empty() || name.size() > 10)
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool first = (c >= 'A' && c <= 'Z') || c == '#' || c == '@' || c == '$';
        const bool later = (c >= '0' && c <= '9') || c == '_';
        if (!first && !(later && i > 0))
            return false;
    }
    return true;
}

// Six digits at most keep std::stol from overflowing, and the digit test keeps it from throwing.
// "30" passes within 1 to 99; "07" fails for its leading zero.
static bool resourceWholeNumber(const std::string& text, long low, long high)
{
    if (text.empty() || text.size() > 6 || (text[0] == '0' && text.size() > 1) ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const long value = std::stol(text);
    return value >= low && value <= high;
}

bool readResourceProfiles(const std::string& text, std::vector<std::string>& profiles, std::string& why)
{
    profiles.clear();
    size_t at = 0;
    while (at < text.size()) {
        // The last name has no blank after it; std::min then turns npos into the end of the text.
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string name = text.substr(at, end - at);
        // A leading or doubled blank gives an empty name, which is refused here.
        if (!isResourceHostName(name)) {
            why = "the profile list holds \"" + name.substr(0, 20) + "\", which is no profile name";
            return false;
        }
        profiles.push_back(name);
        at = end + 1;
        // True only when the blank is the last character; without this test the loop would end and
        // accept the list.
        if (end + 1 == text.size()) {
            why = "the profile list ends in a blank";
            return false;
        }
    }
    if (profiles.empty())
        why = "the profile list is empty";
    return !profiles.empty();
}

bool readResourceAssignments(const std::string& text, std::vector<ResourceAssignment>& assignments,
                             std::string& why)
{
    assignments.clear();
    size_t at = 0;
    // The body runs at least once, so an empty text is refused for its missing keyword. After a
    // last comma it runs again at the end of the text and refuses that too.
    do {
        const size_t start = at;
        while (at < text.size() && ((text[at] >= 'A' && text[at] <= 'Z') || text[at] == '_'))
            ++at;
        ResourceAssignment a{text.substr(start, at - start), std::nullopt};
        // The blank is required for a removal as well: `A_LIMIT "30",B_LIMIT ` sets the first and
        // removes the second.
        if (a.keyword.empty() || at >= text.size() || text[at] != ' ') {
            why = "assignment " + std::to_string(assignments.size() + 1) + " is not a keyword and a blank";
            return false;
        }
        ++at;
        // `""` is an empty value, not a removal; without a quote the value stays unset.
        if (at < text.size() && text[at] == '"') {
            const size_t close = text.find('"', at + 1);
            if (close == std::string::npos) {
                why = "the value of " + a.keyword + " has no closing quote";
                return false;
            }
            a.value = text.substr(at + 1, close - at - 1);
            at = close + 1;
        }
        assignments.push_back(std::move(a));
        if (at < text.size() && text[at] != ',') {
            why = "the assignment of " + assignments.back().keyword + " is not followed by a comma";
            return false;
        }
    } while (at++ < text.size());
    return true;
}

// A keyword no earlier test matches is judged as a flag, so the caller must check first that it is
// known.
bool queryResourceTakes(const std::string& keyword, const std::string& value)
{
    if (keyword == "QUERY_TYPES_ALLOWED")
        return value == "1" || value == "2" || value == "3";
    // The length test keeps size() - 6 from wrapping below zero on short keywords.
    if (keyword.size() > 6 && keyword.compare(keyword.size() - 6, 6, "_LIMIT") == 0)
        return value.empty() || value == "*SYSVAL" || value == "*NOMAX" || resourceWholeNumber(value, 1, 59940);
    if (keyword.size() > 9 && keyword.compare(keyword.size() - 9, 9, "_PRIORITY") == 0)
        return value.empty() || value == "*SAME" || resourceWholeNumber(value, 1, 99);
    if (keyword == "BATCH_RESULTS_LIB" || keyword == "BATCH_JOBD_LIB")
        return value.empty() || isResourceHostName(value) || value == "*LIBL" || value == "*CURLIB";
    if (keyword == "BATCH_JOBD")
        return value.empty() || isResourceHostName(value) || value == "*USRPRF";
    if (keyword == "BATCH_RESULTS_AUTH")
        return value.empty() || isResourceHostName(value) || value == "*ALL" || value == "*USE" || value == "*CHANGE" ||
               value == "*EXCLUDE" || value == "*LIBCRTAUT";
    return value == "0" || value == "1";  // the flags
}

} // namespace kvhost
