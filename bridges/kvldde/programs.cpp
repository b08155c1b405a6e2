/*
 * Launches a program from the folder this library was loaded from and polls until a DDE
 * conversation with it opens. startAndConnect spawns the child, then repeats connectOnce,
 * dispatching DDE messages between the tries. It gives up with null when the child ends or the
 * wait runs out.
 */
#include "programs.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace kvldde {

namespace {
// The programs lie beside this library, never in the current directory.
std::string suiteFolder()
{
    Dl_info info {};
    if (!dladdr(reinterpret_cast<void*>(&suiteFolder), &info) || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    std::size_t slash = path.find_last_of('/');
    // A path without a slash gives an empty folder, which startAndConnect treats as a failure.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
} // namespace

HCONV connectOnce(DWORD inst, const std::string& service, const std::string& topic)
{
    HSZ s = DdeCreateStringHandle(inst, service.c_str(), CP_WINANSI);
    HSZ t = DdeCreateStringHandle(inst, topic.c_str(), CP_WINANSI);
    HCONV conv = DdeConnect(inst, s, t, nullptr);
    DdeFreeStringHandle(inst, s);
    DdeFreeStringHandle(inst, t);
    return conv;
}

HCONV startAndConnect(DWORD inst, const Program& program, bool serverSwitch)
{
    std::string folder = suiteFolder();
    if (folder.empty())
        return nullptr;
    std::string path = folder + "/" + program.file;
    std::string sw = "/SERVER";
    char* argv[] = {path.data(), serverSwitch ? sw.data() : nullptr, nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        std::fprintf(stderr, "Error starting %s.   Error Number: %d   Description: %s\n", program.file, rc, std::strerror(rc));
        return nullptr;
    }
    // With the switch, the service name ends in the child's process id: "Orvel" and process 4321
    // make "Orvel4321". It can therefore be built only after the spawn.
    std::string service = serverSwitch ? program.service + std::to_string(pid) : std::string(program.service);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectWaitMs);
    while (true) {
        if (HCONV conv = connectOnce(inst, service, program.topic))
            return conv;
        int status = 0;
        // WNOHANG keeps this from blocking, and a child that has ended is reaped here.
        if (waitpid(pid, &status, WNOHANG) == pid || std::chrono::steady_clock::now() >= until)
            return nullptr;
        DdeDispatch(inst, 100);
    }
}

} // namespace kvldde
