// The product's privilege tables KVLIBSEC, KVFILSEC and KVCOLSEC: which
// profiles may read, manage or are excluded from a library, a table or a
// column. Kept in the product library; every user reads them, and only a
// security administrator changes them (SP_UPDATE_*PRIV).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace kvhost {

constexpr char kPrivilegeTables[] =
    "CREATE TABLE IF NOT EXISTS KVLIBSEC (LBGRP CHAR(10) NOT NULL, LBLIB CHAR(10) NOT NULL, LBAUT CHAR(20) NOT NULL,"
    " LBCHGID CHAR(10));"
    "CREATE TABLE IF NOT EXISTS KVFILSEC (FLGRP CHAR(10) NOT NULL, FLLIB CHAR(10) NOT NULL, FLFILE CHAR(10) NOT NULL,"
    " FLAUT CHAR(20) NOT NULL, FLCHGID CHAR(10));"
    "CREATE TABLE IF NOT EXISTS KVCOLSEC (COGRP CHAR(10) NOT NULL, COLIB CHAR(10) NOT NULL, COFILE CHAR(10) NOT NULL,"
    " COCOL CHAR(10) NOT NULL, COAUT CHAR(20) NOT NULL, COCHGID CHAR(10));";

// What a privilege row allows. Ordered by how much: a group's rows give
// their member the most any of them allows.
enum class Privilege { Exclude = 1, Read = 2, Manage = 3 };

// The 20-place authority string a row keeps for a level, and back.
std::string privilegeAuthority(Privilege level);
Privilege privilegeOf(const std::string& authority);

// One object's key: library, table ("" for the library itself), column.
using PrivilegeKey = std::tuple<std::string, std::string, std::string>;

// The user's groups: the group profile and the supplemental groups; none
// when the profiles could not be read whole.
std::optional<std::set<std::string>> groupsOf(const std::string& dataFolder, const std::string& user);

// The privileges that apply to `user`: for every object with a row, the
// user's own row, else the most the user's groups' rows allow, else
// *PUBLIC's. Empty when the product library or its tables are missing;
// none when they (or the groups) could not be read whole.
std::optional<std::map<PrivilegeKey, Privilege>> readPrivileges(const std::string& dataFolder, const std::string& user);

// The objects and level of a change text "NAME NAME (WORDS)": words
// SELECT, GRANT, EXCLUDE, or none (no level: the rows go). Names are upper
// case. None when the text is malformed.
struct PrivilegeChange {
    std::vector<std::string> objects;
    std::optional<Privilege> level;
};
std::optional<PrivilegeChange> parsePrivilegeChange(const std::string& text);

} // namespace kvhost
