/*
 * Gives the conversation tests their far end: loopback listeners on ports the system picks, a peer
 * thread that serves one connection with a script, and helpers that read and write whole blocks
 * over it. The constructor opens the listener before it starts the thread, and the destructor
 * joins the thread before closing the listener. HostStandIn instead runs a host program as a child
 * process with a fixed sign-on.
 */
#include "comm_fixtures.h"

#include "languagelibrary.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace commtest {

namespace {

int LoopbackListener(uint16_t* port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so the system picks a free one; getsockname below then learns which.
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd, 4);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

ScriptedPeer::ScriptedPeer(std::function<void(int)> script)
{
    // Listening before the thread starts makes port() valid at once and lets a client connect
    // before accept is reached.
    listenFd_ = LoopbackListener(&port_);
    thread_ = std::thread([this, script] {
        // A client that never comes must not hold the test forever.
        pollfd p{listenFd_, POLLIN, 0};
        if (poll(&p, 1, 30000) <= 0)
            return;
        int fd = accept(listenFd_, nullptr, nullptr);
        if (fd < 0)
            return;
        script(fd);
        close(fd);
    });
}

ScriptedPeer::~ScriptedPeer()
{
    // The thread still polls and accepts on listenFd_, so it must end first.
    thread_.join();
    close(listenFd_);
}

bool ReadExactly(int fd, uint8_t* p, size_t n)
{
    while (n > 0) {
        ssize_t r = recv(fd, p, n, 0);
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

std::vector<uint8_t> ReadRequestBlock(int fd)
{
    std::vector<uint8_t> block(4);
    if (!ReadExactly(fd, block.data(), 4))
        return {};
    // The length counts the four head bytes: 0x00, 0x06 means two more bytes follow.
    size_t length = size_t(block[0]) << 8 | block[1];
    if (length < 4)
        return block;
    block.resize(length);
    if (!ReadExactly(fd, block.data() + 4, length - 4))
        return {};
    return block;
}

void SendBytes(int fd, const std::vector<uint8_t>& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the test program.
        ssize_t r = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (r <= 0)
            return;
        sent += static_cast<size_t>(r);
    }
}

uint16_t ClosedPort()
{
    uint16_t port = 0;
    int fd = LoopbackListener(&port);
    close(fd);
    return port;
}

std::string HostStandIn::ProgramPath() { return LanguageLibrary::DriverFolder() + "kvhost"; }

namespace {

// The user the tests sign on as, then args.
std::vector<std::string> StandInOptions(const std::vector<std::string>& args)
{
    std::vector<std::string> options = {"--user", "tester:secret"};
    options.insert(options.end(), args.begin(), args.end());
    return options;
}

} // namespace

HostStandIn::HostStandIn(const std::vector<std::string>& args)
    : HostProcess(ProgramPath(), StandInOptions(args))
{
}

std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> out;
    for (int v : list)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

} // namespace commtest
