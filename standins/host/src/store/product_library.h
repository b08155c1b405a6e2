// The server product's library KESTROVA: its object tables (OBINST, OBATR,
// OBORG), OLAP definitions (DBDEF, DBFORMAT, VIEWTAB, RELATAB, USRPERM) and
// settings (CFG), which every user reads and only an
// all-object or security-administrator profile changes; the connection
// variables that tell a client about it; and the demo content of a run.
#pragma once

#include <string>
#include <vector>

namespace kvhost {

class Job;
class LibraryStore;

constexpr char kProductLibraryName[] = "KESTROVA";

// Whether the job's user may change the product's objects (*ALLOBJ or *SECADM).
bool changesProductObjects(const Job& job);
// Whether a change of a table of `library` is refused to the job's user.
bool refusesProductChange(const Job& job, const std::string& library);
// APPLICATION ("ADMIN" for the administration clients) and PVX_INSTALLED.
void setProductValues(Job& job);
// The demo's SQLite data source of that database file in the product
// library's JDBCODBC (mapping id DEMOSQL): its server and database as the
// data engine reads a SQLite data source's (the file, the file upper-cased).
bool mapDemoSqlite(LibraryStore& store, const std::string& file, std::string& why);
// The demo's product library, groups and applications, once per data folder.
bool createDemoCatalog(const std::string& folder, LibraryStore& store, const std::vector<std::string>& users,
                       std::string& why);

} // namespace kvhost
