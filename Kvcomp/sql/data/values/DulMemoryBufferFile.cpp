// The temporary files of DulMemoryBuffer: creating them in the user's
// temporary folder, the process-wide set of open ones (least recently used
// closed first), and moving windows to and from them.
#include "DulMemoryBuffer.h"

#include "DulMessageBox.h"

#include <KvProfile.h>
#include <KvlMessageText.h>

#include <mfc/CFileException.h>
#include <mfc/KvHooks.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The buffers whose file is open, most recently used first, and how many
// may be open at once (lowered when the system refuses more).
std::list<DulMemoryBuffer*> g_openFileList;
size_t g_maxOpenFile = 6;
// The buffers that created a temporary file still in existence.
std::list<DulMemoryBuffer*> g_fileOwners;

constexpr unsigned kDiskFullMessage = 20046;
constexpr unsigned kNoTempFolderMessage = 20047;
const char kDiskFullText[] =
    "Attempting to write to a temporary file when a disk full error was detected. You may free "
    "disk space and then choose RETRY to retry the operation.";
const char kNoTempFolderText[] =
    "The environment variable 'TEMP' is either not defined or is set\nto an invalid directory. "
    "Please exit the application and fix the\nproblem before continuing.\n\nSystem Error: ";

CString MessageText(unsigned id, const char* english)
{
    CString text = KvlLoadResourceString(id);
    return text.IsEmpty() ? CString(english) : text;
}

bool IsDirectory(const std::string& path)
{
    struct stat status;
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string SystemTemporaryPath()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && IsDirectory(folder) ? folder : "/tmp";
}

// The profile's TemporaryPathName when it names a folder, else the system's.
std::string TemporaryFolder()
{
    QString configured = KvProfile::GetString("Options", "TemporaryPathName");
    std::string folder = configured.toLocal8Bit().toStdString();
    return IsDirectory(folder) ? folder : SystemTemporaryPath();
}

// A new file of our own (mkstemp: exclusive, mode 0600); -1 with errno set.
int CreateUniqueFile(const std::string& folder, CString& name)
{
    std::string path = folder + "/KVMXXXXXX";
    int file = mkstemp(path.data());
    if (file >= 0) {
        fcntl(file, F_SETFD, FD_CLOEXEC);
        name = path.c_str();
    }
    return file;
}

bool TooManyOpenFiles(int error)
{
    return error == EMFILE || error == ENFILE;
}

// A new temporary file, or -1 (errno set) when too many files are open; any
// other failure is told to the user and thrown as a bad path.
int CreateTemporary(CString& name)
{
    std::string folder = TemporaryFolder();
    int file = CreateUniqueFile(folder, name);
    if (file >= 0 || TooManyOpenFiles(errno))
        return file;
    int error = errno;
    std::string fallback = SystemTemporaryPath();
    if (fallback != folder && (file = CreateUniqueFile(fallback, name)) >= 0)
        return file;
    CString text = MessageText(kNoTempFolderMessage, kNoTempFolderText);
    text += std::strerror(error);
    DulMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    name.Empty();
    AfxThrowFileException(CFileException::badPath, error);
}

bool SameFile(int file, const unsigned long long (&id)[2])
{
    struct stat status;
    return fstat(file, &status) == 0 && status.st_dev == id[0] && status.st_ino == id[1];
}

} // namespace

void DulMemoryBuffer::GetUniqueFileName(CString& name)
{
    int file = CreateTemporary(name);
    if (file < 0)
        CFileException::ThrowErrno(errno);
    close(file);
}

DulMemoryBuffer* DulMemoryBuffer::LiveOwnerOf(const CString& name)
{
    for (DulMemoryBuffer* buffer : g_fileOwners)
        if (buffer->fFileName == name)
            return buffer;
    return nullptr;
}

