// The suite's path texts: analysis-server paths ("pvx://" server ":" path),
// data views ("odbc://" source ":/" collection "/" view) and PC paths, split,
// built, tested and cleaned. A part too long for its buffer is never cut:
// the outputs stay empty, so a caller fails rather than act on another name.
#pragma once

#include "KvpvxExport.h"

#include <mfc/CString.h>

// Sizes of the buffers KvlSplitPath fills and KvlMakePath writes, the NUL
// included.
constexpr int kKvlPathSize = 260;
constexpr int kKvlSchemeSize = 20;
constexpr int kKvlPartSize = 256;

KVPVX_EXPORT bool KvlIsDirSep(char c);
// Turns every separator that is not sep into sep.
KVPVX_EXPORT void KvlSetDirSep(char* path, char sep);
// '/' becomes '\' and a ':' past the drive becomes a blank.
KVPVX_EXPORT void KvlCleanupPCPath(char* path);
// Any output may be null: server and path 260 bytes, scheme 20, directory,
// name and extension 256.
KVPVX_EXPORT void KvlSplitPath(const char* path, char* server, char* dir, char* name, char* ext, char* scheme);
// Into a 260-byte buffer, '/'-separated; empty when the path would not fit.
KVPVX_EXPORT void KvlMakePath(char* out, const char* server, const char* dir, const char* name, const char* ext,
                              const char* scheme);
KVPVX_EXPORT bool KvlIsLocalFile(const char* path);
KVPVX_EXPORT bool KvlIsRemoteFile(const char* path);
KVPVX_EXPORT bool KvlIsDataView(const char* path);
KVPVX_EXPORT void KvlParseRemotePath(const char* path, CString& server, CString& serverPath);
KVPVX_EXPORT void KvlParseParentFolder(const char* path, CString& parent, CString& name);
KVPVX_EXPORT void KvlGetServerName(const char* serverPart, CString& server);
// Cuts the first folder off path.
KVPVX_EXPORT void KvlGetNextFolder(CString& path, CString& folder);
KVPVX_EXPORT bool KvlIsValidFileName(const char* name);
KVPVX_EXPORT void KvlParseOdbcPath(const char* path, CString& dataSource, CString& collection, CString& view);
