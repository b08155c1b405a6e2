/*
 * Holds the one state shared by the callers of ManagerState, made at the first call, and keeps the
 * last remote path as the current folder of the analysis-server place.
 */
#include "ScheduleManagerState.h"

#include "KvlPlaceManagerSet.h"

#include <KvlPvxPaths.h>

namespace mdlr {

ScheduleManagerState& ManagerState()
{
    static ScheduleManagerState state;
    return state;
}

CString FilterValue(const char* key)
{
    CString value;
    ManagerState().filter.Lookup(key, value);
    return value;
}

void RememberRemotePath(const CString& path)
{
    char full[kKvlPathSize] = {};
    KvlMakePath(full, ManagerState().server, path, nullptr, nullptr, "pvx://");
    KvlPlaceManagerSet& places = KvlPlaceManagerSet::Instance();
    // The place is selected first because the folder calls do not name one; a path that could not
    // be built leaves the old folder.
    places.SetPlace(KvlPlaceManagerSet::AnalysisServer);
    if (full[0] != '\0')
        places.SetCurrentFolder(full);
}

CString RememberedRemotePath()
{
    KvlPlaceManagerSet& places = KvlPlaceManagerSet::Instance();
    places.SetPlace(KvlPlaceManagerSet::AnalysisServer);
    CString folder;
    return places.GetCurrentFolder(folder) ? folder : CString();
}

} // namespace mdlr
