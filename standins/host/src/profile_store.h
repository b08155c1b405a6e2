// The profiles' store as the profile procedures and commands use it.
#pragma once

#include "profile_catalog.h"

namespace kvhost {

constexpr char kProfileGroupsFile[] = "profile_groups.sqlite";
constexpr char kCreateProfileGroups[] =
    "CREATE TABLE IF NOT EXISTS profile_groups (name TEXT PRIMARY KEY, kind TEXT NOT NULL DEFAULT '*USRPRF',"
    " text TEXT NOT NULL DEFAULT '', group_profile TEXT NOT NULL DEFAULT '', supplemental_groups TEXT NOT NULL"
    " DEFAULT '')";

// Writes the profile's kind, text and groups; false with a reason.
bool saveProfileGroups(const std::string& folder, const HostProfile& profile, std::string& why);

} // namespace kvhost
