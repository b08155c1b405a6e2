/*
 * Works out the user's state folder from the environment, with the password database as fallback
 * for the home folder, and makes it; failure comes back as an empty string.
 */
#include "TransferFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') return home;
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// Each missing folder of the path, the last one 0700.
bool MakeFolders(const std::string& path) {
  // For "/a/b" this makes "/a" at i = 2 and "/a/b" at i = 4.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    const std::string part = path.substr(0, i);
    // A folder that already exists is accepted and keeps its mode.
    if (mkdir(part.c_str(), i == path.size() ? 0700 : 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

CString TransferStateFolder() {
  const char* base = std::getenv("XDG_STATE_HOME");
  std::string folder = base != nullptr && *base == '/' ? std::string(base) : HomeFolder() + "/.local/state";
  if (folder.empty() || folder[0] != '/') return CString();
  folder += "/kestrova";
  return MakeFolders(folder) ? CString((folder + "/").c_str()) : CString();
}
