/*
 * Registers, for one TempSpace, a copy of SQLite's default file system in which only the opening
 * of files differs. An open with a temporary-file flag gets a wrapper that sits in front of the
 * real file in one memory block; other files go straight to the default file system. The wrapper
 * forwards each call, and its write, truncate and close also keep the byte count that all files of
 * the space share. Connections that use the file system must be closed before the TempSpace goes,
 * since their open files point back to it.
 */
#include "temp_space.h"

#include <atomic>
#include <cstring>

namespace kvhost {

namespace {

// Atomic, so that spaces built on several threads at once still register under different names.
std::atomic<unsigned> nextSpace{0};

constexpr int kTemporary = SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB |
                           SQLITE_OPEN_SUBJOURNAL;

} // namespace

// A temporary file: SQLite's own file after it, its size counted.
struct TempFile {
    // Must stay the first member: SQLite passes a pointer to it, and of() casts that pointer back
    // to the whole wrapper.
    sqlite3_file base;
    TempSpace* space;
    // The bytes this file has in used_: the furthest end of a successful write, lowered by
    // truncation, not the size on disk.
    sqlite3_int64 size;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    static TempFile* of(sqlite3_file* f) { return reinterpret_cast<TempFile*>(f); }

    void resize(sqlite3_int64 to)
    {
        if (to > size)
            space->used_ += static_cast<size_t>(to - size);
        else
            space->used_ -= static_cast<size_t>(size - to);
        size = to;
    }

    static int close(sqlite3_file* f)
    {
        TempFile* t = of(f);
        t->resize(0);
        return t->real()->pMethods ? t->real()->pMethods->xClose(t->real()) : SQLITE_OK;
    }
    static int read(sqlite3_file* f, void* p, int n, sqlite3_int64 at)
    {
        return of(f)->real()->pMethods->xRead(of(f)->real(), p, n, at);
    }
    static int write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at)
    {
        TempFile* t = of(f);
        const sqlite3_int64 end = at + n;
        // Only growth is charged, so rewriting existing bytes passes even at the limit. With a
        // limit of 10000, 8192 used and a file of 4096, writing 4096 bytes at 4096 would reach
        // 12288 and is refused before the disk is touched.
        if (end > t->size && t->space->used_ + static_cast<size_t>(end - t->size) > t->space->limit_) {
            t->space->exceeded_ = true;
            return SQLITE_FULL;
        }
        int rc = t->real()->pMethods->xWrite(t->real(), p, n, at);
        if (rc == SQLITE_OK && end > t->size)
            t->resize(end);
        return rc;
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 to)
    {
        TempFile* t = of(f);
        int rc = t->real()->pMethods->xTruncate(t->real(), to);
        if (rc == SQLITE_OK && to < t->size)
            t->resize(to);
        return rc;
    }
    static int sync(sqlite3_file* f, int flags) { return of(f)->real()->pMethods->xSync(of(f)->real(), flags); }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size)
    {
        return of(f)->real()->pMethods->xFileSize(of(f)->real(), size);
    }
    static int lock(sqlite3_file* f, int level) { return of(f)->real()->pMethods->xLock(of(f)->real(), level); }
    static int unlock(sqlite3_file* f, int level) { return of(f)->real()->pMethods->xUnlock(of(f)->real(), level); }
    static int reserved(sqlite3_file* f, int* out)
    {
        return of(f)->real()->pMethods->xCheckReservedLock(of(f)->real(), out);
    }
    static int control(sqlite3_file* f, int op, void* arg)
    {
        return of(f)->real()->pMethods->xFileControl(of(f)->real(), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return of(f)->real()->pMethods->xSectorSize(of(f)->real()); }
    static int characteristics(sqlite3_file* f)
    {
        return of(f)->real()->pMethods->xDeviceCharacteristics(of(f)->real());
    }
};

namespace {

// Version 1 tells SQLite to use nothing past xDeviceCharacteristics, so the null shared-memory and
// mapping entries are not called.
const sqlite3_io_methods kTempMethods = {
    1,
    TempFile::close,
    TempFile::read,
    TempFile::write,
    TempFile::truncate,
    TempFile::sync,
    TempFile::fileSize,
    TempFile::lock,
    TempFile::unlock,
    TempFile::reserved,
    TempFile::control,
    TempFile::sectorSize,
    TempFile::characteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

} // namespace

TempSpace::TempSpace(size_t limit) : limit_(limit)
{
    base_ = sqlite3_vfs_find(nullptr);
    if (!base_)
        return;
    vfs_ = *base_;
    name_ = "kvhost-temp-" + std::to_string(nextSpace++);
    vfs_.zName = name_.c_str();
    // SQLite allocates this many bytes per file: the wrapper first, then the room real() points
    // to.
    vfs_.szOsFile = static_cast<int>(sizeof(TempFile)) + base_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = open;
    vfs_.pNext = nullptr;
    registered_ = sqlite3_vfs_register(&vfs_, 0) == SQLITE_OK;
}

TempSpace::~TempSpace()
{
    if (registered_)
        sqlite3_vfs_unregister(&vfs_);
}

int TempSpace::open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* space = static_cast<TempSpace*>(vfs->pAppData);
    // The library files are SQLite's own, opened in place.
    if (!(flags & kTemporary))
        return space->base_->xOpen(space->base_, name, file, flags, outFlags);
    TempFile* t = TempFile::of(file);
    std::memset(t, 0, sizeof(TempFile));
    t->space = space;
    int rc = space->base_->xOpen(space->base_, name, t->real(), flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so it is set only
    // once the real file is open.
    t->base.pMethods = rc == SQLITE_OK && t->real()->pMethods ? &kTempMethods : nullptr;
    return rc;
}

} // namespace kvhost
