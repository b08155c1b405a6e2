// The library's message boxes: shown over the host's windows, or, in silent
// mode and in a host without a widget application (an OLAP engine),
// collected and answered by their buttons without a window.
#pragma once

#include <mfc/CString.h>

#include <memory>

class DulStatusDialog;

namespace mdlr {

// Whether the host has a widget application the library may show windows in.
bool HostHasWindows();
// A status window over the active window with this title (null: the
// application's name) and status text, shown after the delay; none (null)
// in a host without windows.
std::unique_ptr<DulStatusDialog> MakeStatusWindow(const CString* title, const CString& status, long delaySeconds);

// The id of the button pressed, or the silent answer of the button set.
int MessageBox(const char* text, unsigned type);
// The same under a caption of its own (null: the application's name).
int MessageBox(const char* text, unsigned type, const char* caption);

} // namespace mdlr
