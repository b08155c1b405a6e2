// Copying files between the PC and analysis servers for other programs: a
// remote file read into a local one (replaced only once written whole) and a
// local file stored on its server, with the server's check text and the
// file's published metadata.
#pragma once

#include <mfc/CString.h>

namespace mdlr {

struct RemoteLogin {
    const char* user = nullptr;     // null or empty: the remembered log-in
    const char* password = nullptr; // as enciphered for storing
};

// 1 when the local file holds the remote file; a failed read or write leaves
// the local file as it was and the check text empty.
int OpenFromRemote(const char* remotePath, const char* localPath, const RemoteLogin& login, CString& check,
                   CString* metadata);
// 1 when the server stored the local file; check is the text the last read
// or save gave, replaced by the server's new one. A file that schedule
// instances use asks first.
int SaveToRemote(const char* localPath, const char* remotePath, const RemoteLogin& login, CString& check,
                 const char* relatedPath, const char* metadata);

} // namespace mdlr
