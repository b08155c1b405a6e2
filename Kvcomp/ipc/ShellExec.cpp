// Exec lines split into arguments, programs started without a shell, and the wait
// until no process holds a file open.
#include "ShellRegistry.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvshell {

namespace {

// Splits on blanks; double quotes group, and inside them a backslash escapes the next byte.
bool Words(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted)
{
    std::string word;
    // A word counts once it has any character or a quote, so a "" b gives three words, the middle
    // one empty, while a run of blanks gives none. The quoted list runs parallel to the words.
    bool inQuotes = false, any = false, wasQuoted = false;
    for (size_t at = 0; at < line.size(); ++at) {
        char c = line[at];
        if (inQuotes && c == '\\' && at + 1 < line.size())
            word += line[++at];
        else if (c == '"')
            inQuotes = !inQuotes, any = wasQuoted = true;
        else if (c == ' ' && !inQuotes) {
            if (any)
                words.push_back(word), quoted.push_back(wasQuoted);
            word.clear();
            any = wasQuoted = false;
        } else
            word += c, any = true;
    }
    if (any)
        words.push_back(word), quoted.push_back(wasQuoted);
    // An unclosed quote makes the line malformed, although the words found so far are already in
    // the lists.
    return !inQuotes;
}

// An argument with its field codes put in; whether it named the document.
std::string Expand(const std::string& word, const std::string& document, bool& usedDocument)
{
    std::string out;
    for (size_t at = 0; at < word.size(); ++at) {
        // A percent sign at the very end has no code after it and is kept as it is.
        if (word[at] != '%' || at + 1 == word.size()) {
            out += word[at];
            continue;
        }
        // Codes other than the document ones and %% are dropped. Because the line was split before
        // this, "--file=%f" with "/a b" stays the single argument "--file=/a b".
        char code = word[++at];
        if (code == 'f' || code == 'F' || code == 'u' || code == 'U')
            out += document, usedDocument = true;
        else if (code == '%')
            out += '%';
    }
    return out;
}

// Each name in the fd folder links to an open file, and stat follows it. Device and inode are
// compared instead of paths, so a file opened under another hard link counts too. A process whose
// folder cannot be read counts as not holding the file.
bool HoldsOpen(const std::string& process, const struct stat& file)
{
    std::string folder = "/proc/" + process + "/fd";
    DIR* fds = opendir(folder.c_str());
    if (!fds)
        return false;
    bool holds = false;
    while (dirent* each = readdir(fds)) {
        struct stat target;
        if (each->d_name[0] != '.' && stat((folder + "/" + each->d_name).c_str(), &target) == 0 &&
            target.st_dev == file.st_dev && target.st_ino == file.st_ino)
            holds = true;
    }
    closedir(fds);
    return holds;
}

// A file that cannot be found counts as free, which ends the wait when it is deleted. This
// process's own descriptors are looked at like the others, so a caller that keeps the file open
// waits for itself.
bool IsFree(const std::string& path)
{
    struct stat file;
    if (stat(path.c_str(), &file) != 0)
        return true;
    DIR* processes = opendir("/proc");
    if (!processes)
        return true;
    bool held = false;
    while (dirent* each = readdir(processes))
        if (each->d_name[0] >= '1' && each->d_name[0] <= '9' && HoldsOpen(each->d_name, file))
            held = true;
    closedir(processes);
    return !held;
}

}  // namespace

std::vector<std::string> ExecArguments(const std::string& exec, const std::string& document)
{
    std::vector<std::string> words, arguments;
    std::vector<bool> quoted;
    // Two layers of escapes are undone in order: first those of the desktop entry, then the
    // quoting of the Exec line. Callers therefore pass the value as stored.
    if (!Words(Unescape(exec), words, quoted) || words.empty())
        return {};
    bool usedDocument = false;
    for (size_t at = 0; at < words.size(); ++at) {
        std::string argument = Expand(words[at], document, usedDocument);
        // A field code that stood alone and expanded to nothing leaves no argument.
        if (!argument.empty() || quoted[at])
            arguments.push_back(argument);
    }
    if (!usedDocument && !document.empty())
        arguments.push_back(document);
    return arguments;
}

bool Spawn(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return false;
    // The pipe tells whether exec worked. A successful exec closes the write end, so the parent
    // reads end of file; a failed one sends errno, and a full int read means failure.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    pid_t middle = fork();
    if (middle == 0) {
        // The program runs as a grandchild, so that nobody has to wait for it.
        setsid();
        if (fork() == 0) {
            std::vector<char*> argv;
            for (auto& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            int error = errno;
            (void)!write(report[1], &error, sizeof error);
        }
        // _exit skips the exit handlers and buffered output copied from the parent, which would
        // otherwise run or appear twice.
        _exit(0);
    }
    // The parent's own write end has to go before the read, or end of file would never come.
    close(report[1]);
    if (middle > 0)
        waitpid(middle, nullptr, 0);
    int error = 0;
    bool failed = middle < 0 || read(report[0], &error, sizeof error) == sizeof error;
    close(report[0]);
    return !failed;
}

bool WaitUntilFree(const std::string& path, int timeoutMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch >= 0)
        inotify_add_watch(watch, path.c_str(), IN_CLOSE | IN_DELETE_SELF | IN_MOVE_SELF);
    // The first check follows the setting of the watch, so a close between the two still wakes the
    // poll. It also means that a timeout of zero checks once.
    bool free = IsFree(path);
    while (!free) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        // A close of the file wakes the wait; a holder that dies closes it too.
        pollfd wake{watch, POLLIN, 0};
        // No wait lasts over 250 ms, so a timeout of 600 is spent in steps of about 250, 250 and
        // 100. That covers releases that send no event, and without a watch the poll is a plain
        // sleep.
        poll(&wake, watch >= 0 ? 1 : 0, static_cast<int>(std::min<long long>(left, 250)));
        char events[4096];
        // The queue is drained because leftover events would make the next poll return at once.
        // The descriptor does not block, so the read fails when nothing is left.
        while (watch >= 0 && read(watch, events, sizeof events) > 0) {
        }
        free = IsFree(path);
    }
    if (watch >= 0)
        close(watch);
    return free;
}

}  // namespace kvshell
