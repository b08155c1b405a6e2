// Fixtures of the conversation tests: a scripted loopback peer, the host
// stand-in as a child process, and a temporary data folder.
#pragma once

#include "host_process.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace commtest {

// Listens on 127.0.0.1; its one accepted connection runs the script.
class ScriptedPeer {
public:
    explicit ScriptedPeer(std::function<void(int fd)> script);
    ~ScriptedPeer();
    uint16_t port() const { return port_; }

private:
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
};

// Reads one request block (head and data) from the socket.
std::vector<uint8_t> ReadRequestBlock(int fd);
bool ReadExactly(int fd, uint8_t* p, size_t n);
void SendBytes(int fd, const std::vector<uint8_t>& bytes);

// A port on which nothing listens.
uint16_t ClosedPort();

// kvhost from the folder of this test program, on a fresh data folder, with
// user TESTER (password SECRET).
class HostStandIn : public kvtest::HostProcess {
public:
    explicit HostStandIn(const std::vector<std::string>& args = {});
    bool running() const { return port() != 0; }
    static std::string ProgramPath();
};

std::vector<uint8_t> Bytes(std::initializer_list<int> list);

} // namespace commtest
