// Sub-files by name: opening, closing, removing, their status, index
// streams, and the least-recently-used removal that keeps the container
// near its minimum size.
#include "DulSubFile.h"

#include "DulFileDirectory.h"
#include "DulSharedMemory.h"
#include "DulSubFileErrors.h"
#include "DulSubFileGuards.h"
#include "DulSubFileLockPool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

using namespace DulSubFileLayout;

namespace {

// Whole seconds in 32 bits. Two sub-files closed within one second get equal times, which is why
// RemoveLRU also compares creation times.
std::uint32_t Now()
{
    return static_cast<std::uint32_t>(std::time(nullptr));
}

} // namespace

void DulSubFile::EmptyTheDirectory()
{
    DulFileDirectory(*fpSharedMemory, Source()->directory).Empty();
}

// The pages go first, because the record being freed holds the starts of their chains. The
// directory is not touched: callers pass an entry that is already unlisted or was never listed.
void DulSubFile::FreeEntry(std::uint32_t entry)
{
    FreeSubFilePages(fpSharedMemory->At<DulFileDirEntry>(entry));
    fpSharedMemory->Free(entry);
}

// Gives offset 0 when the heap has no room, which callers must test before using At. The new
// record has four streams without pages and is not yet listed under any name.
std::uint32_t DulSubFile::NewEntry()
{
    const std::uint32_t offset = fpSharedMemory->Allocate(sizeof(DulFileDirEntry));
    if (offset != 0) {
        const std::uint32_t now = Now();
        *fpSharedMemory->At<DulFileDirEntry>(offset) =
            DulFileDirEntry {{kNoPage, kNoPage, kNoPage, kNoPage}, {0, 0, 0, 0}, 0, 0, now, now};
    }
    return offset;
}

void DulSubFile::MakeSubFileLock()
{
    // The name comes from the entry's heap offset, so all objects that open the same entry ask for
    // the same lock. Offset 4096, for example, gives KVDulSubFileLock4096.
    const std::string name = "KVDulSubFileLock" + std::to_string(fpSharedMemory->ToOffset(m_entry));
    m_subFileLock = DulSubFileLockPool::Take(name);
    // Tells Close to give the lock back. An index stream borrows its parent's lock and has this
    // flag false.
    m_ownsSubFileLock = true;
}

// The first change after the file was opened clean marks it unclean on disk
// at once, so that a user who ends without detaching leaves it marked. The
// file is marked before the shared copy, so that no process killed in
// between leaves a clean mark over a state that has moved on.
void DulSubFile::MarkDirty()
{
    // Once the shared header is unclean, later calls cost nothing; only the first change pays for
    // the forced write.
    if (Header()->clean == 0)
        return;
    // A copy is changed, so if the write or flush throws, the shared header still says clean and
    // the next change tries again.
    DulSubFileHeader onDisk = *Header();
    onDisk.clean = 0;
    onDisk.directoryPage = kNoPage;
    onDisk.directoryLength = 0;
    WriteContainer(0, &onDisk, kHeaderSize);
    CFile::Flush();
    Header()->clean = 0;
    WriteFileHeader(); // frees the stored directory, which changes from here on
}

BOOL DulSubFile::Open(LPCTSTR name, UINT flags, CFileException* e)
{
    if (!IsAttached()) {
        SetFileExceptionCause(e, CFileException::fileNotFound, ENOENT, name);
        return FALSE;
    }
    if (IsOpen() || !name) {
        SetFileExceptionCause(e, CFileException::invalidFile, EINVAL, name);
        return FALSE;
    }
    // Only the low two bits choose the access. Read is 0, write 1 and read-write 2; a value of 3
    // falls to the default and opens for reading.
    switch (flags & 3) {
    case CFile::modeWrite:
        m_read = false;
        m_write = true;
        break;
    case CFile::modeReadWrite:
        m_read = true;
        m_write = true;
        break;
    default:
        m_read = true;
        m_write = false;
        break;
    }
    const bool create = (flags & CFile::modeCreate) != 0;

    // Held until the open is complete, so that no other process can remove the entry between its
    // lookup and the rise of its open count.
    ContainerGuard guard(*this);
    try {
        // Needed even when opening for reading, since the open count and, at Close, the time of
        // last use change in the shared entry.
        MarkDirty();
        if (!create) {
            const std::uint32_t entry = DulFileDirectory(*fpSharedMemory, Source()->directory).Lookup(name);
            if (entry == 0) {
                SetFileExceptionCause(e, CFileException::fileNotFound, ENOENT, name);
                return FALSE;
            }
            m_entry = fpSharedMemory->At<DulFileDirEntry>(entry);
            m_entry->openCount += 1;
            Hold(kHoldsOpen, entry);
            m_openKind = m_write ? OpenedForWriting : OpenedForReading;
        } else {
            // The page is taken before the entry. If this throws, there is no entry to undo; if
            // the entry then fails, the page belongs to nobody and is freed by hand.
            const std::int32_t first = GetNextPageNumber(kNoPage);
            const std::uint32_t entry = NewEntry();
            if (entry == 0) {
                FreePages(first);
                SetFileExceptionCause(e, CFileException::generic, ENOMEM, name);
                return FALSE;
            }
            m_entry = fpSharedMemory->At<DulFileDirEntry>(entry);
            m_entry->firstPage[0] = first;
            m_entry->openCount = 1;
            // The entry is held but not listed. Until CommitCreated runs, a lookup of this name
            // still finds the older sub-file, or nothing.
            Hold(kHoldsCreating, entry);
            m_createName = name;
            m_openKind = CreatedHere;
        }
    } catch (CFileException* ex) {
        SetFileExceptionCause(e, ex->m_cause, ex->m_lOsError, name);
        ex->Delete();
        return FALSE;
    }
    m_stream = 0;
    m_position = 0;
    m_lastEnd = 0;
    // Comes after m_entry and m_stream are set, since they determine which page chain is meant.
    m_currentPage = StreamFirstPage();
    m_open = true;
    MakeSubFileLock();
    return TRUE;
}

