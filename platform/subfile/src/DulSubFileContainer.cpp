// The container file: opening and checking it, laying it out, growing it,
// and reading and writing its header and page table.
#include "DulSubFileCore.h"

#include "DulContainerMapping.h"
#include "DulFileDirectory.h"
#include "DulSharedMemory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace DulSubFileLayout;

// The container file is read and written at explicit positions, each piece
// scrambled on its own, so that no seek is shared between the objects of a
// process and every access costs one call.
unsigned DulSubFileCore::ReadAt(std::int64_t position, char* out, unsigned count)
{
    // A single pread may return less than asked, so it is repeated until the count is reached or
    // the file ends. A result below count therefore means the end of the file; errors are thrown.
    unsigned done = 0;
    while (done < count) {
        const ssize_t n = ::pread(m_hFile, out + done, count - done, position + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            DulSubFileError::Throw(DulSubFileError::FromErrno(errno), errno, m_path);
        }
        if (n == 0)
            break;
        done += static_cast<unsigned>(n);
    }
    return done;
}

void DulSubFileCore::WriteAt(std::int64_t position, const char* in, unsigned count)
{
    // The unclean mark has to be on disk before any changed data, or a crash could leave altered
    // pages under a header that still says clean.
    SyncPendingMark();
    unsigned done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(m_hFile, in + done, count - done, position + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            DulSubFileError::Throw(DulSubFileError::FromErrno(errno), errno, m_path);
        }
        // No progress is taken as a full disk; going round again could loop forever.
        if (n == 0)
            DulSubFileError::Throw(DulSubFileError::diskFull, ENOSPC, m_path);
        done += static_cast<unsigned>(n);
    }
}

// The same Encrypt call scrambles and unscrambles. It starts the key afresh for each piece, so a
// piece must be read from the position where it was written.
void DulSubFileCore::ReadContainer(std::int64_t position, void* buffer, unsigned count)
{
    char* out = static_cast<char*>(buffer);
    const unsigned read = ReadAt(position, out, count);
    Encrypt(out, out, read);
    if (read < count)
        std::memset(out + read, 0, count - read); // a file cut short reads as zeros
}

// Each page is unscrambled on its own, so pages written in one run can be read back singly or in
// other runs. The view is null for a run past the end of the file, and the read below then handles
// the short count.
void DulSubFileCore::ReadPageRun(std::int32_t firstPage, unsigned pages, char* out)
{
    const std::int64_t position = PagePosition(firstPage);
    const unsigned count = pages * kPageSize;
    if (const char* view = DulContainerMapping::View(m_hFile, position + count, pages)) {
        for (unsigned page = 0; page < pages; ++page)
            Encrypt(view + position + page * kPageSize, out + page * kPageSize, kPageSize);
        return;
    }
    const unsigned read = ReadAt(position, out, count);
    for (unsigned page = 0; page < pages; ++page) {
        char* data = out + page * kPageSize;
        // A page that was read only in part counts as missing and is zeroed whole.
        if ((page + 1) * kPageSize <= read)
            Encrypt(data, data, kPageSize);
        else
            std::memset(data, 0, kPageSize); // a file cut short reads as zeros
    }
}

void DulSubFileCore::WritePageRun(std::int32_t firstPage, unsigned pages, const char* in)
{
    const std::int64_t position = PagePosition(firstPage);
    const unsigned count = pages * kPageSize;
    if (char* view = DulContainerMapping::View(m_hFile, position + count, pages)) {
        // Storing through the view bypasses WriteAt, so the pending mark has to be synced here,
        // before the first byte changes.
        SyncPendingMark();
        for (unsigned page = 0; page < pages; ++page)
            Encrypt(in + page * kPageSize, view + position + page * kPageSize, kPageSize);
        return;
    }
    // The caller's pages must stay readable, so they are scrambled into a buffer, which only ever
    // grows and is reused between calls. This path also serves runs that lengthen the file, which
    // the view cannot.
    m_scratch.resize(std::max<std::size_t>(m_scratch.size(), count));
    for (unsigned page = 0; page < pages; ++page)
        Encrypt(in + page * kPageSize, m_scratch.data() + page * kPageSize, kPageSize);
    WriteAt(position, m_scratch.data(), count);
}

void DulSubFileCore::WriteContainer(std::int64_t position, const void* buffer, unsigned count)
{
    m_scratch.resize(std::max<std::size_t>(m_scratch.size(), count));
    Encrypt(static_cast<const char*>(buffer), m_scratch.data(), count);
    WriteAt(position, m_scratch.data(), count);
}

// Writes just the page's last byte, which makes the file long enough to hold the whole page. That
// byte is overwritten, so the page must not hold data yet.
void DulSubFileCore::ExtendFileOver(std::int32_t page)
{
    WriteContainer(PagePosition(page) + kPageSize - 1, " ", 1);
}

