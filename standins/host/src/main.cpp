// kvhost: the AS/400 host server stand-in. It answers the driver's host
// conversation on a loopback port and keeps its libraries as SQLite files.
//
//   kvhost --data DIR [--port N] [--ccsid N] [--split[=BYTES]]
//
// The first line on stdout is "kvhost listening on 127.0.0.1:PORT".
// SIGTERM or SIGINT ends every connection and stops the server.

#include "server.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

int usage(const char* why)
{
    std::fprintf(stderr, "kvhost: %s\nusage: kvhost --data DIR [--port N] [--ccsid N] [--split[=BYTES]]\n", why);
    return 2;
}

bool number(const char* text, long low, long high, long& out)
{
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text, &end, 10);
    return errno == 0 && end && *end == '\0' && end != text && out >= low && out <= high;
}

} // namespace

int main(int argc, char** argv)
{
    kvhost::HostConfig config;
    long port = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        long value = 0;
        if (arg == "--data" && i + 1 < argc) {
            config.dataFolder = argv[++i];
        } else if (arg == "--port" && i + 1 < argc) {
            if (!number(argv[++i], 0, 65535, port))
                return usage("the port must be a number from 0 to 65535");
        } else if (arg == "--ccsid" && i + 1 < argc) {
            if (!number(argv[++i], 1, 65534, value) || kvhost::codePageName(static_cast<int>(value)).empty())
                return usage("unknown CCSID");
            config.ccsid = static_cast<int>(value);
        } else if (arg == "--split") {
            config.blocks.split = true;
        } else if (arg.rfind("--split=", 0) == 0) {
            if (!number(arg.c_str() + 8, 1, 32000, value))
                return usage("the split size must be a number from 1 to 32000");
            config.blocks.split = true;
            config.blocks.splitSize = static_cast<size_t>(value);
        } else {
            return usage(("unknown argument " + arg).c_str());
        }
    }
    if (config.dataFolder.empty())
        return usage("no data folder given");
    std::error_code ec;
    std::filesystem::create_directories(config.dataFolder, ec);
    if (!std::filesystem::is_directory(config.dataFolder, ec))
        return usage("the data folder cannot be made");

    // Signals are taken through a descriptor so that connection threads
    // never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    int stopFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (stopFd < 0)
        return usage("no signal descriptor");

    kvhost::Server server(config);
    std::string why;
    if (!server.listen(static_cast<uint16_t>(port), why)) {
        std::fprintf(stderr, "kvhost: cannot listen on port %ld: %s\n", port, why.c_str());
        return 1;
    }
    std::printf("kvhost listening on 127.0.0.1:%u\n", server.port());
    std::fflush(stdout);
    server.run(stopFd);
    ::close(stopFd);
    return 0;
}
