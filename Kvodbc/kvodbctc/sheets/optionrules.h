// How the data-source option sheet reads the values it shows: switches,
// the choice groups and the default log file. No window is needed here.
#pragma once

#include <QString>
#include <QStringList>

namespace OptionRules {
// "ON", "YES" and "1" in any case tick a switch; anything else leaves it clear.
bool IsTicked(const QString& value);
// The base of the default log file: the name up to its first blank after the
// first character, else its first eight characters; then ".log".
QString DefaultLogName(const QString& dataSourceName);
// The default log file in the user's own state folder, where the driver
// puts a log file named without a folder.
QString DefaultLogFile(const QString& dataSourceName);
// The file the driver writes for a LogFile value: a name without a folder
// lives in the user's state folder, and no value means "KVODBC.LOG" there.
QString DriverLogPath(const QString& logFileValue);
// True when the text is a decimal number greater than 0.
bool IsPositiveNumber(const QString& value);
}  // namespace OptionRules
