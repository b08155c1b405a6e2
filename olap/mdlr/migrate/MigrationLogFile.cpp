/*
 * Writes the log to a temporary file next to the target and renames it into place, so that the
 * path holds either its earlier content or the complete new log.
 */
#include "MigrationLogFile.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace mdlr {

namespace {

bool WriteAll(int fd, const CString& text)
{
    const char* at = text;
    size_t left = static_cast<size_t>(text.GetLength());
    while (left > 0) {
        // One write may take fewer bytes than asked for, so the loop goes on from where it ended.
        const ssize_t written = ::write(fd, at, left);
        if (written <= 0)
            return false;
        at += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

bool SaveMigrationLog(const char* path, const std::vector<LogRow>& rows)
{
    std::string temporary = std::string(path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // A log is an ordinary file of the user's, not a private one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool whole = ::fchmod(fd, 0666 & ~mask) == 0;
    for (const LogRow& row : rows)
        whole = whole && WriteAll(fd, LogLine(row));
    // close stands first so that it runs even after a failed write.
    whole = ::close(fd) == 0 && whole;
    if (whole && std::rename(temporary.c_str(), path) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

} // namespace mdlr
