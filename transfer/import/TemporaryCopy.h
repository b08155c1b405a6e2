#pragma once
// The local copy of a query file fetched from a server: made in the user's
// own temporary folder, by exclusive creation only, under the last part of
// the remote name (name~1.ext, name~2.ext ... while taken).
#include <mfc/CString.h>

// How many numbered names are tried after the plain one.
inline constexpr int kTemporaryNameTries = 999;

// $XDG_RUNTIME_DIR when it is a folder, else /tmp/kvrx32-<uid> made 0700
// (refused when it is a link, another user's or open to others); ends with
// "/". Empty when there is none.
CString TemporaryFolder();
// The remote name's last part after "/" or "\", kept as a file name: a part
// that is empty, "." or ".." becomes "query".
CString TemporaryFileName(const CString& remote);
// The name of the try-th attempt: folder + name (+ "~try" before the
// extension when try > 0).
CString TemporaryPath(const CString& folder, const CString& fileName, int attempt);

class TemporaryCopy {
public:
  // Creates the file exclusively; Path() is empty when it could not be
  // made, and Error() then holds the cause (errno).
  TemporaryCopy(const CString& folder, const CString& remote);
  // Deletes the file made.
  ~TemporaryCopy();
  TemporaryCopy(const TemporaryCopy&) = delete;
  TemporaryCopy& operator=(const TemporaryCopy&) = delete;
  const CString& Path() const { return m_path; }
  int Error() const { return m_error; }

private:
  CString m_path;
  int m_error = 0;
};
