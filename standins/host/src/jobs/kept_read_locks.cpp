#include "kept_read_locks.h"

#include "spinning_lock.h"

#include <sqlite3.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdarg>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace kvhost {

namespace {

using Clock = std::chrono::steady_clock;
using FcntlCall = int (*)(int, int, ...);
using CloseCall = int (*)(int);
using OpenCall = int (*)(const char*, int, int);
using StatCall = int (*)(const char*, struct stat*);
using FstatCall = int (*)(int, struct stat*);

// The byte ranges SQLite locks in a database file.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

enum class Hold : unsigned char { none, read, write };

// What the process holds of one file's locks, as the kernel sees it.
struct FileLocks {
    Hold pending = Hold::none;
    Hold reserved = Hold::none;
    Hold shared = Hold::none;
    // False once a range other than SQLite's three was locked: nothing is
    // kept or skipped for the file until everything is let go.
    bool modelled = true;
    // SQLite let the shared lock go; the process holds it still.
    bool kept = false;
    Clock::time_point keptAt;   // when SQLite let it go
    Clock::time_point takenAt;  // when it was last taken in full
    int descriptor = -1;        // an open descriptor of the file
    int descriptors = 0;
    std::string path;           // as SQLite opened it, for its journal's name
    // What SQLite found of the file while it held the shared lock: no
    // process can write the file, make it hot or turn it to a log while the
    // lock stays held, so the looks of the statements after are answered so.
    bool journalMissing = false, logMissing = false, sizeKnown = false;
    struct stat about {};

    bool holdsOnlyShared() const
    {
        return modelled && shared == Hold::read && pending == Hold::none && reserved == Hold::none;
    }
    void forgetAll()
    {
        pending = reserved = shared = Hold::none;
        modelled = true;
        kept = false;
        forgetLooks();
    }
    void forgetLooks() { journalMissing = logMissing = sizeKnown = false; }
    // SQLite holds the shared lock for reading and nothing more.
    bool readHeld() const { return holdsOnlyShared() && !kept; }
};

using FileKey = std::pair<dev_t, ino_t>;

enum class Range { pending, reserved, shared, pendingAndReserved, whole, other };

Range rangeOf(const struct flock& lock)
{
    if (lock.l_whence != SEEK_SET)
        return Range::other;
    if (lock.l_start == 0 && lock.l_len == 0)
        return Range::whole;
    if (lock.l_start == kPendingByte)
        return lock.l_len == 1 ? Range::pending : lock.l_len == 2 ? Range::pendingAndReserved : Range::other;
    if (lock.l_start == kReservedByte && lock.l_len == 1)
        return Range::reserved;
    if (lock.l_start == kSharedFirst && lock.l_len == kSharedSize)
        return Range::shared;
    return Range::other;
}

Hold holdOf(short type)
{
    return type == F_RDLCK ? Hold::read : type == F_WRLCK ? Hold::write : Hold::none;
}

class Keeper {
public:
    FcntlCall realFcntl = nullptr;
    CloseCall realClose = nullptr;
    OpenCall realOpen = nullptr;
    StatCall realStat = nullptr;
    FstatCall realFstat = nullptr;
    KeptLockTimes times;

    int setLock(int fd, int command, struct flock* lock);
    int open(const char* path, int flags, int mode);
    int close(int fd);
    int stat(const char* path, struct stat* about);
    int fstat(int fd, struct stat* about);
    void letGoWhenIdle();

private:
    FileLocks* fileOf(int fd);
    FileLocks* fileNamed(std::string_view path);
    int lockFor(FileLocks& file, int fd, int command, struct flock* lock, Range range);
    void letGo(FileLocks& file);

