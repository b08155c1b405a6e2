// The Windows Sockets codes under which socket failures are reported.
#pragma once

namespace kvtcp {

// The code for an errno value of a socket call.
int wsaCodeFromErrno(int error);
// The code for a getaddrinfo failure.
int wsaCodeFromResolver(int error);

// The calling thread's last code.
void setLastError(int code);
int lastError();

} // namespace kvtcp
