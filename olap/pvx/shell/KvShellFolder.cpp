// The folders of the PC's namespace: the desktop (home and "/") and the
// directories below, listed, named, compared and opened.
#include "KvWinShell.h"

#include "PidlParts.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

using kvpvx::PidlParts;

namespace {

std::string Join(const std::string& base, const std::string& name)
{
    // Avoids a double slash below the root: "/" and "etc" give "/etc".
    return base.ends_with('/') ? base + name : base + "/" + name;
}

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a directory counts as a directory.
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // The root keeps its "/", as the text after its only slash would be empty.
    return path == "/" || slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::shared_ptr<KvShellFolder> KvShellFolder::Desktop()
{
    // An empty path marks the desktop; PathOf and EnumObjects both test for it.
    return std::make_shared<KvShellFolder>(std::string());
}

std::string KvShellFolder::PathOf(const ITEMIDLIST* pidl) const
{
    const std::vector<std::string> parts = PidlParts(pidl);
    if (parts.empty())
        return fPath;
    // On the desktop the first part is itself a path, either "/" or the home folder; elsewhere it
    // is a name below this folder. An empty list gives the folder's own path.
    std::string path = fPath.empty() ? parts[0] : Join(fPath, parts[0]);
    for (size_t i = 1; i < parts.size(); ++i)
        path = Join(path, parts[i]);
    return path;
}

// Appends lists that the caller must free through the shell allocator. Each is relative to this
// folder, and directory entries come in the order readdir gives them, unsorted.
bool KvShellFolder::EnumObjects(std::vector<ITEMIDLIST*>& children) const
{
    if (fPath.empty()) {
        const std::string home = kvpvx::HomeFolder();
        // A home of "/" is left out here because the root is added next and would otherwise appear
        // twice.
        if (IsDirectory(home) && home != "/")
            children.push_back(kvpvx::MakePidl({home}));
        children.push_back(kvpvx::MakePidl({"/"}));
        return true;
    }
    DIR* dir = opendir(fPath.c_str());
    if (dir == nullptr)
        return false;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            if (ITEMIDLIST* child = kvpvx::MakePidl({entry->d_name}))
                children.push_back(child);
    closedir(dir);
    return true;
}

bool KvShellFolder::GetDisplayNameOf(const ITEMIDLIST* pidl, unsigned flags, std::string& name) const
{
    const std::vector<std::string> parts = PidlParts(pidl);
    if (parts.empty())
        return false;
    name = (flags & SHGDN_FORPARSING) != 0 ? PathOf(pidl) : BaseName(parts.back());
    return true;
}

unsigned KvShellFolder::GetAttributesOf(const ITEMIDLIST* pidl) const
{
    return IsDirectory(PathOf(pidl)) ? unsigned(SFGAO_FOLDER) : 0u;
}

int32_t KvShellFolder::CompareIDs(const ITEMIDLIST* first, const ITEMIDLIST* second) const
{
    const bool firstFolder = GetAttributesOf(first) != 0;
    const bool secondFolder = GetAttributesOf(second) != 0;
    // Folders sort before files. Paths are then compared without regard to case, and exact bytes
    // break ties, so "B" comes before "b" and only identical paths give 0.
    int order = firstFolder == secondFolder ? 0 : firstFolder ? -1 : 1;
    if (order == 0) {
        const std::string a = PathOf(first), b = PathOf(second);
        const int byCase = strcasecmp(a.c_str(), b.c_str());
        order = byCase != 0 ? byCase : a.compare(b);
    }
    // The sign is packed into the low 16 bits: -1 is returned as 65535, and callers must cast to
    // int16_t to get it back.
    return static_cast<uint16_t>(order < 0 ? -1 : order > 0 ? 1 : 0);
}

std::shared_ptr<KvShellFolder> KvShellFolder::BindToObject(const ITEMIDLIST* pidl) const
{
    const std::string path = PathOf(pidl);
    // Opening the directory only proves that it can be read; the new folder keeps the path, not
    // the handle.
    DIR* dir = IsDirectory(path) ? opendir(path.c_str()) : nullptr;
    if (dir == nullptr)
        return nullptr;
    closedir(dir);
    return std::make_shared<KvShellFolder>(path);
}