// Returns true with the header, page table and directory ready in shared memory, either loaded
// from the file or laid out empty. Contents survive only when the container was closed clean, has
// this version, passes the checks and fits the sizes asked for. A file that is not recognized as a
// container is refused with invalidFile and left as it is.
bool DulSubFileCore::OpenFileAndInitialize(unsigned long minSize, unsigned long maxSize, DulSubFileError* e)
{
    // The cache holds rows of the user's data: nobody else may read it.
    m_hFile = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_hFile < 0) {
        SetSubFileError(e, DulSubFileError::FromErrno(errno), errno, m_path);
        m_hFile = hFileNull;
        return false;
    }
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0) {
        SetSubFileError(e, DulSubFileError::FromErrno(errno), errno, m_path);
        return false;
    }
    // A new file's head needs no sync of its own: until the first write-back
    // every state a crash can leave (no bytes, zeros where the head goes, a
    // head marked unclean) is laid out afresh at the next open.
    if (st.st_size < kHeaderSize) {
        if (st.st_size == 0)
            return InitializeMemoryForNewFile(minSize, maxSize, e, false);
        SetSubFileError(e, DulSubFileError::invalidFile, EINVAL, m_path);
        return false;
    }

    DulSubFileHeader* header = Header();
    try {
        ReadContainer(0, header, kHeaderSize);
    } catch (const DulSubFileError& ex) {
        SetSubFileError(e, ex.cause, ex.osError, m_path);
        return false;
    }
    if (std::memcmp(header->magic, kMagic, sizeof kMagic) != 0) {
        bool unwritten = false;
        try {
            unwritten = HeadNeverWritten();
        } catch (const DulSubFileError&) {
        }
        if (unwritten)
            return StartFileAgain(minSize, maxSize, e);
        SetSubFileError(e, DulSubFileError::invalidFile, EINVAL, m_path);
        return false;
    }
    // Unclean or of another version: the old contents are given up without being read.
    if (header->clean == 0 || header->version != kVersion)
        return InitializeMemoryForNewFile(minSize, maxSize, e, true);

    bool usable = false;
    try {
        // The order matters: AdjustFileSize changes the page table and free chain that
        // ReadCheckedTables has just loaded and checked.
        usable = ReadCheckedTables(static_cast<std::uint64_t>(st.st_size)) && AdjustFileSize(minSize, maxSize);
    } catch (const DulSubFileError&) {
    }
    if (usable)
        return true;
    // Damaged, or sized below what it holds.
    return StartFileAgain(minSize, maxSize, e);
}

bool DulSubFileCore::HeadNeverWritten()
{
    // Looks at the raw bytes through ReadAt, since ReadContainer would unscramble the zeros into
    // something else.
    char head[kHeaderSize];
    const unsigned read = ReadAt(0, head, kHeaderSize);
    return read == kHeaderSize && std::all_of(head, head + kHeaderSize, [](char c) { return c == 0; });
}

bool DulSubFileCore::StartFileAgain(unsigned long minSize, unsigned long maxSize, DulSubFileError* e)
{
    EmptyTheDirectory();
    fpSharedMemory->Free(Source()->pageTable);
    // Set to none because InitializePageTable frees whatever offset stands here, and the table
    // must not be freed twice.
    Source()->pageTable = 0;
    DulContainerMapping::Drop(m_hFile); // no view may outlive the bytes it shows
    if (::ftruncate(m_hFile, 0) != 0) {
        SetSubFileError(e, DulSubFileError::FromErrno(errno), errno, m_path);
        return false;
    }
    return InitializeMemoryForNewFile(minSize, maxSize, e, true);
}

bool DulSubFileCore::InitializeMemoryForNewFile(unsigned long minSize, unsigned long maxSize, DulSubFileError* e,
                                                bool synced)
{
    DulSubFileHeader* header = Header();
    std::memset(header, 0, kHeaderSize);
    header->version = kVersion;
    std::memcpy(header->magic, kMagic, sizeof kMagic);
    // The head goes out marked unclean before anything else is laid out, so a crash from here on
    // makes the next open start afresh instead of trusting half a layout.
    header->clean = 0;
    header->laidOut = 1;
    header->firstBlock = kHeadSize;
    header->blockCount = 0;
    header->freeHead = kNoPage;
    header->directoryPage = kNoPage;
    header->directoryLength = 0;
    bool result = true;
    try {
        WriteContainer(0, header, kHeaderSize);
        if (synced)
            SyncFile();
        InitializePageTable(minSize, maxSize);
    } catch (const DulSubFileError& ex) {
        SetSubFileError(e, ex.cause, ex.osError, m_path);
        result = false;
    } catch (const std::bad_alloc&) {
        SetSubFileError(e, DulSubFileError::generic, ENOMEM, m_path);
        result = false;
    }
    // Done on failure as well, so no entry is left pointing at pages of the old layout.
    EmptyTheDirectory();
    return result;
}

