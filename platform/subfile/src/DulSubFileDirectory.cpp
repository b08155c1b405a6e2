// Sub-files by name: opening, closing, removing, their status, index
// streams, and the least-recently-used removal that keeps the container
// near its minimum size.
#include "DulSubFileCore.h"

#include "DulFileDirectory.h"
#include "DulSharedMemory.h"
#include "DulSubFileGuards.h"
#include "DulSubFileLockPool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

using namespace DulSubFileLayout;

namespace {

std::uint32_t Now()
{
    return static_cast<std::uint32_t>(std::time(nullptr));
}

} // namespace

void DulSubFileCore::EmptyTheDirectory()
{
    DulFileDirectory(*fpSharedMemory, Source()->directory).Empty();
}

void DulSubFileCore::FreeEntry(std::uint32_t entry)
{
    FreeSubFilePages(fpSharedMemory->At<DulFileDirEntry>(entry));
    fpSharedMemory->Free(entry);
}

std::uint32_t DulSubFileCore::NewEntry()
{
    const std::uint32_t offset = fpSharedMemory->Allocate(sizeof(DulFileDirEntry));
    if (offset != 0) {
        const std::uint32_t now = Now();
        *fpSharedMemory->At<DulFileDirEntry>(offset) =
            DulFileDirEntry {{kNoPage, kNoPage, kNoPage, kNoPage}, {0, 0, 0, 0}, 0, 0, now, now};
    }
    return offset;
}

void DulSubFileCore::MakeSubFileLock()
{
    const std::string name = "KVDulSubFileLock" + std::to_string(fpSharedMemory->ToOffset(m_entry));
    m_subFileLock = DulSubFileLockPool::Take(name);
    m_ownsSubFileLock = true;
}

// The first change after the file was opened clean marks it unclean in the
// file at once, so that a user who ends without detaching leaves it marked.
// The file is marked before the shared copy, so that no process killed in
// between leaves a clean mark over a state that has moved on. The mark's
// sync waits for the next write to the file (SyncPendingMark): until then
// the disk holds nothing the clean head does not describe, so a crash in
// between loses nothing; a reader that writes nothing syncs at its detach.
void DulSubFileCore::MarkDirty()
{
    if (Header()->clean == 0)
        return;
    DulSubFileHeader onDisk = *Header();
    onDisk.clean = 0;
    onDisk.directoryPage = kNoPage;
    onDisk.directoryLength = 0;
    WriteContainer(0, &onDisk, kHeaderSize);
    Source()->markUnsynced = m_temporary ? 0 : 1;
    Header()->clean = 0;
    // The stored directory changes from here on: its pages go back.
    FreePages(Header()->directoryPage);
    Header()->directoryPage = kNoPage;
    Header()->directoryLength = 0;
}

bool DulSubFileCore::Open(const char* name, unsigned flags, DulSubFileError* e)
{
    if (!IsAttached()) {
        SetSubFileError(e, DulSubFileError::fileNotFound, ENOENT, name);
        return false;
    }
    if (IsOpen() || !name) {
        SetSubFileError(e, DulSubFileError::invalidFile, EINVAL, name);
        return false;
    }
    switch (flags & 3) {
    case DulSubFileCore::modeWrite:
        m_read = false;
        m_write = true;
        break;
    case DulSubFileCore::modeReadWrite:
        m_read = true;
        m_write = true;
        break;
    default:
        m_read = true;
        m_write = false;
        break;
    }
    const bool create = (flags & DulSubFileCore::modeCreate) != 0;

    ContainerGuard guard(*this);
    try {
        MarkDirty();
        if (!create) {
            const std::uint32_t entry = DulFileDirectory(*fpSharedMemory, Source()->directory).Lookup(name);
            if (entry == 0) {
                SetSubFileError(e, DulSubFileError::fileNotFound, ENOENT, name);
                return false;
            }
            m_entry = fpSharedMemory->At<DulFileDirEntry>(entry);
            m_entry->openCount += 1;
            Hold(kHoldsOpen, entry);
            m_openKind = m_write ? OpenedForWriting : OpenedForReading;
        } else {
            const std::int32_t first = GetNextPageNumber(kNoPage);
            const std::uint32_t entry = NewEntry();
            if (entry == 0) {
                FreePages(first);
                SetSubFileError(e, DulSubFileError::generic, ENOMEM, name);
                return false;
            }
            m_entry = fpSharedMemory->At<DulFileDirEntry>(entry);
            m_entry->firstPage[0] = first;
            m_entry->openCount = 1;
            Hold(kHoldsCreating, entry);
            m_createName = name;
            m_openKind = CreatedHere;
        }
    } catch (const DulSubFileError& ex) {
        SetSubFileError(e, ex.cause, ex.osError, name);
        return false;
    }
    m_stream = 0;
    m_position = 0;
    m_lastEnd = 0;
    m_chain.clear();
    m_currentPage = StreamFirstPage();
    m_open = true;
    MakeSubFileLock();
    return true;
}