void DulSubFile::DetachIndexes()
{
    // Each DetachIndex erases its object from m_indexes, so the loop takes the last one until none
    // is left. Iterating over the vector would break as it shrinks.
    while (!m_indexes.empty())
        m_indexes.back()->DetachIndex();
}

void DulSubFile::Close()
{
    if (!m_open)
        AfxThrowFileException(CFileException::fileNotFound, -1, m_path);
    // Must come first: the index objects use this object's entry and borrow its lock, both of
    // which are given up below.
    DetachIndexes();
    ContainerGuard guard(*this);
    try {
        WritePage();
    } catch (CFileException*) {
        // The page is dropped from the buffer and the error goes on to the caller. The object
        // still counts as open and keeps its hold on the entry.
        OwnBuffer()->loaded = 0;
        throw;
    }
    OwnBuffer()->loaded = 0;
    // The chain is trimmed only when this is the sole open, because another opener may still be
    // using pages past the length.
    if (m_write && m_entry->openCount == 1)
        CutChainAtLength();

    if (m_ownsSubFileLock)
        DulSubFileLockPool::Give(m_subFileLock);
    m_subFileLock = nullptr;
    m_ownsSubFileLock = false;
    m_entry->lastUse = Now();
    m_open = false;
    m_read = m_write = false;
    // By now the object is already marked closed, so when the heap is full the new sub-file is
    // thrown away and the exception leaves nothing open. After UpdateDirectory the kind is no
    // longer CreatedHere and this step is skipped.
    if (m_openKind == CreatedHere && !CommitCreated()) {
        Hold(kHoldsNothing, 0);
        FreeEntry(fpSharedMemory->ToOffset(m_entry));
        m_entry = nullptr;
        m_createName.Empty();
        AfxThrowMemoryException();
    }
    m_createName.Empty();
    ReleaseOpen();
}

// Records what this object holds in its page buffer, where the records of a
// process that ended are looked for.
void DulSubFile::Hold(DulSubFileHold hold, std::uint32_t entry)
{
    OwnBuffer()->entry = entry;
    OwnBuffer()->hold = hold;
}

// Puts the entry being created into the directory in one step, in place of
// an older one of the same name, which then goes (or waits for its openers).
// A process killed at any point leaves the old or the new one listed. False
// when the heap is full; nothing has changed then.
bool DulSubFile::CommitCreated()
{
    DulFileDirectory directory(*fpSharedMemory, Source()->directory);
    const std::string name(m_createName);
    const std::uint32_t entry = fpSharedMemory->ToOffset(m_entry);
    // Looked up before Insert, since afterwards the name leads to the new entry and the old one
    // could not be found.
    const std::uint32_t old = directory.Lookup(name.c_str());
    if (!directory.Insert(name.c_str(), entry))
        return false;
    Hold(kHoldsOpen, entry);
    // From here on the sub-file is an ordinary open one: Close does not commit it again, and
    // CloseWithDiscard stores it instead of throwing it away.
    m_openKind = OpenedForWriting;
    if (old != 0 && old != entry) {
        DulFileDirEntry* record = fpSharedMemory->At<DulFileDirEntry>(old);
        // With two openers left, the old record is only flagged; the first ReleaseOpen brings its
        // count to 1, the second to 0 and frees it.
        if (record->openCount == 0)
            FreeEntry(old);
        else
            record->removed = 1; // its openers go on; the last close frees it
    }
    return true;
}

