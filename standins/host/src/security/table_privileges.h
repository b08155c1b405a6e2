// The SQL privileges GRANT and REVOKE give on tables, and who created each
// table, as kept in QSYS (TABLE_PRIVILEGES, TABLE_CREATORS): what a user
// holds on a table, and the grants the privilege lists show.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace kvhost {

// One bit a privilege, in the order of their names.
enum TablePrivilege : int {
    kAlterPrivilege = 1,
    kDeletePrivilege = 2,
    kIndexPrivilege = 4,
    kInsertPrivilege = 8,
    kReferencesPrivilege = 16,
    kSelectPrivilege = 32,
    kUpdatePrivilege = 64,
};
constexpr int kAllTablePrivileges = 127;
constexpr std::array<const char*, 7> kTablePrivilegeNames = {"ALTER",      "DELETE", "INDEX", "INSERT",
                                                             "REFERENCES", "SELECT", "UPDATE"};
// The grantee every user is.
constexpr char kPublicGrantee[] = "PUBLIC";

struct GrantedPrivileges {
    int privileges = 0;
    int grantable = 0;  // of them, those granted WITH GRANT OPTION
    std::string grantor;
};

class TablePrivileges {
public:
    // Names in upper case.
    void addCreator(const std::string& library, const std::string& table, const std::string& creator);
    void addGrant(const std::string& library, const std::string& table, const std::string& grantee,
                  GrantedPrivileges granted);

    // The profile that created the table; empty when none is recorded.
    std::string creator(const std::string& library, const std::string& table) const;
    // What `user` holds on the table: everything as its creator or on a table
    // no grant or revoke touched; else its own grants and PUBLIC's (PUBLIC
    // without a row of its own keeps everything).
    int held(const std::string& user, const std::string& library, const std::string& table) const;
    // The grants of a table by grantee; null when none was ever given or taken.
    const std::map<std::string, GrantedPrivileges>* grants(const std::string& library,
                                                           const std::string& table) const;

private:
    using Key = std::pair<std::string, std::string>;
    std::map<Key, std::string> creators_;
    std::map<Key, std::map<std::string, GrantedPrivileges>> grants_;
};

// The privileges and creators of the committed rows of QSYS at `path` (the
// grants of tables made again since are left out); none when they could not
// be read whole.
std::optional<TablePrivileges> readTablePrivileges(const std::string& path);

} // namespace kvhost
