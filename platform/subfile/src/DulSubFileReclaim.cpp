// Records of processes that ended without detaching, killed ones included:
// their attachments, the open counts and the entries being created that
// their objects held, and their page buffers go back, so that eviction and
// the write-back of the last live user go on as if they had detached.
#include "DulSubFileCore.h"

#include "DulFileDirectory.h"
#include "DulSharedMemory.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A process's start time (field 22 of its stat file, in clock ticks since
// boot); 0 when it has ended or cannot be read. Read with plain calls and
// parsed by hand: the stdio and scanf machinery cost a new process far more
// on first use than the read itself.
std::uint64_t ReadStartTime(int processId)
{
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", processId);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char line[1024];
    ssize_t length;
    do
        length = read(fd, line, sizeof line - 1);
    while (length < 0 && errno == EINTR);
    close(fd);
    if (length <= 0)
        return 0;
    line[length] = '\0';
    // The command name in parentheses may hold blanks: fields count from the last ')'.
    const char* p = std::strrchr(line, ')');
    if (!p)
        return 0;
    auto skipBlanks = [&p] {
        while (*p == ' ' || *p == '\n')
            ++p;
    };
    auto skipField = [&p] {
        while (*p != '\0' && *p != ' ' && *p != '\n')
            ++p;
    };
    ++p;
    skipBlanks();
    const char state = *p;
    // The state (field 3), then fields 4 to 21 are passed over.
    for (int field = 3; field <= 21; ++field) {
        skipBlanks();
        if (*p == '\0')
            return 0;
        skipField();
    }
    skipBlanks();
    if (*p < '0' || *p > '9')
        return 0;
    std::uint64_t started = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        started = started * 10 + static_cast<std::uint64_t>(*p - '0');
    return (state == 'Z' || state == 'X') ? 0 : started;
}

} // namespace

namespace {

// This process's id, asked of the system once and again in a forked child.
std::atomic<pid_t> g_ownId {0};

void ForgetOwnId() { g_ownId.store(0, std::memory_order_relaxed); }

pid_t OwnProcessId()
{
    pid_t id = g_ownId.load(std::memory_order_relaxed);
    if (id == 0) {
        [[maybe_unused]] static const int registered = pthread_atfork(nullptr, nullptr, ForgetOwnId);
        id = getpid();
        g_ownId.store(id, std::memory_order_relaxed);
    }
    return id;
}

// Other processes found alive, each with a descriptor of that very process
// (which a later process given its id is not): while the descriptor does
// not report an exit, the start time read once still holds.
struct Known {
    int processId;
    std::uint64_t started;
    int descriptor;
};
constexpr std::size_t kMostKnown = 64;

bool Exited(int descriptor)
{
    pollfd p {descriptor, POLLIN, 0};
    return poll(&p, 1, 0) != 0;
}

std::uint64_t OtherStartTime(int processId)
{
    // Never destroyed: containers are still detached by destructors that
    // run at exit after this file's would have.
    static std::mutex& lock = *new std::mutex;
    static std::vector<Known>& known = *new std::vector<Known>;
    std::lock_guard guard(lock);
    for (auto it = known.begin(); it != known.end(); ++it) {
        if (it->processId != processId)
            continue;
        if (!Exited(it->descriptor))
            return it->started;
        close(it->descriptor);
        known.erase(it);
        return 0;
    }
    // The descriptor is taken first: if that process is still running once
    // the start time is read, the time is its own.
    const int descriptor = static_cast<int>(syscall(SYS_pidfd_open, processId, 0));
    const std::uint64_t started = ReadStartTime(processId);
    if (descriptor >= 0 && started != 0 && known.size() < kMostKnown && !Exited(descriptor))
        known.push_back({processId, started, descriptor});
    else if (descriptor >= 0)
        close(descriptor);
    return started;
}

} // namespace

int DulSubFileOwnProcessId() { return OwnProcessId(); }

std::uint64_t DulSubFileProcessStartTime(int processId)
{
    // This process's own start time never changes: it is read once per
    // process id (the child of a fork reads its own), not at every attach.
    if (processId != OwnProcessId())
        return OtherStartTime(processId);
    static std::mutex lock;
    static int cachedId = 0;
    static std::uint64_t cached = 0;
    std::lock_guard guard(lock);
    if (cachedId != processId || cached == 0) {
        cached = ReadStartTime(processId);
        cachedId = processId;
    }
    return cached;
}

namespace {

// A process id and start time name one process, whatever became of its id.
// One pass reads each process's start time once, however many containers
// it has attached.
bool HasEnded(const DulSubFileProcess& process, std::vector<std::pair<int, std::uint64_t>>& seen)
{
    const std::uint64_t recorded = process.startTime[0] | static_cast<std::uint64_t>(process.startTime[1]) << 32;
    if (recorded == 0)
        return false;
    for (const auto& [id, started] : seen)
        if (id == process.processId)
            return started != recorded;
    seen.emplace_back(process.processId, DulSubFileProcessStartTime(process.processId));
    return seen.back().second != recorded;
}

} // namespace

