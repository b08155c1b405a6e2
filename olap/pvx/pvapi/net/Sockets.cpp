/*
 * Drives one non-blocking TCP connection through handlers. SConnect only starts connecting; later
 * PumpOnce asks WantedEvents what to watch and calls Dispatch, which settles the connect or
 * reports data and room. SSend runs such rounds itself when the system takes no more bytes, so
 * handlers can run, and even disconnect, before it returns. The shared state is the descriptor, -1
 * when closed, and the flags for connecting, waiting for room and room found.
 */
#include "Sockets.h"

#include "Messages.h"
#include "Pump.h"
#include "PvapiTexts.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pvapi {

namespace {

bool ResolvePort(const std::string& text, uint16_t& port)
{
    if (servent* service = getservbyname(text.c_str(), "tcp")) {
        // The service entry holds the port in network byte order; SConnect converts it back with
        // htons.
        port = ntohs(static_cast<uint16_t>(service->s_port));
        return true;
    }
    // At most five digits, so stoul cannot throw; 70000 passes here and is refused by the range
    // check below.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long value = std::stoul(text);
    port = static_cast<uint16_t>(value);
    return value > 0 && value <= 65535;
}

bool ResolveAddress(const std::string& text, in_addr& address)
{
    // A dotted address needs no lookup; for a host name the first IPv4 address found is used.
    if (inet_pton(AF_INET, text.c_str(), &address) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

} // namespace

TSockets::~TSockets()
{
    Disconnect();
}

void TSockets::ErrorReport(const char* function, int error)
{
    const std::string description = std::strerror(error);
    if (OnErrorOccurred) {
        OnErrorOccurred(description, error);
        return;
    }
    ShowMessageCaption(PvapiString(IDS_ERROR_IN_FUNCTION).arg(error).arg(function).arg("\n" + QString::fromStdString(description)),
                       PvapiString(IDS_WINSOCK_ERROR));
}

bool TSockets::SConnect()
{
    if (Port.empty() || IPAddr.empty()) {
        ShowMessageCaption(PvapiString(Port.empty() ? IDS_NO_PORT : IDS_NO_ADDRESS), PvapiString(IDS_WINSOCK_ERROR));
        return false;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    uint16_t port = 0;
    if (!ResolvePort(Port, port) || !ResolveAddress(IPAddr, target.sin_addr)) {
        ShowMessageCaption(PvapiString(IDS_NO_HOST), PvapiString(IDS_WINSOCK_ERROR));
        return false;
    }
    target.sin_port = htons(port);
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd_ < 0) {
        ErrorReport("SConnect (socket)", errno);
        return false;
    }
    // EINPROGRESS is the normal answer of a non-blocking connect. The outcome is taken in
    // Dispatch, even when connect succeeds at once.
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0 && errno != EINPROGRESS) {
        ErrorReport("SConnect", errno);
        Disconnect();
        return false;
    }
    connecting_ = true;
    return true;
}

bool TSockets::SSend(const char* data, size_t length, std::chrono::steady_clock::time_point deadline)
{
    while (length > 0 && fd_ >= 0) {
        const ssize_t sent = ::send(fd_, data, length, MSG_NOSIGNAL);
        if (sent > 0) {
            data += sent;
            length -= static_cast<size_t>(sent);
            continue;
        }
        // These three errors mean "try again" and lead to the wait below; another error ends the
        // send.
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            break;
        // No room: wait for it, keeping events flowing.
        room_ = false;
        waitingForRoom_ = true;
        // Dispatch sets room_ on POLLOUT. A handler run by the pump may disconnect, so the
        // descriptor is tested before each round.
        while (!room_ && fd_ >= 0 && Clock::now() < deadline)
            PumpOnce(this, deadline);
        waitingForRoom_ = false;
        if (!room_) {
            errno = ETIMEDOUT;
            break;
        }
    }
    if (length == 0)
        return true;
    // If a handler closed the socket during the wait, errno does not tell of it, so ENOTCONN is
    // reported.
    ErrorReport("SSend", fd_ >= 0 ? errno : ENOTCONN);
    Disconnect();
    return false;
}

ssize_t TSockets::SReceive(char* buffer, size_t size)
{
    if (fd_ < 0)
        return -1;
    const ssize_t got = ::recv(fd_, buffer, size, 0);
    if (got == 0)
        Closed();
    else if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        // Saved first, because the calls in Disconnect can change errno.
        const int error = errno;
        Disconnect();
        ErrorReport("SReceive", error);
    }
    return got;
}

int TSockets::Unasked()
{
    pollfd watched{fd_, POLLIN, 0};
    if (fd_ < 0 || ::poll(&watched, 1, 0) <= 0 || watched.revents == 0)
        return 0;
    char byte;
    // Peeking leaves the byte for the next SReceive; readiness without a byte means the peer
    // closed or the socket failed.
    return ::recv(fd_, &byte, 1, MSG_PEEK) > 0 ? 1 : -1;
}

void TSockets::Disconnect()
{
    if (fd_ < 0)
        return;
    ::shutdown(fd_, SHUT_RDWR);
    // The close resets the connection at once.
    linger off{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &off, sizeof off);
    ::close(fd_);
    fd_ = -1;
    connecting_ = false;
}

short TSockets::WantedEvents() const
{
    // The end of a connect attempt shows as writability, so nothing else is watched until then.
    if (connecting_)
        return POLLOUT;
    return waitingForRoom_ ? POLLIN | POLLOUT : POLLIN;
}

void TSockets::Closed()
{
    Disconnect();
    if (OnSessionClosed)
        OnSessionClosed();
}

void TSockets::Dispatch(short revents)
{
    if (connecting_) {
        // SO_ERROR gives the result of the connect attempt, 0 for success.
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
        connecting_ = false;
        if (error != 0)
            ErrorReport("FD_CONNECT", error);
        else if (OnSessionConnected)
            OnSessionConnected();
        return;
    }
    if (revents & POLLOUT)
        room_ = true;
    // Hang-up and error go the same way as data, so that a receive in the handler can tell them
    // apart.
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
        if (OnDataAvailable)
            OnDataAvailable();
        else
            Closed();
    }
}

} // namespace pvapi
