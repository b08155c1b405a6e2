// The directory as it is stored in the container, and the write-back of the
// last user to detach.
#include "DulSubFileCore.h"

#include "DulFileDirectory.h"
#include "DulSharedLock.h"
#include "DulSharedMemory.h"
#include "DulSubFileLockPool.h"

#include <cstring>
#include <string>
#include <vector>

using namespace DulSubFileLayout;

namespace {

// The stored count has 16 bits, so 65535 is the most it can hold. WriteBack removes entries until
// the directory fits, and WriteDirectory stops at the limit too.
constexpr std::uint32_t kMostStoredEntries = 65535;

// Appends values as their raw bytes with no padding between them, so ByteReader must take them
// back in the same order and with the same types.
class ByteWriter
{
public:
    void Put(const void* data, std::size_t size)
    {
        const char* bytes = static_cast<const char*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }
    template <class T> void Put(T value) { Put(&value, sizeof value); }
    const std::vector<char>& Bytes() const { return m_bytes; }

private:
    std::vector<char> m_bytes;
};

// Refers to the caller's bytes without owning them, so the vector must outlive the reader and keep
// its contents.
class ByteReader
{
public:
    explicit ByteReader(const std::vector<char>& bytes) : m_bytes(bytes) {}
    bool Get(void* data, std::size_t size)
    {
        // m_next never passes the size, so this subtraction cannot wrap, whereas m_next + size
        // could overflow for a huge size. A refused read leaves m_next where it was.
        if (size > m_bytes.size() - m_next)
            return false;
        std::memcpy(data, m_bytes.data() + m_next, size);
        m_next += size;
        return true;
    }
    template <class T> bool Get(T& value) { return Get(&value, sizeof value); }
    std::size_t Left() const { return m_bytes.size() - m_next; }

private:
    const std::vector<char>& m_bytes;
    std::size_t m_next = 0;
};

} // namespace

// Rebuilds the shared directory from the layout WriteDirectory stores: a 16-bit count, then for
// each entry the name's length, the name with its zero, four pairs of first page and length, and
// the two use values. On false, the entries inserted before the bad one are still in the
// directory.
bool DulSubFileCore::ReadDirectory()
{
    EmptyTheDirectory();
    const DulSubFileHeader& h = *Header();
    if (h.directoryLength == 0)
        return true;

    // The chain was checked to hold the length; read it page by page.
    std::vector<char> bytes(h.directoryLength);
    std::vector<char> page(kPageSize);
    std::int32_t current = h.directoryPage;
    // Whole pages are read into a scratch page because the last one is seldom full: with a length
    // of kPageSize + 10, the second pass copies only 10 bytes.
    for (std::size_t done = 0; done < bytes.size(); done += kPageSize) {
        ReadContainer(PagePosition(current), page.data(), kPageSize);
        std::memcpy(bytes.data() + done, page.data(), std::min<std::size_t>(kPageSize, bytes.size() - done));
        current = PageTable()[current];
    }

    DulSharedMemory& heap = *fpSharedMemory;
    DulFileDirectory directory(heap, Source()->directory);
    ByteReader reader(bytes);
    std::uint16_t count = 0;
    if (!reader.Get(count))
        return false;
    std::string name;
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint32_t nameLength = 0;
        // The length counts the closing zero, so 0 is malformed. Comparing it with what is left
        // before the resize keeps a damaged length from asking for a huge allocation, and means
        // the read of the name cannot fail.
        if (!reader.Get(nameLength) || nameLength == 0 || nameLength > reader.Left())
            return false;
        name.resize(nameLength);
        reader.Get(name.data(), nameLength);
        // The only zero must be the last byte, or c_str() would give the directory a shorter name
        // than the one stored. "ab" is stored with length 3 and has its zero at index 2.
        if (name.back() != '\0' || name.find('\0') != nameLength - 1)
            return false;
        DulFileDirEntry entry {};
        for (int stream = 0; stream < 4; ++stream) {
            if (!reader.Get(entry.firstPage[stream]) || !reader.Get(entry.length[stream]))
                return false;
        }
        if (!reader.Get(entry.created) || !reader.Get(entry.lastUse))
            return false;
        if (directory.Lookup(name.c_str()) != 0)
            return false; // one name twice
        // The directory refers to an entry by its offset in the shared heap, and offset 0 means
        // there was no room. Until Insert succeeds the block belongs to this function, which is
        // why a failed insertion frees it.
        const std::uint32_t offset = heap.Allocate(sizeof(DulFileDirEntry));
        if (offset == 0)
            return false;
        *heap.At<DulFileDirEntry>(offset) = entry;
        if (!directory.Insert(name.c_str(), offset)) {
            heap.Free(offset);
            return false;
        }
    }
    return true;
}

