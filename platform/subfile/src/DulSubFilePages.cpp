// Pages of the container: handing them out, chaining and freeing them, and
// reading and writing an open stream through the page buffers.
#include "DulSubFileCore.h"

#include "DulSharedMemory.h"
#include "DulSubFileGuards.h"

#include <algorithm>
#include <cstring>

using namespace DulSubFileLayout;

namespace {

constexpr std::uint32_t kPage = static_cast<std::uint32_t>(kPageSize);

} // namespace

// Follows the chain from page, or lengthens it from the free list when page is its last; kNoPage
// starts a new chain. A caller that merely steps forward, Read included, can therefore allocate a
// page.
std::int32_t DulSubFileCore::GetNextPageNumber(std::int32_t page)
{
    if (page != kNoPage && PageTable()[page] != kNoPage)
        return PageTable()[page];
    if (Header()->pagesInUse > Header()->minLastPage && !m_detaching)
        RemoveLRU();
    if (Header()->freeHead == kNoPage)
        GetFreePages();
    // Fetched only now, since GetFreePages may have resized the page table.
    DulSubFileHeader* header = Header();
    std::int32_t* table = PageTable();
    header->pagesInUse += 1;
    const std::int32_t fresh = header->freeHead;
    header->freeHead = table[fresh];
    table[fresh] = kNoPage;
    if (page != kNoPage)
        table[page] = fresh;
    return fresh;
}

// Adds up to 16 pages. The free list must be empty, as freeHead is overwritten. With capacity 32
// and maxLastPage 40, pages 32 to 40 are added and the capacity becomes 41, so the next call
// throws diskFull.
void DulSubFileCore::GetFreePages()
{
    DulSubFileHeader* header = Header();
    if (header->capacity > header->maxLastPage)
        DulSubFileError::Throw(DulSubFileError::diskFull, ENOSPC, m_path);
    const std::int32_t last = std::min(header->capacity + 15, header->maxLastPage);
    ExtendFileOver(last);
    while (last >= Header()->blockCount * kPagesPerBlock) {
        if (!ResizePageTable(Header()->blockCount + 1))
            DulSubFileError::Throw(DulSubFileError::diskFull, ENOMEM, m_path);
    }
    // The capacity grows before the free chain takes the new pages: a user
    // killed in between leaves pages no chain reaches, never a chain past the capacity.
    header = Header();
    // Only the last link is written: the free chain relies on the table already linking the
    // earlier new pages in order.
    PageTable()[last] = kNoPage;
    const std::int32_t firstNew = header->capacity;
    header->capacity = last + 1;
    header->freeHead = firstNew;
}

// Puts a whole chain at the head of the free list by relinking its last page: with chain 5, 9 and
// freeHead 3, the list becomes 5, 9, 3 and pagesInUse drops by 2.
void DulSubFileCore::FreePages(std::int32_t first)
{
    if (first == kNoPage)
        return;
    DulSubFileHeader* header = Header();
    std::int32_t* table = PageTable();
    // WalkToPosition sees the changed count and rebuilds its remembered page list, which may name
    // pages freed here.
    Source()->chainCuts += 1;
    std::int32_t last = first;
    // The bound ends the walk even if the links form a loop.
    for (std::int32_t steps = 0; steps < header->capacity; ++steps) {
        DropBuffersOf(last);
        header->pagesInUse -= 1;
        if (table[last] == kNoPage)
            break;
        last = table[last];
    }
    table[last] = header->freeHead;
    header->freeHead = first;
}

void DulSubFileCore::FreeSubFilePages(DulFileDirEntry* entry)
{
    for (int stream = 0; stream < 4; ++stream) {
        if (entry->firstPage[stream] != kNoPage) {
            FreePages(entry->firstPage[stream]);
            // Reset so that a second call cannot free the same chain again.
            entry->firstPage[stream] = kNoPage;
        }
    }
}

