#include "server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kvhost {

namespace {

int openSpare() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

// Descriptors a job may need besides its connection: its library files with
// their journals, the profile and settings files.
constexpr rlim_t kJobDescriptors = 24;

// Whether a connection on descriptor `fd` leaves room for its job's files:
// descriptors are handed out lowest first, so `fd` tells how many are taken.
bool roomForJob(int fd)
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           static_cast<rlim_t>(fd) + kJobDescriptors < limit.rlim_cur;
}

} // namespace

Server::Server(HostConfig config)
    : config_(std::move(config)), store_(config_.dataFolder), profiles_(config_.dataFolder),
      wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), spareFd_(openSpare())
{
}

Server::~Server()
{
    registry_.endAll();
    reap(true);
    for (int fd : {listenFd_, wakeFd_, spareFd_})
        if (fd >= 0)
            ::close(fd);
}

bool Server::listen(uint16_t port, std::string& why)
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0 || wakeFd_ < 0) {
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
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    return true;
}

void Server::run(int stopFd)
{
    bool accepting = true;
    while (true) {
        // Out of descriptors, the listening socket is left alone (it would
        // stay readable) until a job ends and frees one.
        pollfd fds[3] = {{stopFd, POLLIN, 0}, {wakeFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
        if (::poll(fds, accepting ? 3 : 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents)
            break;
        if (fds[1].revents) {
            uint64_t ended;
            while (::read(wakeFd_, &ended, sizeof ended) > 0) {
            }
            reap(false);
            if (spareFd_ < 0)
                spareFd_ = openSpare();
            accepting = true;
        }
        if (accepting && (fds[2].revents & POLLIN))
            accepting = acceptOne();
    }
    registry_.endAll();
    reap(true);
}

bool Server::acceptOne()
{
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
        // The spare descriptor makes room to take the connection and end it
        // at once, rather than leave it waiting in the queue.
        if (spareFd_ < 0)
            return false;
        ::close(spareFd_);
        fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        spareFd_ = openSpare();
        return spareFd_ >= 0;
    }
    if (fd < 0)
        return true;
    size_t running = 0;
    {
        std::lock_guard lock(mutex_);
        for (const Connection& c : connections_)
            running += c.done ? 0 : 1;
    }
    if (running >= config_.maxConnections || !roomForJob(fd))
        ::close(fd);
    else
        start(fd);
    return true;
}

void Server::start(int fd)
{
    // A reply's last segment goes at once, not after the client's
    // acknowledgement of the one before.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard lock(mutex_);
    Connection& c = connections_.emplace_back();
    c.fd = fd;
    int number = nextJob_++;
    c.thread = std::thread([this, &c, number] { serve(c, number); });
}

void Server::serve(Connection& connection, int jobNumber)
{
    {
        Job job(config_, store_, profiles_, registry_, jobNumber);
        registry_.add(job.jobName(), &job, connection.fd);
        job.watchPeer(connection.fd);
        std::vector<uint8_t> block;
        RequestReader requests(connection.fd);
        ReplySender replies(connection.fd, config_.blocks, config_.readTimeoutMs);
        while (!job.endRequested) {
            // A job that has not signed on gets no longer to send its next
            // request than a signed-on one gets to finish one.
            PeerTimeouts timeouts{job.signedOn ? config_.idleTimeoutMs : config_.readTimeoutMs, config_.readTimeoutMs};
            std::string why;
            ReadResult result = requests.next(block, why, timeouts);
            if (result == ReadResult::Closed || result == ReadResult::TimedOut)
                break;
            if (result == ReadResult::Malformed) {
                // The stream cannot be trusted after a bad block head.
                replies.send(job.malformedReply(why));
                break;
            }
            if (!replies.send(job.handleBlock(block)))
                break;
            // The client decodes the block just sent meanwhile.
            job.readAhead();
        }
        registry_.remove(job.jobName());
    }
    ::shutdown(connection.fd, SHUT_RDWR);
    connection.done = true;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void Server::reap(bool all)
{
    std::list<Connection> finished;
    {
        std::lock_guard lock(mutex_);
        for (auto it = connections_.begin(); it != connections_.end();) {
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
