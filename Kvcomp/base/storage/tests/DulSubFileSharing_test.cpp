// Several processes on one container at once.
#include "ContainerImage.h"
#include <kvsubfile/DulSharedLock.h>
#include <kvsubfile/DulSubFileCore.h>
#include "DulSubFile.h"
#include "ProcessHelpers.h"
#include "SubFileContent.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <poll.h>
#include <random>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace DulSubFileLayout;

namespace {

// True only for a sub-file that exists, is whole and carries exactly this writer and version. A
// missing, a torn and an outdated one all give false. The writer and version come out of the
// content itself, through IsWholeContent.
bool HasWhole(DulSubFile& file, const std::string& name, std::uint32_t writer, std::uint32_t version)
{
    std::vector<char> bytes;
    std::uint32_t w = 0, v = 0;
    return ReadSubFile(file, name, bytes) && IsWholeContent(bytes, &w, &v) && w == writer && v == version;
}

TEST(DulSubFileSharingTest, ProcessesShareOneCopyAndTheLastDetachWritesItBack)
{
    TempFolder folder;
    const std::string path = folder.File("shared.kvl");
    // Made before the child starts, so that both processes use the same two signals.
    ProcessSignal childWrote, parentWrote;
    {
        DulSubFile parent(path.c_str(), 0, 0);
        // Later attachers work from the shared copy and never read the file.
        ContainerImage image(path);
        // With its magic broken the file would be taken as damaged, so the child can only succeed
        // through the shared copy. The original header is put back while the parent is still
        // attached.
        DulSubFileHeader header = image.ReadHeader();
        const DulSubFileHeader original = header;
        header.magic[0] = 'X';
        image.WriteHeader(header);

        const pid_t child = RunInChild([&] {
            DulSubFile own(path.c_str(), 0, 0);
            WriteSubFile(own, "fromchild", MakeContent(2, 1, 7000));
            childWrote.Post();
            parentWrote.Wait();
            return HasWhole(own, "fromparent", 1, 1);
        });
        ASSERT_TRUE(childWrote.Wait());
        image.WriteHeader(original);
        EXPECT_TRUE(HasWhole(parent, "fromchild", 2, 1));
        WriteSubFile(parent, "fromparent", MakeContent(1, 1, 9000));
        parentWrote.Post();
        EXPECT_EQ(0, WaitForChild(child));
    }
    // The child has ended and the parent's block is closed, so the last detach is done. One
    // directory must now list the files of both processes.
    ContainerImage image(path);
    EXPECT_EQ(1, image.ReadHeader().clean);
    std::set<std::string> names;
    for (const StoredEntry& entry : image.ReadDirectory())
        names.insert(entry.name);
    EXPECT_EQ((std::set<std::string> {"fromchild", "fromparent"}), names);
}

// What one worker process does: writes of its own file that it reads back at
// once, and writes, reads and removals of files that all workers share.
struct WorkerPlan {
    // Raised just before each write of the own file, so it is the version that file should hold.
    std::uint32_t ownVersions = 0;
    // Returns false on the first wrong read. With checkOwn off, a missing own file is accepted,
    // which a container small enough to evict needs.
    bool Run(const std::string& path, std::uint32_t worker, unsigned long minSize, unsigned long maxSize,
             bool checkOwn);
};

bool WorkerPlan::Run(const std::string& path, std::uint32_t worker, unsigned long minSize, unsigned long maxSize,
                     bool checkOwn)
{
    // The seed depends only on the worker's number, so a test can replay the same draws later.
    std::mt19937 random(worker * 7919u + 1);
    DulSubFile file(path.c_str(), minSize, maxSize);
    const std::string own = "own" + std::to_string(worker);
    for (int op = 0; op < 60; ++op) {
        // Each round draws exactly three numbers, in this order: shared name, size, operation. The
        // replay in the test below counts on that order.
        const std::string shared = "s" + std::to_string(random() % 5);
        // Sizes run from 12 to 30011 bytes, so a file takes one to eight pages.
        const std::uint32_t size = 12 + random() % 30000;
        std::vector<char> bytes;
        // Of ten outcomes, four write the own file, three write a shared one, two read a shared
        // one and one removes a shared one.
        switch (random() % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
            WriteSubFile(file, own, MakeContent(worker, ++ownVersions, size));
            if (checkOwn && !HasWhole(file, own, worker, ownVersions))
                return false;
            break;
        case 4:
        case 5:
        case 6:
            WriteSubFile(file, shared, MakeContent(worker, op, size));
            break;
        case 7:
        case 8:
            // A shared file that is missing is fine, since another worker may have removed it.
            if (ReadSubFile(file, shared, bytes) && !IsWholeContent(bytes))
                return false; // torn: part of one write and part of another
            break;
        default:
            file.Remove(shared.c_str());
            break;
        }
    }
    // Checks once more at the end, when the other workers had time to disturb the file.
    return !checkOwn || HasWhole(file, own, worker, ownVersions);
}

TEST(DulSubFileSharingTest, ConcurrentWritersEachReadBackWhatWasWrittenLast)
{
    TempFolder folder;
    const std::string path = folder.File("busy.kvl");
    // Four own and five shared files of at most 30011 bytes are about 270 KB, far below the 16 MiB
    // minimum, so no file has to be evicted and each own file can be demanded back.
    constexpr std::uint32_t kWorkers = 4;
    std::vector<pid_t> children;
    for (std::uint32_t worker = 0; worker < kWorkers; ++worker)
        children.push_back(RunInChild([&, worker] { return WorkerPlan().Run(path, worker, 16 << 20, 32 << 20, true); }));
    for (pid_t child : children)
        EXPECT_EQ(0, WaitForChild(child));

    // The last of them wrote everything back; a new attacher reads it from disk.
    EXPECT_EQ(1, ContainerImage(path).ReadHeader().clean);
    DulSubFile file(path.c_str(), 16 << 20, 32 << 20);
    for (std::uint32_t worker = 0; worker < kWorkers; ++worker) {
        // The children's counters are lost with their processes, so each final version is worked
        // out again from the same seed. The first two draws are thrown away; a third draw below 4
        // out of 10 was a write of the own file and adds one.
        WorkerPlan replay;
        std::mt19937 random(worker * 7919u + 1);
        for (int op = 0; op < 60; ++op) {
            random();
            random();
            replay.ownVersions += random() % 10 < 4;
        }
        EXPECT_TRUE(HasWhole(file, "own" + std::to_string(worker), worker, replay.ownVersions)) << worker;
    }
    for (int s = 0; s < 5; ++s) {
        std::vector<char> bytes;
        // May be missing if its last operation was a removal, but what is there must be whole.
        if (ReadSubFile(file, "s" + std::to_string(s), bytes)) {
            EXPECT_TRUE(IsWholeContent(bytes)) << s;
        }
    }
}

TEST(DulSubFileSharingTest, ConcurrentEvictionKeepsTheContainerWithinItsSizes)
{
    TempFolder folder;
    const std::string path = folder.File("tight.kvl");
    // 32 and 128 pages. The nine files can need 72 pages at eight each, more than the minimum, so
    // pages have to be given back as the workers go.
    constexpr unsigned long kMin = 128 * 1024, kMax = 512 * 1024;
    std::vector<pid_t> children;
    for (std::uint32_t worker = 0; worker < 4; ++worker)
        children.push_back(RunInChild([&, worker] { return WorkerPlan().Run(path, worker, kMin, kMax, false); }));
    for (pid_t child : children)
        EXPECT_EQ(0, WaitForChild(child));

    ContainerImage image(path);
    const DulSubFileHeader header = image.ReadHeader();
    EXPECT_EQ(1, header.clean);
    // 128 KiB are pages 0 to 31, and 512 KiB are pages 0 to 127.
    EXPECT_EQ(31, header.minLastPage);
    EXPECT_EQ(127, header.maxLastPage);
    EXPECT_LE(header.capacity, header.maxLastPage + 1);
    // That is 33 here: the 32 pages up to the minimum and one for the directory.
    EXPECT_LE(header.pagesInUse, header.minLastPage + 2); // trimmed to the minimum, plus the directory
    struct stat st {};
    stat(path.c_str(), &st);
    // The end of the last page allowed is the longest the file may be.
    EXPECT_LE(st.st_size, PagePosition(header.maxLastPage) + kPageSize);

    DulSubFile file(path.c_str(), kMin, kMax);
    // Which files survived eviction depends on timing, so the stored directory says which ones to
    // read. Each one listed must be complete.
    for (const StoredEntry& entry : image.ReadDirectory()) {
        std::vector<char> bytes;
        ASSERT_TRUE(ReadSubFile(file, entry.name, bytes)) << entry.name;
        EXPECT_TRUE(IsWholeContent(bytes)) << entry.name;
    }
}

TEST(DulSubFileSharingTest, HolderKilledInsideTheContainerLockLosesNothingOfOthers)
{
    TempFolder folder;
    const std::string path = folder.File("killed.kvl");
    {
        DulSubFile parent(path.c_str(), 0, 0);
        // Committed before the kill, so it has to survive it.
        WriteSubFile(parent, "before", MakeContent(1, 1, 50000));

        ASSERT_TRUE(KillChildWhileHolding([&](const auto& killHere) {
            DulSubFile own(path.c_str(), 0, 0);
            // "during" is written but never closed, so it is not committed when the child dies and
            // must not show up later.
            own.Open("during", CFile::modeCreate | CFile::modeReadWrite);
            own.Write(MakeContent(2, 1, 30000).data(), 30000);
            // Taken by name from outside, so that the child dies as the owner of the lock that the
            // parent and later attachers need.
            DulGlobalLock containerLock("KestrovaDulSubFileLock");
            containerLock.Lock(-1);
            killHere();
        }));

        EXPECT_TRUE(HasWhole(parent, "before", 1, 1));
        WriteSubFile(parent, "after", MakeContent(1, 2, 20000));
        // A process that attaches after the kill must get past the abandoned lock and see the work
        // from before and after it.
        const pid_t other = RunInChild([&] {
            DulSubFile own(path.c_str(), 0, 0);
            return HasWhole(own, "before", 1, 1) && HasWhole(own, "after", 1, 2);
        });
        EXPECT_EQ(0, WaitForChild(other));
        EXPECT_TRUE(HasWhole(parent, "after", 1, 2));
    }
    // The victim's attach no longer counts: the last live user wrote the
    // container back, and the file alone gives everything committed.
    ContainerImage image(path);
    EXPECT_EQ(1, image.ReadHeader().clean);
    DulSubFile reopened(path.c_str(), 0, 0);
    EXPECT_TRUE(HasWhole(reopened, "before", 1, 1));
    EXPECT_TRUE(HasWhole(reopened, "after", 1, 2));
    CFileStatus status;
    EXPECT_FALSE(reopened.GetStatus("during", status));
}

// A driver that starts while another process has the container attached must
// not delete the file under it: later attachers open it by its path.
TEST(DulSubFileSharingTest, RemoveUnattachedLeavesAContainerAnotherProcessHasAttached)
{
    TempFolder folder;
    const std::string path = folder.File("attached.kvl");
    // childWrote tells that the container is attached and filled; parentDone keeps the child
    // attached until the checks are over.
    ProcessSignal childWrote, parentDone;
    const pid_t child = RunInChild([&] {
        DulSubFile own(path.c_str(), 0, 0);
        WriteSubFile(own, "fromchild", MakeContent(2, 1, 7000));
        childWrote.Post();
        return parentDone.Wait();
    });
    ASSERT_TRUE(childWrote.Wait());
    // The refusal must leave the file in place, which the new attach below proves by opening the
    // same path.
    EXPECT_FALSE(DulSubFileCore::RemoveUnattached(path.c_str()));
    {
        DulSubFile later(path.c_str(), 0, 0);
        EXPECT_TRUE(later.IsAttached());
        EXPECT_TRUE(HasWhole(later, "fromchild", 2, 1));
    }
    parentDone.Post();
    // Waiting for the child's end, not just posting, ensures that its detach has written the file
    // before stat looks.
    EXPECT_EQ(0, WaitForChild(child));

    struct stat st {};
    ASSERT_EQ(0, stat(path.c_str(), &st)); // written back by the last detach
    // True means that no container is left at the path: it holds when the file was removed and
    // also when there was none.
    EXPECT_TRUE(DulSubFileCore::RemoveUnattached(path.c_str()));
    EXPECT_NE(0, stat(path.c_str(), &st));
    EXPECT_TRUE(DulSubFileCore::RemoveUnattached(path.c_str())); // nothing left to remove
}

TEST(DulSubFileSharingTest, KilledUserGivesBackItsOpenSubFilesAndThePagesItWasFilling)
{
    // 32 pages and no more, so that every page the victim kept would be missed.
    TempFolder folder;
    const std::string path = folder.File("reclaim.kvl");
    constexpr unsigned long kSize = 128 * 1024;
    // Stays attached over the kill, so the shared state with the victim's traces in it lives on.
    DulSubFile parent(path.c_str(), kSize, kSize);
    // Five pages, which the victim then holds open for reading.
    WriteSubFile(parent, "held", MakeContent(1, 1, 20000));

    ASSERT_TRUE(KillChildWhileHolding([&](const auto& killHere) {
        DulSubFile reader(path.c_str(), kSize, kSize);
        DulSubFile writer(path.c_str(), kSize, kSize);
        reader.Open("held", CFile::modeRead);
        writer.Open("filling", CFile::modeCreate | CFile::modeReadWrite);
        // 100000 bytes fill 25 pages. The sub-file is still open when the process dies, so these
        // pages belong to no committed file.
        writer.Write(MakeContent(2, 1, 100000).data(), 100000);
        killHere();
    }));

    DulSubFile next(path.c_str(), kSize, kSize); // an attach reclaims what the victim held
    // 120000 bytes take 30 pages. With the 5 of "held" that makes 35, over the 32 there are, so
    // the write only fits if "held" no longer counts as open.
    WriteSubFile(next, "large", MakeContent(1, 2, 120000)); // needs the victim's pages and "held" evicted
    EXPECT_TRUE(HasWhole(next, "large", 1, 2));
    CFileStatus status;
    EXPECT_FALSE(next.GetStatus("held", status));
    EXPECT_FALSE(next.GetStatus("filling", status));
}

TEST(DulSubFileSharingTest, WritesLeftInTheBufferOfAKilledReaderReachTheFile)
{
    TempFolder folder;
    const std::string path = folder.File("buffers.kvl");
    {
        DulSubFile writer(path.c_str(), 0, 0);
        WriteSubFile(writer, "x", MakeContent(1, 1, 10000));

        // The writer waits for this signal, so the reader's buffer is filled before the page is
        // rewritten.
        ProcessSignal reading;
        const pid_t victim = RunInChild([&] {
            DulSubFile reader(path.c_str(), 0, 0);
            char head[16];
            reader.Open("x", CFile::modeRead);
            reader.Read(head, sizeof head); // its buffer now holds the first page
            reading.Post();
            // Keeps the sub-file open until the kill, so the reader never gets to close it or hand
            // its buffer back in the normal way.
            pause();
            return true;
        });
        ASSERT_TRUE(reading.Wait());
        // The first page is written into the reader's buffer, where it stays.
        ASSERT_TRUE(writer.Open("x", CFile::modeReadWrite));
        writer.Write(MakeContent(1, 2, 10000).data(), 10000);
        writer.Close();
        // Killed only after the writer has closed, when the new first page is committed but may
        // exist just in the victim's buffer.
        kill(victim, SIGKILL);
        WaitForChild(victim);
    }
    // The writer has detached by now, so this reads what reached the disk. Version 2 has the
    // length of version 1; only the content tells a lost page.
    DulSubFile reopened(path.c_str(), 0, 0);
    EXPECT_TRUE(HasWhole(reopened, "x", 1, 2));
}

// One worker of the kill test: commits sub-files of its own under names
// nobody else uses and reports each once it is committed; reads back its
// own and others' files as it goes; ends when the stop pipe closes. Its
// commits are bounded, so that the container never has to evict one.
bool CommitAndReport(const std::string& path, std::uint32_t writer, int reportFd, int stopFd)
{
    // With 8 workers and 24 replacements there are at most 32 x 150 = 4800 such files. Each has at
    // most 4011 bytes, so one page, against the 16384 pages of the 64 MiB container.
    constexpr std::uint32_t kMostCommits = 150;
    std::mt19937 random(writer);
    DulSubFile file(path.c_str(), 64 << 20, 64 << 20);
    for (std::uint32_t seq = 0;; ++seq) {
        // A timeout of 0 only looks. Nothing is ever written to the stop pipe: closing its last
        // write end makes poll report a hang-up, which counts as above 0.
        pollfd stop {stopFd, POLLIN, 0};
        if (poll(&stop, 1, 0) > 0)
            return true;
        std::string line = "- 0 0\n"; // only paces the killer
        if (seq < kMostCommits) {
            const std::string name = "w" + std::to_string(writer) + "n" + std::to_string(seq);
            // Commit first, report second. A kill between the two leaves a file that was never
            // reported, but no report of a file that was never committed.
            WriteSubFile(file, name, MakeContent(writer, seq, 12 + random() % 4000));
            line = name + " " + std::to_string(writer) + " " + std::to_string(seq) + "\n";
        }
        // So short a write to a pipe goes in as one piece, so lines of different workers do not
        // mix.
        if (write(reportFd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return false;
        // Picks among the files this worker has committed so far: only number 0 in round 0,
        // numbers 0 to 149 from round 149 on. Nobody removes them, so a miss is a failure.
        const std::uint32_t earlier = random() % std::min(seq + 1, kMostCommits);
        std::vector<char> bytes;
        if (!ReadSubFile(file, "w" + std::to_string(writer) + "n" + std::to_string(earlier), bytes)
            || !IsWholeContent(bytes))
            return false;
        const std::string shared = "shared" + std::to_string(random() % 4);
        // All workers rewrite these four names, so a reader may find any version, or none, but
        // never a mix.
        WriteSubFile(file, shared, MakeContent(writer, seq, 12 + random() % 9000));
        if (ReadSubFile(file, "shared" + std::to_string(random() % 4), bytes) && !IsWholeContent(bytes))
            return false;
    }
}

// What a report line promises about one name, later compared with the content of the reopened
// container.
struct CommittedFile {
    std::uint32_t writer;
    std::uint32_t version;
};

// The workers' report lines as they come. Each is waited for a few minutes
// at most: workers that stop reporting are stuck, and the test says where
// they wait instead of hanging.
class ReportReader
{
public:
    // End stands for a closed pipe, a failed poll and a line that cannot be parsed; Silent for a
    // wait that ran out.
    enum Result { Line, End, Silent };
    // Takes over the descriptor: the destructor closes it, so the caller must not.
    explicit ReportReader(int fd) : m_fd(fd) {}
    ~ReportReader() { close(m_fd); }

    Result Next(std::map<std::string, CommittedFile>& committed)
    {
        constexpr int kLongestSilenceMs = 180000;
        std::size_t end;
        // One read may bring part of a line or several lines. Bytes are gathered until a newline
        // is there, and what follows it stays for the next call.
        while ((end = m_pending.find('\n')) == std::string::npos) {
            pollfd readable {m_fd, POLLIN, 0};
            const int ready = poll(&readable, 1, kLongestSilenceMs);
            if (ready == 0)
                return Silent;
            // An interrupted wait starts again with the full time.
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return End;
            char bytes[512];
            const ssize_t n = read(m_fd, bytes, sizeof bytes);
            if (n == 0)
                return End;
            if (n > 0)
                m_pending.append(bytes, static_cast<std::size_t>(n));
        }
        char name[64];
        CommittedFile file {};
        // The width 63 leaves room in the 64 bytes for the closing zero.
        const bool parsed = std::sscanf(m_pending.c_str(), "%63s %u %u", name, &file.writer, &file.version) == 3;
        m_pending.erase(0, end + 1);
        if (!parsed)
            return End;
        // Pacing lines return Line as well but record nothing.
        if (std::string(name) != "-")
            committed[name] = file;
        return Line;
    }

private:
    int m_fd;
    std::string m_pending;
};

// Where each worker waits, from the system's view of its process.
std::string WhereTheyWait(const std::vector<pid_t>& workers)
{
    // The system file names the kernel function a process sleeps in. If it cannot be read, or is
    // empty, a question mark stands in.
    std::string where;
    for (pid_t worker : workers) {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/wchan", static_cast<int>(worker));
        std::ifstream wchan(path);
        std::string in;
        std::getline(wchan, in);
        where += " " + std::to_string(worker) + ":" + (in.empty() ? "?" : in);
    }
    return where;
}

TEST(DulSubFileSharingTest, EightUsersKilledAndRestartedLoseNoCommittedSubFile)
{
    TempFolder folder;
    const std::string path = folder.File("eight.kvl");
    int reportPipe[2], stopPipe[2];
    ASSERT_EQ(0, pipe(reportPipe));
    ASSERT_EQ(0, pipe(stopPipe));
    // Never reused, so a replacement writes under new names and cannot cover up a file its
    // predecessor lost.
    std::uint32_t nextWriter = 1;
    auto start = [&] {
        const std::uint32_t writer = nextWriter++;
        return RunInChild([&, writer] {
            // Each child drops its copy of the stop pipe's write end. A copy left open in one
            // worker would keep the hang-up from reaching the others.
            close(stopPipe[1]);
            close(reportPipe[0]);
            return CommitAndReport(path, writer, reportPipe[1], stopPipe[0]);
        });
    };
    std::vector<pid_t> workers;
    for (int i = 0; i < 8; ++i)
        workers.push_back(start());

    std::map<std::string, CommittedFile> committed;
    bool stuck = false;
    {
        // Owns the read end from here on and closes it at the end of the block.
        ReportReader reports(reportPipe[0]);
        std::mt19937 random(5);
        for (int kills = 0; kills < 24;) {
            const ReportReader::Result result = reports.Next(committed);
            if (result != ReportReader::Line) {
                ADD_FAILURE() << (result == ReportReader::Silent ? "no report for minutes; workers wait in"
                                                                  : "the reports ended; workers")
                              << WhereTheyWait(workers);
                for (pid_t worker : workers)
                    kill(worker, SIGKILL);
                stuck = true;
                break;
            }
            // About one report in three leads to a kill, so the 24 kills are spread over some 72
            // reports and hit workers at different points.
            if (random() % 3 != 0)
                continue;
            // Kill one at whatever it is doing, and start another in its place.
            pid_t& victim = workers[random() % workers.size()];
            kill(victim, SIGKILL);
            // WaitForChild gives -1 for a child ended by a signal. Waiting here also means the
            // victim is gone before its replacement starts.
            EXPECT_EQ(-1, WaitForChild(victim));
            // The reference puts the new process into the victim's place in the list, so later
            // kills and the final wait use live workers.
            victim = start();
            ++kills;
        }
        // The parent holds the last write end of the stop pipe, so this tells all workers to
        // finish.
        close(stopPipe[1]);
        // Kept open until now because each new worker inherits it. While the parent holds it, the
        // reader would never see the end of the pipe.
        close(reportPipe[1]);
        ReportReader::Result result;
        // Reading on collects the last commits and also frees workers that are blocked on a full
        // pipe, which could otherwise not see the stop.
        while ((result = reports.Next(committed)) == ReportReader::Line) {
        }
        stuck = stuck || result != ReportReader::End;
        EXPECT_EQ(result, ReportReader::End) << "workers did not stop; they wait in" << WhereTheyWait(workers);
    }
    close(stopPipe[0]);
    // Workers that were not killed must end by themselves with every check passed, and their
    // detach has to be over before the file is read.
    for (pid_t worker : workers)
        EXPECT_EQ(0, WaitForChild(worker));
    if (stuck)
        return; // what they hold may keep the container from opening

    const ContainerImage image(path);
    ASSERT_EQ(1, image.ReadHeader().clean);
    // Taken from the file before it is opened again, so it shows what the last detach stored.
    const std::vector<StoredEntry> stored = image.ReadDirectory();
    DulSubFile reopened(path.c_str(), 64 << 20, 64 << 20);
    // Every reported file must be there in exactly the version reported, also those of workers
    // killed since.
    for (const auto& [name, file] : committed)
        EXPECT_TRUE(HasWhole(reopened, name, file.writer, file.version)) << name;
    // Covers the rest too: shared files and commits whose worker died before reporting them. No
    // version is known for these, so only wholeness is checked.
    for (const StoredEntry& entry : stored) {
        std::vector<char> bytes;
        EXPECT_TRUE(ReadSubFile(reopened, entry.name, bytes) && IsWholeContent(bytes)) << entry.name;
    }
}

} // namespace
