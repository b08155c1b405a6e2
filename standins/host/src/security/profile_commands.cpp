// CRTUSRPRF, CHGUSRPRF and DLTUSRPRF. The text must be one well-formed
// command; the caller needs *SECADM, grants only special authorities it
// holds and changes a profile holding more only with *ALLOBJ; every profile
// named must exist. A refusal changes nothing.
#include "profile_catalog.h"

#include "job.h"
#include "profile_command_reader.h"
#include "profile_store.h"
#include "user_profiles.h"

#include <algorithm>
#include <set>

namespace kvhost {

namespace {

// Parameters that take effect at sign-on or in the lists; the rest are kept.
const std::set<std::string> kApplied = {"USRPRF", "PASSWORD", "DOCPWD", "TEXT", "GRPPRF", "SUPGRPPRF"};

HostCommandOutcome profileDone(const std::string& id, const std::string& text) { return {true, {id, 0, text, ""}}; }

std::string callerAuthorities(const Job& job) { return job.profile.specialAuthorities; }

bool hasSecurityAdministrator(const Job& job)
{
    // The second flag answers for security administration. The length is tested before flags[1] is
    // read, since indexing past the end of an empty string is undefined.
    const std::string flags = UserProfiles::authorityFlags(callerAuthorities(job));
    return flags.size() >= 2 && flags[1] == 'Y';
}

// The first authority of the list that the caller does not hold, or empty.
std::string authorityNotHeld(const Job& job, const std::string& list)
{
    const std::vector<std::string> held = profileWords(callerAuthorities(job));
    // Words are tried in list order and compared exactly, so a caller holding only *SECADM who
    // asks for "*SECADM *ALLOBJ *JOBCTL" gets *ALLOBJ back. *NONE grants nothing and is passed
    // over, and an empty list returns empty.
    for (const std::string& word : profileWords(list))
        if (word != "*NONE" && std::find(held.begin(), held.end(), word) == held.end())
            return word;
    return {};
}

// A profile that holds a special authority the caller does not is changed
// or deleted only by an all-object profile, or a security administrator
// could take over one that has more than itself.
bool outranksCaller(const Job& job, const HostProfile& target)
{
    const std::vector<std::string> held = profileWords(callerAuthorities(job));
    if (std::find(held.begin(), held.end(), "*ALLOBJ") != held.end())
        return false;
    // profilesRead fills specialAuthorities from the sign-on rows alone. For a profile without
    // such a row, the SPCAUT kept among its settings is what shows the authorities it was given.
    const auto kept = target.settings.find("SPCAUT");
    const std::string authorities = target.signOn || kept == target.settings.end() ? target.specialAuthorities
                                                                                   : kept->second;
    return !authorityNotHeld(job, authorities).empty();
}

std::string value(const ProfileCommand& command, const char* keyword)
{
    // A keyword that was not given and one with an empty value both come back empty. Where the
    // difference matters, the callers ask command.values.count first.
    const auto found = command.values.find(keyword);
    return found == command.values.end() ? std::string() : found->second;
}

// Every profile the command names beyond the one it works on.
std::vector<std::string> namedProfiles(const ProfileCommand& command)
{
    std::vector<std::string> named;
    // A group value that starts with * is a special value, not a profile name. GRPPRF(*NONE) with
    // SUPGRPPRF(HR OPS) therefore yields HR and OPS, and both must exist.
    const std::string group = value(command, "GRPPRF");
    if (!group.empty() && group[0] != '*')
        named.push_back(group);
    for (const std::string& g : profileWords(value(command, "SUPGRPPRF")))
        if (g != "*NONE")
            named.push_back(g);
    return named;
}

// The sign-on settings of the profile's row, from what the command set.
bool applySignOn(Job& job, const std::string& user, const ProfileCommand& command, std::string& why)
{
    UserProfiles& profiles = job.profiles();
    // Without PASSWORD the sign-on entry is left as it is. *NONE takes the entry away, while the
    // profile itself stays in the groups file.
    const std::string password = value(command, "PASSWORD");
    if (password == "*NONE")
        profiles.remove(user, why);
    else if (!password.empty() && !profiles.save(user, password, why))
        return false;
    // The calls below may find no sign-on row, as a profile can exist without a password. Their
    // values are not lost then: createOrChange has already kept these keywords through
    // saveProfileSettings.
    std::string ignored;
    if (command.values.count("PWDEXP"))
        profiles.setExpired(user, value(command, "PWDEXP") == "*YES", ignored);
    if (command.values.count("STATUS"))
        profiles.setDisabled(user, value(command, "STATUS") == "*DISABLED", ignored);
    if (command.values.count("SPCAUT")) {
        // SPCAUT given with an empty value is written as an explicit *NONE.
        const std::string list = value(command, "SPCAUT").empty() ? "*NONE" : value(command, "SPCAUT");
        profiles.setSpecialAuthorities(user, list, ignored);
    }
    if (command.values.count("CURLIB")) {
        const std::string library = value(command, "CURLIB");
        profiles.setCurrentLibrary(user, library == "*CRTDFT" ? "" : library, ignored);
    }
    return true;
}

// The checks all stand before the first write, so a command they refuse leaves both files as they
// were. A new check belongs above saveProfileGroups.
HostCommandOutcome createOrChange(Job& job, const ProfileCommand& command)
{
    const bool create = command.verb == "CRTUSRPRF";
    const std::string user = value(command, "USRPRF");
    const std::string folder = job.config().dataFolder;
    std::map<std::string, HostProfile> all = readProfiles(folder);
    if (create && all.count(user))
        return refuseProfileCommand("CPF2214", "User profile " + user + " already exists.");
    if (!create && !all.count(user))
        return refuseProfileCommand("CPF2204", "User profile " + user + " not found.");
    // A profile cannot be its own group. On CRTUSRPRF its name is not yet in `all` and fails the
    // first test; on CHGUSRPRF it is there, and the second test catches it.
    for (const std::string& name : namedProfiles(command))
        if (!all.count(name) || name == user)
            return refuseProfileCommand("CPF2204", "User profile " + name + " not found.");
    if (const std::string missing = authorityNotHeld(job, value(command, "SPCAUT")); !missing.empty())
        return refuseProfileCommand("CPF2217", "Not authorized to grant special authority " + missing + ".");
    // A change starts from the stored profile because saveProfileGroups replaces the whole row.
    // Starting from an empty one would wipe the text and groups that the command does not mention.
    HostProfile profile = create ? HostProfile{} : all.at(user);
    profile.name = user;
    if (command.values.count("GID"))
        profile.kind = "*GRPPRF";
    if (command.values.count("TEXT"))
        profile.text = value(command, "TEXT") == "*BLANK" ? "" : value(command, "TEXT");
    if (command.values.count("GRPPRF")) {
        const std::string group = value(command, "GRPPRF");
        profile.group = group.empty() || group[0] == '*' ? "" : group;
    }
    if (command.values.count("SUPGRPPRF")) {
        profile.supplemental = profileWords(value(command, "SUPGRPPRF"));
        // SUPGRPPRF(*NONE) becomes an empty list, so that no group called *NONE is stored.
        if (profile.supplemental == std::vector<std::string>{"*NONE"})
            profile.supplemental.clear();
    }
    // Leaving *SAME out is enough to keep the earlier value, since saveProfileSettings touches
    // only the keywords it is given. The kApplied test also keeps both passwords out of the
    // settings table. USRPRF(ANNA) PASSWORD(X) INLPGM(MENU) OUTQ(*SAME) keeps only INLPGM.
    std::map<std::string, std::string> kept;
    for (const auto& [keyword, text] : command.values)
        if (!kApplied.count(keyword) && text != "*SAME")
            kept[keyword] = text;
    std::string why;
    // The groups row goes first: profilesRead drops settings whose profile it has not found in
    // either file. `why` holds the reason of whichever call failed, as the second does not run
    // after a failed first.
    if (!saveProfileGroups(folder, profile, why) || !saveProfileSettings(folder, user, kept, why))
        return refuseProfileCommand("CPF9898", "User profile " + user + " was not saved: " + why);
    // A user named as a group becomes one.
    if (!profile.group.empty() && all.at(profile.group).kind == "*USRPRF") {
        // The copy from `all` carries the group's own text and groups, which would be lost if the
        // row were replaced with only a name and a kind.
        HostProfile group = all.at(profile.group);
        group.kind = "*GRPPRF";
        saveProfileGroups(folder, group, why);
    }
    if (!applySignOn(job, user, command, why))
        return refuseProfileCommand("CPF9898", "User profile " + user + " was not saved: " + why);
    return create ? profileDone("CPC2201", "User profile " + user + " created.")
                  : profileDone("CPC2205", "User profile " + user + " changed.");
}

} // namespace

// Only builds the outcome and undoes nothing, so callers return it before writing or after a write
// has failed. It stands outside the unnamed namespace because deleteUserProfile uses it too.
HostCommandOutcome refuseProfileCommand(const std::string& id, const std::string& text)
{
    return {false, {id, 40, text, ""}};
}

// Reads the text, checks the caller's authority, then weighs the caller against the target before
// handing the command on. createOrChange and deleteUserProfile do not repeat the last two checks,
// so they rely on being reached through here.
HostCommandOutcome runProfileCommand(Job& job, const std::string& text)
{
    ProfileCommand command;
    if (!readProfileCommand(text, command)) {
        // The text could not be read, so the verb is taken from its first word, and only if it is
        // one of the three. "chgusrprf USRPRF(ANNA" is answered with "Error found on CHGUSRPRF
        // command.", while any other first word gives "Error found on the command." Nothing else
        // of the text is repeated, as it may hold a password.
        const std::vector<std::string> words = profileWords(upper(text));
        const bool known = !words.empty() && (words[0] == "CRTUSRPRF" || words[0] == "CHGUSRPRF" ||
                                              words[0] == "DLTUSRPRF");
        return refuseProfileCommand("CPF0001", "Error found on " + (known ? words[0] : std::string("the")) + " command.");
    }
    const std::string user = value(command, "USRPRF");
    // This comes before the profiles are read, so the answer to a caller without the authority
    // does not depend on whether the profile exists.
    if (!hasSecurityAdministrator(job))
        return refuseProfileCommand("CPF2217", "Not authorized to user profile " + user + ".");
    // A create has no existing profile to outrank; if the name is taken, createOrChange refuses
    // it. A target that is not found passes through here, so that the command itself can answer
    // CPF2204.
    if (command.verb != "CRTUSRPRF") {
        const std::map<std::string, HostProfile> all = readProfiles(job.config().dataFolder);
        const auto target = all.find(user);
        if (target != all.end() && outranksCaller(job, target->second))
            return refuseProfileCommand("CPF2217", "Not authorized to user profile " + user + ".");
    }
    if (command.verb == "DLTUSRPRF")
        return deleteUserProfile(job, command);
    return createOrChange(job, command);
}

} // namespace kvhost
