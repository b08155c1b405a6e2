// The lists of sp_update_application_ini: profiles separated by blanks and
// keyword assignments joined by commas, and the values the query program's
// keywords take. They need nothing of a job, so that a fuzzer reads them alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kvhost {

// A host profile, library or object name: 1 to 10 of A-Z, 0-9, _, #, @, $,
// not starting with a digit or _.
bool isResourceHostName(const std::string& name);

// One assignment: a keyword and its value; no value removes the keyword's row.
struct ResourceAssignment {
    std::string keyword;
    std::optional<std::string> value;
};

// Profiles separated by blanks, each a host name; false (with why) otherwise.
bool readResourceProfiles(const std::string& text, std::vector<std::string>& profiles, std::string& why);
// `KEYWORD "value"` or `KEYWORD ` (removal) joined by commas; false (with
// why) for a malformed list. Values hold no double quote.
bool readResourceAssignments(const std::string& text, std::vector<ResourceAssignment>& assignments,
                             std::string& why);
// Whether the query program's keyword takes the value (empty is its default).
bool queryResourceTakes(const std::string& keyword, const std::string& value);

} // namespace kvhost
