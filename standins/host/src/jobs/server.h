// The listening socket and one thread per connection.
#pragma once

#include "job.h"
#include "job_registry.h"
#include "library_store.h"
#include "user_profiles.h"

#include <atomic>
#include <list>
#include <mutex>
#include <thread>

namespace kvhost {

class Server {
public:
    explicit Server(HostConfig config);
    ~Server();

    // Binds 127.0.0.1 on the port (0 picks one); false with a reason.
    bool listen(uint16_t port, std::string& why);
    uint16_t port() const { return port_; }
    // Serves until `stopFd` becomes readable, then ends every connection.
    void run(int stopFd);

private:
    struct Connection {
        int fd;
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void serve(Connection& connection, int jobNumber);
    void reap(bool all);
    // Accepts one connection; at the connection limit, or out of
    // descriptors, it is closed at once. False when none could be accepted
    // and accepting must wait until a job ends.
    bool acceptOne();
    void start(int fd);

    HostConfig config_;
    LibraryStore store_;
    UserProfiles profiles_;
    JobRegistry registry_;
    int listenFd_ = -1;
    int wakeFd_ = -1;   // readable when a connection's job has ended
    int spareFd_ = -1;  // kept free to refuse a connection when descriptors run out
    uint16_t port_ = 0;
    std::mutex mutex_;
    std::list<Connection> connections_;
    int nextJob_ = 1;
};

} // namespace kvhost
