// CHGUSRPRF: moves a user to a group and sets its supplemental groups. The
// text must be one well-formed command; the caller needs *SECADM; every
// profile named must exist. A refusal changes nothing.
#include "profile_catalog.h"

#include "profile_store.h"
#include "user_profiles.h"

#include <optional>
#include <set>
#include <sstream>

namespace kvhost {

namespace {

// An optional without a value means the keyword was not given and the stored setting stays. That
// differs from *NONE, which clears the setting.
struct ChangeRequest {
    std::string user;
    std::optional<std::string> group;                     // "*NONE" for none
    std::optional<std::vector<std::string>> supplemental;  // empty for *NONE
};

bool isName(const std::string& name)
{
    return UserProfiles::validUser(name);
}

// The value of one keyword, or false when it is not well formed.
bool parseValue(const std::string& key, const std::string& value, ChangeRequest& change)
{
    // Reading by words makes leading, trailing and repeated blanks inside the parentheses
    // harmless.
    std::istringstream in(value);
    std::vector<std::string> names;
    for (std::string word; in >> word;)
        names.push_back(word);
    if (key == "USRPRF") {
        // No name or more than one leaves the user empty, and parseChange accepts no command with
        // an empty user.
        change.user = names.size() == 1 ? names[0] : "";
        return isName(change.user);
    }
    if (key == "GRPPRF") {
        if (names.size() != 1 || (names[0] != "*NONE" && !isName(names[0])))
            return false;
        change.group = names[0];
        return true;
    }
    // From here on the key can only be SUPGRPPRF, since parseChange refuses unknown keys before it
    // calls this. *NONE counts only when it stands alone.
    if (names.size() == 1 && names[0] == "*NONE") {
        change.supplemental = std::vector<std::string>{};
        return true;
    }
    // Fifteen is also what the profile list's supplemental column can hold, at ten places a name.
    if (names.empty() || names.size() > 15)
        return false;
    for (const std::string& name : names)
        if (!isName(name))
            return false;
    change.supplemental = names;
    return true;
}

// CHGUSRPRF followed by KEY(value) groups only, each key once, USRPRF given.
bool parseChange(const std::string& text, ChangeRequest& change)
{
    const size_t start = text.find_first_not_of(' ');
    // Text shorter than the command name yields a shorter piece and fails here, so start + 9
    // cannot pass the end of the text.
    if (start == std::string::npos || upper(text.substr(start, 9)) != "CHGUSRPRF")
        return false;
    size_t i = start + 9;
    if (i < text.size() && text[i] != ' ')
        return false;
    std::set<std::string> seen;
    // Each pass takes one KEY(value). In "CHGUSRPRF USRPRF(TEST) GRPPRF(DEV)" the first key starts
    // at 10, its parentheses are at 16 and 21, and the scan goes on from 22.
    while ((i = text.find_first_not_of(' ', i)) != std::string::npos) {
        const size_t open = text.find('(', i);
        const size_t close = open == std::string::npos ? open : text.find(')', open);
        if (open == std::string::npos || close == std::string::npos)
            return false;
        // Everything up to the parenthesis is the key, so a stray word or a blank before the
        // parenthesis makes it unknown.
        const std::string key = upper(text.substr(i, open - i));
        const std::string value = text.substr(open + 1, close - open - 1);
        const bool known = key == "USRPRF" || key == "GRPPRF" || key == "SUPGRPPRF";
        // The set refuses a repeated key. The search for a second parenthesis catches a missing
        // close: "USRPRF(A GRPPRF(B)" would otherwise give the value "A GRPPRF(B". parseValue
        // comes last, so it only sees accepted keys.
        if (!known || !seen.insert(key).second || value.find('(') != std::string::npos ||
            !parseValue(key, value, change))
            return false;
        i = close + 1;
    }
    return !change.user.empty();
}

HostCommandOutcome refuse(const std::string& id, const std::string& text)
{
    return {false, {id, 40, text, ""}};
}

// Asks for the second flag alone, which is stricter than the list's managesProfiles: a caller with
// only the first flag sees all profiles but cannot change one here.
bool hasSecurityAdministrator(const Job& job)
{
    const std::string flags = UserProfiles::authorityFlags(job.profile.specialAuthorities);
    return flags.size() >= 2 && flags[1] == 'Y';
}

} // namespace

HostCommandOutcome changeUserProfile(Job& job, const std::string& text)
{
    ChangeRequest change;
    if (!parseChange(text, change))
        return refuse("CPF0001", "Error found on CHGUSRPRF command.");
    if (!hasSecurityAdministrator(job))
        return refuse("CPF2217", "Not authorized to user profile " + change.user + ".");
    const std::string folder = job.config().dataFolder;
    const std::map<std::string, HostProfile> all = readProfiles(folder);
    // Collects the user and every group named, so that one loop checks them all before anything is
    // written. *NONE is no profile and is left out.
    std::vector<std::string> named{change.user};
    if (change.group && *change.group != "*NONE")
        named.push_back(*change.group);
    if (change.supplemental)
        named.insert(named.end(), change.supplemental->begin(), change.supplemental->end());
    for (const std::string& name : named)
        if (!all.count(name))
            return refuse("CPF2204", "User profile " + name + " not found.");
    // The edits go into a copy and reach the store only through saveProfileGroups. The loop above
    // has found the user, so at() does not throw.
    HostProfile profile = all.at(change.user);
    if (change.group)
        profile.group = *change.group == "*NONE" ? "" : *change.group;
    if (change.supplemental)
        profile.supplemental = *change.supplemental;
    std::string why;
    if (!saveProfileGroups(folder, profile, why))
        return refuse("CPF2214", why);
    return {true, {"CPC2205", 0, "User profile " + change.user + " changed.", ""}};
}

} // namespace kvhost
