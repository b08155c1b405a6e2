// DLTUSRPRF USRPRF(name) OWNOBJOPT(*NODLT | *DLT | *CHGOWN owner): a group
// with members, the caller's own profile and an unknown owner are refused,
// and under *NODLT a profile that owns libraries. *DLT deletes the libraries
// it owns, *CHGOWN hands them to the new owner.
#include "profile_catalog.h"

#include "job.h"
#include "profile_command_reader.h"
#include "profile_store.h"
#include "user_profiles.h"

#include <algorithm>

namespace kvhost {

namespace {

// Hands the libraries to the new owner, or without one deletes them.
bool disposeOfLibraries(Job& job, const std::vector<std::string>& libraries, const std::string& newOwner,
                        std::string& why)
{
    // An empty newOwner serves twice: the library is deleted, and setLibraryOwner then drops its
    // record. The exists test lets a record whose library is already gone be cleared without an
    // error, for example when an earlier run removed the library but failed on the record.
    for (const std::string& library : libraries) {
        if (newOwner.empty() && job.store().exists(library) && !job.store().remove(library, why))
            return false;
        if (!setLibraryOwner(job.config().dataFolder, library, newOwner, why))
            return false;
    }
    // One refresh after the loop covers all the libraries handled.
    if (!libraries.empty())
        job.refreshLibraries();
    return true;
}

} // namespace

HostCommandOutcome deleteUserProfile(Job& job, const ProfileCommand& command)
{
    const std::string user = command.values.at("USRPRF");
    // A command without OWNOBJOPT is treated as *NODLT, the choice that deletes no library.
    const auto option = command.values.find("OWNOBJOPT");
    const std::vector<std::string> words = option == command.values.end() ? std::vector<std::string>{"*NODLT"}
                                                                           : profileWords(option->second);
    const std::string folder = job.config().dataFolder;
    const std::map<std::string, HostProfile> all = readProfiles(folder);
    if (!all.count(user))
        return refuseProfileCommand("CPF2204", "User profile " + user + " not found.");
    // The job's user may be padded with blanks or in lower case, so it is brought to the form of
    // the command's name before the two are compared.
    if (user == upper(trimRight(job.user)))
        return refuseProfileCommand("CPF2213", "User profile " + user + " is in use by this job and cannot be deleted.");
    // Both the group profile and the supplemental lists count as membership. Deleting a group
    // still named in either would leave rows that point to a profile that is gone.
    const bool members = std::any_of(all.begin(), all.end(), [&](const auto& entry) {
        const HostProfile& p = entry.second;
        return p.group == user ||
               std::find(p.supplemental.begin(), p.supplemental.end(), user) != p.supplemental.end();
    });
    if (members)
        return refuseProfileCommand("CPF2254", "Group profile " + user + " has members and cannot be deleted.");
    // The size is tested first because words[1] exists only when an owner was given. The call to
    // disposeOfLibraries below relies on this check when it reads words[1]. Handing the libraries
    // to the profile being deleted is refused as well.
    if (words[0] == "*CHGOWN" && (words.size() < 2 || !all.count(words[1]) || words[1] == user))
        return refuseProfileCommand("CPF2204", "User profile " + (words.size() < 2 ? std::string() : words[1]) + " not found.");
    const std::vector<std::string> owned = librariesOwnedBy(folder, user);
    if (words[0] == "*NODLT" && !owned.empty())
        return refuseProfileCommand("CPF2218", "User profile " + user + " owns objects and was not deleted.");
    // The libraries are settled before the profile's own rows go. If one of them fails, the
    // profile still exists and the command can be given again; librariesOwnedBy then lists only
    // those not yet handled.
    std::string why;
    if (!disposeOfLibraries(job, owned, words[0] == "*CHGOWN" ? words[1] : std::string(), why))
        return refuseProfileCommand("CPF9898", "User profile " + user + " was not deleted: " + why);
    job.profiles().remove(user, why);
    if (!removeProfileRows(folder, user, why))
        return refuseProfileCommand("CPF9898", "User profile " + user + " was not deleted: " + why);
    return {true, {"CPC2191", 0, "User profile " + user + " deleted.", ""}};
}

} // namespace kvhost