void DulSubFileCore::DetachIndexes()
{
    while (!m_indexes.empty())
        m_indexes.back()->DetachIndex();
}

void DulSubFileCore::Close()
{
    if (!m_open)
        DulSubFileError::Throw(DulSubFileError::fileNotFound, -1, m_path);
    DetachIndexes();
    ContainerGuard guard(*this);
    try {
        WritePage();
    } catch (const DulSubFileError&) {
        OwnBuffer()->loaded = 0;
        throw;
    }
    OwnBuffer()->loaded = 0;
    if (m_write && m_entry->openCount == 1)
        CutChainAtLength();

    if (m_ownsSubFileLock)
        DulSubFileLockPool::Give(m_subFileLock);
    m_subFileLock = nullptr;
    m_ownsSubFileLock = false;
    m_entry->lastUse = Now();
    m_open = false;
    m_read = m_write = false;
    if (m_openKind == CreatedHere && !CommitCreated()) {
        Hold(kHoldsNothing, 0);
        FreeEntry(fpSharedMemory->ToOffset(m_entry));
        m_entry = nullptr;
        m_createName.clear();
        throw std::bad_alloc();
    }
    m_createName.clear();
    ReleaseOpen();
}

// Records what this object holds in its page buffer, where the records of a
// process that ended are looked for.
void DulSubFileCore::Hold(DulSubFileHold hold, std::uint32_t entry)
{
    OwnBuffer()->entry = entry;
    OwnBuffer()->hold = hold;
}

// Puts the entry being created into the directory in one step, in place of
// an older one of the same name, which then goes (or waits for its openers).
// A process killed at any point leaves the old or the new one listed. False
// when the heap is full; nothing has changed then.
bool DulSubFileCore::CommitCreated()
{
    DulFileDirectory directory(*fpSharedMemory, Source()->directory);
    const std::string name(m_createName);
    const std::uint32_t entry = fpSharedMemory->ToOffset(m_entry);
    const std::uint32_t old = directory.Lookup(name.c_str());
    if (!directory.Insert(name.c_str(), entry))
        return false;
    Hold(kHoldsOpen, entry);
    m_openKind = OpenedForWriting;
    if (old != 0 && old != entry) {
        DulFileDirEntry* record = fpSharedMemory->At<DulFileDirEntry>(old);
        if (record->openCount == 0)
            FreeEntry(old);
        else
            record->removed = 1; // its openers go on; the last close frees it
    }
    return true;
}

// Gives back this object's open of its entry, freeing a removed entry with it.
void DulSubFileCore::ReleaseOpen()
{
    const std::uint32_t entry = fpSharedMemory->ToOffset(m_entry);
    Hold(kHoldsNothing, 0);
    m_entry->openCount -= 1;
    m_entry = nullptr;
    const DulFileDirEntry* record = fpSharedMemory->At<DulFileDirEntry>(entry);
    if (record->removed && record->openCount == 0)
        FreeEntry(entry);
}

void DulSubFileCore::CloseWithDiscard()
{
    if (!m_open)
        DulSubFileError::Throw(DulSubFileError::fileNotFound, -1, m_path);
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
    OwnBuffer()->dirty = 0;
    Hold(kHoldsNothing, 0);
    FreeEntry(fpSharedMemory->ToOffset(m_entry));
    m_entry = nullptr;
    m_createName.clear();
    m_open = false;
    m_read = m_write = false;
}

