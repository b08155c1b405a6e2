// The tables and columns a procedure's arguments name by their system
// names, as the catalog lists give them (a long SQL name's kept system
// name, a short name itself), or by their SQL names.
#include "catalog.h"

#include "system_names.h"

namespace kvhost {

std::optional<SystemNamedTable> tableBySystemName(Job& job, const std::string& library, const std::string& name)
{
    const std::string wanted = upper(name);
    const std::vector<CatalogTable> tables = tablesOf(job, library);
    const std::map<std::string, std::string> kept = tableSystemNames(job.store(), library, namesOf(tables));
    for (const CatalogTable& t : tables) {
        const std::string systemName = systemNameOf(kept, t.name);
        if (!systemName.empty() && (upper(systemName) == wanted || upper(t.name) == wanted))
            return SystemNamedTable{t, systemName};
    }
    return std::nullopt;
}

std::optional<SystemNamedColumn> columnBySystemName(Job& job, const CatalogTable& table, const std::string& name)
{
    const std::string wanted = upper(name);
    const std::vector<CatalogColumn> columns = columnsOf(job, table.library, table.name);
    const std::map<std::string, std::string> kept =
        columnSystemNames(job.store(), table.library, table.name, namesOf(columns));
    for (const CatalogColumn& c : columns) {
        const std::string systemName = systemNameOf(kept, c.name);
        if (!systemName.empty() && (upper(systemName) == wanted || upper(c.name) == wanted))
            return SystemNamedColumn{c.name, systemName};
    }
    return std::nullopt;
}

} // namespace kvhost
