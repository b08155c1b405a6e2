// The versions the Version page shows: the Driver Manager's, asked through
// it, and the driver's, asked of KVODBC.so in the program folder directly.
#pragma once

#include <QString>

// SQL_ODBC_VER of the Driver Manager; false when no environment could be made.
bool ManagerVersion(QString& version);
// SQL_DRIVER_VER of the driver file, loaded from that path past the Driver
// Manager; empty when the file, an entry point or a step fails.
QString DriverVersion(const QString& driverPath);
