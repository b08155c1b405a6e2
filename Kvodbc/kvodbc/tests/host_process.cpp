#include "host_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kvtest {

std::string ProgramFolder()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string p(path, n > 0 ? static_cast<size_t>(n) : 0);
    return p.substr(0, p.rfind('/') + 1);
}

namespace {

// The port of kvhost's first line, "kvhost listening on 127.0.0.1:PORT".
uint16_t ReadListeningPort(int fd)
{
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    const std::string prefix = "kvhost listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0)
        return 0;
    return static_cast<uint16_t>(std::atoi(line.c_str() + prefix.size()));
}

} // namespace

HostProcess::HostProcess(const std::string& program, const std::vector<std::string>& args, Session session)
{
    if (access(program.c_str(), X_OK) != 0)
        return;
    char pattern[] = "/tmp/kvodbc_host_XXXXXX";
    if (!mkdtemp(pattern))
        return;
    folder_ = pattern;
    std::vector<std::string> all = {program, "--data", folder_};
    all.insert(all.end(), args.begin(), args.end());
    Spawn(program, std::move(all), session);
}

namespace {

// The "--user NAME:PASSWORD" options as lines for kvhost's standard input,
// so that no password shows in the process list; args keep the others.
std::string TakeUsers(std::vector<std::string>& args)
{
    std::string users;
    std::vector<std::string> kept;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--user" && i + 1 < args.size())
            users += args[++i] + "\n";
        else
            kept.push_back(args[i]);
    }
    if (!users.empty())
        kept.insert(kept.end(), {"--user-file", "-"});
    args = std::move(kept);
    return users;
}

} // namespace

void HostProcess::Spawn(const std::string& program, std::vector<std::string> args, Session session)
{
    const std::string users = TakeUsers(args);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2], in[2];
    if (pipe(out) != 0 || pipe(in) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    // An orphaned stand-in must not hold the test runner's output open.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (session == Session::own)
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    if (posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(in[0]);
    bool sent = write(in[1], users.data(), users.size()) == static_cast<ssize_t>(users.size());
    close(in[1]);
    port_ = sent ? ReadListeningPort(out[0]) : 0;
    close(out[0]);
}

HostProcess::~HostProcess()
{
    Kill();
    if (!folder_.empty())
        std::filesystem::remove_all(folder_);
}

namespace {

void StopChild(pid_t pid)
{
    kill(pid, SIGSTOP);
    int status = 0;
    while (waitpid(pid, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
}

// unixODBC reads ODBCSYSINI at its first lookup and keeps that folder, and the
// driver registered in it, for the life of the process, whatever the variable
// says later. So the driver is registered in one folder per process, kept to
// its end, while data sources and state go to each private folder.
const std::string& DriverFolder()
{
    // Never destroyed: it is removed by an exit handler that runs after the
    // destructors of statics made later.
    static const std::string* folder = [] {
        char pattern[] = "/tmp/kvodbc-driver-XXXXXX";
        auto* made = new std::string(mkdtemp(pattern) ? pattern : "");
        std::atexit([] { std::filesystem::remove_all(DriverFolder()); });
        return made;
    }();
    return *folder;
}

std::string RegisterCommand(const std::string& sourceDir, const std::string& folder)
{
    return sourceDir + "/tools/kvodbc-register.sh '" + folder + "' '" + ProgramFolder() + "KVODBC.so'";
}

} // namespace

std::string MakePrivateOdbcFolder(const std::string& stem)
{
    // Absolute, as the XDG folders must be: a relative one is ignored, and the
    // driver would share the user's own catalog cache with every other run.
    std::string pattern = std::filesystem::absolute(stem + "-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    setenv("ODBCSYSINI", DriverFolder().c_str(), 1);
    setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
    setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    return folder;
}

bool RegisterHostDsn(const std::string& sourceDir, const std::string& folder, const std::string& dsn, uint16_t port,
                     const std::string& settings)
{
    static const bool driverRegistered = std::system(RegisterCommand(sourceDir, DriverFolder()).c_str()) == 0;
    const std::string command = RegisterCommand(sourceDir, folder) + " '" + dsn +
                                "' ConnectionType=TCP/IP System=127.0.0.1 Port=" + std::to_string(port) + " " +
                                settings + " >/dev/null";
    return port != 0 && driverRegistered && std::system(command.c_str()) == 0;
}

HostDataSource::HostDataSource(const std::string& sourceDir, const std::string& stem, const std::string& dsn,
                               const std::vector<std::string>& hostArgs)
{
    const std::string programs = ProgramFolder();
    if (!std::filesystem::exists(programs + "KVODBC.so") || !std::filesystem::exists(programs + "kvhost"))
        return;
    folder_ = MakePrivateOdbcFolder(stem);
    host_ = std::make_unique<HostProcess>(programs + "kvhost", hostArgs);
    ready_ = RegisterHostDsn(sourceDir, folder_, dsn, host_->port());
}

HostDataSource::~HostDataSource()
{
    host_.reset();
    if (!folder_.empty())
        std::filesystem::remove_all(folder_);
}

void HostProcess::Stop()
{
    if (pid_ > 0)
        StopChild(pid_);
}

StoppedHost::StoppedHost(pid_t pid) : pid_(pid)
{
    StopChild(pid_);
}

void StoppedHost::Resume()
{
    if (stopped_)
        kill(pid_, SIGCONT);
    stopped_ = false;
}

void HostProcess::Kill()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

} // namespace kvtest
