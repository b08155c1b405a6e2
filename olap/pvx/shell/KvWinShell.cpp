// The shell helpers that read the file system: type names, times, icons,
// names and fully qualified id lists.
#include "KvWinShell.h"

#include "ShellImages.h"

#include <QMimeDatabase>

#include <cstring>
#include <sys/stat.h>

CString KvWinShell::GetTypeName(const ITEMIDLIST* pidl)
{
    // Resolved from the desktop, so the list must be fully qualified; one relative to a folder
    // would name another path.
    const std::string path = KvShellFolder::Desktop()->PathOf(pidl);
    if (path.empty())
        return CString();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(path));
    return type.comment().toUtf8().constData();
}

bool KvWinShell::GetModifiedTime(const KvShellFolder* folder, const ITEMIDLIST* pidl, CTime& time)
{
    struct stat info {};
    const std::string path = folder->PathOf(pidl);
    // A modification time of 0 counts as none. On failure the caller's time keeps its old value.
    if (path.empty() || stat(path.c_str(), &info) != 0 || info.st_mtime == 0)
        return false;
    time = CTime(info.st_mtime);
    return true;
}

int KvWinShell::GetIcon(const ITEMIDLIST* pidl, unsigned flags)
{
    const std::string path = KvShellFolder::Desktop()->PathOf(pidl);
    // Only the open-icon flag changes the result; the small-icon flag has no effect here.
    return kvpvx::ShellImages::Get().IndexFor(path, (flags & SHGFI_OPENICON) != 0);
}

void KvWinShell::GetNormalAndSelectedIcons(const ITEMIDLIST* pidl, int& normal, int& selected)
{
    normal = GetIcon(pidl, SHGFI_SMALLICON);
    selected = GetIcon(pidl, SHGFI_SMALLICON | SHGFI_OPENICON);
}

bool KvWinShell::GetName(const KvShellFolder* folder, const ITEMIDLIST* pidl, unsigned flags, char* buffer,
                         size_t size)
{
    std::string name;
    // The size includes the terminator, so a 256-byte buffer takes names of up to 255 bytes. A
    // longer name is not cut: the buffer gets an empty string and the result is false.
    const bool fits = folder->GetDisplayNameOf(pidl, flags, name) && name.size() < size;
    if (size > 0)
        std::strcpy(buffer, fits ? name.c_str() : "");
    return fits;
}

ITEMIDLIST* KvWinShell::GetFullyQualPidl(const KvShellFolder* folder, const ITEMIDLIST* pidl)
{
    // Going through the path brings the list into PidlOfPath's form, with the home folder as a
    // single part. The caller frees the result, which is null for an empty path.
    return PidlOfPath(folder->PathOf(pidl));
}
