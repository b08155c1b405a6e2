#include "liar_rig.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace liartest {

namespace {

const char* kUser = "TESTER";
const char* kPassword = "SECRET1";

// kvliar in front of the stand-in; its port from its first line.
pid_t StartLiar(uint16_t hostPort, const std::string& planFile, uint16_t* port)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    std::string program = kvtest::ProgramFolder() + "kvliar", hostArg = std::to_string(hostPort);
    const char* argv[] = {program.c_str(), "--host-port", hostArg.c_str(), "--plan", planFile.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds this write end, the read loop below would never see end of file if
    // kvliar died or was not spawned.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    // rfind at position 0 tests only whether the line starts with the prefix. Another first line,
    // or an empty one, gives port 0, which the constructor takes as not started.
    const std::string prefix = "kvliar listening on 127.0.0.1:";
    *port = line.rfind(prefix, 0) == 0 ? static_cast<uint16_t>(std::atoi(line.c_str() + prefix.size())) : 0;
    return pid;
}

// Waits for the child at most `limit`; false when it is still running.
bool WaitFor(pid_t child, std::chrono::seconds limit, int* status)
{
    // A pidfd becomes readable when the process ends, so poll can wait for the child with a limit.
    // After a timeout the child is not yet reaped; InChild kills and reaps it.
    int fd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    pollfd p{fd, POLLIN, 0};
    int ready;
    while ((ready = poll(&p, 1, static_cast<int>(limit.count() * 1000))) < 0 && errno == EINTR) {
    }
    close(fd);
    if (ready == 0)
        return false;
    waitpid(child, status, 0);
    return true;
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// After a failed step: the recovery line must read the clean session's count.
Outcome Recovered(const std::vector<std::string>& got, size_t failed, const std::vector<std::string>& expected)
{
    // "count: 1 rows 123" becomes "recovery: 1 rows 123". A failure at index 2 needs exactly four
    // lines: nothing but the recovery may follow it.
    const std::string& count = expected.back();
    std::string wanted = "recovery: " + count.substr(count.find(": ") + 2);
    return failed + 2 == got.size() && got.back() == wanted ? Outcome::CleanError : Outcome::NoRecovery;
}

// The first line that differs from the clean transcript decides. A transcript that is right as far
// as it goes but too short is wrong data.
Outcome Classify(const std::vector<std::string>& got, const std::vector<std::string>& expected)
{
    for (size_t i = 0; i < got.size(); ++i) {
        if (i < expected.size() && got[i] == expected[i])
            continue;
        // "select: error HYT00,HY000 [a | b]" is cut to ",HYT00,HY000,". With a comma at both
        // ends, a record without a state shows as two commas in a row wherever it stands.
        size_t error = got[i].find(": error ");
        if (error == std::string::npos)
            return Outcome::WrongData;
        // The states come before the bracketed message texts.
        std::string states = "," + got[i].substr(error + 8, got[i].find(" [", error) - error - 8) + ",";
        if (states == ",none," || states.find(",,") != std::string::npos)
            return Outcome::ErrorWithoutState;
        return Recovered(got, i, expected);
    }
    return got.size() == expected.size() ? Outcome::RightData : Outcome::WrongData;
}

} // namespace

const char* OutcomeName(Outcome outcome)
{
    // Indexed by the enum's value, so the order must follow Outcome.
    static const char* names[] = {"right data", "clean error", "wrong data", "error without SQLSTATE", "hang",
                                  "crash", "no recovery"};
    return names[static_cast<int>(outcome)];
}

LiarRig::LiarRig(const std::string& sourceDir, const std::string& stem)
{
    folder_ = kvtest::MakePrivateOdbcFolder(stem);
    host_ = std::make_unique<kvtest::HostProcess>(kvtest::ProgramFolder() + "kvhost",
                                                  std::vector<std::string>{"--user", "TESTER:SECRET1"});
    planFile_ = folder_ + "/plan";
    WritePlan("none", 0, 0);
    uint16_t port = 0;
    if (host_->port() != 0)
        liar_ = StartLiar(host_->port(), planFile_, &port);
    login_ = {"LIAR", kUser, kPassword, 2};
    // Connections are parked at disconnect and taken again, as applications
    // get them: a broken one must never be taken.
    if (port == 0 || !kvtest::RegisterHostDsn(sourceDir, folder_, "LIAR", port, "OptimizedConnectionLimit=2"))
        return;
    ChildEnd made = InChild([this] { return std::vector<std::string>{CreateSessionTables(login_)}; });
    if (!made.exitedCleanly || made.lines != std::vector<std::string>{"made"}) {
        problem_ = "tables not made: " + (made.lines.empty() ? std::string("no answer") : made.lines[0]);
        return;
    }
    // A new plan restarts the reply count, so replies_ leaves out what was read while the tables
    // were made.
    WritePlan("none", 0, 0);
    ChildEnd clean = InChild([this] { return RunSessionSteps(login_); });
    expected_ = clean.lines;
    std::vector<std::string> replies = ReadLines(planFile_ + ".replies");
    replies_ = replies.empty() ? 0 : static_cast<uint32_t>(std::atoi(replies[0].c_str()));
    problem_ = "the clean session: " + std::to_string(replies_) + " replies";
    for (const std::string& line : expected_)
        problem_ += "\n  " + line;
    // A clean session gives nine lines, one for each step. The size is tested before back(), which
    // needs a vector that is not empty.
    ready_ = clean.exitedCleanly && replies_ > 0 && Classify(expected_, expected_) == Outcome::RightData &&
             expected_.size() == 9 && expected_.back().find(": error ") == std::string::npos;
}

LiarRig::~LiarRig()
{
    // liar_ is -1 when kvliar did not start, and kill with -1 would signal every process the user
    // may signal.
    if (liar_ > 0) {
        kill(liar_, SIGKILL);
        waitpid(liar_, nullptr, 0);
    }
    host_.reset();
    std::system(("rm -rf '" + folder_ + "'").c_str());
}

// The constructor of a ready rig has written plans 1 and 2, so a first Run with flip, 17 and 5
// writes "flip 17 5 3". The temporary stream is closed at the end of its statement, before a child
// starts.
void LiarRig::WritePlan(const std::string& fault, uint32_t reply, uint64_t seed)
{
    // The session number makes every plan new, so that its count starts again.
    std::ofstream(planFile_, std::ios::trunc) << fault << ' ' << reply << ' ' << seed << ' ' << ++sessions_ << '\n';
}

LiarRig::ChildEnd LiarRig::InChild(const std::function<std::vector<std::string>()>& work)
{
    std::string transcript = folder_ + "/transcript";
    // An old transcript would otherwise pass for the answer of a child that ended before writing
    // its own.
    std::remove(transcript.c_str());
    pid_t child = fork();
    if (child == 0) {
        std::vector<std::string> lines = work();
        std::ofstream out(transcript);
        for (const std::string& line : lines)
            out << line << '\n';
        // _exit runs no destructors, so the stream is closed by hand. It also skips the exit
        // handlers and stdio buffers inherited from the parent.
        out.close();
        _exit(0);
    }
    int status = 0;
    ChildEnd end;
    end.inTime = WaitFor(child, limit_, &status);
    if (!end.inTime) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    end.exitedCleanly = end.inTime && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    end.lines = ReadLines(transcript);
    return end;
}

SessionReport LiarRig::Run(const std::string& fault, uint32_t reply, uint64_t seed)
{
    WritePlan(fault, reply, seed);
    ChildEnd end = InChild([this] { return RunSessionSteps(login_); });
    // The hang is asked first: a killed child has not exited cleanly either and would count as a
    // crash.
    if (!end.inTime)
        return {Outcome::Hang, end.lines};
    if (!end.exitedCleanly)
        return {Outcome::Crash, end.lines};
    return {Classify(end.lines, expected_), end.lines};
}

LiarRig::RawEnd LiarRig::RunWork(const std::string& fault, uint32_t reply, uint64_t seed,
                                 const std::function<std::vector<std::string>(const SessionLogin&)>& work)
{
    WritePlan(fault, reply, seed);
    ChildEnd end = InChild([this, &work] { return work(login_); });
    std::vector<std::string> replies = ReadLines(planFile_ + ".replies");
    return {end.inTime && end.exitedCleanly, end.lines,
            replies.empty() ? 0 : static_cast<uint32_t>(std::atoi(replies[0].c_str()))};
}

std::pair<uint32_t, uint32_t> LiarRig::StepReplies(const std::string& step)
{
    WritePlan("none", 0, 0);
    const std::string counts = planFile_ + ".replies";
    // Each step's name and the replies read by its end.
    ChildEnd end = InChild([this, &counts] {
        std::vector<std::string> lines;
        RunSessionSteps(login_, [&](const std::string& name) {
            std::vector<std::string> read = ReadLines(counts);
            lines.push_back(name + "=" + (read.empty() ? "0" : read[0]));
        });
        return lines;
    });
    uint32_t before = 0;
    for (const std::string& line : end.lines) {
        size_t equals = line.rfind('=');
        // With "connect=5" and "catalog=12", catalog gets {6, 12}. A step that read no reply gets
        // a first above its last, such as {13, 12}.
        uint32_t upTo = static_cast<uint32_t>(std::atoi(line.c_str() + equals + 1));
        if (line.substr(0, equals) == step)
            return {before + 1, upTo};
        before = upTo;
    }
    return {0, 0};
}

SessionReport LiarRig::RunCancel()
{
    WritePlan("none", 0, 0);
    pid_t host = host_->pid();
    ChildEnd end = InChild([this, host] { return RunCancelSession(login_, host); });
    if (!end.inTime) {
        // The session stops the host while its SELECT waits. A child killed at that point leaves
        // it stopped, and later sessions would get no answer.
        kill(host, SIGCONT);
        return {Outcome::Hang, end.lines};
    }
    return {end.exitedCleanly ? Outcome::CleanError : Outcome::Crash, end.lines};
}

} // namespace liartest
