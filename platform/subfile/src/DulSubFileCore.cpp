// Attaching to and detaching from a container, and the objects' lifetime.
#include "DulSubFileCore.h"

#include "DulContainerMapping.h"
#include "DulScramble.h"
#include "DulFileDirectory.h"
#include "DulSharedMemory.h"
#include "DulSubFileGuards.h"
#include "DulSubFileLockPool.h"

#include <cctype>
#include <cstddef>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <unistd.h>

using namespace DulSubFileLayout;

DulSharedMemory* DulSubFileCore::fpSharedMemory = nullptr;
int DulSubFileCore::fObjectCount = 0;
std::uint32_t* DulSubFileCore::fpSharedHeader = nullptr;

namespace {

constexpr unsigned kSharedHeapSize = 10485760;
// The records in the heap carry what the reclaiming of ended processes needs;
// the name tells the version of their layout and of the rules for them, so
// that programs built with an earlier one never share a heap with these.
constexpr const char* kSharedHeapName = "DulSubfileMemory.5";

std::mutex& ObjectCountLock()
{
    static std::mutex lock;
    return lock;
}

// realpath of the file, or of its folder when the file is not there yet:
// what the filesystem library gives below in those cases, without its
// first-use cost in each new process.
bool RealPath(const char* path, std::string& full)
{
    if (char* resolved = ::realpath(path, nullptr)) {
        full = resolved;
        std::free(resolved);
        return true;
    }
    const bool missing = errno == ENOENT;
    const char* slash = std::strrchr(path, '/');
    const std::string name = slash ? slash + 1 : path;
    if (!missing || name.empty() || name == "." || name == "..")
        return false;
    const std::string folder = !slash ? "." : slash == path ? "/" : std::string(path, slash);
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (!resolved)
        return false;
    full = resolved;
    std::free(resolved);
    full += (full.back() == '/' ? "" : "/") + name;
    return true;
}

// The full path of a container; symbolic links are followed so that two
// spellings of one file share one record.
bool FullPath(const char* path, std::string& full)
{
    if (!path || !*path)
        return false;
    if (RealPath(path, full))
        return true;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return false;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    full = (error ? absolute.lexically_normal() : canonical).string();
    return !full.empty();
}

// The file name without its last extension, as the filesystem library's
// stem() gives it, without that library's first-use cost in each new process.
std::string Stem(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (name == "." || name == ".." || dot == std::string::npos || dot == 0)
        return name;
    return name.substr(0, dot);
}

std::string KeyFor(const std::string& fullPath)
{
    std::string base = Stem(fullPath);
    for (char& c : base)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::string(kKeyText) + base;
}

// This process's record for a container; the start time tells it from a
// later process that is given the same id.
DulSubFileProcess NewProcessRecord(std::uint32_t next, int fd)
{
    const std::uint64_t started = DulSubFileProcessStartTime(DulSubFileOwnProcessId());
    return DulSubFileProcess {next, DulSubFileOwnProcessId(), fd, 0,
                              {static_cast<std::uint32_t>(started), static_cast<std::uint32_t>(started >> 32)}};
}

DulGlobalLock* g_containerLock = nullptr;

// The last destructor of the module that holds this library: a library that
// closes its sub-files from its own unload destructor still finds the lock,
// also at process exit, where static destructors have run before it.
__attribute__((destructor(101))) void DeleteContainerLock()
{
    delete g_containerLock;
    g_containerLock = nullptr;
}

} // namespace

DulGlobalLock& DulSubFileCore::ContainerLock()
{
    static DulGlobalLock* lock = g_containerLock = new DulGlobalLock("KestrovaDulSubFileLock");
    return *lock;
}

DulSubFileCore::DulSubFileCore()
{
    Initialize();
}

void DulSubFileCore::Initialize()
{
    std::lock_guard guard(ObjectCountLock());
    if (!fpSharedMemory) {
        fpSharedMemory = new DulSharedMemory(kSharedHeapName, 4, kSharedHeapSize);
        fpSharedHeader = static_cast<std::uint32_t*>(fpSharedMemory->GetHeaderArea());
    }
    fObjectCount += 1;
}

