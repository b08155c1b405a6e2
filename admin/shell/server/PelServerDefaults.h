#pragma once
// The host server's defaults: read from a connected data source and written
// back as CHGSRVRDFT and SETLIBACC commands and SET statements.
#include "PelExport.h"

#include <KvlDatasource.h>
#include <mfc/afx.h>

class QWidget;

// Each a flag; see the server options sheet for what 0 and 1 mean.
struct PelServerSettings {
  int libraryAuthority = 0;  // 1: *EXCLUDE
  int fileAuthority = 0;     // 1: *EXCLUDE
  int enforceAllObject = 0;  // 1: *YES
  int libraryAccess = 0;     // 1: *LIBL
  int clearByOwner = 0;
  int clearForGroup = 0;
  int cacheUsage = 1;
  bool operator==(const PelServerSettings&) const = default;
};

// What the General page shows of the server.
struct PelServerInfo {
  CString datasourceName, dbmsVersion, hostLibrary, serialNumber, database, hostVersion, languageId, user;
  double hostVersionNumber = 0;
  long libListEnv = 0;
};

// Reads the six settings (not the cache usage) and the information from the
// attached data source; a missing variable takes its default.
PEL_EXPORT void PelReadServerDefaults(KvlDatasource& datasource, PelServerSettings& settings, PelServerInfo& info);

class PEL_EXPORT PelServerDefaultsApplier {
public:
  PelServerDefaultsApplier(const KvlDatasource& datasource, const PelServerSettings& server);
  // Sends what differs from the server values, in order, up to the first
  // refusal, whose messages are listed (caption 3029); 15005 when all went.
  // 1 when every statement went.
  int Apply(QWidget* parent, const PelServerSettings& values);

private:
  KvlDatasource m_datasource;
  PelServerSettings m_server;
};

// A host library that may stand in a command: a system name.
PEL_EXPORT bool PelIsSystemName(const CString& name);
// The message that a product library is no system name, so nothing was sent.
inline constexpr UINT kPelNotSystemName = 15073;
