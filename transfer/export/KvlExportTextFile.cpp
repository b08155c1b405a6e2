/*
 * Handles one stdio file at a time for the export and turns failures into reason texts. A
 * successful open leaves the stream that readAll and write work on, and close puts the object back
 * into its unopened state, ready for another name. Failed system calls pass from errno through a
 * CFileException cause to an entry of the reason table.
 */
#include "KvlExportTextFile.h"

#include <mfc/CFileException.h>

#include <cerrno>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Indexed by the cause number, so the order must follow the CFileException causes: invalidFile is
// 6 and picks the invalid file handle text.
const char* const kReasons[] = {
    "No error occurred",
    "An unspecified error occurred",
    "The file could not be located",
    "All or part of the path is invalid",
    "The permitted number of open files was exceeded",
    "The file could not be accessed",
    "There was an attempt to use an invalid file handle",
    "The current working directory cannot be removed",
    "There are no more directory entries",
    "There was an error trying to set the file pointer",
    "There was a hardware error",
    "SHARE.EXE was not loaded, or a shared region was locked",
    "There was an attempt to lock a region that was already locked",
    "The disk is full",
    "The end of file was reached",
};

FILE* OpenFile(const CString& path, KvlExportTextFile::Mode mode)
{
    if (mode == KvlExportTextFile::readTemplate)
        return std::fopen(path, "r");
    // The tag file carries passwords the import needs: only its owner reads it.
    const mode_t permissions = mode == KvlExportTextFile::writePrivate ? 0600 : 0644;
    // The mode is given at creation so that a new private file is never readable by others, not
    // even for a moment. O_CLOEXEC keeps the descriptor out of programs started by exec.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, permissions);
    if (fd < 0)
        return nullptr;
    // An existing file keeps its permissions through O_CREAT; narrow them too.
    if (mode == KvlExportTextFile::writePrivate && fchmod(fd, 0600) != 0) {
        // close may overwrite errno, which the caller still needs for the reason text.
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    // From here on the stream owns the descriptor and fclose releases both; only when no stream
    // was made must the descriptor be closed by hand.
    FILE* file = fdopen(fd, "w");
    if (file == nullptr)
        ::close(fd);
    return file;
}

} // namespace

CString KvlFileErrorReason(int cause)
{
    const int count = static_cast<int>(sizeof kReasons / sizeof kReasons[0]);
    // A cause outside 1 to 14 takes entry 0, so the index stays inside the table.
    return CString(kReasons[cause > 0 && cause < count ? cause : 0]) + "\n";
}

CString KvlErrnoReason(int error)
{
    return KvlFileErrorReason(CFileException::ErrnoToException(error));
}

CString KvlExportTextFile::path(const CString& name) const
{
    // An empty directory leaves the name as given, relative to the process's current directory.
    // Both "/a" and "/a/" with "b" give "/a/b".
    if (m_directory.IsEmpty() || m_directory.Right(1) == "/")
        return m_directory + name;
    return m_directory + "/" + name;
}

bool KvlExportTextFile::open(const CString& name, CString& errorText)
{
    // Reopening drops the previous file first, even when the new name is empty; the empty name
    // then fails without adding a reason.
    close();
    if (name.IsEmpty())
        return false;
    m_file = OpenFile(path(name), m_mode);
    if (m_file == nullptr) {
        errorText += KvlErrnoReason(errno);
        return false;
    }
    return true;
}

bool KvlExportTextFile::readAll(CString& text, CString& errorText)
{
    text.Empty();
    if (m_file == nullptr)
        return false;
    std::string content;
    char buffer[4096];
    size_t got = 0;
    // fread returns 0 both at the end and on an error, so only ferror afterwards tells them apart.
    while ((got = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
        content.append(buffer, got);
    if (std::ferror(m_file)) {
        errorText += KvlErrnoReason(errno);
        return false;
    }
    // Each line gets its line end; the end of the file adds one more.
    if (!content.empty() && content.back() != '\n')
        content += '\n';
    // "a\nb" therefore comes back as "a\nb\n\n", and an empty file as a single "\n".
    content += '\n';
    text = CString(content.data(), static_cast<int>(content.size()));
    return true;
}

bool KvlExportTextFile::write(const CString& text, CString& errorText, bool addLineEnd)
{
    if (m_file == nullptr) {
        errorText += KvlFileErrorReason(CFileException::invalidFile);
        return false;
    }
    const size_t length = static_cast<size_t>(text.GetLength());
    // The line end is tried only after the whole text went out. Flushing on each call makes a full
    // disk show up here, not at close, and hands the text to the system at once.
    if (std::fwrite(static_cast<LPCTSTR>(text), 1, length, m_file) != length ||
        (addLineEnd && std::fputc('\n', m_file) == EOF) || std::fflush(m_file) != 0) {
        errorText += KvlErrnoReason(errno);
        return false;
    }
    return true;
}

void KvlExportTextFile::close()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    // Clearing the pointer makes a second close harmless, such as the destructor's after an
    // explicit one.
    m_file = nullptr;
}
