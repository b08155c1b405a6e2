// The library's message boxes: shown over the host's windows, or, in silent
// mode and in a host without a widget application (an OLAP engine),
// collected and answered by their buttons without a window.
#pragma once

namespace mdlr {

// The id of the button pressed, or the silent answer of the button set.
int MessageBox(const char* text, unsigned type);

} // namespace mdlr
