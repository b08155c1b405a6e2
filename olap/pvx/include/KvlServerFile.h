// The records that analysis-server replies fill: one folder or file of a
// listing (KvlServerFile) and the schedule records, each a name with a map
// of values keyed by PVAPIKeys.
#pragma once

#include "KvpvxExport.h"

#include <mfc/CString.h>
#include <mfc/Maps.h>

#include <vector>

// The access a file or folder grants, in decimal on the wire; its meaning is
// the server's (1 read, 2 write for a user's own access).
typedef long KvlServerFileSecurity;

class KVPVX_EXPORT KvlServerFile {
public:
    KvlServerFile() = default;
    // From a listing row of 6 to 9 columns: name, path, owner, file flag,
    // access, modified, modified for display, size, MIME type.
    explicit KvlServerFile(const std::vector<CString>& columns);

    const CString& Name() const { return fName; }
    const CString& Path() const { return fPath; }
    const CString& Owner() const { return fOwner; }
    bool IsFile() const { return !fFolder; }
    bool IsFolder() const { return fFolder; }
    bool CanRead() const { return (fAccess & 1) != 0; }
    bool CanWrite() const { return (fAccess & 2) != 0; }
    KvlServerFileSecurity UserSecurity() const { return fAccess; }
    const CString& LastModified() const { return fModified; }
    const CString& LastModifiedStr() const { return fModifiedShown; }
    const CString& FileSize() const { return fSize; }
    const CString& FileExtension() const { return fExtension; }

private:
    CString fName;
    CString fPath;
    CString fOwner;
    bool fFolder = false;
    long fAccess = 0;
    CString fModified;
    CString fModifiedShown;
    CString fSize;
    CString fExtension;
};

// The shape every schedule record shares.
class KVPVX_EXPORT KvlRemoteRecord {
public:
    virtual ~KvlRemoteRecord();
    CString Name;
    CMapStringToString Values;
};

class KVPVX_EXPORT KvlRemoteScheduleInstanceInfo : public KvlRemoteRecord {};
class KVPVX_EXPORT KvlRemoteScheduleInstanceMessage : public KvlRemoteRecord {};
class KVPVX_EXPORT KvlRemoteScheduleInstanceTrace : public KvlRemoteRecord {};
class KVPVX_EXPORT KvlExecutionHostInfo : public KvlRemoteRecord {};

// The display text of a listing's modified column: up to seven runs of
// digits, each followed by one separator; a valid date and time shows in
// the locale's short date and time, anything else as it came.
KVPVX_EXPORT CString KvlModifiedForDisplay(const char* column);
