// What the connection code reads of the driver's process-wide state: the
// workstation id, the catalog-cache folder and its first-connect reset, the
// connection-cache switch and the registry of connections.
#pragma once

#include <cstdint>

#include <string>

class ConnectionRegistry;

const char* DriverWorkstationId();
// The catalog-cache folder, ending in '/'; empty when there is none.
std::string DriverCatalogFolder();
// Makes the user's cache folder again when it was deleted; a folder named by
// CatalogFilePath is left to whoever set it up.
void RemakeCatalogFolder();
uint32_t DriverCatalogMaxSize();
// True once per process that started first on the machine; the caller
// deletes the stale catalog cache.
bool TakeCatalogCacheReset();
bool DriverCachingOff();
// Null when start-up ended early (no language library).
ConnectionRegistry* DriverRegistry();
