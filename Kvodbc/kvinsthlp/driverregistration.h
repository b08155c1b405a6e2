// Registration of the driver with unixODBC's installer library: the driver's
// section and the double-byte section of odbcinst.ini, and driver-wide values.
#pragma once

#include <string>

// Registers KVODBC.so (and KVODBCDLG.so as Setup when present) in FOLDER as
// "Kestrova ODBC"; a registration that already holds these values is left as it is.
bool RegisterDriver(const std::string& folder, std::string& error);

// Makes the "Kestrova_DBCS" section exist, holding the driver's default host CCSID.
bool RegisterDbcsSection(std::string& error);

// Writes CatalogFilePath of "Kestrova Options".
bool WriteCatalogFilePath(const std::string& folder, std::string& error);
