/*
 * Prepares one of two kinds of cache folder and reports failure as false with a text in error. For
 * the shared one the group is looked up first, so an unknown name leaves the disk untouched. An
 * existing directory is then accepted as it is; otherwise parents, folder, group and mode follow
 * in that order.
 */
#include "catalogfolder.h"

#include "userfolders.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SystemError(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

bool MakeParents(const std::string& folder, std::string& error)
{
    // Starting at 1 skips the root slash: for /a/b/c this makes /a and /a/b and leaves /a/b/c to
    // the caller.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            error = SystemError("cannot make the folder", part);
            return false;
        }
    }
    return true;
}

bool SetGroupAndMode(const std::string& folder, gid_t group, std::string& error)
{
    if (chown(folder.c_str(), static_cast<uid_t>(-1), group) != 0) {
        error = SystemError("cannot give the group to", folder);
        return false;
    }
    // Set after chown, which can clear the set-group-ID bit; chmod also ignores the umask.
    if (chmod(folder.c_str(), 03770) != 0) {
        error = SystemError("cannot set the mode of", folder);
        return false;
    }
    return true;
}

} // namespace

bool MakeUserCatalogFolder(std::string& error)
{
    if (!UserCacheFolder().empty())
        return true;
    error = "cannot make the user's own cache folder";
    return false;
}

bool MakeSharedCatalogFolder(const std::string& folder, const std::string& group, std::string& error)
{
    struct group* entry = getgrnam(group.c_str());
    if (!entry) {
        error = "no group named \"" + group + "\"";
        return false;
    }
    gid_t gid = entry->gr_gid;
    struct stat status;
    if (stat(folder.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return true;
        error = folder + " is not a folder";
        return false;
    }
    if (!MakeParents(folder, error))
        return false;
    // Closed to others until the group and final mode are in place.
    if (mkdir(folder.c_str(), 0700) != 0) {
        error = SystemError("cannot make the folder", folder);
        return false;
    }
    // A folder left half-made would be taken as the administrator's own on the next run.
    if (SetGroupAndMode(folder, gid, error))
        return true;
    // The reason is already in error; parents made above stay.
    rmdir(folder.c_str());
    return false;
}
