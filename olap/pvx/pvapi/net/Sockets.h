// TSockets: the client socket of one connection attempt, POSIX IPv4 and
// non-blocking. Its events (connected, data available, room to send,
// closed, failed) reach the handlers while a wait pumps it (Pump.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

namespace pvapi {

class TSockets {
public:
    TSockets() = default;
    ~TSockets();
    TSockets(const TSockets&) = delete;
    TSockets& operator=(const TSockets&) = delete;

    std::string IPAddr; // dotted address or host name
    std::string Port;   // service name or decimal port

    std::function<void()> OnDataAvailable;
    std::function<void()> OnSessionConnected;
    std::function<void()> OnSessionClosed;
    // The system's text of the error and its number.
    std::function<void(const std::string& text, int number)> OnErrorOccurred;

    // Resolves and starts connecting; false after a message or an error report.
    bool SConnect();
    // Sends every byte, waiting for room (keeping events flowing) until the
    // deadline; false after an error report, the socket then closed.
    bool SSend(const char* data, size_t length, std::chrono::steady_clock::time_point deadline);
    // One receive: the count read, 0 when the peer closed (closed event
    // given), -1 when nothing could be read.
    ssize_t SReceive(char* buffer, size_t size);
    // What waits to be read while nothing is asked: 1 bytes, 0 nothing,
    // -1 the peer's close.
    int Unasked();
    void Disconnect();

    int Handle() const { return fd_; }
    short WantedEvents() const;
    void Dispatch(short revents);

private:
    void ErrorReport(const char* function, int error);
    void Closed();

    int fd_ = -1;
    bool connecting_ = false;
    bool waitingForRoom_ = false;
    bool room_ = false;
};

} // namespace pvapi