bool DulSubFileCore::RemoveSubFile(const char* name)
{
    if (!IsAttached() || !name)
        return false;
    DulFileDirectory directory(*fpSharedMemory, Source()->directory);
    const std::uint32_t entry = directory.Lookup(name);
    if (entry == 0)
        return false;
    directory.Remove(name);
    DulFileDirEntry* record = fpSharedMemory->At<DulFileDirEntry>(entry);
    if (record->openCount == 0)
        FreeEntry(entry);
    else
        record->removed = 1; // its openers go on; the last close frees it
    MarkDirty();
    return true;
}

bool DulSubFileCore::Remove(const char* name)
{
    if (!IsAttached())
        return false;
    ContainerGuard guard(*this);
    return RemoveSubFile(name);
}

void DulSubFileCore::UpdateDirectory()
{
    if (!m_open || m_openKind != CreatedHere)
        return;
    ContainerGuard guard(*this);
    m_entry->lastUse = Now();
    if (!CommitCreated())
        throw std::bad_alloc();
}

void DulSubFileCore::FillStatus(const DulFileDirEntry& entry, DulSubFileStatus& status) const
{
    status.created = entry.created;
    status.lastUse = entry.lastUse;
    status.size = entry.length[0];
    status.path = m_path;
}

bool DulSubFileCore::GetStatus(DulSubFileStatus& status) const
{
    if (!IsOpen())
        return false;
    FillStatus(*m_entry, status);
    return true;
}

bool DulSubFileCore::GetStatus(const char* name, DulSubFileStatus& status)
{
    if (!IsAttached() || !name)
        return false;
    ContainerGuard guard(*this);
    const std::uint32_t entry = DulFileDirectory(*fpSharedMemory, Source()->directory).Lookup(name);
    if (entry == 0)
        return false;
    FillStatus(*fpSharedMemory->At<DulFileDirEntry>(entry), status);
    return true;
}

bool DulSubFileCore::AttachIndex(DulSubFileCore* parent, unsigned stream, DulSubFileError* e)
{
    if (!parent || !parent->m_open || stream < 1 || stream > 3 || IsOpen()) {
        SetSubFileError(e, DulSubFileError::invalidFile, EINVAL, nullptr);
        return false;
    }
    DulSubFileError attachError;
    if (!AttachFullPath(parent->m_path, 0, 0, &attachError)) {
        SetSubFileError(e, attachError.cause, attachError.osError, parent->m_path);
        return false;
    }
    ContainerGuard guard(*this);
    m_entry = parent->m_entry;
    m_stream = stream;
    if (StreamFirstPage() == kNoPage) {
        try {
            StreamFirstPage() = GetNextPageNumber(kNoPage);
            StreamLength() = 0;
        } catch (const DulSubFileError& ex) {
            SetSubFileError(e, ex.cause, ex.osError, m_path);
            m_entry = nullptr;
            m_stream = 0;
            DetachSource();
            return false;
        }
    }
    m_currentPage = StreamFirstPage();
    m_position = 0;
    m_lastEnd = 0;
    m_chain.clear();
    m_read = parent->m_read;
    m_write = parent->m_write;
    m_subFileLock = parent->m_subFileLock;
    m_ownsSubFileLock = false;
    m_parent = parent;
    parent->m_indexes.push_back(this);
    return true;
}

void DulSubFileCore::DetachIndex()
{
    if (m_stream == 0 || !m_parent)
        return;
    {
        ContainerGuard guard(*this);
        try {
            WritePage();
        } catch (const std::exception&) {
        }
        OwnBuffer()->loaded = 0;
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
    DetachSource();
}

void DulSubFileCore::Lock()
{
    CheckOpen();
    if (m_subFileLock)
        m_subFileLock->Lock(-1);
}

void DulSubFileCore::Unlock()
{
    CheckOpen();
    if (m_subFileLock)
        m_subFileLock->Unlock();
}

void DulSubFileCore::RemoveLRU()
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
            const bool older = entry.lastUse < best.lastUse
                               || (entry.lastUse == best.lastUse && entry.created < best.created);
            if (!older)
                return;
        }
        chosen = offset;
        chosenName = name;
    });
    if (chosen == 0)
        return;
    directory.Remove(chosenName.c_str()); // unlisted first: a process killed in between only loses pages
    FreeEntry(chosen);
}