DulSubFileCore::~DulSubFileCore()
{
    try {
        if (m_open)
            Close();
    } catch (const std::exception&) {
    }
    try {
        if (m_stream != 0 && m_parent)
            DetachIndex();
        DetachSource();
    } catch (const std::exception&) {
    }
    if (m_ownsSubFileLock)
        DulSubFileLockPool::Give(m_subFileLock);
    m_hFile = hFileNull;
    std::lock_guard guard(ObjectCountLock());
    if (--fObjectCount == 0) {
        delete fpSharedMemory;
        fpSharedMemory = nullptr;
        fpSharedHeader = nullptr;
    }
}

DulSubFileSource* DulSubFileCore::Source() const
{
    return fpSharedMemory->At<DulSubFileSource>(m_source);
}

DulSubFileHeader* DulSubFileCore::Header() const
{
    return fpSharedMemory->At<DulSubFileHeader>(Source()->header);
}

std::int32_t* DulSubFileCore::PageTable() const
{
    return fpSharedMemory->At<std::int32_t>(Source()->pageTable);
}

DulSubFilePage* DulSubFileCore::OwnBuffer() const
{
    return fpSharedMemory->At<DulSubFilePage>(m_buffer);
}

DulSubFilePage* DulSubFileCore::CurrentBuffer() const
{
    return fpSharedMemory->At<DulSubFilePage>(m_current);
}

bool DulSubFileCore::AttachSource(const char* path, unsigned long minSize, unsigned long maxSize, DulSubFileError* e)
{
    if (IsAttached())
        DetachSource();
    ClampSizes(minSize, maxSize);
    std::string full;
    if (!FullPath(path, full)) {
        SetSubFileError(e, DulSubFileError::badPath, ENOENT, path);
        return false;
    }
    return AttachFullPath(full, minSize, maxSize, e);
}

bool DulSubFileCore::AttachSourceOf(const DulSubFileCore& attached, unsigned long minSize, unsigned long maxSize,
                                    DulSubFileError* e)
{
    if (&attached == this)
        return IsAttached();
    if (!attached.IsAttached()) {
        SetSubFileError(e, DulSubFileError::badPath, ENOENT, "");
        return false;
    }
    const std::string full = attached.m_path;
    ClampSizes(minSize, maxSize);
    return AttachFullPath(full, minSize, maxSize, e);
}

void DulSubFileCore::ClampSizes(unsigned long& minSize, unsigned long& maxSize)
{
    minSize = std::min<unsigned long>(minSize, kLargestFileSize);
    maxSize = std::min<unsigned long>(maxSize, kLargestFileSize);
    if (minSize != 0 && maxSize == 0)
        maxSize = minSize < kMaxFileDefaultSize ? kMaxFileDefaultSize : minSize;
    else if (minSize != 0 && maxSize < minSize)
        maxSize = minSize;
    else if (minSize == 0 && maxSize != 0)
        minSize = std::min<unsigned long>(maxSize, kMinFileDefaultSize);
}

bool DulSubFileCore::AttachFullPath(const std::string& full, unsigned long minSize, unsigned long maxSize,
                                    DulSubFileError* e)
{
    if (IsAttached())
        DetachSource();
    m_path = full;
    m_key = DulScramble::SharedKey(KeyFor(full), kKeyLength);

    ContainerGuard guard(*this);
    ReclaimEndedProcesses();
    if (!MakeOwnBuffer()) {
        SetSubFileError(e, DulSubFileError::generic, ENOMEM, full);
        return false;
    }
    DulSharedMemory& heap = *fpSharedMemory;
    for (std::uint32_t offset = *fpSharedHeader; offset != 0; offset = heap.At<DulSubFileSource>(offset)->next) {
        if (std::strcmp(heap.At<char>(heap.At<DulSubFileSource>(offset)->path), full.c_str()) == 0) {
            if (!AttachExisting(offset, full, e))
                return false;
            ReclaimEndedProcesses(); // now with the file open, pages left unwritten can go to it
            return true;
        }
    }
    return AttachFirst(full, minSize, maxSize, e);
}

