/*
 * Runs one TCP connection whose waits can be ended by a deadline or by another thread. Each wait
 * polls the socket together with an eventfd, which interrupt() writes to. Short receives are
 * served from a read-ahead buffer, so the buffer's two positions must be counted wherever waiting
 * bytes matter. A send marks the start of a new exchange, and the first receive after it that
 * needs the socket goes through the full wait.
 */
#include "tcp_socket.h"

#include "socket_errors.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kvtcp {

KvTcpSocket::~KvTcpSocket()
{
    close();
    if (wake_ >= 0)
        ::close(wake_);
}

void KvTcpSocket::interrupt()
{
    if (wake_ >= 0) {
        // Counted so that setReceiveTimeout() can skip its system call when there is nothing to
        // drop. Several writes add up in the eventfd and a single read clears them all, so they
        // end one wait, not several.
        wakes_.fetch_add(1);
        uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
    }
}

void KvTcpSocket::setReceiveTimeout(int milliseconds)
{
    hasDeadline_ = milliseconds > 0;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Only an interrupt given since the last drop is read away.
    uint64_t count;
    // waitReadable() may have consumed the wake already without lowering the count. The eventfd is
    // non-blocking, so this read then returns at once instead of hanging.
    if (wake_ >= 0 && wakes_.exchange(0) > 0)
        (void)!::read(wake_, &count, sizeof count);
}

int KvTcpSocket::msLeft() const
{
    if (!hasDeadline_)
        return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    // A passed deadline must give 0, which makes poll check once and return; a negative number
    // would make it wait without limit.
    return static_cast<int>(std::max<int64_t>(left.count(), 0));
}

bool KvTcpSocket::waitReadable()
{
    pollfd p[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
    int r;
    // The time left is worked out again after each signal, so repeated signals cannot stretch the
    // wait past the deadline.
    while ((r = ::poll(p, 2, msLeft())) < 0 && errno == EINTR) {
    }
    // Tested before the socket's own result, so an interrupt wins when data has arrived as well.
    // Reading the eventfd resets it, so the next receive is not ended by the same interrupt.
    if (r > 0 && (p[1].revents & POLLIN)) {
        uint64_t count;
        (void)!::read(wake_, &count, sizeof count);
        setLastError(10004);
        return false;
    }
    if (r == 0) {
        setLastError(10060);
        return false;
    }
    if (r < 0) {
        setLastError(wsaCodeFromErrno(errno));
        return false;
    }
    return true;
}

bool KvTcpSocket::create()
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The eventfd outlives close() and is released by the destructor, so a second create() reuses
    // it.
    if (wake_ < 0)
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd_ < 0 || wake_ < 0) {
        setLastError(wsaCodeFromErrno(errno));
        return false;
    }
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = 0;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&any), sizeof any) < 0) {
        setLastError(wsaCodeFromErrno(errno));
        close();
        return false;
    }
    return true;
}

void KvTcpSocket::setReceiveBuffer(int size)
{
    if (fd_ >= 0)
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

bool KvTcpSocket::connect(const char* host, unsigned int port)
{
    if (fd_ < 0) {
        setLastError(10038);
        return false;
    }
    if (!host || port > 65535) {
        setLastError(10022);
        return false;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // Only text that is not a dotted address goes to the resolver, whose first result is used.
    if (::inet_pton(AF_INET, host, &addr.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        int rc = ::getaddrinfo(host, nullptr, &hints, &found);
        if (rc != 0 || !found) {
            setLastError(wsaCodeFromResolver(rc));
            if (found)
                ::freeaddrinfo(found);
            return false;
        }
        addr.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
    }
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        return true;
    if (errno != EINTR) {
        setLastError(wsaCodeFromErrno(errno));
        return false;
    }
    // An interrupted connect goes on in the background: wait for its outcome.
    pollfd p{fd_, POLLOUT, 0};
    // Calling connect again would report a connection already in progress, so the socket is polled
    // for writability instead, with no time limit.
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
    // Writable means only that the attempt has ended; SO_ERROR tells whether it succeeded.
    int error = 0;
    socklen_t len = sizeof error;
    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len);
    setLastError(wsaCodeFromErrno(error));
    return error == 0;
}

void KvTcpSocket::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // Bytes read ahead belong to the closed connection and must not turn up in a later one.
    aheadAt_ = aheadEnd_ = 0;
}

long KvTcpSocket::send(const void* buffer, size_t length)
{
    if (fd_ < 0) {
        setLastError(10038);
        return -1;
    }
    const char* p = static_cast<const char*>(buffer);
    size_t sent = 0;
    // Makes the next socket read wait in poll first, where the deadline and interrupts are seen.
    midReply_ = false;
    while (sent < length) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error code; without it SIGPIPE
        // would by default end the process.
        ssize_t r = ::send(fd_, p + sent, length - sent, MSG_NOSIGNAL);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            setLastError(wsaCodeFromErrno(errno));
            return -1;
        }
        sent += static_cast<size_t>(r);
    }
    return static_cast<long>(sent);
}

