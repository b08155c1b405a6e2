#include "folder_watch.h"

#include <map>
#include <memory>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kvhost {

namespace {

// Every way a file in the folder can come to hold other bytes or go.
constexpr uint32_t kChanges = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                              IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

FolderWatch* FolderWatch::of(const std::string& folder)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<FolderWatch>> watches;
    std::lock_guard lock(mutex);
    auto found = watches.find(folder);
    if (found != watches.end())
        return found->second.get();
    const int notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notices < 0)
        return nullptr;
    if (::inotify_add_watch(notices, folder.c_str(), kChanges) < 0) {
        ::close(notices);
        return nullptr;
    }
    return (watches[folder] = std::make_unique<FolderWatch>(notices)).get();
}

uint64_t FolderWatch::generation()
{
    int pending = 0;
    if (!lost_.load() && ::ioctl(notices_, FIONREAD, &pending) == 0 && pending == 0)
        return generation_.load();
    return readNotices();
}

// Odd from before the first notice is read until after the last, so that a
// job that finds none pending while another reads them still sees a move.
uint64_t FolderWatch::readNotices()
{
    std::lock_guard lock(reading_);
    generation_.fetch_add(1);
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(notices_, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* notice = reinterpret_cast<const inotify_event*>(buffer + at);
            if (notice->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF))
                lost_.store(true);
            at += static_cast<ssize_t>(sizeof(inotify_event) + notice->len);
        }
    }
    return generation_.fetch_add(1) + 1;
}

} // namespace kvhost
