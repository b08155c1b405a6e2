// The host's privilege catalogs (839 tables, 831 columns): what the
// signed-on user may do with each object, after its object settings and
// the grants of its table, and the other grantees of a table's grants.
#include "catalog.h"
#include "library_objects.h"

#include "kvo_texts.h"

namespace kvhost {

namespace {

using namespace kvotext;
// Reports privileges on tables and on columns as one row for each privilege. Both listings pass
// through privilegesOf, which combines the object settings with the bit mask of grants the user
// holds. The table listing goes on to add the other grantees, while the column listing covers the
// signed-on user only. Settings and grants come from one CatalogSettings built for the call, and
// each row must follow the column list given to replyCatalogResult.
enum PrivilegesText { kOwner = ProcParamOwner, kTable = ProcParamTable, kColumn = ProcParamColumn };

// The privileges of an object the user may see, as far as the grants of its
// table (`held`) leave them; none of a hidden one.
std::vector<std::string> privilegesOf(const ObjectSetting& table, const ObjectSetting& column, bool forColumn,
                                      int held)
{
    // Hiding either the table or the column is enough to leave no privilege at all.
    if (table.hidden || column.hidden)
        return {};
    bool update = table.mayUpdate && column.mayUpdate;
    std::vector<std::pair<const char*, int>> listed = {{"SELECT", kSelectPrivilege}};
    if (update)
        listed.insert(listed.end(), {{"INSERT", kInsertPrivilege}, {"UPDATE", kUpdatePrivilege}});
    // DELETE acts on whole rows, so it is not listed for a column.
    if (update && !forColumn)
        listed.push_back({"DELETE", kDeletePrivilege});
    listed.push_back({"REFERENCES", kReferencesPrivilege});
    std::vector<std::string> granted;
    // A privilege needs both the settings and the grant: with the SELECT and UPDATE bits held but
    // mayUpdate false, only SELECT is left.
    for (const auto& [name, bit] : listed)
        if (held & bit)
            granted.push_back(name);
    return granted;
}

// The user's own privileges on the table, then, for a table whose grants
// were changed, every other grantee's, one row a privilege.
void addTablePrivilegeRows(Job& job, const CatalogSettings& settings, const CatalogTable& t, const std::string& listed,
                           std::vector<Row>& rows)
{
    const TablePrivileges& grants = settings.tablePrivileges();
    // Brought to one form, because the creator and the grantee names below are compared as exact
    // strings.
    const std::string user = upper(trimRight(job.user));
    // All-object authority counts like having created the table: either one makes the user's own
    // rows grantable.
    const bool owns = hasAllObjects(job) || grants.creator(t.library, t.name) == user;
    const ObjectSetting& s = settings.find(t.library, t.name);
    // There is no column here, so the table's setting fills both places and has no further effect
    // as the second.
    for (const std::string& privilege : privilegesOf(s, s, false, grants.held(user, t.library, t.name)))
        rows.push_back({job.config().systemName, t.library, listed, t.library, job.user, privilege, owns ? "YES" : "NO"});
    const std::map<std::string, GrantedPrivileges>* granted = grants.grants(t.library, t.name);
    // A null pointer means there are no recorded grants, and the empty map then makes the loop do
    // nothing. The conditional yields a temporary map that lives until the loop ends.
    for (const auto& [grantee, g] : granted ? *granted : std::map<std::string, GrantedPrivileges>{}) {
        // The user's own privileges were listed above; without this they would appear twice.
        if (grantee == user)
            continue;
        // A bit's position is its index in kTablePrivilegeNames. A mask of 5 has bits 0 and 2 set
        // and gives two rows, with the names at index 0 and 2; grantable is read at the same bit.
        for (size_t bit = 0; bit < kTablePrivilegeNames.size(); ++bit)
            if (g.privileges & (1 << bit))
                rows.push_back({job.config().systemName, t.library, listed, g.grantor, grantee,
                                kTablePrivilegeNames[bit], (g.grantable & (1 << bit)) ? "YES" : "NO"});
    }
}

} // namespace

void listTablePrivileges(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    CatalogSettings settings(job.config().dataFolder, job.user);
    std::vector<Row> rows;
    std::string tablePattern = patternParameter(call, kTable);
    for (const std::string& library : librariesOf(job, patternParameter(call, kOwner)))
        for (const CatalogTable& t : tablesOf(job, library)) {
            std::string listed = listedName(settings, library, t.name);
            // The pattern may fit either the stored name or the listed one, so a renamed table is
            // found under both.
            if (!catalogLike(tablePattern, t.name) && !catalogLike(tablePattern, listed))
                continue;
            addTablePrivilegeRows(job, settings, t, listed, rows);
        }
    replyCatalogResult(job, call, request,
                       {textResultColumn("TABLE_QUALIFIER", 18), textResultColumn("TABLE_OWNER", 128),
                        textResultColumn("TABLE_NAME", 128), textResultColumn("GRANTOR", 128),
                        textResultColumn("GRANTEE", 128), textResultColumn("PRIVILEGE", 128),
                        textResultColumn("IS_GRANTABLE", 3)},
                       rows, reply);
}

void listColumnPrivileges(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    CatalogSettings settings(job.config().dataFolder, job.user);
    std::vector<Row> rows;
    std::string columnPattern = patternParameter(call, kColumn);
    // Tables are picked by namedTables here, and only the column argument is handled as a pattern
    // in this function.
    for (const CatalogTable& t : namedTables(job, catalogParameter(call, kOwner), catalogParameter(call, kTable), settings)) {
        const ObjectSetting& table = settings.find(t.library, t.name);
        for (const CatalogColumn& c : columnsOf(job, t.library, t.name)) {
            std::string listed = listedName(settings, t.library, t.name, c.name);
            if (!catalogLike(columnPattern, c.name) && !catalogLike(columnPattern, listed))
                continue;
            const int held = settings.tablePrivileges().held(job.user, t.library, t.name);
            // The column's setting can only narrow what the table allows: a column that may not be
            // updated loses INSERT and UPDATE even where the table permits them. These rows are
            // always marked as not grantable.
            for (const std::string& privilege :
                 privilegesOf(table, settings.find(t.library, t.name, c.name), true, held))
                rows.push_back({job.config().systemName, t.library, listedName(settings, t.library, t.name), listed,
                                t.library, job.user, privilege, "NO"});
        }
    }
    replyCatalogResult(job, call, request,
                       {textResultColumn("TABLE_QUALIFIER", 18), textResultColumn("TABLE_OWNER", 128),
                        textResultColumn("TABLE_NAME", 128), textResultColumn("COLUMN_NAME", 128),
                        textResultColumn("GRANTOR", 128), textResultColumn("GRANTEE", 128),
                        textResultColumn("PRIVILEGE", 128), textResultColumn("IS_GRANTABLE", 3)},
                       rows, reply);
}

} // namespace kvhost
