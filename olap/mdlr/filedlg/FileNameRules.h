// The file dialog's rules on typed names and file types, without a window:
// the filter's pairs, the extension of a type, whether a name is one name,
// the default extension, and the result record the caller gets.
#pragma once

#include "KvOpenFileName.h"

#include <mfc/CString.h>

#include <string>
#include <vector>

namespace filedlg {

struct FileType {
    CString description;
    CString pattern;
};

// The pairs of a filter whose separators are NULs, up to the first empty
// description; none for a null filter.
std::vector<FileType> ParseFilter(const char* filter);
// The filter text with every '|' turned into NUL (its size kept).
std::string FilterWithNuls(const char* filter);
// The pattern without its first character: ".dbq" for "*.dbq", ".*" for any.
CString ExtensionOfType(const FileType& type);
// The extension of a name from its last '.', the dot included; empty without one.
CString ExtensionOfName(const CString& name);
bool HasKnownExtension(const CString& name, const std::vector<FileType>& types);
// The type whose pattern equals the typed text, ignoring case; -1 for none.
int TypeOfPattern(const CString& typed, const std::vector<FileType>& types);
// A trailing "." + ext cut (any case), blanks trimmed, "." + ext appended;
// the name as it is when ext is empty.
CString WithDefaultExtension(CString name, const CString& ext);
// A name that names one object of a folder: 1 to 255 bytes, no control
// character, no '/', '\\' or ':', and not "." or "..".
constexpr int kMaxNameBytes = 255;
bool IsOneName(const CString& name);

// The chosen path into the caller's record: false, and nothing written,
// when the path or its name does not fit the caller's buffers with their NULs.
bool FillResult(OPENFILENAME& ofn, const CString& path, int filterIndex);
// One past the last '/' of path; 0 when there is none.
int NameOffset(const CString& path);

} // namespace filedlg
