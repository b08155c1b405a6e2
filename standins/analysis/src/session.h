// One client connection of the stand-in: the greeting, the handshake, the
// login, then one reply per request, with the plan's fault told on its reply.
#pragma once

namespace kvanalysis {

struct Server;

// Serves the connection until the client leaves, is idle too long, or
// sends what is no request; closes fd.
void serveConnection(Server& server, int fd);

} // namespace kvanalysis
