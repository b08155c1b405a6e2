// KvTcpSocket: one blocking IPv4 stream socket that remembers when the peer
// has closed the connection.
#pragma once

#include <cstddef>

namespace kvtcp {

class KvTcpSocket {
public:
    KvTcpSocket() = default;
    ~KvTcpSocket();
    KvTcpSocket(const KvTcpSocket&) = delete;
    KvTcpSocket& operator=(const KvTcpSocket&) = delete;

    // A stream socket on any local address and port; false sets the last error.
    bool create();
    void setReceiveBuffer(int size);
    // Host as a dotted address, else a name looked up for IPv4.
    bool connect(const char* host, unsigned int port);
    void close();
    // Sends every byte; the count sent, or -1.
    long send(const void* buffer, size_t length);
    // One receive: the count, 0 when the peer closed, -1 on error.
    long receive(void* buffer, size_t length);
    // Bytes waiting, or -1 when the query fails.
    long pending();
    bool isPeerClosed();

private:
    int fd_ = -1;
    bool peerClosed_ = false;
};

} // namespace kvtcp
