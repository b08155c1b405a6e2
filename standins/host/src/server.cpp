/*
 * Accepts connections on the loopback address and gives each one a thread with its own job. run()
 * polls the listening socket and a stop descriptor, serve() reads a block, answers it and reads
 * ahead until the job or the stream ends, and reap() joins threads and closes their sockets.
 * listen() has to succeed before run(). The connection list is shared under mutex_, and the
 * registry is what ends jobs from outside their threads.
 */
#include "server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kvhost {

// The two stores read config_, not the parameter, which has been moved from by then.
Server::Server(HostConfig config) : config_(std::move(config)), store_(config_.dataFolder), profiles_(config_.dataFolder) {}

Server::~Server()
{
    // Jobs are told to end before reap(true) joins their threads; otherwise the join could wait on
    // a client that stays connected.
    registry_.endAll();
    reap(true);
    if (listenFd_ >= 0)
        ::close(listenFd_);
}

bool Server::listen(uint16_t port, std::string& why)
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        why = std::strerror(errno);
        return false;
    }
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 || ::listen(listenFd_, 16) < 0) {
        why = std::strerror(errno);
        return false;
    }
    // Port 0 lets the system choose one, so the port really bound is read back.
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    return true;
}

void Server::run(int stopFd)
{
    while (true) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Any event on stopFd ends the loop, a hang-up as well as data.
        if (fds[1].revents)
            break;
        if (!(fds[0].revents & POLLIN))
            continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        reap(false);
        std::lock_guard lock(mutex_);
        // The thread keeps a reference to this list element, which stays valid while other
        // elements come and go.
        Connection& c = connections_.emplace_back();
        c.fd = fd;
        int number = nextJob_++;
        c.thread = std::thread([this, &c, number] { serve(c, number); });
    }
    registry_.endAll();
    reap(true);
}

void Server::serve(Connection& connection, int jobNumber)
{
    {
        // The inner block destroys the job before done is set. The registry holds its bare
        // address, so the job is removed there while it still exists.
        Job job(config_, store_, profiles_, registry_, jobNumber);
        registry_.add(job.jobName(), &job, connection.fd);
        std::vector<uint8_t> block;
        while (!job.endRequested) {
            std::string why;
            ReadResult result = readRequestBlock(connection.fd, block, why);
            if (result == ReadResult::Closed)
                break;
            if (result == ReadResult::Malformed) {
                // The stream cannot be trusted after a bad block head.
                sendAll(connection.fd, frameReply(job.malformedReply(why), config_.blocks));
                break;
            }
            if (!sendAll(connection.fd, frameReply(job.handleBlock(block), config_.blocks)))
                break;
            // The client decodes the block just sent meanwhile.
            job.readAhead();
        }
        registry_.remove(job.jobName());
    }
    ::shutdown(connection.fd, SHUT_RDWR);
    connection.done = true;
}

void Server::reap(bool all)
{
    // Elements are spliced out under the lock and joined after it is released, so a slow thread
    // does not hold up the mutex. Splicing moves the node without copying it, so the thread's
    // reference still holds.
    std::list<Connection> finished;
    {
        std::lock_guard lock(mutex_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            // Taken before the splice, after which the iterator belongs to the other list.
            auto next = std::next(it);
            if (all || it->done)
                finished.splice(finished.end(), connections_, it);
            it = next;
        }
    }
    for (Connection& c : finished) {
        if (c.thread.joinable())
            c.thread.join();
        ::close(c.fd);
    }
}

} // namespace kvhost
