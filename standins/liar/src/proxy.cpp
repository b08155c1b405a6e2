/*
 * Joins each client connection to one of its own to the host. A second thread copies requests
 * while the serving thread reads whole replies, asks the shared session state whether this is the
 * planned one, and sends it on true or spoiled. The reply count and plan are shared between
 * connections, under a lock. When either direction ends, both sockets are shut down, which wakes
 * the thread waiting on the other.
 */
#include "proxy.h"

#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kvliar {

namespace {

// Gives a connected socket that the caller must close, or -1 with nothing left open.
int connectToHost(uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Requests go to the host as they come; the end of either side ends both.
void passRequests(int client, int host)
{
    uint8_t buffer[16384];
    for (;;) {
        ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0 || !writeAll(host, buffer, static_cast<size_t>(n)))
            break;
    }
    ::shutdown(host, SHUT_RDWR);
    ::shutdown(client, SHUT_RDWR);
}

// Silent keeps the connection open but sends the client nothing more.
enum class Next { Go, Silent, Close };

// Passes a reply on, telling the planned lie; what the connection does next.
Next passReply(int client, const Bytes& message, Sessions& sessions, Bytes& held)
{
    Plan plan = sessions.nextReply();
    if (plan.fault == Fault::None) {
        Bytes wire = frameMessage(message);
        bool sent = writeAll(client, wire.data(), wire.size());
        // A reply held back by Reorder goes out right after this one. If no later reply comes, it
        // is never sent.
        if (!held.empty())
            sent = sent && writeAll(client, held.data(), held.size());
        held.clear();
        return sent ? Next::Go : Next::Close;
    }
    Lie lie = tell(plan, message);
    if (lie.holdForNext) {
        held = lie.wire;
        return Next::Go;
    }
    if (lie.stall)
        return lie.stopAfter ? Next::Silent : Next::Go;
    if (lie.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(lie.delayMs));
    bool sent = writeAll(client, lie.wire.data(), lie.wire.size());
    if (lie.sendTwice)
        sent = sent && writeAll(client, lie.wire.data(), lie.wire.size());
    return sent && !lie.closeAfter ? Next::Go : Next::Close;
}

} // namespace

void Sessions::refresh()
{
    if (planFile_.empty())
        return;
    std::ifstream in(planFile_);
    std::stringstream text;
    text << in.rdbuf();
    std::lock_guard<std::mutex> guard(lock_);
    // The same text keeps the count running, so a session can reconnect without starting again;
    // only changed text resets it. A missing file reads as empty, which at first equals planText_
    // and leaves the fixed plan in force.
    if (text.str() == planText_)
        return;
    planText_ = text.str();
    replies_ = 0;
    std::string name;
    Plan plan;
    // The text holds name, reply and seed: "cut 7 11" cuts reply 7 with seed 11.
    text >> name >> plan.reply >> plan.seed;
    plan.fault = faultNamed(name).value_or(Fault::None);
    plan_ = plan;
}

Plan Sessions::nextReply()
{
    std::lock_guard<std::mutex> guard(lock_);
    ++replies_;
    // The count is written to a file beside the plan at each reply, under the lock, so that a
    // smaller count cannot overwrite a later one.
    if (!planFile_.empty()) {
        std::ofstream count(planFile_ + ".replies", std::ios::trunc);
        count << replies_ << '\n';
    }
    // Counting starts at 1, so a plan with its default reply of 0 is not applied.
    return replies_ == plan_.reply ? plan_ : Plan{};
}

void serveConnection(int client, uint16_t hostPort, Sessions& sessions)
{
    sessions.refresh();
    int host = connectToHost(hostPort);
    if (host < 0) {
        ::close(client);
        return;
    }
    std::thread requests(passRequests, client, host);
    Bytes message, held;
    bool silent = false;
    // After a stall the host's replies go nowhere: the client waits until it
    // gives up and goes, which ends the host side too.
    while (readMessage(host, message)) {
        if (silent)
            continue;
        Next next = passReply(client, message, sessions, held);
        if (next == Next::Close)
            break;
        silent = next == Next::Silent;
    }
    ::shutdown(client, SHUT_RDWR);
    ::shutdown(host, SHUT_RDWR);
    // The thread must be done before the sockets are closed, or it could use a descriptor number
    // already given to another connection. The shutdowns above end its blocked read.
    requests.join();
    ::close(host);
    ::close(client);
}

} // namespace kvliar