// Gathers the entries in memory, then writes them through the object's own stream functions, with
// m_directoryEntry posing as an open file whose stream 0 is the directory's chain. WriteBack may
// call it again after a failure, so the stream state is set afresh each time.
void DulSubFileCore::WriteDirectory()
{
    DulSharedMemory& heap = *fpSharedMemory;
    DulFileDirectory directory(heap, Source()->directory);
    // The count is of the entries written, not the directory's own count,
    // which a process killed inside an insertion may have left one short.
    ByteWriter entries;
    std::uint32_t written = 0;
    directory.ForEach([&](const char* name, std::uint32_t offset) {
        if (written >= kMostStoredEntries)
            return;
        ++written;
        ByteWriter& writer = entries;
        const DulFileDirEntry& entry = *heap.At<DulFileDirEntry>(offset);
        // The added 1 takes in the closing zero, which ReadDirectory insists on.
        const std::uint32_t nameLength = static_cast<std::uint32_t>(std::strlen(name) + 1);
        writer.Put(nameLength);
        writer.Put(name, nameLength);
        for (int stream = 0; stream < 4; ++stream) {
            writer.Put(entry.firstPage[stream]);
            writer.Put(entry.length[stream]);
        }
        writer.Put(entry.created);
        writer.Put(entry.lastUse);
    });
    ByteWriter writer;
    writer.Put(static_cast<std::uint16_t>(written));
    writer.Put(entries.Bytes().data(), entries.Bytes().size());

    // Only a directory without a chain gets a new first page; otherwise the existing chain is
    // written over from its start.
    if (Header()->directoryPage == kNoPage)
        Header()->directoryPage = GetNextPageNumber(kNoPage);
    m_read = true;
    m_write = true;
    OwnBuffer()->loaded = 0;
    m_directoryEntry = DulFileDirEntry {{kNoPage, kNoPage, kNoPage, kNoPage}, {0, 0, 0, 0}, 0, 1, 0, 0};
    m_directoryEntry.firstPage[0] = Header()->directoryPage;
    m_entry = &m_directoryEntry;
    m_stream = 0;
    m_position = 0;
    m_lastEnd = 0;
    m_chain.clear();
    m_currentPage = Header()->directoryPage;

    // Even an empty directory gives two bytes of count, so these bytes are never empty.
    const std::vector<char>& bytes = writer.Bytes();
    WriteToPages(bytes.data(), static_cast<unsigned>(bytes.size()));
    CutChainAtLength(); // an earlier, longer try may have left pages past the end
    Header()->directoryLength = StreamLength();
    WritePage();
    OwnBuffer()->loaded = 0;
}

// The last user writes the directory, the page table and then the header,
// so that a write-back cut short leaves the file marked unclean.
void DulSubFileCore::WriteBack()
{
    DulFileDirectory directory(*fpSharedMemory, Source()->directory);
    // Entries go while the file is above its minimum size or has too many to store. The size alone
    // never removes the last entry: with pagesInUse 120, minLastPage 100 and one entry left, the
    // loop ends.
    for (;;) {
        const std::uint32_t before = directory.Count();
        const bool overMinimum = Header()->pagesInUse > Header()->minLastPage && before >= 2;
        if (!overMinimum && before <= kMostStoredEntries)
            break;
        RemoveLRU();
        if (directory.Count() == before)
            break; // nothing closed left to remove
    }

    // This changes the header in memory; the file gets it with WriteFileHeader, the last write
    // below.
    Header()->clean = 1;
    m_detaching = true;
    // WriteDirectory uses the functions that serve an open subfile, so the object is put into that
    // state for the time being and taken out of it after the loop, whether the write succeeded or
    // not.
    m_subFileLock = DulSubFileLockPool::Take("KVDulSubFileLock0");
    m_ownsSubFileLock = true;
    m_open = true;
    for (;;) {
        try {
            WriteDirectory();
            break;
        } catch (const DulSubFileError& ex) {
            // A full disk is worth another try once an entry has been removed. Each retry needs
            // the count to have fallen, so the loop must end; any other error, or nothing left to
            // remove, marks the file unclean and goes on.
            const bool full = ex.cause == DulSubFileError::diskFull;
            const std::uint32_t before = directory.Count();
            if (full)
                RemoveLRU();
            if (!full || directory.Count() == before) {
                Header()->clean = 0;
                break;
            }
        }
    }
    m_detaching = false;
    m_open = false;
    m_read = false;
    m_write = false;
    m_entry = nullptr;
    DulSubFileLockPool::Give(m_subFileLock);
    m_subFileLock = nullptr;
    m_ownsSubFileLock = false;
    OwnBuffer()->loaded = 0;

    try {
        WritePageTable();
        // The directory and page table are synced before the header is written, so that the header
        // does not vouch for pages still on their way to the disk.
        SyncFile();
        WriteFileHeader();
        CloseContainerHandle();
    } catch (const DulSubFileError& ex) {
        // The error goes no further. If the page table or the sync failed, WriteFileHeader was
        // skipped and the stored header stays as it was.
        CloseContainerHandle();
    }
}