// A freed page may go to another sub-file: no buffer may keep its old bytes.
void DulSubFileCore::DropBuffersOf(std::int32_t page)
{
    for (std::uint32_t offset = Source()->buffers; offset != 0;) {
        DulSubFilePage* buffer = fpSharedMemory->At<DulSubFilePage>(offset);
        if (buffer->loaded && buffer->page == page) {
            buffer->loaded = 0;
            buffer->dirty = 0;
        }
        offset = buffer->next;
    }
}

// Looks through the buffers of all objects attached to the container, since the newest bytes of a
// page may sit unwritten in another object's buffer.
DulSubFilePage* DulSubFileCore::FindLoadedBuffer(std::int32_t page) const
{
    for (std::uint32_t offset = Source()->buffers; offset != 0;) {
        DulSubFilePage* buffer = fpSharedMemory->At<DulSubFilePage>(offset);
        if (buffer->loaded && buffer->page == page)
            return buffer;
        offset = buffer->next;
    }
    return nullptr;
}

// Writes back this object's own buffer only. The dirty mark goes after the write, so a write that
// throws leaves the change pending.
void DulSubFileCore::WritePage()
{
    DulSubFilePage* own = OwnBuffer();
    if (own->loaded && own->dirty) {
        WritePageRun(own->page, 1, own->data);
        own->dirty = 0;
    }
}

// Makes m_current a buffer that holds m_currentPage. One already loaded is shared, even if another
// object owns it, which keeps a page in one buffer at a time; otherwise the own buffer is written
// back and reused.
void DulSubFileCore::LoadCurrentPage()
{
    if (DulSubFilePage* found = FindLoadedBuffer(m_currentPage)) {
        m_current = fpSharedMemory->ToOffset(found);
        return;
    }
    WritePage();
    DulSubFilePage* own = OwnBuffer();
    // Cleared during the read, so that a read that throws does not leave the buffer passing for
    // the page.
    own->loaded = 0;
    own->start = m_position / kPage * kPage;
    own->page = m_currentPage;
    if (own->start >= StreamLength())
        std::memset(own->data, 0, kPageSize); // nothing of an earlier owner of the page shows through
    else
        ReadPageRun(m_currentPage, 1, own->data);
    own->loaded = 1;
    own->dirty = 0;
    m_current = m_buffer;
}

// Sets m_currentPage for m_position, growing a chain that is too short. m_chain keeps the page
// numbers by index, so a later walk follows only links not yet seen. With 4096-byte pages,
// position 10000 needs index 2, hence three entries.
void DulSubFileCore::WalkToPosition()
{
    if (StreamFirstPage() == kNoPage)
        StreamFirstPage() = GetNextPageNumber(kNoPage);
    if (m_chain.empty() || m_chain.front() != StreamFirstPage() || m_chainCuts != Source()->chainCuts)
        m_chain.assign(1, StreamFirstPage());
    const std::uint32_t index = m_position / kPage;
    m_chain.reserve(index + 1);
    while (m_chain.size() <= index)
        m_chain.push_back(GetNextPageNumber(m_chain.back()));
    // A page that growing the chain took from an evicted sub-file leaves
    // this open stream's pages as they were.
    m_chainCuts = Source()->chainCuts;
    m_currentPage = m_chain[index];
}

// Frees the stream's pages after the one that holds its end.
void DulSubFileCore::CutChainAtLength()
{
    m_position = StreamLength();
    WalkToPosition();
    m_lastEnd = m_position;
    std::int32_t* table = PageTable();
    if (table[m_currentPage] != kNoPage) {
        const std::int32_t rest = table[m_currentPage];
        // Cut before FreePages joins these pages to the free list, or the stream would run on into
        // free pages.
        table[m_currentPage] = kNoPage;
        FreePages(rest);
    }
}

// Moves the position over consecutively numbered pages of one block and returns how many, so that
// the caller can transfer them in one call. It must be asked for at least 1. For unbuffered pages
// 7, 8, 9 and then 20, asking for 4 returns 3 and leaves m_currentPage at 20.
unsigned DulSubFileCore::AdvancePageRun(unsigned pages)
{
    constexpr unsigned kLongestRun = 64;
    unsigned run = 0;
    for (;;) {
        const std::int32_t page = m_currentPage;
        m_position += kPage;
        m_currentPage = GetNextPageNumber(page);
        ++run;
        const bool adjoins = m_currentPage == page + 1 && m_currentPage % kPagesPerBlock != 0;
        // A buffered page ends the run, as its bytes may be newer than the file's.
        if (run == pages || run == kLongestRun || !adjoins || FindLoadedBuffer(m_currentPage))
            return run;
    }
}