void DulSubFileCore::ReclaimEndedProcesses()
{
    if (DulSubFileProcessStartTime(OwnProcessId()) == 0)
        return; // the system does not tell which processes live: reclaim nothing
    const std::uint32_t own = m_source;
    std::vector<std::pair<int, std::uint64_t>> seen;
    for (std::uint32_t source = *fpSharedHeader; source != 0;) {
        m_source = source;
        // Only this object's own container can take pages: it has the file open and its key.
        ReclaimEndedInSource(source == own && m_hFile != hFileNull, seen);
        source = Source()->next;
    }
    m_source = own;
}

void DulSubFileCore::ReclaimEndedInSource(bool canWrite, std::vector<std::pair<int, std::uint64_t>>& seen)
{
    DulSharedMemory& heap = *fpSharedMemory;
    bool reclaimed = false;
    for (std::uint32_t* link = &Source()->processes; *link != 0;) {
        const std::uint32_t process = *link;
        DulSubFileProcess* record = heap.At<DulSubFileProcess>(process);
        // A buffer still differing from the file waits for a user of its container to write it.
        if (!HasEnded(*record, seen) || (!canWrite && HoldsUnwrittenPages(process))) {
            link = &record->next;
            continue;
        }
        *link = record->next;
        ReleaseBuffersOf(process);
        heap.Free(process);
        reclaimed = true;
    }
    if (reclaimed)
        CountAttachments();
}

bool DulSubFileCore::HoldsUnwrittenPages(std::uint32_t process) const
{
    for (std::uint32_t b = Source()->buffers; b != 0; b = fpSharedMemory->At<DulSubFilePage>(b)->next) {
        const DulSubFilePage& buffer = *fpSharedMemory->At<DulSubFilePage>(b);
        if (buffer.owner == process && buffer.loaded && buffer.dirty)
            return true;
    }
    return false;
}

// A buffer holds pages that any process may have written into: one still
// differing from the file is written before it goes.
void DulSubFileCore::ReleaseBuffersOf(std::uint32_t process)
{
    DulSharedMemory& heap = *fpSharedMemory;
    for (std::uint32_t* link = &Source()->buffers; *link != 0;) {
        const std::uint32_t offset = *link;
        DulSubFilePage* buffer = heap.At<DulSubFilePage>(offset);
        if (buffer->owner != process) {
            link = &buffer->next;
            continue;
        }
        ReleaseHold(buffer->entry, buffer->hold); // may drop the buffer's page when it frees it
        if (buffer->loaded && buffer->dirty) {
            try {
                WritePageRun(buffer->page, 1, buffer->data);
            } catch (const std::exception&) {
                // the page is lost as it would be if its owner's write had failed
            }
        }
        *link = buffer->next;
        heap.Free(offset);
    }
}

// What a closing object would have given back: its open of the entry, or
// the whole entry when it was still being created.
void DulSubFileCore::ReleaseHold(std::uint32_t entry, std::uint32_t hold)
{
    if (entry == 0 || hold == kHoldsNothing)
        return;
    const bool listed = DirectoryHolds(entry);
    if (hold == kHoldsCreating && !listed) {
        FreeEntry(entry);
        return;
    }
    DulFileDirEntry* record = fpSharedMemory->At<DulFileDirEntry>(entry);
    if (record->openCount > 0)
        record->openCount -= 1;
    if (!listed && record->removed && record->openCount == 0)
        FreeEntry(entry);
}

bool DulSubFileCore::DirectoryHolds(std::uint32_t entry) const
{
    bool found = false;
    DulFileDirectory(*fpSharedMemory, Source()->directory).ForEach([&](const char*, std::uint32_t listed) {
        found = found || listed == entry;
    });
    return found;
}

// Every attached object has its buffer on the chain: the counts follow from it.
void DulSubFileCore::CountAttachments()
{
    DulSharedMemory& heap = *fpSharedMemory;
    DulSubFileSource* source = Source();
    for (std::uint32_t p = source->processes; p != 0; p = heap.At<DulSubFileProcess>(p)->next)
        heap.At<DulSubFileProcess>(p)->useCount = 0;
    std::int32_t attached = 0;
    for (std::uint32_t b = source->buffers; b != 0; b = heap.At<DulSubFilePage>(b)->next) {
        ++attached;
        for (std::uint32_t p = source->processes; p != 0; p = heap.At<DulSubFileProcess>(p)->next) {
            if (p == heap.At<DulSubFilePage>(b)->owner)
                heap.At<DulSubFileProcess>(p)->useCount += 1;
        }
    }
    source->attachCount = attached;
}