namespace {

// Receives shorter than this read what has arrived into the read-ahead buffer.
constexpr size_t kReadAhead = 16384;

} // namespace

long KvTcpSocket::receive(void* buffer, size_t length)
{
    // With "HEADbody12" waiting, a receive of 4 reads all 10 bytes ahead and returns "HEAD"; the
    // next one, of 6, is copied from the buffer without a system call.
    if (aheadAt_ == aheadEnd_ && length < kReadAhead) {
        if (ahead_.empty())
            ahead_.resize(kReadAhead);
        long got = receiveFromSocket(ahead_.data(), ahead_.size());
        if (got <= 0)
            return got;
        aheadAt_ = 0;
        aheadEnd_ = static_cast<size_t>(got);
    }
    if (aheadAt_ == aheadEnd_)
        return receiveFromSocket(buffer, length);
    // May return less than asked: with 3000 bytes ahead, a receive of 20000 gives 3000. The caller
    // then asks for the other 17000, which is above the read-ahead size and goes straight into its
    // buffer.
    size_t n = std::min(length, aheadEnd_ - aheadAt_);
    std::memcpy(buffer, ahead_.data() + aheadAt_, n);
    aheadAt_ += n;
    return static_cast<long>(n);
}

long KvTcpSocket::receiveFromSocket(void* buffer, size_t length)
{
    if (fd_ < 0) {
        setLastError(10038);
        return -1;
    }
    // Within a reply its further bytes are most often there already: they
    // are taken without a wait, which a request's first bytes always need.
    if (midReply_) {
        // No data, a closed peer and an error all fall through to the loop below, which waits or
        // reports the outcome.
        ssize_t r = ::recv(fd_, buffer, length, MSG_DONTWAIT);
        if (r > 0)
            return r;
    }
    while (true) {
        if (!waitReadable())
            return -1;
        ssize_t r = ::recv(fd_, buffer, length, 0);
        if (r > 0) {
            midReply_ = true;
            return r;
        }
        if (r == 0) {
            // A closed peer is not a socket error: the code stays 0.
            peerClosed_ = true;
            setLastError(0);
            return 0;
        }
        if (errno != EINTR) {
            setLastError(wsaCodeFromErrno(errno));
            return -1;
        }
    }
}

long KvTcpSocket::pending()
{
    int n = 0;
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &n) < 0)
        return -1;
    // With 6 bytes read ahead and none in the kernel this gives 6, though the socket alone would
    // look empty.
    return n + static_cast<long>(aheadEnd_ - aheadAt_);
}

bool KvTcpSocket::isPeerClosed()
{
    if (!peerClosed_ && fd_ >= 0) {
        // With nothing pending, a readable socket means the peer has gone.
        pollfd p{fd_, POLLIN | POLLRDHUP, 0};
        // The zero timeout makes this a check without waiting. Readiness alone can also mean that
        // data has just come in, so the peer counts as gone only if nothing is pending; once set,
        // the flag stays.
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)))
            peerClosed_ = pending() == 0;
    }
    return peerClosed_;
}

} // namespace kvtcp
