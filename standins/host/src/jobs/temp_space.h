// A job's temporary files (sorts, temporary tables and indexes, statement
// journals) are bounded by a budget of bytes: SQLite opens them through a
// file system of the job's own that refuses a write past the budget as a
// full disk, so the statement fails rather than fill the server's disk.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstddef>
#include <string>

namespace kvhost {

class TempSpace {
public:
    explicit TempSpace(size_t limit);
    ~TempSpace();
    TempSpace(const TempSpace&) = delete;
    TempSpace& operator=(const TempSpace&) = delete;

    // The name to open the job's databases with; null when none could be
    // made (the files are then SQLite's own, unbounded).
    const char* vfsName() const { return registered_ ? name_.c_str() : nullptr; }
    // Whether a write was refused since the last call; taking it clears it.
    bool takeExceeded() { return exceeded_.exchange(false); }

private:
    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
    friend struct TempFile;

    sqlite3_vfs vfs_{};
    sqlite3_vfs* base_ = nullptr;
    std::string name_;
    bool registered_ = false;
    size_t limit_;
    std::atomic<size_t> used_{0};
    std::atomic<bool> exceeded_{false};
};

} // namespace kvhost
