/*
 * Turns filter text into description and pattern pairs and applies them to names the user types.
 * FilterWithNuls produces the doubly terminated list that ParseFilter reads, and the resulting
 * types feed the extension and pattern checks. The functions keep no state between calls, and
 * comparisons of extensions and patterns ignore case. FillResult comes last, copying an accepted
 * path into the caller's record.
 */
#include "FileNameRules.h"

#include <cstring>
#include <string>

namespace filedlg {

std::vector<FileType> ParseFilter(const char* filter)
{
    std::vector<FileType> types;
    if (filter == nullptr)
        return types;
    // Each round reads two strings. For "Queries\0*.dbq\0\0" the first gives the description, the
    // second the pattern, and the pointer then rests on the final NUL, which ends the loop.
    for (const char* at = filter; *at != '\0';) {
        FileType type;
        type.description = at;
        at += std::strlen(at) + 1;
        type.pattern = at;
        types.push_back(type);
        // A description with an empty pattern is kept as the last type. Stepping over that empty
        // string would carry the pointer past the end of the list.
        if (*at == '\0')
            break;
        at += std::strlen(at) + 1;
    }
    return types;
}

std::string FilterWithNuls(const char* filter)
{
    std::string text = filter != nullptr ? filter : "";
    for (char& c : text)
        if (c == '|')
            c = '\0';
    // The list ends in two NULs whatever the caller's text ended in.
    return text + std::string(2, '\0');
}

CString ExtensionOfType(const FileType& type)
{
    return type.pattern.GetLength() > 1 ? type.pattern.Mid(1) : CString();
}

CString ExtensionOfName(const CString& name)
{
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot);
}

bool HasKnownExtension(const CString& name, const std::vector<FileType>& types)
{
    // The type "*.*" has the extension ".*", so it does not make every extension known: "a.txt"
    // matches only if a type lists ".txt".
    const CString extension = ExtensionOfName(name);
    if (extension.IsEmpty())
        return false;
    for (const FileType& type : types)
        if (extension.CompareNoCase(ExtensionOfType(type)) == 0)
            return true;
    return false;
}

int TypeOfPattern(const CString& typed, const std::vector<FileType>& types)
{
    // When two types share a pattern the first one wins.
    for (size_t i = 0; i < types.size(); ++i)
        if (typed.CompareNoCase(types[i].pattern) == 0)
            return static_cast<int>(i);
    return -1;
}

CString WithDefaultExtension(CString name, const CString& ext)
{
    if (ext.IsEmpty())
        return name;
    const CString suffix = "." + ext;
    // Cutting first avoids a doubled extension: "report.DBQ" with "dbq" becomes "report", then
    // "report.dbq". Trimming after the cut also turns "report .dbq" into "report.dbq".
    if (name.GetLength() >= suffix.GetLength() && name.Right(suffix.GetLength()).CompareNoCase(suffix) == 0)
        name = name.Left(name.GetLength() - suffix.GetLength());
    name.TrimRight();
    return name + suffix;
}

bool IsOneName(const CString& name)
{
    if (name.IsEmpty() || name.GetLength() > kMaxNameBytes || name == "." || name == "..")
        return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        // Taken as unsigned, so bytes from 0x80 up, as in UTF-8 names, are not negative and do not
        // fall under the control character test.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':')
            return false;
    }
    return true;
}

int NameOffset(const CString& path)
{
    return path.ReverseFind('/') + 1;
}

bool FillResult(OPENFILENAME& ofn, const CString& path, int filterIndex)
{
    const int offset = NameOffset(path);
    const CString title = path.Mid(offset);
    // Strictly less, to leave room for the NUL: 259 bytes fit a buffer of 260, 260 bytes do not. A
    // null buffer counts as fitting and is skipped below.
    const bool pathFits = ofn.lpstrFile == nullptr || static_cast<uint32_t>(path.GetLength()) < ofn.nMaxFile;
    const bool titleFits =
        ofn.lpstrFileTitle == nullptr || static_cast<uint32_t>(title.GetLength()) < ofn.nMaxFileTitle;
    // The record holds the offset in 16 bits, so a larger one is refused instead of being cut
    // short.
    if (!pathFits || !titleFits || offset > 0xFFFF)
        return false;
    if (ofn.lpstrFile != nullptr)
        std::memcpy(ofn.lpstrFile, static_cast<const char*>(path), path.GetLength() + 1);
    if (ofn.lpstrFileTitle != nullptr)
        std::memcpy(ofn.lpstrFileTitle, static_cast<const char*>(title), title.GetLength() + 1);
    ofn.nFileOffset = static_cast<uint16_t>(offset);
    ofn.nFilterIndex = static_cast<uint32_t>(filterIndex);
    return true;
}

} // namespace filedlg
