/*
 * Keeps a tab-separated trace file: a newly started file gets a heading line, and records are
 * appended after it. The file is opened and closed for every record, so the object stores just its
 * name. One process-wide lock covers opening and writing in all log objects. YLogMessage is the
 * entry that filters messages before they become records.
 */
#include "ylog.h"

#include "ymsg.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace {
// std::mutex is not recursive, so code holding this lock must not call Open or Write.
std::mutex& LogLock()
{
    static std::mutex lock;
    return lock;
}
std::atomic<uint8_t> g_categoryMask{0};

// Trace files may hold what users typed: only their owner reads them.
FILE* OpenTraceFile(const char* name, bool truncate)
{
    int fd = ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (truncate ? O_TRUNC : 0), 0600);
    if (fd < 0)
        return nullptr;
    FILE* file = fdopen(fd, "a");
    // Until fdopen succeeds the descriptor has to be closed here; afterwards fclose does it.
    if (!file)
        ::close(fd);
    return file;
}
} // namespace

uint8_t YLog::CategoryMask() { return g_categoryMask.load(); }
void YLog::SetCategoryMask(uint8_t mask) { g_categoryMask.store(mask); }

YLog::YLog(const char* fileName, int mode) : fileName_(0, 16)
{
    YString name(0, 16);
    if (fileName)
        name.Assign(fileName, static_cast<int32_t>(strnlen(fileName, 255)));
    else
        YLoadString(name, 2, 255);
    // If the file cannot be opened, fileName_ stays empty and Write returns false until an Open
    // succeeds.
    Open(name.Length() > 0 ? name.Text() : nullptr, mode);
}

YLog::~YLog() = default;

Y_DEFINE_CLASS(YLog, "YObject", 217)

bool YLog::isEqual(const YObject& other) const
{
    return other.ClassNumber() == 217 &&
           std::strcmp(FileName(), static_cast<const YLog&>(other).FileName()) == 0;
}

bool YLog::Open(const char* name, int mode)
{
    if (!name || !*name)
        return false;
    std::lock_guard<std::mutex> lock(LogLock());
    // Mode 1 continues an existing file without a second heading; other modes start it afresh.
    if (mode == 1) {
        if (FILE* existing = std::fopen(name, "r")) {
            std::fclose(existing);
            fileName_.Assign(name);
            return true;
        }
    }
    FILE* file = OpenTraceFile(name, mode != 1);
    if (!file)
        return false;
    YString h0, h1, h2, h3;
    YLoadString(h0, 100, 255);
    YLoadString(h1, 101, 255);
    YLoadString(h2, 102, 255);
    YLoadString(h3, 103, 255);
    std::fprintf(file, "%s\t\t%s\t%s\t\t%s\t\n", h0.Text(), h1.Text(), h2.Text(), h3.Text());
    std::fclose(file);
    // Set after success, so a failed Open leaves the earlier name in use.
    fileName_.Assign(name);
    return true;
}

bool YLog::Write(const void* handle, const char* sqlState, uint32_t classWord, const char* text)
{
    if (fileName_.Length() == 0)
        return false;
    std::lock_guard<std::mutex> lock(LogLock());
    FILE* file = OpenTraceFile(fileName_.Text(), false);
    if (!file)
        return false;
    char state[6] = "";
    if (sqlState)
        std::memcpy(state, sqlState, strnlen(sqlState, 5));
    // Handles are printed whole: eight digits at least, more on 64-bit.
    int written = std::fprintf(file, "%08" PRIXPTR "\t\"%-5.5s\"\t%08" PRIX32 "\t\"%s\"\n",
                               reinterpret_cast<uintptr_t>(handle), state, classWord, text ? text : "");
    // Buffered text may not reach the file until fclose, so its result counts; it stands first so
    // that the file is closed even after a failed print.
    bool ok = std::fclose(file) == 0 && written > 0;
    return ok;
}

bool YLogMessage(YLog* log, const char* sqlState, uint8_t severity, uint8_t category, uint8_t level,
                 const char* text, const void* handle, uint8_t origin, bool force)
{
    // A null log also ends here, so the steps below can rely on log.
    if (!log || !YLogPasses(log, YMsg::MakeClassWord(severity, category, level, origin), force))
        return false;
    YMsg record;
    record.Set(sqlState, severity, category, level, text, handle, origin, 0);
    return record.WriteToLog(log, force);
}
