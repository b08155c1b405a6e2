// What the schedule manager keeps between its openings while the library is
// loaded: the current server, the filter of this opening and the kind of file
// first offered when browsing; and the remote path remembered for the file
// dialogs and the next opening.
#pragma once

#include <mfc/CString.h>
#include <mfc/Maps.h>

namespace mdlr {

struct ScheduleManagerState {
    CString server;
    CMapStringToString filter{10};
    int browseKind = 0; // 0 query, 1 report
};

ScheduleManagerState& ManagerState();

// The filter's value of key, the empty text when missing.
CString FilterValue(const char* key);
// Remembers "pvx://" + the current server + ":" + path for the place of the
// analysis servers.
void RememberRemotePath(const CString& path);
// The remembered analysis-server path; empty when there is none.
CString RememberedRemotePath();

} // namespace mdlr
