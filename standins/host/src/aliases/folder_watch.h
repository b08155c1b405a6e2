// Change notices of a data folder: whether any file in it may have changed
// since a job last looked, for one system call and no walk of a path, so a
// job looks at its settings files again only after some change.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace kvhost {

class FolderWatch {
public:
    // The folder's watch, made on first use and kept for the process's
    // life; null when the system gives none.
    static FolderWatch* of(const std::string& folder);
    // A number that moves with every change of a file in the folder. An odd
    // one is taken while notices are read: the folder may be changing.
    uint64_t generation();

    explicit FolderWatch(int notices) : notices_(notices) {}
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

private:
    uint64_t readNotices();

    const int notices_;
    std::mutex reading_;
    std::atomic<uint64_t> generation_{0};
    // The folder went or moved: no notice comes any more, so every call
    // answers a change.
    std::atomic<bool> lost_{false};
};

} // namespace kvhost
