// What a job last saw of one settings file (identity, times, size and
// SQLite's change counter), looked at again before each statement for the
// price of a stat; the counter is read on a descriptor the process keeps.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <sys/types.h>

namespace kvhost {

class FileStamp {
public:
    explicit FileStamp(std::string path) : path_(std::move(path)) {}
    // Looks at the file again: true when it differs from the last look,
    // and on the first.
    bool look();
    // The last look as text: equal texts, the same file unchanged.
    std::string text() const;

private:
    struct Seen {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{}, changed{};
        off_t size = 0;
        uint32_t counter = 0;  // SQLite's file change counter
    };
    static bool sameLook(const Seen& a, const Seen& b);
    static bool sameTimes(const Seen& a, const Seen& b);

    std::string path_;
    std::optional<Seen> seen_;
    // The counter was read when the file's last change was old enough that
    // any later change moves its times.
    bool counterSettled_ = false;
};

} // namespace kvhost
