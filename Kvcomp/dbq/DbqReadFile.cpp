/*
 * Loads a query file whole and builds a new document from its bytes. The path is checked and read
 * into memory, the first word picks the record reader or the worksheet reader, and that reader
 * fills a document created beforehand. Failures return 0 and leave the cause in the report; on
 * success the caller receives the document's handle.
 */
#include "DbqReadFile.h"

#include "DbqDocument.h"
#include "DbqRecordReader.h"
#include "DbqWorksheetReader.h"
#include "dbq.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dbq {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fFd(fd) {}
    ~FileDescriptor()
    {
        if (fFd >= 0)
            close(fFd);
    }
    // A copy would close the same descriptor twice.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fFd; }

private:
    int fFd;
};

// Only a regular file is read: a FIFO or a device would block or never end.
bool LoadFile(const char* path, std::vector<std::uint8_t>& bytes, ReadReport& report)
{
    // O_NONBLOCK matters before the type is known: opening a FIFO without a writer would otherwise
    // wait here, ahead of the fstat check.
    FileDescriptor file(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status;
    // The check runs on the open descriptor, so it concerns the very file read below even if the
    // path is replaced meanwhile.
    if (file.get() < 0 || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        report.result = ReadResult::NotAFile;
        return false;
    }
    if (status.st_size == 0) {
        report.result = ReadResult::Empty;
        return false;
    }
    if (static_cast<std::uint64_t>(status.st_size) > kLargestBlock) {
        report.result = ReadResult::OutOfMemory;
        return false;
    }
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = read(file.get(), bytes.data() + done, bytes.size() - done);
        // Zero means the file became shorter after fstat; the partly filled buffer is then given
        // up.
        if (got <= 0) {
            report.result = ReadResult::NotAFile;
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

std::string FullPath(const char* path)
{
    char resolved[PATH_MAX];
    return realpath(path, resolved) ? resolved : path;
}

} // namespace

DbqHandle ReadQueryBytes(const char* path, const std::uint8_t* bytes, std::size_t size, ReadReport& report)
{
    if (size == 0) {
        report.result = ReadResult::Empty;
        return 0;
    }
    // The word is little-endian, so bytes 01 02 give 0x0201. A file of one byte is judged by that
    // byte alone.
    std::uint16_t first = size >= 2 ? static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8) : bytes[0];
    bool records = first == 0x0001 || first == 0x0201;
    bool worksheet = first == 0x0009 || first == 0x0209;
    if (!records && !worksheet) {
        report.result = ReadResult::UnknownLayout;
        return 0;
    }
    std::string full = path;
    DbqHandle document = CreateDocument(full);
    if (!document) {
        report.result = ReadResult::OutOfMemory;
        return 0;
    }
    std::size_t slash = full.rfind('/');
    // The directory keeps its closing slash: "/a/b" gives "/a/". A failure here is noted as cut
    // text and does not stop the read.
    if (slash != std::string::npos && !SetText(document, DocText::Directory, full.substr(0, slash + 1)))
        report.textsCut = true;
    bool read = records ? RecordReader(bytes, size, document, report).Read()
                        : ReadWorksheet(bytes, size, document, report);
    if (!read) {
        // The readers leave a partly filled document to this function, which releases it.
        FreeDocument(document);
        return 0;
    }
    SetModified(document, 0);
    return document;
}

DbqHandle ReadQueryFile(const char* path, ReadReport& report)
{
    std::vector<std::uint8_t> bytes;
    if (!path || !LoadFile(path, bytes, report))
        return 0;
    return ReadQueryBytes(FullPath(path).c_str(), bytes.data(), bytes.size(), report);
}

} // namespace dbq

extern "C" DBQHANDLE DbqReadFile(const char* path)
{
    // The report ends with this call, so callers of the export learn of a failure only through the
    // 0 handle.
    dbq::ReadReport report;
    return dbq::ReadQueryFile(path, report);
}
