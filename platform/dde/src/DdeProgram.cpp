// The test for a program offering a service and the close request to it:
// the layer's stand-ins for finding a program's window and closing it.
#include <unistd.h>

#include "Socket.h"
#include "kvdde/Ddeml.h"

using namespace kvdde;

namespace {

// A socket to the service's program when one of this user's listens there.
int ReachService(const char* service)
{
    std::string path = service ? SocketPath(service) : std::string();
    int fd = path.empty() ? -1 : ConnectTo(path);
    if (fd >= 0 && !PeerIsUser(fd, geteuid())) {
        close(fd);
        fd = -1;
    }
    return fd;
}

}  // namespace

BOOL KvDdeServiceAlive(const char* service)
{
    int fd = ReachService(service);
    if (fd < 0)
        return 0;
    close(fd);
    return 1;
}

BOOL KvDdeRequestClose(const char* service)
{
    int fd = ReachService(service);
    if (fd < 0)
        return 0;
    Message request;
    request.kind = Kind::Close;
    request.name1 = service;
    bool sent = request.name1.size() <= kMaxName && SendMessage(fd, request);
    close(fd);
    return sent ? 1 : 0;
}
