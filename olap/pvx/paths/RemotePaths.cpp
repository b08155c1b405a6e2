// The exported path helpers over analysis-server, data-view and PC paths.
#include "KvlPvxPaths.h"

#include "PathParts.h"

#include <cstring>
#include <strings.h>

using kvpvx::IsSep;
using kvpvx::PathParts;

namespace {

// A std::string must not be built from a null pointer; here null counts as empty.
std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}

// Copies whole texts that fit their buffers; with any too long, every
// buffer given is left empty.
void CopyParts(const PathParts& parts, char* server, char* dir, char* name, char* ext, char* scheme)
{
    // The comparisons are strict to leave room for the terminating NUL. Directory, name and
    // extension must also fit one path buffer together, even when each fits its own.
    const bool fits = parts.server.size() < kKvlPathSize && parts.scheme.size() < kKvlSchemeSize &&
                      parts.dir.size() < kKvlPartSize && parts.name.size() < kKvlPartSize &&
                      parts.ext.size() < kKvlPartSize &&
                      parts.dir.size() + parts.name.size() + parts.ext.size() < kKvlPathSize;
    const std::pair<char*, const std::string*> outputs[] = {
        {server, &parts.server}, {dir, &parts.dir}, {name, &parts.name}, {ext, &parts.ext}, {scheme, &parts.scheme}};
    for (const auto& [buffer, text] : outputs)
        if (buffer != nullptr)
            std::strcpy(buffer, fits ? text->c_str() : "");
}

std::string UpToColon(const char* text)
{
    const std::string s = Text(text);
    return s.substr(0, s.find(':'));
}

// Matches the scheme in either case and with either separator, so "PVX:\\" passes for "pvx". The
// length test guards the reads of the three characters behind the scheme.
bool HasScheme(const char* path, const char* scheme)
{
    const size_t n = std::strlen(scheme);
    return path != nullptr && strncasecmp(path, scheme, n) == 0 && std::strlen(path) >= n + 3 && path[n] == ':' &&
           IsSep(path[n + 1]) && IsSep(path[n + 2]);
}

// Removes the last character whatever it is. A server part from SplitParts is either empty or ends
// in ':', so "SRV:" becomes "SRV".
std::string WithoutLast(const std::string& text)
{
    return text.empty() ? text : text.substr(0, text.size() - 1);
}

} // namespace

bool KvlIsDirSep(char c)
{
    return IsSep(c);
}

void KvlSetDirSep(char* path, char sep)
{
    for (char* p = path; p != nullptr && *p != '\0'; ++p)
        if (IsSep(*p))
            *p = sep;
}

// Works in place and leaves texts shorter than two characters alone, since the drive test reads
// the second one. "C:/a:b/c" becomes "C:\a b\c": the drive keeps its colon and later ones turn
// into spaces.
void KvlCleanupPCPath(char* path)
{
    if (path == nullptr || std::strlen(path) < 2)
        return;
    std::string text = path;
    for (char& c : text)
        if (c == '/')
            c = '\\';
    const std::string drive = text[1] == ':' ? text.substr(0, 2) : std::string();
    // Split at the drive and joined again, the parts' ':' blanked: the same
    // bytes in place, never longer than the text it replaces.
    std::string tail = text.substr(drive.size());
    for (char& c : tail)
        if (c == ':')
            c = ' ';
    std::strcpy(path, (drive + tail).c_str());
}

void KvlSplitPath(const char* path, char* server, char* dir, char* name, char* ext, char* scheme)
{
    CopyParts(kvpvx::SplitParts(Text(path)), server, dir, name, ext, scheme);
}

void KvlMakePath(char* out, const char* server, const char* dir, const char* name, const char* ext,
                 const char* scheme)
{
    // out must hold kKvlPathSize bytes. Clearing it first makes a path that is too long come back
    // empty and supplies the terminator for the memcpy at the end. The inputs must not lie inside
    // out, as they are read after this.
    std::memset(out, 0, kKvlPathSize);
    std::string path;
    if (scheme != nullptr && *scheme != '\0')
        path += UpToColon(scheme) + "://";
    if (server != nullptr && *server != '\0')
        path += UpToColon(server) + ":";
    path += kvpvx::JoinTail(Text(dir), Text(name), Text(ext));
    if (path.size() >= kKvlPathSize)
        return;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    std::memcpy(out, path.data(), path.size());
}

bool KvlIsRemoteFile(const char* path)
{
    return HasScheme(path, "pvx") && std::strlen(path) > 7 && std::strchr(path + 7, ':') != nullptr;
}

bool KvlIsDataView(const char* path)
{
    return HasScheme(path, "odbc");
}

// A "pvx://" path without a server name is no PC path either.
bool KvlIsLocalFile(const char* path)
{
    return !HasScheme(path, "pvx") && !KvlIsDataView(path);
}

void KvlParseRemotePath(const char* path, CString& server, CString& serverPath)
{
    const PathParts parts = kvpvx::SplitParts(Text(path));
    server = WithoutLast(parts.server).c_str();
    std::string onServer = kvpvx::JoinTail(parts.dir, parts.name, parts.ext);
    for (char& c : onServer)
        if (c == '\\')
            c = '/';
    serverPath = onServer.c_str();
}

// "/a/b/" gives name "b" and parent "/a/", which keeps its separator. Both stay empty for text
// without a separator, for separators alone and for text that does not fit a path buffer.
void KvlParseParentFolder(const char* path, CString& parent, CString& name)
{
    parent.Empty();
    name.Empty();
    std::string text = Text(path);
    if (text.size() >= kKvlPathSize)
        return;
    while (!text.empty() && IsSep(text.back()))
        text.pop_back();
    const size_t sep = text.find_last_of("\\/");
    if (sep == std::string::npos)
        return;
    name = text.substr(sep + 1).c_str();
    parent = text.substr(0, sep + 1).c_str();
}

void KvlGetServerName(const char* serverPart, CString& server)
{
    server = WithoutLast(Text(serverPart)).c_str();
}

// Takes one folder off the front, so repeated calls walk down the path: "/a/b" gives "a" and
// leaves "/b", then gives "b" and leaves nothing. One leading separator is removed per call, so
// "//a" first gives an empty folder; the end shows in path being empty, not folder.
void KvlGetNextFolder(CString& path, CString& folder)
{
    std::string text = static_cast<const char*>(path);
    if (!text.empty() && IsSep(text[0]))
        text.erase(0, 1);
    const size_t sep = text.find_first_of("\\/");
    folder = text.substr(0, sep).c_str();
    path = sep == std::string::npos ? "" : text.substr(sep).c_str();
}

bool KvlIsValidFileName(const char* name)
{
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    // The limit counts bytes, not characters. Null is given length 0 and fails before strpbrk
    // would read it.
    return length >= 1 && length <= 256 && std::strpbrk(name, "\\/:") == nullptr;
}

void KvlParseOdbcPath(const char* path, CString& dataSource, CString& collection, CString& view)
{
    const PathParts parts = kvpvx::SplitParts(Text(path));
    std::string folder = parts.dir;
    while (!folder.empty() && folder.front() == '/')
        folder.erase(0, 1);
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    // A dot in the view's name makes SplitParts cut off an extension; joining restores the full
    // name.
    std::string leaf = parts.name + parts.ext;
    if (folder.empty())
        std::swap(folder, leaf);
    dataSource = WithoutLast(parts.server).c_str();
    collection = folder.c_str();
    view = leaf.c_str();
}