bool DulSubFileCore::RemoveUnattached(const char* path)
{
    std::string full;
    if (!FullPath(path, full))
        return false;
    DulSubFileCore probe;
    ContainerGuard guard(probe);
    DulSharedMemory& heap = *fpSharedMemory;
    for (std::uint32_t offset = *fpSharedHeader; offset != 0; offset = heap.At<DulSubFileSource>(offset)->next) {
        if (std::strcmp(heap.At<char>(heap.At<DulSubFileSource>(offset)->path), full.c_str()) == 0)
            return false;
    }
    return ::unlink(full.c_str()) == 0 || errno == ENOENT;
}

// The page buffer lives only while the object is attached, so that every
// buffer in the heap hangs on the chain of a container and goes with the
// records of its process.
bool DulSubFileCore::MakeOwnBuffer()
{
    m_buffer = fpSharedMemory->Allocate(sizeof(DulSubFilePage));
    if (m_buffer == 0)
        return false;
    DulSubFilePage* page = OwnBuffer();
    std::memset(page, 0, offsetof(DulSubFilePage, data));
    page->page = kNoPage;
    return true;
}

bool DulSubFileCore::AttachExisting(std::uint32_t found, const std::string& full, DulSubFileError* e)
{
    DulSharedMemory& heap = *fpSharedMemory;
    // This process's record, not one an ended process with the same id left.
    const DulSubFileProcess own = NewProcessRecord(0, -1);
    std::uint32_t process = heap.At<DulSubFileSource>(found)->processes;
    while (process != 0) {
        const DulSubFileProcess& record = *heap.At<DulSubFileProcess>(process);
        if (record.processId == own.processId && record.startTime[0] == own.startTime[0]
            && record.startTime[1] == own.startTime[1])
            break;
        process = record.next;
    }
    if (process == 0) {
        process = heap.Allocate(sizeof(DulSubFileProcess));
        const int fd = process ? ::open(full.c_str(), O_RDWR | O_CLOEXEC) : -1;
        if (fd < 0) {
            const int error = process ? errno : ENOMEM;
            heap.Free(process);
            heap.Free(m_buffer);
            m_buffer = 0;
            SetSubFileError(e, process ? DulSubFileError::FromErrno(error) : DulSubFileError::generic,
                                  error, full.c_str());
            return false;
        }
        DulSubFileSource* source = heap.At<DulSubFileSource>(found);
        *heap.At<DulSubFileProcess>(process) = NewProcessRecord(source->processes, fd);
        source->processes = process;
    }
    DulSubFileSource* source = heap.At<DulSubFileSource>(found);
    heap.At<DulSubFileProcess>(process)->useCount += 1;
    source->attachCount += 1;
    OwnBuffer()->owner = process;
    OwnBuffer()->next = source->buffers;
    source->buffers = m_buffer;
    m_source = found;
    m_process = process;
    m_hFile = heap.At<DulSubFileProcess>(process)->handle;
    return true;
}

// First attacher anywhere: make the record and read the file into it.
bool DulSubFileCore::AttachFirst(const std::string& full, unsigned long minSize, unsigned long maxSize, DulSubFileError* e)
{
    DulSharedMemory& heap = *fpSharedMemory;
    const std::uint32_t source = heap.Allocate(sizeof(DulSubFileSource));
    const std::uint32_t pathCopy = source ? heap.Allocate(static_cast<unsigned>(full.size() + 1)) : 0;
    const std::uint32_t directory = pathCopy ? DulFileDirectory::Create(heap) : 0;
    const std::uint32_t header = directory ? heap.Allocate(kHeaderSize) : 0;
    const std::uint32_t process = header ? heap.Allocate(sizeof(DulSubFileProcess)) : 0;
    if (process == 0) {
        for (std::uint32_t piece : {header, directory, pathCopy, source, m_buffer})
            heap.Free(piece);
        m_buffer = 0;
        SetSubFileError(e, DulSubFileError::generic, ENOMEM, full.c_str());
        return false;
    }
    std::memcpy(heap.ToAddress(pathCopy), full.c_str(), full.size() + 1);
    std::memset(heap.ToAddress(header), 0, kHeaderSize);
    *heap.At<DulSubFileSource>(source) = DulSubFileSource {0, 0, 0, 0, pathCopy, directory, header, m_buffer, 0, 0};
    m_source = source;

    if (!OpenFileAndInitialize(minSize, maxSize, e)) {
        CloseContainerHandle();
        heap.Free(process);
        FreeSourceRecord();
        heap.Free(m_buffer);
        m_buffer = 0;
        m_source = 0;
        return false;
    }
    *heap.At<DulSubFileProcess>(process) = NewProcessRecord(0, m_hFile);
    heap.At<DulSubFileProcess>(process)->useCount = 1;
    OwnBuffer()->owner = process;
    DulSubFileSource* record = Source();
    record->attachCount = 1;
    record->processes = process;
    record->next = *fpSharedHeader;
    *fpSharedHeader = source;
    m_process = process;
    return true;
}