void DulSubFileCore::CheckOpen() const
{
    if (!IsOpen())
        DulSubFileError::Throw(DulSubFileError::fileNotFound, -1, m_path);
}

// Copies the rest of the first page through a buffer, whole unbuffered pages straight into lpBuf,
// and the tail through a buffer. With 4096-byte pages, 9000 bytes from position 4000 split into
// 96, 8192 and 712. Near the end of the stream fewer bytes come back than asked, and at or past it
// none.
unsigned DulSubFileCore::Read(void* lpBuf, unsigned nCount)
{
    CheckOpen();
    if (!m_read)
        DulSubFileError::Throw(DulSubFileError::accessDenied, -1, m_path);
    StreamGuard guard(*this);
    if (nCount == 0 || m_position >= StreamLength())
        return 0;
    // An access that starts where the last one ended still has the right m_currentPage and skips
    // the walk.
    if (m_position != m_lastEnd)
        WalkToPosition();
    const unsigned count = std::min<unsigned>(nCount, StreamLength() - m_position);
    char* out = static_cast<char*>(lpBuf);
    unsigned left = count;

    LoadCurrentPage();
    const unsigned inPage = m_position % kPage;
    const unsigned first = std::min(left, kPage - inPage);
    std::memcpy(out, CurrentBuffer()->data + inPage, first);
    out += first;
    left -= first;
    m_position += first;
    if (m_position % kPage == 0)
        m_currentPage = GetNextPageNumber(m_currentPage);

    while (left >= kPage) {
        if (const DulSubFilePage* buffer = FindLoadedBuffer(m_currentPage)) {
            std::memcpy(out, buffer->data, kPage);
            out += kPage;
            left -= kPage;
            m_position += kPage;
            m_currentPage = GetNextPageNumber(m_currentPage);
            continue;
        }
        const std::int32_t first = m_currentPage;
        const unsigned pages = AdvancePageRun(left / kPage);
        ReadPageRun(first, pages, out);
        out += pages * kPage;
        left -= pages * kPage;
    }
    if (left > 0) {
        LoadCurrentPage();
        std::memcpy(out, CurrentBuffer()->data, left);
        m_position += left;
    }
    m_lastEnd = m_position;
    return count;
}

// If WriteToPages throws, the position is put back while the locks are still held; bytes that
// already reached pages are not undone.
void DulSubFileCore::Write(const void* lpBuf, unsigned nCount)
{
    CheckOpen();
    if (!m_read || !m_write)
        DulSubFileError::Throw(DulSubFileError::accessDenied, -1, m_path);
    StreamGuard guard(*this);
    const std::uint32_t position = m_position;
    const std::int32_t currentPage = m_currentPage;
    try {
        WriteToPages(lpBuf, nCount);
    } catch (const std::exception&) {
        m_position = position;
        m_currentPage = currentPage;
        m_lastEnd = ~0u; // walk again on the next access
        throw;
    }
}

