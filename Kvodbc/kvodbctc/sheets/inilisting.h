// The listing of an ini file that the Print Files page prints: the keys of
// its list section, when it has one, then every other section the file
// holds with its keys, passwords masked. (unixODBC writes no list section:
// its data sources and drivers are sections of their own.)
#pragma once

#include <QString>
#include <QStringList>

// The lines of the listing of file (ODBC.INI or ODBCINST.INI) by listSection.
QStringList IniListing(const char* file, const QString& listSection);
// The listing written to a new file of the temporary folder, lines ended by
// a carriage return and line feed; its path, or empty when it cannot be written.
QString WriteIniListing(const char* file, const QString& listSection);
