// The process-wide binding of PVAPI32.so: loaded from KVPVX's own folder at
// the first attach, its 19 entry points looked up by name, freed when the
// last attach is released.
#pragma once

#include "pvapi32.h"

namespace kvpvx {

struct PvapiEntries {
    PFN_KvlPVAPIInit KvlPVAPIInit;
    PFN_PVAPITerm PVAPITerm;
    PFN_PVAPILogin PVAPILogin;
    PFN_PVAPILogoff PVAPILogoff;
    PFN_PVAPIFree PVAPIFree;
    PFN_PVAPILoadDatabaseFormats PVAPILoadDatabaseFormats;
    PFN_PVAPISaveDatabaseFormats PVAPISaveDatabaseFormats;
    PFN_ListGroups ListGroups;
    PFN_ListModels ListModels;
    PFN_ListLookups ListLookups;
    PFN_DeleteGroup DeleteGroup;
    PFN_DeleteModel DeleteModel;
    PFN_DeleteLookup DeleteLookup;
    PFN_LoadModelDefn LoadModelDefn;
    PFN_LoadLookupDefn LoadLookupDefn;
    PFN_SaveModelDefn SaveModelDefn;
    PFN_SaveLookupDefn SaveLookupDefn;
    PFN_RunKestrovaCommand RunKestrovaCommand;
    PFN_RegisterMessageCallback RegisterMessageCallback;
};

// The module's file name, beside KVPVX.
constexpr const char* kPvapiModule = "PVAPI32.so";

bool AttachPvapi();
void DetachPvapi();
bool PvapiAttached();
// The bound entry points; valid while attached.
const PvapiEntries& Pvapi();

} // namespace kvpvx
