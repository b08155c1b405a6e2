/*
 * Answers questions about a host program from one table of ids, module names and a flag for SQL
 * objects. An id outside the table gives an empty text, the report program's name or false,
 * depending on the function asked.
 */
#include "MdlrAppIds.h"

#include <cstring>
#include <iterator>

namespace mdlr {

namespace {

struct AppId {
    int id;
    const char* name;
    bool sqlObjects;
};

const AppId kAppIds[] = {
    {1, "PIVORA", true},
    {64, "ORVEL", false},
    {65, "ORVELPRO", true},
    {66, "FERRANT", false},
    {68, "QUORVA_WEB", true},
};

// This id must keep its row in kAppIds, because ShownModuleName uses what Find returns for it
// unchecked.
const int kReportProgram = 65;

const AppId* Find(int id)
{
    for (const AppId& entry : kAppIds) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

} // namespace

const char* ModuleNameOfId(int id)
{
    const AppId* entry = Find(id);
    return entry != nullptr ? entry->name : "";
}

int IdOfModuleName(const char* name)
{
    for (const AppId& entry : kAppIds) {
        if (name != nullptr && std::strcmp(entry.name, name) == 0)
            return entry.id;
    }
    return kReportProgram;
}

const char* ShownModuleName(int id)
{
    const AppId* entry = Find(id);
    return entry != nullptr ? entry->name : Find(kReportProgram)->name;
}

bool HostUsesSqlObjects(int id)
{
    const AppId* entry = Find(id);
    return entry != nullptr && entry->sqlObjects;
}

bool HostReadsModels(int id) { return id == 1; }

} // namespace mdlr