    // Taken by every lock call, look and close of SQLite's, from every job:
    // held for a map look-up or two, so a waiter spins rather than sleeps.
    SpinningLock mutex_;
    std::condition_variable_any keptOne_;
    bool waitingForKept_ = false;  // the idle watch sleeps until a lock is kept
    std::unordered_map<int, FileKey> keys_;
    std::map<FileKey, FileLocks> files_;
    std::unordered_map<int, std::string> opened_;  // descriptor to path, until its first lock
    std::map<std::string, FileKey, std::less<>> named_;  // found by a journal's name without a copy
};

// Made at install and never freed: the idle watch and SQLite's calls use it
// until the process ends.
Keeper* keeper = nullptr;

FileLocks* Keeper::fileOf(int fd)
{
    auto known = keys_.find(fd);
    if (known != keys_.end())
        return &files_[known->second];
    struct stat about {};
    if (::fstat(fd, &about) != 0)
        return nullptr;
    const FileKey key{about.st_dev, about.st_ino};
    keys_.emplace(fd, key);
    FileLocks& file = files_[key];
    ++file.descriptors;
    auto opened = opened_.find(fd);
    if (opened != opened_.end()) {
        if (file.path.empty()) {
            file.path = std::move(opened->second);
            named_[file.path] = key;
        }
        opened_.erase(opened);
    }
    return &file;
}

FileLocks* Keeper::fileNamed(std::string_view path)
{
    auto known = named_.find(path);
    if (known == named_.end())
        return nullptr;
    auto file = files_.find(known->second);
    return file == files_.end() ? nullptr : &file->second;
}

void Keeper::letGo(FileLocks& file)
{
    struct flock all {};
    all.l_type = F_UNLCK;
    all.l_whence = SEEK_SET;
    realFcntl(file.descriptor, F_SETLK, &all);
    file.forgetAll();
}

int Keeper::setLock(int fd, int command, struct flock* lock)
{
    const Range range = command == F_SETLK ? rangeOf(*lock) : Range::other;
    std::unique_lock guard(mutex_);
    FileLocks* file = fileOf(fd);
    if (!file)
        return realFcntl(fd, command, lock);
    // A waiting call must not hold up every other file's; the file's locks
    // are no longer followed until all are let go.
    if (command != F_SETLK) {
        if (file->kept)
            letGo(*file);
        file->modelled = false;
        guard.unlock();
        return realFcntl(fd, command, lock);
    }
    file->descriptor = fd;
    return lockFor(*file, fd, command, lock, range);
}

int Keeper::lockFor(FileLocks& file, int fd, int command, struct flock* lock, Range range)
{
    const Hold wanted = holdOf(lock->l_type);
    if (file.kept) {
        // SQLite holds nothing of the file now, so its next call begins a
        // shared lock with the pending-writer check. The lock is still held:
        // the check waits for the next renewal.
        file.kept = false;
        if (range == Range::pending && wanted == Hold::read && Clock::now() - file.takenAt < times.renewal)
            return 0;
        letGo(file);
    }
    if (range == Range::other) {
        file.modelled = false;
        return realFcntl(fd, command, lock);
    }
    if (range == Range::whole && wanted == Hold::none && file.holdsOnlyShared()) {
        file.kept = true;
        file.keptAt = Clock::now();
        if (waitingForKept_)
            keptOne_.notify_one();
        return 0;
    }
    // Asking again for what the process holds changes nothing in the kernel.
    if (file.modelled && ((range == Range::shared && wanted == Hold::read && file.shared == Hold::read) ||
                          (range == Range::pending && wanted == Hold::none && file.pending == Hold::none))) {
        return 0;
    }
    const int result = realFcntl(fd, command, lock);
    if (result != 0)
        return result;
    if (wanted == Hold::write)
        file.forgetLooks();
    switch (range) {
    case Range::pending:
        file.pending = wanted;
        break;
    case Range::reserved:
        file.reserved = wanted;
        break;
    case Range::shared:
        file.shared = wanted;
        if (wanted == Hold::read)
            file.takenAt = Clock::now();
        break;
    case Range::pendingAndReserved:
        file.pending = file.reserved = wanted;
        break;
    case Range::whole:
        if (wanted == Hold::none)
            file.forgetAll();
        else
            file.modelled = false;
        break;
    case Range::other:
        break;
    }
    return 0;
}

// Closing any descriptor of a file ends every lock the process holds on it.
int Keeper::close(int fd)
{
    std::lock_guard guard(mutex_);
    opened_.erase(fd);
    auto known = keys_.find(fd);
    if (known != keys_.end()) {
        auto file = files_.find(known->second);
        file->second.forgetAll();
        if (--file->second.descriptors == 0) {
            auto named = named_.find(file->second.path);
            if (named != named_.end() && named->second == known->second)
                named_.erase(named);
            files_.erase(file);
        }
        keys_.erase(known);
    }
    return realClose(fd);
}

int Keeper::open(const char* path, int flags, int mode)
{
    const int fd = realOpen(path, flags, mode);
    if (fd >= 0) {
        std::lock_guard guard(mutex_);
        opened_[fd] = path;
    }
    return fd;
}

// SQLite looks for a file's journal and write-ahead log each time it takes
// the shared lock; while the lock is kept, neither can come to matter.
int Keeper::stat(const char* path, struct stat* about)
{
    constexpr std::string_view kJournal = "-journal", kLog = "-wal";
    const std::string_view name(path);
    const bool journal = name.size() > kJournal.size() && name.substr(name.size() - kJournal.size()) == kJournal;
    const bool log = !journal && name.size() > kLog.size() && name.substr(name.size() - kLog.size()) == kLog;
    if (!journal && !log)
        return realStat(path, about);
    std::lock_guard guard(mutex_);
    FileLocks* file = fileNamed(name.substr(0, name.size() - (journal ? kJournal.size() : kLog.size())));
    if (!file || !file->readHeld())
        return realStat(path, about);
    bool& missing = journal ? file->journalMissing : file->logMissing;
    if (missing) {
        errno = ENOENT;
        return -1;
    }
    const int result = realStat(path, about);
    missing = result != 0 && errno == ENOENT;
    return result;
}

// Nothing changes the file's size while the shared lock is held.
int Keeper::fstat(int fd, struct stat* about)
{
    std::lock_guard guard(mutex_);
    auto known = keys_.find(fd);
    FileLocks* file = known == keys_.end() ? nullptr : &files_[known->second];
    if (!file || !file->readHeld())
        return realFstat(fd, about);
    if (file->sizeKnown) {
        *about = file->about;
        return 0;
    }
    const int result = realFstat(fd, about);
    if (result == 0) {
        file->about = *about;
        file->sizeKnown = true;
    }
    return result;
}

void Keeper::letGoWhenIdle()
{
    std::unique_lock guard(mutex_);
    for (;;) {
        const Clock::time_point now = Clock::now();
        Clock::time_point next = Clock::time_point::max();
        for (auto& [key, file] : files_) {
            if (!file.kept)
                continue;
            if (now - file.keptAt >= times.idle)
                letGo(file);
            else
                next = std::min(next, file.keptAt + times.idle);
        }
        waitingForKept_ = next == Clock::time_point::max();
        if (waitingForKept_)
            keptOne_.wait(guard);
        else
            keptOne_.wait_until(guard, next);
    }
}

int keptFcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    if (command == F_SETLK || command == F_SETLKW) {
        auto* lock = va_arg(arguments, struct flock*);
        va_end(arguments);
        return keeper->setLock(fd, command, lock);
    }
    // SQLite's other calls (F_GETLK, F_GETFD, F_SETFD) take a pointer or an int.
    if (command == F_GETLK) {
        auto* lock = va_arg(arguments, struct flock*);
        va_end(arguments);
        return keeper->realFcntl(fd, command, lock);
    }
    const int value = va_arg(arguments, int);
    va_end(arguments);
    return keeper->realFcntl(fd, command, value);
}

