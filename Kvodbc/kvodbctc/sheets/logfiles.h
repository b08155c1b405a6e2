// The log files of the suite's data sources as the Print Files page lists
// them: each source of the driver with the file the driver writes for it,
// and the check made before such a file is deleted.
#pragma once

#include <QString>

#include <vector>

struct DriverLogFile {
    QString dataSource;
    QString path;
};

// The data sources whose driver is "Kestrova ODBC...", in the Driver
// Manager's order, with their log files.
std::vector<DriverLogFile> DriverLogFiles();
// The Driver Manager's trace file (section "ODBC" of odbcinst.ini).
QString TraceFile();
// The size in bytes, 0 when the file cannot be read.
qint64 FileSize(const QString& path);
// True when path is a regular file of this user that can be opened for
// writing, not a link: the only kind of log file the page deletes.
bool IsRemovableLogFile(const QString& path);
