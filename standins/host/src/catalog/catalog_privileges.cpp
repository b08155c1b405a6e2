// The host's privilege catalogs (839 tables, 831 columns): what the
// signed-on user may do with each object, after its object settings.
#include "catalog.h"

#include "kvo_texts.h"

namespace kvhost {

namespace {

using namespace kvotext;
enum PrivilegesText { kOwner = ProcParamOwner, kTable = ProcParamTable, kColumn = ProcParamColumn };

// The privileges of an object the user may see; none of a hidden one.
std::vector<std::string> privilegesOf(const ObjectSetting& table, const ObjectSetting& column, bool forColumn)
{
    if (table.hidden || column.hidden)
        return {};
    bool update = table.mayUpdate && column.mayUpdate;
    std::vector<std::string> granted = {"SELECT"};
    if (update)
        granted.insert(granted.end(), {"INSERT", "UPDATE"});
    if (update && !forColumn)
        granted.push_back("DELETE");
    granted.push_back("REFERENCES");
    return granted;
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
            if (!catalogLike(tablePattern, t.name) && !catalogLike(tablePattern, listed))
                continue;
            const ObjectSetting& s = settings.find(library, t.name);
            for (const std::string& privilege : privilegesOf(s, s, false))
                rows.push_back({job.config().systemName, library, listed, library, job.user, privilege, "NO"});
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
    for (const CatalogTable& t : namedTables(job, catalogParameter(call, kOwner), catalogParameter(call, kTable), settings)) {
        const ObjectSetting& table = settings.find(t.library, t.name);
        for (const CatalogColumn& c : columnsOf(job, t.library, t.name)) {
            std::string listed = listedName(settings, t.library, t.name, c.name);
            if (!catalogLike(columnPattern, c.name) && !catalogLike(columnPattern, listed))
                continue;
            for (const std::string& privilege : privilegesOf(table, settings.find(t.library, t.name, c.name), true))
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