int keptClose(int fd)
{
    return keeper->close(fd);
}

int keptOpen(const char* path, int flags, int mode)
{
    return keeper->open(path, flags, mode);
}

int keptStat(const char* path, struct stat* about)
{
    return keeper->stat(path, about);
}

int keptFstat(int fd, struct stat* about)
{
    return keeper->fstat(fd, about);
}

} // namespace

bool installKeptReadLocks(KeptLockTimes times)
{
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    if (keeper || !unix || unix->iVersion < 3 || !unix->xGetSystemCall || !unix->xSetSystemCall)
        return false;
    auto* made = new Keeper;
    made->realFcntl = reinterpret_cast<FcntlCall>(unix->xGetSystemCall(unix, "fcntl"));
    made->realClose = reinterpret_cast<CloseCall>(unix->xGetSystemCall(unix, "close"));
    made->realOpen = reinterpret_cast<OpenCall>(unix->xGetSystemCall(unix, "open"));
    made->realStat = reinterpret_cast<StatCall>(unix->xGetSystemCall(unix, "stat"));
    made->realFstat = reinterpret_cast<FstatCall>(unix->xGetSystemCall(unix, "fstat"));
    made->times = times;
    if (!made->realFcntl || !made->realClose || !made->realOpen || !made->realStat || !made->realFstat) {
        delete made;
        return false;
    }
    keeper = made;
    // Each call the keeper takes, with SQLite's own to put back if one is refused.
    const std::pair<const char*, sqlite3_syscall_ptr> calls[] = {
        {"open", reinterpret_cast<sqlite3_syscall_ptr>(&keptOpen)},
        {"close", reinterpret_cast<sqlite3_syscall_ptr>(&keptClose)},
        {"stat", reinterpret_cast<sqlite3_syscall_ptr>(&keptStat)},
        {"fstat", reinterpret_cast<sqlite3_syscall_ptr>(&keptFstat)},
        {"fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&keptFcntl)},
    };
    const sqlite3_syscall_ptr own[] = {
        reinterpret_cast<sqlite3_syscall_ptr>(made->realOpen), reinterpret_cast<sqlite3_syscall_ptr>(made->realClose),
        reinterpret_cast<sqlite3_syscall_ptr>(made->realStat), reinterpret_cast<sqlite3_syscall_ptr>(made->realFstat),
        reinterpret_cast<sqlite3_syscall_ptr>(made->realFcntl)};
    for (size_t i = 0; i < std::size(calls); ++i) {
        if (unix->xSetSystemCall(unix, calls[i].first, calls[i].second) != SQLITE_OK) {
            while (i-- > 0)
                unix->xSetSystemCall(unix, calls[i].first, own[i]);
            return false;
        }
    }
    // The idle watch takes no signal: it starts with every one blocked, and
    // the server's stop signals stay for the thread that waits for them.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    std::thread([] { keeper->letGoWhenIdle(); }).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return true;
}

} // namespace kvhost
