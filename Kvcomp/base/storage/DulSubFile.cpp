// Attaching to and detaching from a container, and the objects' lifetime.
#include "DulSubFile.h"

#include "DulContainerMapping.h"
#include "DulFileDirectory.h"
#include "DulSharedMemory.h"
#include "DulSubFileErrors.h"
#include "DulSubFileGuards.h"
#include "DulSubFileLockPool.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <unistd.h>

using namespace DulSubFileLayout;

DulSharedMemory* DulSubFile::fpSharedMemory = nullptr;
int DulSubFile::fObjectCount = 0;
std::uint32_t* DulSubFile::fpSharedHeader = nullptr;

namespace {

constexpr unsigned kSharedHeapSize = 10485760;

std::mutex& ObjectCountLock()
{
    static std::mutex lock;
    return lock;
}

// The full path of a container; symbolic links are followed so that two
// spellings of one file share one record.
bool FullPath(LPCTSTR path, std::string& full)
{
    if (!path || !*path)
        return false;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return false;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    full = (error ? absolute.lexically_normal() : canonical).string();
    return !full.empty();
}

std::string KeyFor(const std::string& fullPath)
{
    std::string base = std::filesystem::path(fullPath).stem().string();
    for (char& c : base)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::string(kKeyText) + base;
}

} // namespace

DulGlobalLock& DulSubFile::ContainerLock()
{
    static DulGlobalLock lock("KestrovaDulSubFileLock");
    return lock;
}

DulSubFile::DulSubFile()
{
    Initialize();
}

