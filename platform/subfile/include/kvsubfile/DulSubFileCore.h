#pragma once
// A container file of many named sub-files, shared by every process of the
// user. An object attaches to one container, then opens one sub-file at a
// time and reads and writes it like a file. All attached objects, in every
// process, share one copy of the header, page table and directory in a
// shared heap; the last one to detach writes them back. Failures are thrown
// as DulSubFileError (std::bad_alloc when the shared heap is full).
#include "DulSubFileError.h"
#include "DulSubFileLayout.h"
#include "DulSubFileShared.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DulGlobalConditionalLock;
class DulGlobalLock;
class DulSharedMemory;

// What GetStatus tells of a sub-file.
struct DulSubFileStatus {
    std::uint32_t created = 0; // seconds since 1970 UTC
    std::uint32_t lastUse = 0;
    std::uint32_t size = 0;    // bytes of the main stream
    std::string path;          // the container's full path
};

class DulSubFileCore
{
public:
    enum OpenFlags { modeRead = 0x0000, modeWrite = 0x0001, modeReadWrite = 0x0002, modeCreate = 0x1000 };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    DulSubFileCore();
    virtual ~DulSubFileCore();
    DulSubFileCore(const DulSubFileCore&) = delete;
    DulSubFileCore& operator=(const DulSubFileCore&) = delete;

    // Sizes in bytes, 0 for the defaults.
    bool AttachSource(const char* path, unsigned long minSize, unsigned long maxSize, DulSubFileError* e);
    // Attaches to the container that attached, an attached object of this
    // process, has: by the full path it found, so the path is not resolved again.
    bool AttachSourceOf(const DulSubFileCore& attached, unsigned long minSize, unsigned long maxSize,
                        DulSubFileError* e);
    void DetachSource();
    bool IsAttached() const { return m_source != 0; }
    void SetRemoveOnDetach(bool remove) { m_removeOnDetach = remove; }
    // Deletes the container file unless an object of some process has it
    // attached (its shared records would then name a file that is gone);
    // true when no such file is left.
    static bool RemoveUnattached(const char* path);
    bool IsRemoveOnDetach() const { return m_removeOnDetach; }
    // A temporary container holds only sub-files thrown away on close: this
    // object never forces its writes to the disk, which would buy nothing.
    // Every object that attaches to the container must say the same.
    void SetTemporary(bool temporary) { m_temporary = temporary; }
    bool IsTemporary() const { return m_temporary; }

    // flags: DulSubFileCore::modeRead, modeWrite, modeReadWrite, with modeCreate to make a new one.
    bool Open(const char* name, unsigned flags, DulSubFileError* e = nullptr);
    void Close();
    // Closes; a sub-file this object created is thrown away instead of stored.
    void CloseWithDiscard();
    bool Remove(const char* name);
    bool GetStatus(DulSubFileStatus& status) const;
    bool GetStatus(const char* name, DulSubFileStatus& status);
    // Puts a sub-file being created into the directory at once.
    void UpdateDirectory();

    // Works on index stream 1 to 3 of the parent's open sub-file.
    bool AttachIndex(DulSubFileCore* parent, unsigned stream, DulSubFileError* e);
    void DetachIndex();

    // Holds the open sub-file's lock across several calls of this thread.
    void Lock();
    void Unlock();

    // Bytes read, fewer at the end; writes throw when the data cannot be stored.
    unsigned Read(void* lpBuf, unsigned nCount);
    void Write(const void* lpBuf, unsigned nCount);
    long Seek(long lOff, unsigned nFrom);
    void SeekToBegin();
    std::uint32_t SeekToEnd();
    std::uint32_t GetLength() const;
    std::uint32_t GetPosition() const;
    void SetLength(std::uint32_t dwNewLen);
    void Flush();
    const std::string& ContainerPath() const { return m_path; }

private:
    enum OpenKind { CreatedHere = 0, OpenedForReading = 1, OpenedForWriting = 2 };
    class ContainerGuard;
    class StreamGuard;

    void Initialize();
    static void ClampSizes(unsigned long& minSize, unsigned long& maxSize);
    // AttachSource with the path already made full, as an index stream has
    // its parent's.
    bool AttachFullPath(const std::string& full, unsigned long minSize, unsigned long maxSize, DulSubFileError* e);
    bool AttachExisting(std::uint32_t found, const std::string& fullPath, DulSubFileError* e);
    bool AttachFirst(const std::string& fullPath, unsigned long minSize, unsigned long maxSize, DulSubFileError* e);
    bool MakeOwnBuffer();
    void UnlinkOwnBuffer();
    void UnlinkOwnProcess();
    bool IsOpen() const { return m_open || m_stream != 0; }
    void CheckOpen() const;
    static constexpr int hFileNull = -1;
    void SyncFile();
    // Syncs an unclean mark not yet synced; every write to the file but the mark's comes after it.
    void SyncPendingMark();
    void Encrypt(const char* from, char* to, unsigned count) const;

    // Shared records of the attached container.
    DulSubFileSource* Source() const;
    DulSubFileHeader* Header() const;
    std::int32_t* PageTable() const;
    DulSubFilePage* OwnBuffer() const;
    DulSubFilePage* CurrentBuffer() const;
    std::int32_t& StreamFirstPage() const { return m_entry->firstPage[m_stream]; }
    std::uint32_t& StreamLength() const { return m_entry->length[m_stream]; }

