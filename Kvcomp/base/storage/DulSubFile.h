#pragma once
// A container file of many named sub-files, shared by every process of the
// user. An object attaches to one container, then opens one sub-file at a
// time and reads and writes it like a file. All attached objects, in every
// process, share one copy of the header, page table and directory in a
// shared heap; the last one to detach writes them back.
#include "DulSubFileLayout.h"
#include "DulSubFileShared.h"
#include "KvlFile.h"

#include <memory>
#include <string>
#include <vector>

class DulGlobalConditionalLock;
class DulGlobalLock;
class DulSharedMemory;

class DulSubFile : public KvlFile
{
public:
    DulSubFile();
    // Attached; raises a file exception when the container cannot be attached.
    DulSubFile(LPCTSTR path, unsigned long minSize, unsigned long maxSize);
    // Attached and the sub-file opened; raises a file exception on failure.
    DulSubFile(LPCTSTR path, LPCTSTR name, UINT flags, unsigned long minSize, unsigned long maxSize);
    ~DulSubFile() override;

    // Sizes in bytes, 0 for the defaults.
    BOOL AttachSource(LPCTSTR path, unsigned long minSize, unsigned long maxSize, CFileException* e);
    void DetachSource();
    BOOL IsAttached() const { return m_source != 0; }
    void SetRemoveOnDetach(BOOL remove) { m_removeOnDetach = remove != FALSE; }
    BOOL IsRemoveOnDetach() const { return m_removeOnDetach; }

    // flags: CFile::modeRead, modeWrite, modeReadWrite, with modeCreate to make a new one.
    BOOL Open(LPCTSTR name, UINT flags, CFileException* e = nullptr) override;
    void Close() override;
    // Closes; a sub-file this object created is thrown away instead of stored.
    virtual void CloseWithDiscard();
    BOOL Remove(LPCTSTR name);
    BOOL GetStatus(CFileStatus& status) const;
    BOOL GetStatus(LPCTSTR name, CFileStatus& status);
    // Puts a sub-file being created into the directory at once.
    void UpdateDirectory();

    // Works on index stream 1 to 3 of the parent's open sub-file.
    BOOL AttachIndex(DulSubFile* parent, UINT stream, CFileException* e);
    void DetachIndex();

    // Holds the open sub-file's lock across several calls of this thread.
    void Lock();
    void Unlock();

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    LONG Seek(LONG lOff, UINT nFrom) override;
    virtual void SeekToBegin();
    virtual DWORD SeekToEnd();
    DWORD GetLength() const override;
    DWORD GetPosition() const override;
    void SetLength(DWORD dwNewLen) override;
    void Flush() override;

    // Not supported by a sub-file: each raises fileNotFound.
    CFile* Duplicate() const override;
    void LockRange(DWORD dwPos, DWORD dwCount) override;
    void UnlockRange(DWORD dwPos, DWORD dwCount) override;
    void Abort() override;
    static void Rename(LPCTSTR oldName, LPCTSTR newName);
    static void SetStatus(LPCTSTR name, const CFileStatus& status);

private:
    enum OpenKind { CreatedHere = 0, OpenedForReading = 1, OpenedForWriting = 2 };
    class ContainerGuard;
    class StreamGuard;

    void Initialize();
    BOOL AttachExisting(std::uint32_t found, const std::string& fullPath, CFileException* e);
    BOOL AttachFirst(const std::string& fullPath, unsigned long minSize, unsigned long maxSize, CFileException* e);
    bool MakeOwnBuffer();
    void UnlinkOwnBuffer();
    void UnlinkOwnProcess();
    bool IsOpen() const { return m_open || m_stream != 0; }
    void CheckOpen() const;

    // Shared records of the attached container.
    DulSubFileSource* Source() const;
    DulSubFileHeader* Header() const;
    std::int32_t* PageTable() const;
    DulSubFilePage* OwnBuffer() const;
    DulSubFilePage* CurrentBuffer() const;
    std::int32_t& StreamFirstPage() const { return m_entry->firstPage[m_stream]; }
    std::uint32_t& StreamLength() const { return m_entry->length[m_stream]; }

    // The container file (all under the container lock).
    BOOL OpenFileAndInitialize(unsigned long minSize, unsigned long maxSize, CFileException* e);
    BOOL InitializeMemoryForNewFile(unsigned long minSize, unsigned long maxSize, CFileException* e);
    void InitializePageTable(unsigned long minSize, unsigned long maxSize);
    BOOL AdjustFileSize(unsigned long minSize, unsigned long maxSize);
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
    UINT ReadAt(std::int64_t position, char* out, UINT count);
    void WriteAt(std::int64_t position, const char* in, UINT count);
    void ReadContainer(std::int64_t position, void* buffer, UINT count);
    // Whole pages lying one after another in the file, each scrambled on its own.
    void ReadPageRun(std::int32_t firstPage, UINT pages, char* out);
    void WritePageRun(std::int32_t firstPage, UINT pages, const char* in);
    // Moves over whole pages that no buffer holds, as many as lie in a row
    // (at most pages); returns how many, with the position and current page past them.
    UINT AdvancePageRun(UINT pages);
    void WriteContainer(std::int64_t position, const void* buffer, UINT count);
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
    void WriteToPages(const void* buffer, UINT count);
    void WriteZeros(std::uint32_t count);

    // Directory, eviction and sharing.
    void MarkDirty();
    void RemoveLRU();
    BOOL RemoveSubFile(LPCTSTR name);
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
    void ReclaimEndedInSource(bool canWrite);
    bool HoldsUnwrittenPages(std::uint32_t process) const;
    void ReleaseBuffersOf(std::uint32_t process);
    void ReleaseHold(std::uint32_t entry, std::uint32_t hold);
    bool DirectoryHolds(std::uint32_t entry) const;
    void CountAttachments();
    void MakeSubFileLock();
    void DetachIndexes();
    void FillStatus(const DulFileDirEntry& entry, CFileStatus& status) const;

    static DulSharedMemory* fpSharedMemory;
    static int fObjectCount;
    static std::uint32_t* fpSharedHeader;
    static DulGlobalLock& ContainerLock();

    std::uint32_t m_source = 0;  // DulSubFileSource
    std::uint32_t m_process = 0; // DulSubFileProcess
    std::uint32_t m_buffer = 0;  // own DulSubFilePage
    std::uint32_t m_current = 0; // buffer in use
    CString m_path;              // full path, upper-cased

    DulFileDirEntry* m_entry = nullptr;
    DulFileDirEntry m_directoryEntry {}; // stream of the stored directory
    CString m_createName;
    OpenKind m_openKind = CreatedHere;
    bool m_read = false;
    bool m_write = false;
    bool m_open = false;
    bool m_detaching = false;
    bool m_removeOnDetach = false;

    DulGlobalConditionalLock* m_subFileLock = nullptr;
    bool m_ownsSubFileLock = false;
    std::vector<DulSubFile*> m_indexes;
    DulSubFile* m_parent = nullptr;
    UINT m_stream = 0;

    std::uint32_t m_position = 0;
    std::int32_t m_currentPage = DulSubFileLayout::kNoPage;
    std::uint32_t m_lastEnd = 0;
    std::vector<char> m_scratch; // scrambled pages on their way to the file
};
