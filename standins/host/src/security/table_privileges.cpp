/*
 * Answers what a user may do with a table from two maps, creators and grants, that
 * readTablePrivileges fills from one database. A table without an entry among the grants is open
 * to everyone, so missing data widens access instead of narrowing it. Lookups upper-case library
 * and table but the add methods store names as given, so these must arrive in upper case.
 */
#include "table_privileges.h"

#include "codepage.h"
#include "sqlite_values.h"

#include <sqlite3.h>

namespace kvhost {

namespace {

// Only the grants of the table as it was last created count.
constexpr const char* kGrantsQuery =
    "SELECT p.LIBRARY, p.TABLE_NAME, p.GRANTEE, p.PRIVILEGES, p.GRANTABLE, p.GRANTOR FROM TABLE_PRIVILEGES p"
    " LEFT JOIN TABLE_CREATORS c ON c.LIBRARY = p.LIBRARY AND c.TABLE_NAME = p.TABLE_NAME"
    " WHERE p.CREATION = coalesce(c.CREATION, 0)";

} // namespace

void TablePrivileges::addCreator(const std::string& library, const std::string& table, const std::string& creator)
{
    creators_[{library, table}] = creator;
}

void TablePrivileges::addGrant(const std::string& library, const std::string& table, const std::string& grantee,
                               GrantedPrivileges granted)
{
    // A second grant for the same grantee replaces the first; the bits are not merged.
    grants_[{library, table}][grantee] = std::move(granted);
}

std::string TablePrivileges::creator(const std::string& library, const std::string& table) const
{
    const auto found = creators_.find({upper(library), upper(table)});
    return found == creators_.end() ? std::string() : found->second;
}

int TablePrivileges::held(const std::string& user, const std::string& library, const std::string& table) const
{
    const std::map<std::string, GrantedPrivileges>* granted = grants(library, table);
    if (!granted)
        return kAllTablePrivileges;
    const std::string who = upper(trimRight(user));
    // Tested before the grants, so a row that names the creator cannot take anything away.
    if (who == creator(library, table))
        return kAllTablePrivileges;
    // With SELECT (32) of its own and a PUBLIC row of INSERT (8) a user holds 40; without a PUBLIC
    // row, 32 | 127 gives all 127.
    const auto own = granted->find(who), all = granted->find(kPublicGrantee);
    return (own == granted->end() ? 0 : own->second.privileges) |
           (all == granted->end() ? kAllTablePrivileges : all->second.privileges);
}

// The pointer leads into this object's map and must not outlive it.
const std::map<std::string, GrantedPrivileges>* TablePrivileges::grants(const std::string& library,
                                                                        const std::string& table) const
{
    // A table nobody granted on is the common case: it costs no names built.
    if (grants_.empty())
        return nullptr;
    const auto found = grants_.find({upper(library), upper(table)});
    return found == grants_.end() ? nullptr : &found->second;
}

std::optional<TablePrivileges> readTablePrivileges(const std::string& path)
{
    TablePrivileges read;
    const RowsRead creators =
        readRows(path, "SELECT LIBRARY, TABLE_NAME, CREATOR FROM TABLE_CREATORS", [&](sqlite3_stmt* stmt) {
            read.addCreator(columnText(stmt, 0), columnText(stmt, 1), columnText(stmt, 2));
        });
    // A table without a creator row counts as creation 0. If all grants of a table belong to an
    // earlier creation, it gets no entry and held gives everything.
    const RowsRead grants = readRows(path, kGrantsQuery, [&](sqlite3_stmt* stmt) {
        read.addGrant(columnText(stmt, 0), columnText(stmt, 1), columnText(stmt, 2),
                      {sqlite3_column_int(stmt, 3), sqlite3_column_int(stmt, 4), columnText(stmt, 5)});
    });
    // Half a read is refused as a whole, since held would take a lost grant row for a table nobody
    // restricted.
    if (creators == RowsRead::Unread || grants == RowsRead::Unread)
        return std::nullopt;
    return read;
}

} // namespace kvhost