// Gives back this object's open of its entry, freeing a removed entry with it.
void DulSubFile::ReleaseOpen()
{
    const std::uint32_t entry = fpSharedMemory->ToOffset(m_entry);
    // Cleared before the count falls. A process killed in between leaves a count one too high, not
    // a hold on an open already given back.
    Hold(kHoldsNothing, 0);
    m_entry->openCount -= 1;
    m_entry = nullptr;
    const DulFileDirEntry* record = fpSharedMemory->At<DulFileDirEntry>(entry);
    if (record->removed && record->openCount == 0)
        FreeEntry(entry);
}

void DulSubFile::CloseWithDiscard()
{
    if (!m_open)
        AfxThrowFileException(CFileException::fileNotFound, -1, m_path);
    // A sub-file opened by name, or already committed by UpdateDirectory, is closed normally and
    // keeps its contents.
    if (m_openKind != CreatedHere) {
        Close();
        return;
    }
    DetachIndexes();
    ContainerGuard guard(*this);
    if (m_ownsSubFileLock)
        DulSubFileLockPool::Give(m_subFileLock);
    m_subFileLock = nullptr;
    m_ownsSubFileLock = false;
    OwnBuffer()->loaded = 0;
    // Without this, a changed page could later be written to a place in the container that
    // FreeEntry has given to another sub-file.
    OwnBuffer()->dirty = 0;
    Hold(kHoldsNothing, 0);
    // The entry was never listed, so the directory needs no change and an older sub-file of the
    // same name stays as it was.
    FreeEntry(fpSharedMemory->ToOffset(m_entry));
    m_entry = nullptr;
    m_createName.Empty();
    m_open = false;
    m_read = m_write = false;
}

// Does not take the container lock itself; the caller must hold it, as Remove does.
BOOL DulSubFile::RemoveSubFile(LPCTSTR name)
{
    if (!IsAttached() || !name)
        return FALSE;
    DulFileDirectory directory(*fpSharedMemory, Source()->directory);
    const std::uint32_t entry = directory.Lookup(name);
    if (entry == 0)
        return FALSE;
    // The name is free at once, even while openers of the old entry continue to use it.
    directory.Remove(name);
    DulFileDirEntry* record = fpSharedMemory->At<DulFileDirEntry>(entry);
    if (record->openCount == 0)
        FreeEntry(entry);
    else
        record->removed = 1; // its openers go on; the last close frees it
    MarkDirty();
    return TRUE;
}

BOOL DulSubFile::Remove(LPCTSTR name)
{
    if (!IsAttached())
        return FALSE;
    ContainerGuard guard(*this);
    return RemoveSubFile(name);
}

void DulSubFile::UpdateDirectory()
{
    if (!m_open || m_openKind != CreatedHere)
        return;
    ContainerGuard guard(*this);
    m_entry->lastUse = Now();
    // On success others can open the sub-file by name while it is still being written. On failure
    // the kind stays CreatedHere, so Close will try the commit again.
    if (!CommitCreated())
        AfxThrowMemoryException();
}

// The size is that of stream 0 alone: lengths of 1000, 200, 0 and 0 give 1000. The full name is
// the container's path, not the name of the sub-file.
void DulSubFile::FillStatus(const DulFileDirEntry& entry, CFileStatus& status) const
{
    status.m_ctime = CTime(static_cast<time_t>(entry.created));
    status.m_mtime = CTime(static_cast<time_t>(entry.lastUse));
    status.m_atime = status.m_mtime;
    status.m_size = static_cast<LONG>(entry.length[0]);
    status.m_attribute = 0;
    std::strncpy(status.m_szFullName, m_path, sizeof status.m_szFullName - 1);
    status.m_szFullName[sizeof status.m_szFullName - 1] = '\0';
}

BOOL DulSubFile::GetStatus(CFileStatus& status) const
{
    if (!IsOpen())
        return FALSE;
    FillStatus(*m_entry, status);
    return TRUE;
}

BOOL DulSubFile::GetStatus(LPCTSTR name, CFileStatus& status)
{
    if (!IsAttached() || !name)
        return FALSE;
    ContainerGuard guard(*this);
    // A sub-file still being created is not found here until it is committed; an older one of that
    // name is reported instead.
    const std::uint32_t entry = DulFileDirectory(*fpSharedMemory, Source()->directory).Lookup(name);
    if (entry == 0)
        return FALSE;
    FillStatus(*fpSharedMemory->At<DulFileDirEntry>(entry), status);
    return TRUE;
}

