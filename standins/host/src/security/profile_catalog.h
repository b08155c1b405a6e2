// The host's user and group profiles as the console reads and changes them:
// SP_LIST_PROFILES, SP_USER_PROFILE_INFO, SP_EXECUTE_COMMAND and the command
// CHGUSRPRF. Group membership, texts and group profiles live in
// DIR/profile_groups.sqlite; the profiles that sign on are those of
// profiles.sqlite.
#pragma once

#include "commands.h"
#include "procedures.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kvhost {

struct HostProfile {
    std::string name;
    std::string kind = "*USRPRF";  // *USRPRF, *GRPPRF, or *BOTH for a group that signs on
    std::string text;
    std::string group;  // empty: none
    std::vector<std::string> supplemental;
    std::string specialAuthorities = "*NONE";
    std::string currentLibrary;
    bool signOn = false;
    bool disabled = false;
    bool expired = false;
    std::map<std::string, std::string> settings;  // as the last profile command gave them
};

// Every profile by name.
std::map<std::string, HostProfile> readProfiles(const std::string& folder);
// The same, none when a profile file could not be read whole (a writer held
// it past the wait): what decides authority is never a part taken as all.
std::optional<std::map<std::string, HostProfile>> readWholeProfiles(const std::string& folder);

// SP_LIST_PROFILES(5 x NULL, 2): "*PUBLIC" and the profiles the user may
// see, with the user's authority on each.
void listProfiles(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// SP_USER_PROFILE_INFO(name or '*NEW'): the profile's information row.
void userProfileInfo(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// SP_EXECUTE_COMMAND(text): one host command, as the command request runs it.
void executeCommand(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// CRTUSRPRF, CHGUSRPRF and DLTUSRPRF: a refusal changes nothing.
HostCommandOutcome runProfileCommand(Job& job, const std::string& text);
// A refusal of a profile command: its message, severity 40.
HostCommandOutcome refuseProfileCommand(const std::string& id, const std::string& text);
struct ProfileCommand;
// DLTUSRPRF, read and allowed.
HostCommandOutcome deleteUserProfile(Job& job, const ProfileCommand& command);

} // namespace kvhost