// Makes every page up to the minimum size free, in one chain from page 0 to the last. Sizes of 0
// stand for the defaults. Throws when the disk or the shared heap has no room.
void DulSubFileCore::InitializePageTable(unsigned long minSize, unsigned long maxSize)
{
    DulSubFileHeader* header = Header();
    std::int32_t blocks = 0, pages = 0;
    ConvertBytesToPages(minSize == 0 ? kMinFileDefaultSize : minSize, blocks, pages);
    header->capacity = pages;
    header->minLastPage = pages - 1;
    ExtendFileOver(header->minLastPage);

    fpSharedMemory->Free(Source()->pageTable);
    Source()->pageTable = 0;
    // With no blocks counted, ResizePageTable copies nothing from the table just freed.
    header->blockCount = 0;
    if (!ResizePageTable(blocks))
        throw std::bad_alloc();
    header = Header();
    header->freeHead = 0;
    // ResizePageTable linked this page to the one after it, which lies beyond the capacity; the
    // free chain has to end here.
    PageTable()[header->minLastPage] = kNoPage;

    std::int32_t maxBlocks = 0, maxPages = 0;
    ConvertBytesToPages(maxSize == 0 ? kMaxFileDefaultSize : maxSize, maxBlocks, maxPages);
    header->maxLastPage = maxPages - 1;
    header->pagesInUse = 0;
}

// Makes the page table blockCount blocks long; new entries link each page to
// the next, as pages beyond the capacity are kept.
bool DulSubFileCore::ResizePageTable(std::int32_t blockCount)
{
    // The new count must not be below the old one, as all old entries are copied. Growing from 1
    // block to 2 keeps entries 0 to 127 and sets entries 128 to 255 to 129 to 256. When the heap
    // is full, the old table stays in place.
    DulSharedMemory& heap = *fpSharedMemory;
    DulSubFileHeader* header = Header();
    const std::int32_t oldEntries = header->blockCount * kPagesPerBlock;
    const std::int32_t newEntries = blockCount * kPagesPerBlock;
    const std::uint32_t table = heap.Allocate(static_cast<unsigned>(newEntries) * 4);
    if (table == 0)
        return false;
    std::int32_t* entries = heap.At<std::int32_t>(table);
    if (oldEntries > 0)
        std::memcpy(entries, PageTable(), static_cast<std::size_t>(oldEntries) * 4);
    for (std::int32_t i = oldEntries; i < newEntries; ++i)
        entries[i] = i + 1;
    const std::uint32_t old = Source()->pageTable;
    Source()->pageTable = table;
    Header()->blockCount = blockCount;
    heap.Free(old); // last, so that no user killed before sees a freed table
    return true;
}

// Fits a loaded container to the sizes asked for, 0 leaving a limit as it is. Limits can only be
// raised: a smaller one returns false, and OpenFileAndInitialize then starts the file again,
// empty.
bool DulSubFileCore::AdjustFileSize(unsigned long minSize, unsigned long maxSize)
{
    DulSubFileHeader* header = Header();
    std::int32_t blocks = 0, pages = 0;
    if (maxSize != 0) {
        ConvertBytesToPages(maxSize, blocks, pages);
        if (pages - 1 < header->maxLastPage)
            return false;
        header->maxLastPage = pages - 1;
    }
    if (minSize == 0)
        return true;
    ConvertBytesToPages(minSize, blocks, pages);
    const std::int32_t last = pages - 1;
    if (last < header->minLastPage)
        return false;
    if (last == header->minLastPage)
        return true;
    // The file has already grown past this page, so only the recorded minimum moves.
    if (last < header->capacity) {
        header->minLastPage = last;
        return true;
    }
    try {
        ExtendFileOver(last);
    } catch (const DulSubFileError&) {
        // the next write over those pages reports the disk
    }
    if (blocks > header->blockCount && !ResizePageTable(blocks))
        return false;
    header = Header();
    // The added pages already link to each other and go in front of the free chain. With capacity
    // 100, free head 7 and 150 pages wanted, page 149 links to 7 and the head becomes 100. The old
    // capacity is needed for that, so it is replaced last.
    PageTable()[last] = header->freeHead;
    header->freeHead = header->capacity;
    header->minLastPage = last;
    header->capacity = pages;
    return true;
}

// The table must already have room for blockCount blocks. Each block's slice lies at its own place
// in the file and is a scrambled piece of its own; block 2 fills the entries from 256 on.
void DulSubFileCore::ReadPageTable()
{
    std::int32_t* table = PageTable();
    for (std::int32_t block = 0; block < Header()->blockCount; ++block)
        ReadContainer(SlicePosition(block), table + block * kPagesPerBlock, kSliceSize);
}

void DulSubFileCore::WritePageTable()
{
    const std::int32_t* table = PageTable();
    for (std::int32_t block = 0; block < Header()->blockCount; ++block)
        WriteContainer(SlicePosition(block), table + block * kPagesPerBlock, kSliceSize);
}

void DulSubFileCore::WriteFileHeader()
{
    DulSubFileHeader* header = Header();
    // Once the container is marked unclean, the directory stored in the file no longer counts, and
    // its pages are given back for use by streams. A clean header keeps its directory chain, which
    // the next open reads.
    if (header->clean == 0 && header->directoryPage != kNoPage) {
        FreePages(header->directoryPage);
        header->directoryPage = kNoPage;
        header->directoryLength = 0;
    }
    WriteContainer(0, header, kHeaderSize);
    SyncFile();
}