DulSubFile::DulSubFile(LPCTSTR path, unsigned long minSize, unsigned long maxSize)
{
    Initialize();
    CFileException e;
    if (!AttachSource(path, minSize, maxSize, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

DulSubFile::DulSubFile(LPCTSTR path, LPCTSTR name, UINT flags, unsigned long minSize, unsigned long maxSize)
{
    Initialize();
    CFileException e;
    if (!AttachSource(path, minSize, maxSize, &e) || !Open(name, flags, &e)) {
        DetachSource();
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
    }
}

void DulSubFile::Initialize()
{
    {
        std::lock_guard guard(ObjectCountLock());
        if (!fpSharedMemory) {
            fpSharedMemory = new DulSharedMemory("DulSubfileMemory", 4, kSharedHeapSize);
            fpSharedHeader = static_cast<std::uint32_t*>(fpSharedMemory->GetHeaderArea());
        }
        fObjectCount += 1;
    }
    m_buffer = fpSharedMemory->Allocate(sizeof(DulSubFilePage));
    if (m_buffer == 0) {
        std::lock_guard guard(ObjectCountLock());
        fObjectCount -= 1;
        AfxThrowMemoryException();
    }
    DulSubFilePage* page = OwnBuffer();
    page->next = 0;
    page->page = kNoPage;
    page->loaded = 0;
    page->dirty = 0;
    page->start = 0;
}

DulSubFile::~DulSubFile()
{
    try {
        if (m_open)
            Close();
    } catch (CException* ex) {
        ex->Delete();
    }
    try {
        if (m_stream != 0 && m_parent)
            DetachIndex();
        DetachSource();
    } catch (CException* ex) {
        ex->Delete();
    }
    if (m_ownsSubFileLock)
        DulSubFileLockPool::Give(m_subFileLock);
    fpSharedMemory->Free(m_buffer);
    m_hFile = hFileNull;
    std::lock_guard guard(ObjectCountLock());
    if (--fObjectCount == 0) {
        delete fpSharedMemory;
        fpSharedMemory = nullptr;
        fpSharedHeader = nullptr;
    }
}

DulSubFileSource* DulSubFile::Source() const
{
    return fpSharedMemory->At<DulSubFileSource>(m_source);
}

DulSubFileHeader* DulSubFile::Header() const
{
    return fpSharedMemory->At<DulSubFileHeader>(Source()->header);
}

std::int32_t* DulSubFile::PageTable() const
{
    return fpSharedMemory->At<std::int32_t>(Source()->pageTable);
}

DulSubFilePage* DulSubFile::OwnBuffer() const
{
    return fpSharedMemory->At<DulSubFilePage>(m_buffer);
}

DulSubFilePage* DulSubFile::CurrentBuffer() const
{
    return fpSharedMemory->At<DulSubFilePage>(m_current);
}

BOOL DulSubFile::AttachSource(LPCTSTR path, unsigned long minSize, unsigned long maxSize, CFileException* e)
{
    if (IsAttached())
        DetachSource();

    minSize = std::min<unsigned long>(minSize, kLargestFileSize);
    maxSize = std::min<unsigned long>(maxSize, kLargestFileSize);
    if (minSize != 0 && maxSize == 0)
        maxSize = minSize < kMaxFileDefaultSize ? kMaxFileDefaultSize : minSize;
    else if (minSize != 0 && maxSize < minSize)
        maxSize = minSize;
    else if (minSize == 0 && maxSize != 0)
        minSize = std::min<unsigned long>(maxSize, kMinFileDefaultSize);

    std::string full;
    if (!FullPath(path, full)) {
        SetFileExceptionCause(e, CFileException::badPath, ENOENT, path);
        return FALSE;
    }
    m_path = full.c_str();
    SetPassword(KeyFor(full).c_str(), kKeyLength);
    SetBufferSize(kPageSize);

    ContainerGuard guard;
    DulSharedMemory& heap = *fpSharedMemory;
    std::uint32_t found = 0;
    for (std::uint32_t offset = *fpSharedHeader; offset != 0; offset = heap.At<DulSubFileSource>(offset)->next) {
        if (std::strcmp(heap.At<char>(heap.At<DulSubFileSource>(offset)->path), full.c_str()) == 0) {
            found = offset;
            break;
        }
    }

    if (found != 0) {
        DulSubFileSource* source = heap.At<DulSubFileSource>(found);
        std::uint32_t process = source->processes;
        while (process != 0 && heap.At<DulSubFileProcess>(process)->processId != getpid())
            process = heap.At<DulSubFileProcess>(process)->next;
        if (process == 0) {
            process = heap.Allocate(sizeof(DulSubFileProcess));
            if (process == 0) {
                SetFileExceptionCause(e, CFileException::generic, ENOMEM, path);
                return FALSE;
            }
            const int fd = ::open(full.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0) {
                heap.Free(process);
                SetFileExceptionCause(e, CFileException::ErrnoToException(errno), errno, path);
                return FALSE;
            }
            source = heap.At<DulSubFileSource>(found);
            *heap.At<DulSubFileProcess>(process) = DulSubFileProcess {source->processes, getpid(), fd, 0};
            source->processes = process;
        }
        heap.At<DulSubFileProcess>(process)->useCount += 1;
        source->attachCount += 1;
        OwnBuffer()->next = source->buffers;
        source->buffers = m_buffer;
        m_source = found;
        m_process = process;
        m_hFile = heap.At<DulSubFileProcess>(process)->handle;
        m_bCloseOnDelete = FALSE;
        return TRUE;
    }

    // First attacher anywhere: make the record and read the file into it.
    const std::uint32_t source = heap.Allocate(sizeof(DulSubFileSource));
    const std::uint32_t pathCopy = source ? heap.Allocate(static_cast<unsigned>(full.size() + 1)) : 0;
    const std::uint32_t directory = pathCopy ? DulFileDirectory::Create(heap) : 0;
    const std::uint32_t header = directory ? heap.Allocate(kHeaderSize) : 0;
    const std::uint32_t process = header ? heap.Allocate(sizeof(DulSubFileProcess)) : 0;
    if (process == 0) {
        for (std::uint32_t piece : {header, directory, pathCopy, source})
            heap.Free(piece);
        SetFileExceptionCause(e, CFileException::generic, ENOMEM, path);
        return FALSE;
    }
    std::memcpy(heap.ToAddress(pathCopy), full.c_str(), full.size() + 1);
    std::memset(heap.ToAddress(header), 0, kHeaderSize);
    *heap.At<DulSubFileSource>(source) = DulSubFileSource {0, 0, 0, 0, pathCopy, directory, header, m_buffer};
    OwnBuffer()->next = 0;
    m_source = source;

    if (!OpenFileAndInitialize(minSize, maxSize, e)) {
        CloseContainerHandle();
        heap.Free(process);
        OwnBuffer()->next = 0;
        FreeSourceRecord();
        m_source = 0;
        return FALSE;
    }
    DulSubFileSource* record = Source();
    record->attachCount = 1;
    record->next = *fpSharedHeader;
    *fpSharedHeader = source;
    *heap.At<DulSubFileProcess>(process) = DulSubFileProcess {0, getpid(), m_hFile, 1};
    record->processes = process;
    m_process = process;
    m_bCloseOnDelete = FALSE;
    return TRUE;
}

void DulSubFile::CloseContainerHandle()
{
    if (m_hFile != hFileNull) {
        DulContainerMapping::Drop(m_hFile);
        ::close(m_hFile); // errors of a close are of no use here
    }
    m_hFile = hFileNull;
}

// Frees the record's page table, directory, path, header and the record.
void DulSubFile::FreeSourceRecord()
{
    DulSharedMemory& heap = *fpSharedMemory;
    EmptyTheDirectory();
    DulSubFileSource* source = Source();
    heap.Free(source->pageTable);
    heap.Free(source->path);
    heap.Free(source->directory);
    heap.Free(source->header);
    heap.Free(m_source);
}

void DulSubFile::DetachSource()
{
    if (!IsAttached())
        return;
    // A sub-file left open would keep its entry counted as open for ever.
    try {
        if (m_open)
            Close();
        else if (m_stream != 0 && m_parent)
            DetachIndex(); // detaches the source itself
    } catch (CException* ex) {
        ex->Delete();
    }
    if (!IsAttached())
        return;
    ContainerGuard guard;
    DulSharedMemory& heap = *fpSharedMemory;
    DulSubFileSource* source = Source();
    DulSubFileProcess* process = heap.At<DulSubFileProcess>(m_process);
    process->useCount -= 1;
    source->attachCount -= 1;

    auto unlinkBuffer = [&] {
        for (std::uint32_t* link = &Source()->buffers; *link != 0; link = &heap.At<DulSubFilePage>(*link)->next) {
            if (*link == m_buffer) {
                *link = OwnBuffer()->next;
                break;
            }
        }
        OwnBuffer()->next = 0;
        OwnBuffer()->loaded = 0;
        OwnBuffer()->dirty = 0;
    };
    auto unlinkProcess = [&] {
        for (std::uint32_t* link = &Source()->processes; *link != 0; link = &heap.At<DulSubFileProcess>(*link)->next) {
            if (*link == m_process) {
                *link = heap.At<DulSubFileProcess>(m_process)->next;
                break;
            }
        }
        heap.Free(m_process);
    };

    if (source->attachCount > 0) {
        try {
            WritePage();
        } catch (CException* ex) {
            ex->Delete(); // the page is lost; the container is rebuilt when it is next opened dirty
        }
        unlinkBuffer();
        if (process->useCount == 0) {
            CloseContainerHandle();
            unlinkProcess();
        }
    } else {
        if (Header()->clean == 0 && !m_removeOnDetach)
            WriteBack();
        else
            CloseContainerHandle();
        if (m_removeOnDetach)
            ::unlink(m_path);
        unlinkProcess();
        unlinkBuffer();
        for (std::uint32_t* link = fpSharedHeader; *link != 0; link = &heap.At<DulSubFileSource>(*link)->next) {
            if (*link == m_source) {
                *link = Source()->next;
                break;
            }
        }
        FreeSourceRecord();
    }
    m_hFile = hFileNull;
    m_source = 0;
    m_process = 0;
}
