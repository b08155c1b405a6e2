// What the program asks of the Driver Manager and the installer library:
// the data sources with their driver descriptions, ODBC.INI values, the
// installed drivers, and the add, configure and remove requests.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <sql.h>

namespace tc {

struct DataSourceRow {
    QString name;
    QString description;
};

// The data sources the Driver Manager lists for env (user and system).
QVector<DataSourceRow> ListDataSources(SQLHENV env);

// A value of ODBC.INI (section, key) as text of at most maxChars characters.
QString ReadOdbcIni(const QString& section, const QString& key, int maxChars);

// The names of the installed drivers (the installer's list, asked again
// with a larger buffer while it fills the one given); empty on failure.
QStringList InstalledDrivers();

// The installer's configure call: request ODBC_ADD_DSN, ODBC_CONFIG_DSN or
// ODBC_REMOVE_DSN; attributes are "key=value" pairs.
bool ConfigDataSource(void* window, int request, const QString& driver, const QStringList& attributes);

} // namespace tc