// Needs the locks held by the caller, and splits the bytes as Read does. Partly written pages are
// loaded first so that their other bytes survive. An empty write returns before any gap is filled,
// so it does not lengthen the stream.
void DulSubFileCore::WriteToPages(const void* lpBuf, unsigned nCount)
{
    if (nCount == 0)
        return;
    if (m_position > StreamLength()) {
        // Bytes between the old end and the write read back as zeros.
        const std::uint32_t target = m_position;
        m_position = StreamLength();
        // With length 100 and position 250, this writes 150 zeros and brings m_position back to
        // 250. The nested call starts at the stream's end, so it does not come here again.
        WriteZeros(target - m_position);
    }
    if (m_position != m_lastEnd)
        WalkToPosition();
    const char* in = static_cast<const char*>(lpBuf);
    unsigned left = nCount;

    LoadCurrentPage();
    const unsigned inPage = m_position % kPage;
    const unsigned first = std::min(left, kPage - inPage);
    std::memcpy(CurrentBuffer()->data + inPage, in, first);
    CurrentBuffer()->dirty = 1;
    in += first;
    left -= first;
    m_position += first;
    if (m_position % kPage == 0)
        m_currentPage = GetNextPageNumber(m_currentPage);

    while (left >= kPage) {
        // Writing only to the file would leave this buffer with old bytes, which later reads would
        // return.
        if (DulSubFilePage* buffer = FindLoadedBuffer(m_currentPage)) {
            std::memcpy(buffer->data, in, kPage);
            buffer->dirty = 1;
            in += kPage;
            left -= kPage;
            m_position += kPage;
            m_currentPage = GetNextPageNumber(m_currentPage);
            continue;
        }
        const std::int32_t first = m_currentPage;
        const unsigned pages = AdvancePageRun(left / kPage);
        WritePageRun(first, pages, in);
        in += pages * kPage;
        left -= pages * kPage;
    }
    if (left > 0) {
        LoadCurrentPage();
        std::memcpy(CurrentBuffer()->data, in, left);
        CurrentBuffer()->dirty = 1;
        m_position += left;
    }
    // Raised last: until here LoadCurrentPage sees the old length, and so zeroes pages beyond it
    // instead of reading what the file holds there.
    StreamLength() = std::max(StreamLength(), m_position);
    m_lastEnd = m_position;
}

// Starts at m_position, which callers first set to the stream's end, and each piece advances it:
// 150000 zeros go as 65536, 65536 and 18928.
void DulSubFileCore::WriteZeros(std::uint32_t count)
{
    static const char zeros[16 * 4096] = {};
    while (count > 0) {
        const unsigned piece = std::min<std::uint32_t>(count, sizeof zeros);
        WriteToPages(zeros, piece);
        count -= piece;
    }
}

// Moves only m_position, which may pass the stream's end; the next read or write finds the page.
// The 64-bit sum lets offset -10 from position 4 come out as -6 and be refused, with the position
// unchanged.
long DulSubFileCore::Seek(long lOff, unsigned nFrom)
{
    CheckOpen();
    if (m_subFileLock)
        m_subFileLock->ConditionalLock(-1);
    std::int64_t position = lOff;
    if (nFrom == DulSubFileCore::current)
        position += m_position;
    else if (nFrom == DulSubFileCore::end)
        position += StreamLength();
    if (m_subFileLock)
        m_subFileLock->ConditionalUnlock();
    if (position < 0 || position > static_cast<std::int64_t>(kLargestFileSize))
        DulSubFileError::Throw(DulSubFileError::badSeek, EINVAL, m_path);
    m_position = static_cast<std::uint32_t>(position);
    return static_cast<long>(m_position);
}

void DulSubFileCore::SeekToBegin()
{
    CheckOpen();
    m_position = 0;
}

std::uint32_t DulSubFileCore::SeekToEnd()
{
    CheckOpen();
    m_position = StreamLength();
    return m_position;
}

std::uint32_t DulSubFileCore::GetLength() const
{
    CheckOpen();
    return StreamLength();
}

std::uint32_t DulSubFileCore::GetPosition() const
{
    CheckOpen();
    return m_position;
}

// Growing writes zeros and shrinking frees pages; either way the position ends at the new length.
void DulSubFileCore::SetLength(std::uint32_t dwNewLen)
{
    CheckOpen();
    if (!m_write)
        DulSubFileError::Throw(DulSubFileError::accessDenied, -1, m_path);
    StreamGuard guard(*this);
    Seek(static_cast<long>(dwNewLen), DulSubFileCore::begin);
    if (m_position > StreamLength()) {
        const std::uint32_t target = m_position;
        m_position = StreamLength();
        WriteZeros(target - m_position);
    }
    // Set before the cut, which takes the stream's end from it.
    StreamLength() = m_position;
    CutChainAtLength();
}

void DulSubFileCore::Flush()
{
    CheckOpen();
}
