// Local sockets of the exchange layer.
#include "Socket.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace kvdde {
namespace {

// Turns a service name into the path of a Unix domain socket in a folder only its user can enter,
// and opens, identifies and writes to such sockets. SocketPath joins the folder PrivateFolder has
// vetted with an escaped file name; Listen and ConnectTo take that path, and an empty one fails in
// MakeAddress with errno set. The caller owns the descriptor returned, and -1 means failure.
// SendMessage blocks until the frame built by Encode is out or an error ends it.
bool PrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int ConnectSocket(const std::string& path)
{
    sockaddr_un address;
    if (!MakeAddress(path, address))
        return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // close may overwrite errno, so the reason connect failed is kept for the caller.
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Lower-casing precedes both escaping and hashing, so "Sheet" and "SHEET" share one socket. A
// slash becomes %2F and a leading dot %2E, so the result stays one visible file name.
std::string EscapedName(const std::string& service)
{
    std::string name;
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : service) {
        c = static_cast<unsigned char>(std::tolower(c));
        hash = (hash ^ c) * 1099511628211ull;
        char escaped[4];
        bool plain = std::isalnum(c) || c == '_' || c == '-' || (c == '.' && !name.empty());
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        name += plain ? std::string(1, static_cast<char>(c)) : std::string(escaped);
    }
    // A longer name is replaced by an 18-character hash form, because sun_path holds only a short
    // path.
    if (name.size() <= 64)
        return name;
    char hashed[24];
    std::snprintf(hashed, sizeof hashed, "h-%016llx", static_cast<unsigned long long>(hash));
    return hashed;
}

}  // namespace

std::string RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime && runtime[0] == '/'
                           ? std::string(runtime) + "/kvdde"
                           : "/tmp/kvdde-" + std::to_string(geteuid());
    return PrivateFolder(base) ? base : std::string();
}

std::string SocketPath(const std::string& service)
{
    std::string folder = RuntimeFolder();
    return folder.empty() ? folder : folder + "/" + EscapedName(service);
}

int Listen(const std::string& path)
{
    sockaddr_un address;
    if (!MakeAddress(path, address))
        return -1;
    // A connection that succeeds proves a server still listens. Otherwise the leftover file must
    // go, or bind would fail on it.
    int live = ConnectSocket(path);
    if (live >= 0) {
        close(live);
        errno = EADDRINUSE;
        return -1;
    }
    unlink(path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(fd, 16) != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int ConnectTo(const std::string& path)
{
    int fd = ConnectSocket(path);
    if (fd >= 0)
        LimitSendTime(fd);
    return fd;
}

void LimitSendTime(int fd)
{
    // A partner that stops reading ends the conversation instead of hanging us.
    timeval limit{30, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

bool PeerIsUser(int fd, uid_t user, pid_t* pid)
{
    ucred credentials;
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    // The process is reported even when the user differs, so callers must still check the result.
    if (pid)
        *pid = credentials.pid;
    return credentials.uid == user;
}

bool SendMessage(int fd, const Message& message)
{
    // Fixed fields take 16 bytes and two full names 510, so 526 fit in the 542 reserved and the
    // payload stays within kMaxFrame.
    if (message.data.size() > kMaxFrame - 2 * kMaxName - 32)
        return false;
    std::vector<std::uint8_t> frame = Encode(message);
    std::size_t sent = 0;
    while (sent < frame.size()) {
        // MSG_NOSIGNAL makes a closed partner an error instead of a SIGPIPE. After a failure part
        // of the frame may be out, so the stream cannot carry another.
        ssize_t n = send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace kvdde
