/*
 * Runs kvanalysis as a child process and exchanges everything with it through two pipes and a
 * temporary folder. The users go in on its standard input and its port comes back in the first
 * line of its standard output; later the plan is written to, and the recorded requests read from,
 * files in the folder. The constructor makes that folder and the destructor removes it after
 * ending the child. A start that fails leaves port 0.
 */
#include "AnalysisServer.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pvapitest {

namespace fs = std::filesystem;

std::string ProgramFolder()
{
    return fs::canonical("/proc/self/exe").parent_path().string();
}

namespace {

// "--user NAME:PASSWORD" options become lines of the user file on standard
// input, so that no password shows in the process list.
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
    kept.insert(kept.end(), {"--user-file", "-"});
    args = std::move(kept);
    return users;
}

uint16_t ReadPort(int fd)
{
    std::string line;
    char c;
    // Reading stops at the newline, since the running server may hold the pipe open and an end of
    // file might not come.
    while (read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    const std::string prefix = "kvanalysis listening on 127.0.0.1:";
    return line.rfind(prefix, 0) == 0 ? static_cast<uint16_t>(std::atoi(line.c_str() + prefix.size())) : 0;
}

uint32_t Word(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

} // namespace

AnalysisServer::AnalysisServer(const std::vector<std::string>& options)
{
    char pattern[] = "/tmp/pvapi_analysis_XXXXXX";
    folder_ = mkdtemp(pattern);
    fs::copy(ProgramFolder() + "/pvapi_fixture", folder_, fs::copy_options::recursive);
    std::vector<std::string> args = {ProgramFolder() + "/kvanalysis", "--data", folder_, "--record",
                                     folder_ + "/record", "--plan", folder_ + "/plan"};
    args.insert(args.end(), options.begin(), options.end());
    const std::string users = TakeUsers(args);
    // The pointers refer to the strings inside args, which therefore must not change from here
    // until the spawn.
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
    // If the child kept this write end, its own standard input would never come to an end.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, a child that dies before printing its port gives ReadPort an
    // end of file instead of a hang.
    close(out[1]);
    close(in[0]);
    const bool sent = write(in[1], users.data(), users.size()) == static_cast<ssize_t>(users.size());
    close(in[1]);
    port_ = sent && pid_ > 0 ? ReadPort(out[0]) : 0;
    close(out[0]);
}

AnalysisServer::~AnalysisServer()
{
    if (pid_ > 0) {
        // The child is killed and reaped before its folder goes, so it cannot write there during
        // the removal.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (!folder_.empty())
        fs::remove_all(folder_);
}

void AnalysisServer::SetPlan(const std::string& options) const
{
    std::ofstream(folder_ + "/plan") << options << "\n";
}

std::vector<Frame> AnalysisServer::Frames() const
{
    std::ifstream in(folder_ + "/record", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string bytes = all.str();
    std::vector<Frame> frames;
    for (size_t at = 0; bytes.size() - at >= 4;) {
        Frame frame;
        // An entry is two strings, raw then plain, each behind its own length word; a raw part of
        // 30 bytes puts the plain length 34 bytes further on.
        const uint32_t raw = Word(bytes, at);
        frame.raw = bytes.substr(at + 4, raw);
        at += 4 + raw;
        const uint32_t plain = Word(bytes, at);
        frame.plain = bytes.substr(at + 4, plain);
        at += 4 + plain;
        frames.push_back(frame);
    }
    return frames;
}

} // namespace pvapitest
