// The user's socket folder, one socket per registered service in it, and the
// check that a partner runs as the same user.
#pragma once

#include <string>
#include <sys/types.h>

#include "Wire.h"

namespace kvdde {

// $XDG_RUNTIME_DIR/kvdde, else /tmp/kvdde-<uid>; made 0700, and refused (empty)
// when it is a link, another user's, or open to group or others.
std::string RuntimeFolder();
// The socket of a service: its name in lower case, with unusual bytes escaped.
std::string SocketPath(const std::string& service);

// A listening socket of mode 0600 at path; a stale socket there is replaced,
// a live one refused (-1, errno EADDRINUSE).
int Listen(const std::string& path);
int ConnectTo(const std::string& path);
void LimitSendTime(int fd);
// True when the partner on fd runs as the given user; pid receives its process.
bool PeerIsUser(int fd, uid_t user, pid_t* pid = nullptr);
bool SendMessage(int fd, const Message& message);

}  // namespace kvdde
