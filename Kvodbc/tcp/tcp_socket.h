// KvTcpSocket: one blocking IPv4 stream socket that remembers when the peer
// has closed the connection. A receive waits at most the receive timeout,
// and another thread can end the wait.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <vector>

namespace kvtcp {

class KvTcpSocket {
public:
    KvTcpSocket() = default;
    ~KvTcpSocket();
    KvTcpSocket(const KvTcpSocket&) = delete;
    KvTcpSocket& operator=(const KvTcpSocket&) = delete;

    // A stream socket on any local address and port; false sets the last error.
    bool create();
    // Receives from now on fail once `milliseconds` have passed (0: they
    // wait as long as it takes); a pending interrupt is dropped.
    void setReceiveTimeout(int milliseconds);
    // Thread-safe: the receive waiting now (or the next one) fails with 10004.
    void interrupt();
    void setReceiveBuffer(int size);
    // Host as a dotted address, else a name looked up for IPv4.
    bool connect(const char* host, unsigned int port);
    void close();
    // Sends every byte; the count sent, or -1.
    long send(const void* buffer, size_t length);
    // One receive: the count, 0 when the peer closed, -1 on error. Bytes
    // already there after earlier ones are taken before an interrupt is seen.
    // A short receive takes what has arrived into a buffer of its own, so a
    // block's head and its data cost one system call.
    long receive(void* buffer, size_t length);
    // Bytes waiting (those read ahead too), or -1 when the query fails.
    long pending();
    bool isPeerClosed();

private:
    // Waits until the socket is readable: false with the last error set when
    // the timeout passes (10060) or an interrupt came (10004).
    bool waitReadable();
    // receive() itself: into `buffer`, or into the read-ahead buffer.
    long receiveFromSocket(void* buffer, size_t length);
    // Milliseconds to the deadline, -1 without one.
    int msLeft() const;

    int fd_ = -1;
    int wake_ = -1;  // eventfd written by interrupt()
    std::atomic<int> wakes_{0};  // interrupts given since the last drop
    bool midReply_ = false;      // bytes came since the last send
    std::chrono::steady_clock::time_point deadline_{};
    bool hasDeadline_ = false;
    bool peerClosed_ = false;
    std::vector<char> ahead_;  // bytes read ahead of a short receive
    size_t aheadAt_ = 0;       // the first of them not yet taken
    size_t aheadEnd_ = 0;
};

} // namespace kvtcp
