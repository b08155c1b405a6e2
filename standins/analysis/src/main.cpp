// kvanalysis: the analysis object server stand-in. It answers the analysis
// client library's protocol on a loopback port, with files under DIR/files.
// The first line on stdout is "kvanalysis listening on 127.0.0.1:PORT".
#include "catalog.h"
#include "options.h"
#include "server.h"
#include "session.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Gives the listening socket and sets bound to its real port, or returns -1 with bound unchanged.
int listenOn(uint16_t port, uint16_t& bound)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname is needed for port 0, where the system picks a free port that is known only
    // after bind.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    bound = ntohs(address.sin_port);
    return fd;
}

// The record holds passwords in clear: only its owner may read it.
FILE* openRecord(const std::string& path)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The mode given to open counts only for a file it creates; fchmod narrows one that was there
    // before.
    if (fd < 0 || ::fchmod(fd, 0600) != 0)
        return nullptr;
    return ::fdopen(fd, "wb");
}

} // namespace

int main(int argc, char** argv)
{
    kvanalysis::Options options;
    std::string why;
    if (!kvanalysis::parseOptions(std::vector<std::string>(argv + 1, argv + argc), options, why)) {
        std::fprintf(stderr, "kvanalysis: %s\n%s", why.c_str(), kvanalysis::kUsage);
        return 2;
    }
    // Writing to a connection the client has closed would otherwise end the whole process; now the
    // write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    kvanalysis::Server server(options);
    kvanalysis::loadCatalog(options.dataFolder, server.catalog);
    kvanalysis::loadSecurity(options.dataFolder, server);
    server.files.loadRights(options.dataFolder);
    if (!options.recordFile.empty() && (server.record = openRecord(options.recordFile)) == nullptr) {
        std::perror("kvanalysis: record");
        return 1;
    }
    uint16_t port = 0;
    int listener = listenOn(options.port, port);
    if (listener < 0) {
        std::perror("kvanalysis: listen");
        return 1;
    }
    std::printf("kvanalysis listening on 127.0.0.1:%u\n", port);
    // Stdout is buffered in blocks when it is a pipe, so without the flush a program waiting for
    // the port would not see the line.
    std::fflush(stdout);
    for (;;) {
        int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept is simply tried again. The thread gets the server by reference, which
        // holds because this loop does not end and the server lives in main.
        if (client >= 0)
            std::thread(kvanalysis::serveConnection, std::ref(server), client).detach();
    }
}
