/*
 * Builds the paths of per-user settings files and reads, writes and parses their text. Names pass
 * through Escaped, so each stays a single path component, and values pass through OneLine, so each
 * stays a single line. The writers and readers mirror each other: what KveJoinValueText and
 * KvlUserCollectionText produce is what KveSplitValueText and KvlReadUserCollectionText take
 * apart. The parsers work on text already in memory and do no file access.
 */
#include "KvlSettingsFiles.h"

#include <KvlSubFileResults.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// "%" itself is escaped so that a literal "%2F" in a name cannot give the same file as an escaped
// "/".
bool NeedsEscape(unsigned char c)
{
    return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '%';
}

// "A/B" becomes "A%2FB" and ".." becomes "%2E%2E", which no longer means the parent folder. A lone
// "%" for the empty name cannot clash with another name, since a real "%" is written "%25".
std::string Escaped(const std::string& text)
{
    if (text.empty())
        return "%";
    const bool dotsOnly = text.find_first_not_of('.') == std::string::npos;
    std::string part;
    // Room for "%", two hex digits and the terminating null. The loop takes unsigned chars, so a
    // byte above 0x7F stays positive and is copied unchanged.
    char code[4];
    for (const unsigned char c : text) {
        if (NeedsEscape(c) || (dotsOnly && c == '.')) {
            std::snprintf(code, sizeof code, "%%%02X", c);
            part += code;
        } else {
            part += static_cast<char>(c);
        }
    }
    return part;
}

std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// The rest of a line after its leading blanks and its first character.
bool LineKind(const std::string& line, char& kind, std::string& rest)
{
    // Only blanks are skipped: "  -ABC" gives kind "-" and rest "ABC". An empty or all-blank line
    // returns false and leaves kind and rest untouched.
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos)
        return false;
    kind = line[start];
    rest = line.substr(start + 1);
    return true;
}

} // namespace

CString KveSettingsFileNamePart(const char* text)
{
    return CString(Escaped(text ? text : "").c_str());
}

// With directory "/c", dsn "SYS", user "QA" and suffix "FAV.TRB" the path is
// "/c/KVSETNGS.TRB/SYS/QAFAV.TRB". On 0 path is empty, which callers can test.
int KvlSettingsFilePath(const char* dsn, const char* user, const char* suffix, int create, CString& path)
{
    CString directory;
    KvlGetCurrentSubFileCacheDirectory(directory);
    path.Empty();
    if (directory.IsEmpty())
        return 0;
    std::string folder = static_cast<const char*>(directory);
    if (folder.back() != '/')
        folder += '/';
    folder += "KVSETNGS.TRB/" + Escaped(dsn ? dsn : "");
    if (create) {
        // A folder that cannot be made is not reported here; the later write to the path fails
        // instead.
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    path = (folder + "/" + Escaped(user ? user : "") + (suffix ? suffix : "")).c_str();
    return 1;
}

int KvlWriteWholeFile(const char* path, const std::string& text)
{
    const std::string target = path ? path : "";
    if (target.empty())
        return 0;
    // Placed beside the target so the rename stays within one file system, and named with the
    // process id so two processes do not write the same temporary file.
    const std::string temporary = target + ".new" + std::to_string(getpid());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        // Pushes buffered text out before the test, so that a full disk shows up here and not
        // after the old file is replaced. The block then closes the stream ahead of the rename.
        file.flush();
        if (!file) {
            file.close();
            std::remove(temporary.c_str());
            return 0;
        }
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return 0;
    }
    return 1;
}

// An empty file succeeds with empty text. On failure text keeps its former content.
int KvlReadWholeFile(const char* path, std::string& text)
{
    std::ifstream file(path ? path : "", std::ios::binary);
    if (!file)
        return 0;
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    return 1;
}

std::vector<KvlFavoriteLine> KvlReadFavoritesText(const std::string& text)
{
    std::vector<KvlFavoriteLine> favourites;
    std::istringstream lines(text);
    std::string line, folder, rest;
    char kind = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!LineKind(line, kind, rest))
            continue;
        // A folder stays in force until the next "*" line; favourites ahead of the first one get
        // an empty folder.
        if (kind == '*')
            folder = rest;
        else if (kind == '-')
            favourites.push_back({folder, rest});
    }
    return favourites;
}

// "A", tab, "B", tab, "C" with count 2 gives "A" and "B", tab, "C". "A" with count 3 gives two
// empty fields and then "A". A count of 0 or less gives no fields.
std::vector<CString> KveSplitValueText(const char* valueText, int count)
{
    std::vector<CString> fields;
    const std::string text = valueText ? valueText : "";
    size_t position = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const size_t tab = text.find('\t', position);
        if (tab == std::string::npos) {
            fields.emplace_back();
            continue;
        }
        fields.emplace_back(text.substr(position, tab - position).c_str());
        position = tab + 1;
    }
    if (count > 0)
        fields.emplace_back(text.substr(position).c_str());
    return fields;
}

CString KveJoinValueText(const std::vector<CString>& fields)
{
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += '\t';
        text += OneLine(static_cast<const char*>(fields[i]));
    }
    return CString(text.c_str());
}

// A line with the key but no value returns 1 with an empty name; on 0 name is unchanged. Blanks
// before the key are skipped, but one between key and "=" prevents a match.
int KvlReadUserCollectionText(const std::string& text, CString& name)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of(' ');
        const size_t equals = line.find('=');
        if (start == std::string::npos || equals == std::string::npos || equals < start)
            continue;
        if (CString(line.substr(start, equals - start).c_str()).CompareNoCase("USER_COLLECTION") != 0)
            continue;
        std::string value = line.substr(equals + 1);
        // When the value is all blanks the search gives npos, and npos + 1 wraps to 0, so
        // everything is erased.
        value.erase(value.find_last_not_of(" \r") + 1);
        name = value.c_str();
        return 1;
    }
    return 0;
}

std::string KvlUserCollectionText(const char* name)
{
    return "USER_COLLECTION=" + OneLine(name ? name : "") + "\n";
}
