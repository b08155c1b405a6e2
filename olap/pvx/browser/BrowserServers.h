// How the browser finds the server a path names: known or not (with the
// message that says so), and logged in.
#pragma once

#include "KvlPVXControlServer.h"

namespace kvpvx {

// The server of that name; null with message 17064 when it is not listed.
KvlPVXControlServer* KnownServer(const CString& name);
// The server of that name once logged in (which may ask the user); else null.
KvlPVXControlServer* LoggedInServer(const CString& name);

} // namespace kvpvx