// The unclean mark must be on the disk before anything else written after
// it: the first write that follows syncs it.
void DulSubFileCore::SyncPendingMark()
{
    if (Source()->markUnsynced == 0)
        return;
    SyncFile();
    Source()->markUnsynced = 0;
}

void DulSubFileCore::SyncFile()
{
    if (m_temporary)
        return;
    if (m_hFile != hFileNull && ::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        DulSubFileError::Throw(DulSubFileError::FromErrno(errno), errno, m_path);
}

void DulSubFileCore::Encrypt(const char* from, char* to, unsigned count) const
{
    DulScramble::Encrypt(m_key->data(), kKeyLength, from, to, count);
}

void DulSubFileCore::CloseContainerHandle()
{
    if (m_hFile != hFileNull) {
        DulContainerMapping::Drop(m_hFile);
        ::close(m_hFile); // errors of a close are of no use here
    }
    m_hFile = hFileNull;
}

// Frees the record's page table, directory, path, header and the record.
void DulSubFileCore::FreeSourceRecord()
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

void DulSubFileCore::DetachSource()
{
    if (!IsAttached())
        return;
    // A sub-file left open would keep its entry counted as open for ever.
    try {
        if (m_open)
            Close();
        else if (m_stream != 0 && m_parent)
            DetachIndex(); // detaches the source itself
    } catch (const std::exception&) {
    }
    if (!IsAttached())
        return;
    ContainerGuard guard(*this);
    ReclaimEndedProcesses(); // so that users killed before us do not keep the container from its write-back
    DulSharedMemory& heap = *fpSharedMemory;
    DulSubFileProcess* process = heap.At<DulSubFileProcess>(m_process);
    process->useCount -= 1;
    Source()->attachCount -= 1;

    if (Source()->attachCount > 0) {
        try {
            WritePage();
        } catch (const std::exception&) {
            // the page is lost; the container is rebuilt when it is next opened dirty
        }
        UnlinkOwnBuffer();
        if (process->useCount == 0) {
            CloseContainerHandle();
            UnlinkOwnProcess();
        }
    } else {
        if (Header()->clean == 0 && !m_removeOnDetach && MendSharedState())
            WriteBack();
        else
            CloseContainerHandle();
        if (m_removeOnDetach)
            ::unlink(m_path.c_str());
        UnlinkOwnProcess();
        UnlinkOwnBuffer();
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
    m_chain.clear();
}

void DulSubFileCore::UnlinkOwnBuffer()
{
    DulSharedMemory& heap = *fpSharedMemory;
    for (std::uint32_t* link = &Source()->buffers; *link != 0; link = &heap.At<DulSubFilePage>(*link)->next) {
        if (*link == m_buffer) {
            *link = OwnBuffer()->next;
            break;
        }
    }
    heap.Free(m_buffer);
    m_buffer = 0;
}

void DulSubFileCore::UnlinkOwnProcess()
{
    DulSharedMemory& heap = *fpSharedMemory;
    for (std::uint32_t* link = &Source()->processes; *link != 0; link = &heap.At<DulSubFileProcess>(*link)->next) {
        if (*link == m_process) {
            *link = heap.At<DulSubFileProcess>(m_process)->next;
            break;
        }
    }
    heap.Free(m_process);
}
