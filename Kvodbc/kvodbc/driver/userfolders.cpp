/*
 * Finds the per-user folders for state and cache files and creates them when asked. An absolute
 * path in the XDG variable wins, otherwise the fallback is put below the home folder; a relative
 * value is ignored. A log name containing a slash never touches these folders.
 */
#include "userfolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return home;
    struct passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "";
}

// Makes each missing folder of the path; the last one 0700.
bool MakeFolders(const std::string& path)
{
    // Starting at 1 skips the leading slash. For /a/b the loop makes /a with 0755, then /a/b with
    // 0700; a part that already exists is no failure.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path[i] != '/')
            continue;
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), i == path.size() ? 0700 : 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

std::string Folder(const char* variable, const char* fallback)
{
    const char* base = std::getenv(variable);
    std::string folder = base && *base == '/' ? std::string(base) : HomeFolder() + fallback;
    if (folder.empty() || folder[0] != '/')
        return {};
    folder += "/kestrova";
    return MakeFolders(folder) ? folder + "/" : std::string();
}

} // namespace

std::string UserStateFolder()
{
    return Folder("XDG_STATE_HOME", "/.local/state");
}

std::string UserCacheFolder()
{
    return Folder("XDG_CACHE_HOME", "/.cache");
}

std::string YLogPathFor(const char* name)
{
    if (!name || !*name)
        return {};
    if (std::strchr(name, '/'))
        return name;
    std::string folder = UserStateFolder();
    return folder.empty() ? std::string() : folder + name;
}
