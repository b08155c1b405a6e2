/*
 * Works out which privileges apply to a user, and translates between levels, authority strings and
 * change texts. A read first resolves the user's groups, then sorts the table rows into three maps
 * by whose they are, and merges these so that the nearest source wins. A failed read of profiles
 * or tables gives nullopt and not a shorter map, so a caller can tell it from having no rows.
 */
#include "privilege_tables.h"

#include "codepage.h"
#include "library_store.h"
#include "product_library.h"
#include "profile_catalog.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <sqlite3.h>

#include <set>
#include <sstream>

namespace kvhost {

namespace {

// The three selects must keep one column order: profile, library, table, column, authority. The
// blank literals make the shorter keys of PrivilegeKey. The authority is left untrimmed because
// its places count.
constexpr const char* kPrivilegeRows =
    "SELECT upper(trim(LBGRP)), upper(trim(LBLIB)), '', '', LBAUT FROM KVLIBSEC "
    "UNION ALL SELECT upper(trim(FLGRP)), upper(trim(FLLIB)), upper(trim(FLFILE)), '', FLAUT FROM KVFILSEC "
    "UNION ALL SELECT upper(trim(COGRP)), upper(trim(COLIB)), upper(trim(COFILE)), upper(trim(COCOL)), COAUT "
    "FROM KVCOLSEC";

} // namespace

// `user` must already be spelled as the profile map's keys are. An unknown user has an empty set,
// which is not a failure.
std::optional<std::set<std::string>> groupsOf(const std::string& dataFolder, const std::string& user)
{
    std::set<std::string> groups;
    const auto profiles = readWholeProfiles(dataFolder);
    if (!profiles)
        return std::nullopt;
    auto it = profiles->find(user);
    if (it == profiles->end())
        return groups;
    if (!it->second.group.empty())
        groups.insert(it->second.group);
    groups.insert(it->second.supplemental.begin(), it->second.supplemental.end());
    return groups;
}

// Places count from 0: Read gives Y at 0 and 3, Manage adds 1, Exclude leaves all twenty at N.
std::string privilegeAuthority(Privilege level)
{
    std::string flags(20, 'N');
    if (level != Privilege::Exclude)
        flags[0] = flags[3] = 'Y';
    if (level == Privilege::Manage)
        flags[1] = 'Y';
    return flags;
}

Privilege privilegeOf(const std::string& authority)
{
    // A place past the end counts as N, so an empty string reads as Exclude.
    const auto flag = [&](size_t i) { return i < authority.size() ? authority[i] : 'N'; };
    if (flag(0) == 'Y' && flag(1) == 'Y')
        return Privilege::Manage;
    return flag(0) == 'Y' || flag(3) == 'Y' ? Privilege::Read : Privilege::Exclude;
}

std::optional<std::map<PrivilegeKey, Privilege>> readPrivileges(const std::string& dataFolder, const std::string& user)
{
    const std::string self = upper(trimRight(user));
    const std::optional<std::set<std::string>> groups = groupsOf(dataFolder, self);
    if (!groups)
        return std::nullopt;
    std::map<PrivilegeKey, Privilege> own, fromGroups, fromPublic;
    const std::string path = LibraryStore(dataFolder).pathOf(kProductLibraryName);
    const RowsRead read = readRows(path, kPrivilegeRows, [&](sqlite3_stmt* stmt) {
        const std::string profile = columnText(stmt, 0);
        const PrivilegeKey key{columnText(stmt, 1), columnText(stmt, 2), columnText(stmt, 3)};
        const Privilege level = privilegeOf(columnText(stmt, 4));
        if (profile == self)
            own[key] = level;
        else if (groups->count(profile)) {
            // The highest level wins among groups, whatever the row order: Exclude from one and
            // Read from another give Read.
            auto [it, added] = fromGroups.emplace(key, level);
            if (!added && level > it->second)
                it->second = level;
        } else if (profile == "*PUBLIC")
            fromPublic[key] = level;
    });
    if (read == RowsRead::Unread)
        return std::nullopt;
    // emplace keeps what is there: own rows first, then groups, then *PUBLIC.
    own.insert(fromGroups.begin(), fromGroups.end());
    // Thus the user's own Exclude hides a group's Manage on the same object, and any group row
    // hides the *PUBLIC one.
    own.insert(fromPublic.begin(), fromPublic.end());
    return own;
}

std::optional<PrivilegeChange> parsePrivilegeChange(const std::string& text)
{
    const size_t open = text.find('(');
    const size_t close = text.find(')');
    // Only blanks may follow the first ')', which also refuses a second one.
    if (open == std::string::npos || close == std::string::npos || close < open ||
        text.find_first_not_of(' ', close + 1) != std::string::npos ||
        text.find('(', open + 1) != std::string::npos)
        return std::nullopt;
    PrivilegeChange change;
    std::istringstream names(text.substr(0, open));
    for (std::string name; names >> name;) {
        name = upper(name);
        if (!LibraryStore::validName(name))
            return std::nullopt;
        change.objects.push_back(name);
    }
    if (change.objects.empty())
        return std::nullopt;
    bool select = false, grant = false, exclude = false;
    std::istringstream words(text.substr(open + 1, close - open - 1));
    for (std::string word; words >> word;) {
        word = upper(word);
        if (word == "SELECT")
            select = true;
        else if (word == "GRANT")
            grant = true;
        else if (word == "EXCLUDE")
            exclude = true;
        else
            return std::nullopt;
    }
    if (exclude && (select || grant))
        return std::nullopt;
    // GRANT outweighs SELECT: "ORDERS ITEMS (SELECT GRANT)" gives two objects at Manage. With no
    // words the level stays unset.
    if (exclude)
        change.level = Privilege::Exclude;
    else if (grant)
        change.level = Privilege::Manage;
    else if (select)
        change.level = Privilege::Read;
    return change;
}

} // namespace kvhost
