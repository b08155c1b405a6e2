#pragma once
// The texts of the statement audit: the server's timestamps and clock read
// at their fixed places, the end timestamp sent with a start, and the
// numbers an administrator types.
#include "PelExport.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A server timestamp "2002-12-23-14.15.00.000000": year, month, day, hour and
// minute at their places, each only where digits stand. The year "1900"
// stands for "none" and reads as 1971. None for a short or lettered text, a
// date that does not exist, or a year before 1970.
PEL_EXPORT std::optional<QDateTime> PelAuditTimestamp(const QString& text);
// The shown form of a timestamp: "--" for none and for the year 1971.
PEL_EXPORT QString PelAuditTimeText(const std::optional<QDateTime>& time);
// The server clock from QDATE "CYYMMDD" (century digit 0 for 19xx, 1 for
// 20xx) and QTIME "HHMM..."; none when either is malformed.
PEL_EXPORT std::optional<QDateTime> PelAuditServerClock(const QString& date, const QString& time);
// "D days, HH hrs MM mins" from start to end; "--" when either is missing or
// the end is before the start.
PEL_EXPORT QString PelAuditElapsedText(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end);
// The end timestamp of a start: the clock plus count minutes (unit 1), hours
// (2) or days (3), as "YYYY-MM-DD-HH.MM.00.000000".
PEL_EXPORT QString PelAuditEndTimestamp(const QDateTime& clock, int unit, qint64 count);
// A typed number: a whole number from 1 to 1000000000 in plain decimal form
// (blanks around it allowed); none otherwise.
PEL_EXPORT std::optional<qint64> PelAuditNumber(const QString& text);
