// Reading a data source's settings from its odbc.ini section (or the
// driver's odbcinst.ini section for a request by driver name) into a
// connection: "DSN;APP" first, then "DSN".
#pragma once

#include <cstdint>

class YConnect;

// Returns the commitment level the sign-on sends.
int16_t ReadDataSourceSettings(YConnect& connection, const char* applicationName, const char* dataSource);

// The connection type of a data source: its router kind (11 when the key is
// absent, 18 when it names no kind).
uint16_t ReadConnectionKind(const char* dataSource, bool fromDriverFile, bool* present = nullptr);
