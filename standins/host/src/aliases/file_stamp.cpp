#include "file_stamp.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kvhost {

namespace {

// A file's times come from a clock that ticks every few milliseconds (or
// seconds on some file systems): two commits within one tick leave them
// alike, and only SQLite's counter tells them apart.
constexpr time_t kTickBound = 2;

using FileId = std::pair<dev_t, ino_t>;

// Closing any descriptor of a file ends every lock the process holds on it,
// SQLite's included: the descriptor a counter is read on stays open for the
// process's life, one for each file (device and inode) looked at. One whose
// fstat failed holds a file not known, so it is not closed either: it waits
// under the file looked at and is asked again at the next look.
int keptDescriptor(const std::string& path, const struct stat& about)
{
    static std::mutex mutex;
    static std::map<FileId, int> kept, unproven;
    std::lock_guard lock(mutex);
    const FileId looked{about.st_dev, about.st_ino};
    if (auto found = kept.find(looked); found != kept.end())
        return found->second;
    const auto waiting = unproven.find(looked);
    const int fd = waiting != unproven.end() ? waiting->second : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        unproven.emplace(looked, fd);
        return -1;
    }
    if (waiting != unproven.end())
        unproven.erase(waiting);
    // The path may name a newer file than the one looked at: its descriptor
    // is kept under its own name all the same, for it must not be closed.
    kept.emplace(FileId{opened.st_dev, opened.st_ino}, fd);
    return FileId{opened.st_dev, opened.st_ino} == looked ? fd : -1;
}

// SQLite's file change counter, header bytes 24-27; none when unread.
std::optional<uint32_t> changeCounter(const std::string& path, const struct stat& about)
{
    unsigned char bytes[4] = {};
    const int fd = keptDescriptor(path, about);
    if (fd < 0 || ::pread(fd, bytes, sizeof bytes, 24) != static_cast<ssize_t>(sizeof bytes))
        return std::nullopt;
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

bool settledAt(const struct stat& about, const timespec& now)
{
    return about.st_ctim.tv_sec + kTickBound < now.tv_sec && about.st_mtim.tv_sec + kTickBound < now.tv_sec;
}

bool operator==(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

bool FileStamp::sameTimes(const Seen& a, const Seen& b)
{
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.modified == b.modified &&
           a.changed == b.changed && a.size == b.size;
}

bool FileStamp::sameLook(const Seen& a, const Seen& b)
{
    return sameTimes(a, b) && a.counter == b.counter;
}

bool FileStamp::look()
{
    struct stat about {};
    Seen now;
    if (::stat(path_.c_str(), &about) == 0) {
        now = Seen{true, about.st_dev, about.st_ino, about.st_mtim, about.st_ctim, about.st_size, 0};
        if (seen_ && counterSettled_ && sameTimes(*seen_, now)) {
            now.counter = seen_->counter;
        } else {
            // Times older than a tick when the counter is read: any later
            // change moves them, so the counter need not be read again.
            timespec clock {};
            ::clock_gettime(CLOCK_REALTIME, &clock);
            const std::optional<uint32_t> counter = changeCounter(path_, about);
            now.counter = counter.value_or(0);
            counterSettled_ = counter && settledAt(about, clock);
        }
    }
    const bool changed = !seen_ || !sameLook(*seen_, now);
    seen_ = now;
    return changed;
}

std::string FileStamp::text() const
{
    if (!seen_ || !seen_->exists)
        return "none";
    const Seen& s = *seen_;
    return std::to_string(s.device) + ":" + std::to_string(s.inode) + "." + std::to_string(s.modified.tv_sec) + "." +
           std::to_string(s.modified.tv_nsec) + "." + std::to_string(s.changed.tv_sec) + "." +
           std::to_string(s.changed.tv_nsec) + "." + std::to_string(s.size) + "." + std::to_string(s.counter);
}

} // namespace kvhost
