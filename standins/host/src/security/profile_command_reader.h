// Reading the profile commands CRTUSRPRF, CHGUSRPRF and DLTUSRPRF as CL
// reads them: each parameter once and in its form, unquoted values in upper
// case, TEXT as one quoted string. No profile is looked at here.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kvhost {

struct ProfileCommand {
    std::string verb;                           // CRTUSRPRF, CHGUSRPRF or DLTUSRPRF
    std::map<std::string, std::string> values;  // by keyword; lists joined by one blank
};

// False when the text is not one well-formed profile command.
bool readProfileCommand(const std::string& text, ProfileCommand& command);
// The words of a list value.
std::vector<std::string> profileWords(const std::string& value);
// The text with the values of PASSWORD and DOCPWD masked, for records and messages.
std::string maskProfilePasswords(const std::string& text);

} // namespace kvhost
