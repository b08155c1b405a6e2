// Whether a data source's log file is one the driver wrote, so that the
// test never deletes a file of anything else.
#pragma once

#include <QString>

namespace tc {

// True when path is a regular file of the user's own (not a link) that
// begins with the driver's log heading line.
bool IsDriverLogFile(const QString& path);

} // namespace tc
