// The log file a data source names (its "LogFile" value): where the driver
// writes it, and whether the file there is one the driver wrote, so that
// the test never deletes a file of anything else.
#pragma once

#include <QString>

namespace tc {

// The path the driver logs to for a LogFile value: a bare name lies in the
// user's state folder ($XDG_STATE_HOME/kestrova/), as the driver puts it.
QString DriverLogPath(const QString& logFileValue);

// True when path is a regular file of the user's own (not a link) that
// begins with the driver's log heading line.
bool IsDriverLogFile(const QString& path);

} // namespace tc