void DulMemoryBuffer::CreateTemporaryFile()
{
    fFile = CreateTemporary(fFileName);
    if (fFile < 0)
        return;
    fOwnsFile = true;
    g_fileOwners.push_back(this);
    struct stat status;
    fstat(fFile, &status);
    fFileId[0] = status.st_dev;
    fFileId[1] = status.st_ino;
}

// Reopens our own file by its name; a file put in its place is refused.
int DulMemoryBuffer::OpenExistingFile()
{
    int mode = fDoneWriting ? O_RDONLY : O_RDWR;
    int file = open(fFileName, mode | O_NOFOLLOW | O_CLOEXEC);
    if (file >= 0 && !SameFile(file, fFileId)) {
        close(file);
        CFileException::ThrowErrno(EACCES, fFileName);
    }
    return file;
}

void DulMemoryBuffer::OpenTemporaryFile()
{
    auto self = std::find(g_openFileList.begin(), g_openFileList.end(), this);
    if (self != g_openFileList.end()) {
        g_openFileList.splice(g_openFileList.begin(), g_openFileList, self);
        return;
    }
    if (g_openFileList.size() >= g_maxOpenFile)
        g_openFileList.back()->CloseTemporaryFile();
    for (;;) {
        if (fFileName.IsEmpty())
            CreateTemporaryFile();
        else
            fFile = OpenExistingFile();
        if (fFile >= 0)
            break;
        int error = errno;
        if (!TooManyOpenFiles(error) || g_openFileList.empty())
            CFileException::ThrowErrno(error, fFileName);
        g_maxOpenFile = g_openFileList.size();
        g_openFileList.back()->CloseTemporaryFile();
    }
    g_openFileList.push_front(this);
}

void DulMemoryBuffer::CloseTemporaryFile()
{
    if (fFile < 0)
        return;
    close(fFile);
    fFile = -1;
    g_openFileList.remove(this);
}

void DulMemoryBuffer::DeleteTemporaryFile()
{
    if (fOwnsFile && !fFileName.IsEmpty()) {
        unlink(fFileName);
        g_fileOwners.remove(this);
    }
    fFileName.Empty();
    fOwnsFile = false;
}

long DulMemoryBuffer::ReadBuffer(const MemoryBuffer& window)
{
    OpenTemporaryFile();
    long done = 0;
    while (done < window.fSize) {
        ssize_t got = pread(fFile, window.fData.get() + done, window.fSize - done, window.fStart + done);
        if (got == 0)
            break; // fewer bytes near the end of the file
        if (got < 0 && errno != EINTR)
            CFileException::ThrowErrno(errno, fFileName);
        done += std::max<ssize_t>(got, 0);
    }
    return done;
}

void DulMemoryBuffer::WriteWindowBytes(const MemoryBuffer& window)
{
    OpenTemporaryFile();
    // The bytes past the used size were never addressed: they stay out.
    long size = std::min(window.fSize, fUsedSize - window.fStart);
    long done = 0;
    while (done < size) {
        ssize_t put = pwrite(fFile, window.fData.get() + done, size - done, window.fStart + done);
        if (put < 0 && errno != EINTR)
            CFileException::ThrowErrno(errno, fFileName);
        done += std::max<ssize_t>(put, 0);
    }
}

void DulMemoryBuffer::WriteBuffer(MemoryBuffer& window)
{
    if (&window != &fReadWindow)
        fReadWindow.CopyDirtyPortion(fReadWindow.fStart, fReadWindow.fSize, window);
    if (fDoneWriting) {
        // Written to again after it was closed for writing: reopen it so.
        CloseTemporaryFile();
        fDoneWriting = false;
    }
    while (window.fStart != -1) {
        try {
            WriteWindowBytes(window);
            break;
        } catch (CFileException* error) {
            if (error->m_cause != CFileException::diskFull)
                throw;
            // Cancel is the default, so an unattended run does not retry forever.
            CString text = MessageText(kDiskFullMessage, kDiskFullText);
            if (DulMessageBox(text, MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDRETRY)
                throw;
            error->Delete();
        }
    }
    window.fDirty = false;
}
