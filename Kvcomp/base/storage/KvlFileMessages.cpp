/*
 * Turns a file-exception cause into its string id or text, and creates uniquely named temporary
 * files. Causes index one table directly, so both message overloads share its bounds check, and a
 * row's position is as binding as its content.
 */
#include "KvlFileMessages.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

struct CauseText {
    UINT id;
    const char* english;
};

// Row order is the cause number: cause 2 picks the third row, id 16934. Inserting or reordering
// rows would shift the later causes.
constexpr CauseText kCauseTexts[] = {
    {16932, "No error occurred."},
    {16933, "Unspecified error occurred."},
    {16934, "File not found."},
    {16935, "Invalid path specified."},
    {16936, "The permitted number of open files was exceeded."},
    {16937, "Access denied."},
    {16938, "Invalid file handle specified."},
    {16939, "The current working directory cannot be removed."},
    {16940, "There are no more directory entries available."},
    {16941, "Invalid seek."},
    {16942, "Hardware error."},
    {16943, "SHARE.EXE was not loaded, or a shared region was locked."},
    {16944, "Attempt to lock a locked region failed."},
    {16945, "Not enough disk space."},
    {16946, "The end of file was reached."},
};

bool IsKnownCause(int cause)
{
    return cause >= 0 && cause < static_cast<int>(std::size(kCauseTexts));
}

} // namespace

UINT KvlGetFileExceptionMessage(int cause)
{
    return IsKnownCause(cause) ? kCauseTexts[cause].id : 0;
}

void KvlGetFileExceptionMessage(int cause, CString& text)
{
    text.Empty();
    if (!IsKnownCause(cause))
        return;
    // A string that loads but is empty also falls back to English.
    if (!KvLoadStringResource(kCauseTexts[cause].id, text) || text.IsEmpty())
        text = kCauseTexts[cause].english;
}

void GetTemporaryFileName(CString& name)
{
    name.Empty();
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/KVFXXXXXX.TMP";
    // The 4 is the length of ".TMP", which mkstemps leaves alone while replacing the X's before
    // it. The file stays on disk after close, which keeps the name taken.
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0)
        return;
    close(fd);
    name = pattern.c_str();
}
