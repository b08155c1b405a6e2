// kvhost: the AS/400 host server stand-in. It answers the driver's host
// conversation on a loopback port and keeps its libraries as SQLite files.
// The first line on stdout is "kvhost listening on 127.0.0.1:PORT".
// SIGTERM or SIGINT ends every connection and stops the server.

#include "batch_runner.h"
#include "host_options.h"
#include "job_heap.h"
#include "kept_read_locks.h"
#include "server.h"
#include "sqlite_mutex.h"

#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

int usage(const std::string& why)
{
    std::fprintf(stderr, "kvhost: %s\n%s", why.c_str(), kvhost::kUsage);
    return 2;
}

// Signals are taken through a descriptor so that connection threads never
// see them.
int stopSignalDescriptor()
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return signalfd(-1, &stopSignals, SFD_CLOEXEC);
}

} // namespace

int main(int argc, char** argv)
{
    // Every SQLite connection here stays on the thread that opened it, so
    // SQLite's own per-call locking is not needed.
    sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
    // Nothing reads SQLite's memory count, and keeping it takes one lock for
    // the whole process around every allocation of every job.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    kvhost::installSpinningMutexes();
    kvhost::installJobHeap();
    kvhost::installKeptReadLocks();
    kvhost::HostOptions options;
    std::string why;
    if (!kvhost::parseHostOptions(std::vector<std::string>(argv + 1, argv + argc), options, why))
        return usage(why);
    if (!kvhost::prepareDataFolder(options, why)) {
        std::fprintf(stderr, "kvhost: %s\n", why.c_str());
        return 1;
    }
    int stopFd = stopSignalDescriptor();
    if (stopFd < 0)
        return usage("no signal descriptor");

    kvhost::Server server(options.config);
    if (!server.listen(options.port, why)) {
        std::fprintf(stderr, "kvhost: cannot listen on port %u: %s\n", options.port, why.c_str());
        return 1;
    }
    std::printf("kvhost listening on 127.0.0.1:%u\n", server.port());
    std::fflush(stdout);
    server.run(stopFd);
    kvhost::stopBatchJobs();  // while the server's libraries and profiles still exist
    ::close(stopFd);
    return 0;
}
