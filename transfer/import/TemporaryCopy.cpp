/*
 * Finds a folder for the user, reduces the remote name to its last part and creates an empty file
 * there, numbering the name while it is taken. The object owns that file: its path is stored only
 * after a successful creation, and the destructor deletes just that path, so a file that was
 * already there is left alone.
 */
#include "TemporaryCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

bool OwnPrivateFolder(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a symbolic link under this name fails the folder test. The
  // mask 077 covers the permission bits of group and others: 0700 passes, 0750 is refused.
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 077) == 0;
}

}  // namespace

CString TemporaryFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat info {};
  if (runtime != nullptr && *runtime == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode))
    return CString(runtime) + "/";
  const std::string own = "/tmp/kvrx32-" + std::to_string(geteuid());
  // An existing entry is accepted here because an earlier call may have made it; mkdir does not
  // tell whose it is, so the check below decides.
  if (mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return CString();
  return OwnPrivateFolder(own) ? CString((own + "/").c_str()) : CString();
}

CString TemporaryFileName(const CString& remote) {
  const std::string whole(remote);
  const std::size_t cut = whole.find_last_of("/\\");
  const std::string last = cut == std::string::npos ? whole : whole.substr(cut + 1);
  return last.empty() || last == "." || last == ".." ? CString("query") : CString(last.c_str());
}

CString TemporaryPath(const CString& folder, const CString& fileName, int attempt) {
  if (attempt == 0) return folder + fileName;
  const std::string name(fileName);
  const std::size_t dot = name.find_last_of('.');
  // A leading dot starts a hidden name, not an extension.
  const bool hasExtension = dot != std::string::npos && dot > 0;
  // Only the last dot splits the name: at attempt 2 "a.b.dbq" becomes "a.b~2.dbq", while ".dbq"
  // becomes ".dbq~2".
  const std::string stem = hasExtension ? name.substr(0, dot) : name;
  const std::string extension = hasExtension ? name.substr(dot) : std::string();
  return folder + (stem + "~" + std::to_string(attempt) + extension).c_str();
}

TemporaryCopy::TemporaryCopy(const CString& folder, const CString& remote) {
  if (folder.IsEmpty()) {
    m_error = ENOENT;
    return;
  }
  const CString fileName = TemporaryFileName(remote);
  // Attempt 0 is the plain name, so the inclusive bound gives 1000 tries in all.
  for (int attempt = 0; attempt <= kTemporaryNameTries; ++attempt) {
    const CString path = TemporaryPath(folder, fileName, attempt);
    // O_EXCL makes the test for an existing name and the creation a single step, so no other
    // process can slip a file in between.
    const int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      close(fd);
      m_path = path;
      return;
    }
    m_error = errno;
    // Another number helps only when the name is taken; other causes, such as a missing folder,
    // end the search at once.
    if (m_error != EEXIST) return;
  }
}

TemporaryCopy::~TemporaryCopy() {
  if (!m_path.IsEmpty()) unlink(m_path);
}
