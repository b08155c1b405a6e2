// PVAPI32.so bound as its callers bind it: loaded by path from the programs'
// folder and its exports looked up by name; and what the tests share around
// it: the registry entries of servers and the messages the library hands
// to its callback.
#pragma once

#include "pvapi32.h"

#include <string>
#include <vector>

namespace pvapitest {

struct Pvapi {
    PFN_KvlPVAPIInit KvlPVAPIInit;
    PFN_PVAPIInit PVAPIInit;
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
    PFN_PVAPIGetBlobNames PVAPIGetBlobNames;
    PFN_PVAPIGetBlob PVAPIGetBlob;
    PFN_PVAPISaveBlob PVAPISaveBlob;
    PFN_PVAPIDeleteBlob PVAPIDeleteBlob;
    PFN_PVAPIDeleteBLOBType PVAPIDeleteBLOBType;
    PFN_PVAPIBlobDlg PVAPIBlobDlg;
};

// The bound library (loaded once per process); every entry point is set or
// the test fails.
const Pvapi& Bound();

// A server entry in the user's list (the registry base's list key).
void WriteServerEntry(const std::string& subkey, const std::string& entryText);
void RemoveServerEntries();

// The messages handed to the callback since the last call, "kind:text".
std::vector<std::string> TakeMessages();
// Registers the collecting callback.
void CollectMessages();

// The workstation id the driver's code put in the shared block before the
// library was loaded (DriverBlockFirst.cpp).
std::string DriverWorkstationId();

} // namespace pvapitest
