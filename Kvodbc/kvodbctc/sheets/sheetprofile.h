// The private-profile reads and writes of the sheets, through the ODBC
// installer library on the files the environment names. Values are read
// whole, however long: nothing is cut to a fixed buffer.
#pragma once

#include <QString>
#include <QStringList>

namespace SheetProfile {
inline constexpr const char* kOdbcIni = "ODBC.INI";
inline constexpr const char* kOdbcInstIni = "ODBCINST.INI";

// The value, or empty when the key or the section is missing.
QString Read(const QString& section, const QString& key, const char* file);
void Write(const QString& section, const QString& key, const QString& value, const char* file);
// The keys of a section, in file order.
QStringList Keys(const QString& section, const char* file);
// The sections of a file, in file order.
QStringList Sections(const char* file);
}  // namespace SheetProfile