    // The container file (all under the container lock).
    bool OpenFileAndInitialize(unsigned long minSize, unsigned long maxSize, DulSubFileError* e);
    // Empties the file and lays it out afresh.
    bool StartFileAgain(unsigned long minSize, unsigned long maxSize, DulSubFileError* e);
    // `synced`: the new head is forced to the disk before anything else is written.
    bool InitializeMemoryForNewFile(unsigned long minSize, unsigned long maxSize, DulSubFileError* e,
                                    bool synced);
    // The file's first bytes are all zeros: a head that never reached the disk.
    bool HeadNeverWritten();
    void InitializePageTable(unsigned long minSize, unsigned long maxSize);
    bool AdjustFileSize(unsigned long minSize, unsigned long maxSize);
    bool ResizePageTable(std::int32_t blockCount);
    // Reads the page table and stored directory of a clean file; false when
    // they do not describe a sound container.
    bool ReadCheckedTables(std::uint64_t fileLength);
    bool SizesAreSound(std::uint64_t fileLength) const;
    bool HeaderIsSound(std::uint64_t fileLength) const;
    bool ChainsAreSound() const;
    // Before the last user writes the shared state back: gives back pages no
    // chain reaches and chain tails past the data; false when a chain leaves
    // the file, meets another or is too short for its length.
    bool MendSharedState();
    void ReadPageTable();
    void WritePageTable();
    void WriteFileHeader();
    void ExtendFileOver(std::int32_t page);
    unsigned ReadAt(std::int64_t position, char* out, unsigned count);
    void WriteAt(std::int64_t position, const char* in, unsigned count);
    void ReadContainer(std::int64_t position, void* buffer, unsigned count);
    // Whole pages lying one after another in the file, each scrambled on its own.
    void ReadPageRun(std::int32_t firstPage, unsigned pages, char* out);
    void WritePageRun(std::int32_t firstPage, unsigned pages, const char* in);
    // Moves over whole pages that no buffer holds, as many as lie in a row
    // (at most pages); returns how many, with the position and current page past them.
    unsigned AdvancePageRun(unsigned pages);
    void WriteContainer(std::int64_t position, const void* buffer, unsigned count);
    void CloseContainerHandle();

    // Pages and chains.
    std::int32_t GetNextPageNumber(std::int32_t page);
    void GetFreePages();
    void FreePages(std::int32_t first);
    void FreeSubFilePages(DulFileDirEntry* entry);
    void DropBuffersOf(std::int32_t page);
    DulSubFilePage* FindLoadedBuffer(std::int32_t page) const;
    void LoadCurrentPage();
    void WritePage();
    void WalkToPosition();
    void CutChainAtLength();
    void WriteToPages(const void* buffer, unsigned count);
    void WriteZeros(std::uint32_t count);

    // Directory, eviction and sharing.
    void MarkDirty();
    void RemoveLRU();
    bool RemoveSubFile(const char* name);
    void FreeEntry(std::uint32_t entry);
    void EmptyTheDirectory();
    bool ReadDirectory();
    void WriteDirectory();
    void WriteBack();
    void FreeSourceRecord();
    std::uint32_t NewEntry();
    void Hold(DulSubFileHold hold, std::uint32_t entry);
    bool CommitCreated();
    void ReleaseOpen();

    // Processes that ended without detaching (all under the container lock).
    void ReclaimEndedProcesses();
    // `seen`: the start times read so far in this pass, by process id.
    void ReclaimEndedInSource(bool canWrite, std::vector<std::pair<int, std::uint64_t>>& seen);
    bool HoldsUnwrittenPages(std::uint32_t process) const;
    void ReleaseBuffersOf(std::uint32_t process);
    void ReleaseHold(std::uint32_t entry, std::uint32_t hold);
    bool DirectoryHolds(std::uint32_t entry) const;
    void CountAttachments();
    void MakeSubFileLock();
    void DetachIndexes();
    void FillStatus(const DulFileDirEntry& entry, DulSubFileStatus& status) const;

    static DulSharedMemory* fpSharedMemory;
    static int fObjectCount;
    static std::uint32_t* fpSharedHeader;
    static DulGlobalLock& ContainerLock();

    std::uint32_t m_source = 0;  // DulSubFileSource
    std::uint32_t m_process = 0; // DulSubFileProcess
    std::uint32_t m_buffer = 0;  // own DulSubFilePage
    std::uint32_t m_current = 0; // buffer in use
    std::string m_path;          // full path

    DulFileDirEntry* m_entry = nullptr;
    DulFileDirEntry m_directoryEntry {}; // stream of the stored directory
    std::string m_createName;
    OpenKind m_openKind = CreatedHere;
    bool m_read = false;
    bool m_write = false;
    bool m_open = false;
    bool m_detaching = false;
    bool m_removeOnDetach = false;
    bool m_temporary = false;

    DulGlobalConditionalLock* m_subFileLock = nullptr;
    bool m_ownsSubFileLock = false;
    std::vector<DulSubFileCore*> m_indexes;
    DulSubFileCore* m_parent = nullptr;
    unsigned m_stream = 0;

    std::uint32_t m_position = 0;
    std::int32_t m_currentPage = DulSubFileLayout::kNoPage;
    std::uint32_t m_lastEnd = 0;
    // The open stream's pages in order, as far as a walk has gone, so that a
    // seek does not walk the chain from its first page again; taken only
    // while no page of the container has been freed since (chainCuts).
    std::vector<std::int32_t> m_chain;
    std::uint32_t m_chainCuts = 0;
    std::vector<char> m_scratch; // scrambled pages on their way to the file
    std::shared_ptr<const std::vector<char>> m_key; // scrambling key of the container
    int m_hFile = -1;            // the container file, shared by the process's objects
};
