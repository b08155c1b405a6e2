// The profiles' store as the profile procedures and commands use it.
#pragma once

#include "profile_catalog.h"

#include <optional>

namespace kvhost {

constexpr char kProfileGroupsFile[] = "profile_groups.sqlite";
constexpr char kCreateProfileGroups[] =
    "CREATE TABLE IF NOT EXISTS profile_groups (name TEXT PRIMARY KEY, kind TEXT NOT NULL DEFAULT '*USRPRF',"
    " text TEXT NOT NULL DEFAULT '', group_profile TEXT NOT NULL DEFAULT '', supplemental_groups TEXT NOT NULL"
    " DEFAULT '')";

// The parameters a profile command set, by profile and keyword.
constexpr char kCreateProfileSettings[] =
    "CREATE TABLE IF NOT EXISTS profile_settings (name TEXT NOT NULL, keyword TEXT NOT NULL, value TEXT NOT NULL,"
    " PRIMARY KEY (name, keyword))";

// Writes the parameters' values (none of them a password); false with a reason.
bool saveProfileSettings(const std::string& folder, const std::string& name,
                         const std::map<std::string, std::string>& values, std::string& why);
// Forgets a deleted profile's groups and settings.
bool removeProfileRows(const std::string& folder, const std::string& name, std::string& why);

// The libraries a profile created (CRTLIB, CREATE SCHEMA), which it owns.
constexpr char kCreateLibraryOwners[] =
    "CREATE TABLE IF NOT EXISTS library_owners (library TEXT PRIMARY KEY, owner TEXT NOT NULL)";
// Records or forgets (owner empty) the creator of a library; false with a reason.
bool setLibraryOwner(const std::string& folder, const std::string& library, const std::string& owner,
                     std::string& why);
// The recorded creator of a library: empty when none is recorded, none when
// the record could not be read.
std::optional<std::string> libraryOwner(const std::string& folder, const std::string& library);
std::vector<std::string> librariesOwnedBy(const std::string& folder, const std::string& owner);
// The job's user now owns the library it created, or nobody the one it deleted.
void noteLibraryOwner(Job& job, const std::string& library, bool created);

// Writes the profile's kind, text and groups; false with a reason.
bool saveProfileGroups(const std::string& folder, const HostProfile& profile, std::string& why);

} // namespace kvhost
