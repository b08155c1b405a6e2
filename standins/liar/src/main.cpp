// kvliar: a lying host. It stands between the driver and the host stand-in
// and passes everything on, except one reply per session, which it cuts,
// repeats, reorders, stalls, closes or changes as its plan says.
#include "proxy.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A port of 0 makes the system choose a free one, while a hostPort of 0 means it was not given and
// is refused.
struct Options {
    uint16_t hostPort = 0;
    uint16_t port = 0;
    kvliar::Plan plan;
    std::string planFile;
};

// Reads the arguments as pairs of name and value. An unknown fault name fails its own condition,
// matches none of the later ones and so ends in the refusal.
bool parseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i], value = argv[i + 1];
        if (name == "--host-port")
            o.hostPort = static_cast<uint16_t>(std::atoi(value.c_str()));
        else if (name == "--port")
            o.port = static_cast<uint16_t>(std::atoi(value.c_str()));
        else if (name == "--fault" && kvliar::faultNamed(value))
            o.plan.fault = *kvliar::faultNamed(value);
        else if (name == "--reply")
            o.plan.reply = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (name == "--seed")
            o.plan.seed = std::strtoull(value.c_str(), nullptr, 10);
        else if (name == "--plan")
            o.planFile = value;
        else
            return false;
    }
    // The program's name plus whole pairs makes an odd count; an even one means a name without its
    // value, which the loop never looked at.
    return argc % 2 == 1 && o.hostPort != 0;
}

// Listens on loopback only and gives the descriptor, or -1. The port is read back from the socket,
// so bound is the real one even when 0 was asked for.
int listenOn(uint16_t port, uint16_t& bound)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
        return -1;
    bound = ntohs(addr.sin_port);
    return fd;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: kvliar --host-port N [--port N] [--fault NAME --reply N --seed N] [--plan FILE]\n");
        return 2;
    }
    // Otherwise a write to a connection its peer has closed would end the whole process; now it
    // fails with an error and writeAll returns false.
    std::signal(SIGPIPE, SIG_IGN);
    uint16_t port = 0;
    int listener = listenOn(options.port, port);
    if (listener < 0) {
        std::perror("kvliar: listen");
        return 1;
    }
    std::printf("kvliar listening on 127.0.0.1:%u\n", port);
    // Standard output into a pipe is buffered and this process does not return from its loop, so
    // without the flush a reader waiting for the port would not get it.
    std::fflush(stdout);
    // Shared by all connection threads through a reference. They are detached, so it must outlive
    // them; it does because the loop below has no exit.
    kvliar::Sessions sessions(options.plan, options.planFile);
    for (;;) {
        int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        std::thread(kvliar::serveConnection, client, options.hostPort, std::ref(sessions)).detach();
    }
}