BOOL DulSubFile::AttachIndex(DulSubFile* parent, UINT stream, CFileException* e)
{
    // Stream 0 is refused because it is the sub-file's main data, which Open handles.
    if (!parent || !parent->m_open || stream < 1 || stream > 3 || IsOpen()) {
        SetFileExceptionCause(e, CFileException::invalidFile, EINVAL, nullptr);
        return FALSE;
    }
    CFileException attachError;
    // The index object attaches to the container in its own right, and so works through its own
    // page buffer rather than the parent's.
    if (!AttachSource(parent->m_path, 0, 0, &attachError)) {
        SetFileExceptionCause(e, attachError.m_cause, attachError.m_lOsError, parent->m_path);
        return FALSE;
    }
    ContainerGuard guard(*this);
    // The open count is not raised. The parent's open keeps the entry alive, which is why Close
    // detaches every index before releasing it.
    m_entry = parent->m_entry;
    m_stream = stream;
    // The first use of an index stream gives it a page, whatever access the parent was opened
    // with.
    if (StreamFirstPage() == kNoPage) {
        try {
            StreamFirstPage() = GetNextPageNumber(kNoPage);
            StreamLength() = 0;
        } catch (CFileException* ex) {
            SetFileExceptionCause(e, ex->m_cause, ex->m_lOsError, m_path);
            ex->Delete();
            m_entry = nullptr;
            m_stream = 0;
            DetachSource();
            return FALSE;
        }
    }
    m_currentPage = StreamFirstPage();
    m_position = 0;
    m_lastEnd = 0;
    m_read = parent->m_read;
    m_write = parent->m_write;
    m_subFileLock = parent->m_subFileLock;
    m_ownsSubFileLock = false;
    m_parent = parent;
    parent->m_indexes.push_back(this);
    return TRUE;
}

void DulSubFile::DetachIndex()
{
    if (m_stream == 0 || !m_parent)
        return;
    {
        ContainerGuard guard(*this);
        try {
            // A failed write is swallowed here so that detaching can finish. If it were thrown,
            // this object would stay in the parent's list and stop the parent's Close.
            WritePage();
        } catch (CException* ex) {
            ex->Delete();
        }
        OwnBuffer()->loaded = 0;
        // Uses the entry and the stream number, so it must run before both are cleared below.
        if (m_write && m_entry->openCount == 1)
            CutChainAtLength();
        auto& siblings = m_parent->m_indexes;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_entry = nullptr;
        m_stream = 0;
        m_subFileLock = nullptr;
        m_parent = nullptr;
        m_read = m_write = false;
    }
    // Outside the block above, so the container lock is released before the object detaches.
    DetachSource();
}

void DulSubFile::Lock()
{
    CheckOpen();
    // An index object locks its parent's lock, so one hold covers the main data and the index
    // streams together.
    if (m_subFileLock)
        m_subFileLock->Lock(-1);
}

void DulSubFile::Unlock()
{
    CheckOpen();
    if (m_subFileLock)
        m_subFileLock->Unlock();
}

// Removes at most one sub-file per call, and none when every listed one is open. A caller that
// needs more room has to call again.
void DulSubFile::RemoveLRU()
{
    DulSharedMemory& heap = *fpSharedMemory;
    DulFileDirectory directory(heap, Source()->directory);
    std::uint32_t chosen = 0;
    std::string chosenName;
    directory.ForEach([&](const char* name, std::uint32_t offset) {
        const DulFileDirEntry& entry = *heap.At<DulFileDirEntry>(offset);
        if (entry.openCount != 0)
            return;
        if (chosen != 0) {
            const DulFileDirEntry& best = *heap.At<DulFileDirEntry>(chosen);
            // The earlier last use wins, then the earlier creation. With last use 500 for both, an
            // entry created at 200 replaces one created at 300; a full tie keeps the one found
            // first.
            const bool older = entry.lastUse < best.lastUse
                               || (entry.lastUse == best.lastUse && entry.created < best.created);
            if (!older)
                return;
        }
        chosen = offset;
        // Copied because the removal goes by name and waits until the walk has ended, so that the
        // directory does not change under ForEach.
        chosenName = name;
    });
    if (chosen == 0)
        return;
    directory.Remove(chosenName.c_str()); // unlisted first: a process killed in between only loses pages
    FreeEntry(chosen);
}

CFile* DulSubFile::Duplicate() const
{
    AfxThrowFileException(CFileException::fileNotFound, -1, m_path);
}

void DulSubFile::LockRange(DWORD, DWORD)
{
    AfxThrowFileException(CFileException::fileNotFound, -1, m_path);
}

void DulSubFile::UnlockRange(DWORD, DWORD)
{
    AfxThrowFileException(CFileException::fileNotFound, -1, m_path);
}

void DulSubFile::Abort()
{
    AfxThrowFileException(CFileException::fileNotFound, -1, m_path);
}

// Static, so no container path is available for the exception.
void DulSubFile::Rename(LPCTSTR, LPCTSTR)
{
    AfxThrowFileException(CFileException::fileNotFound);
}

void DulSubFile::SetStatus(LPCTSTR, const CFileStatus&)
{
    AfxThrowFileException(CFileException::fileNotFound);
}
