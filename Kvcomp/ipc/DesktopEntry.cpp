// Desktop entries and the default-program lists: reading, writing, finding the
// program of a MIME type, and the Exec line's arguments.
#include "ShellRegistry.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kvshell {

namespace {

// Parses key files into groups of key and value pairs, looks programs up in them and writes them
// back. LoadEntry fills an entry that Value reads, Set changes and SaveEntry writes, with groups
// and keys kept in file order. FindEntryFor asks the mimeapps.list files first and scans the
// installed entries only when they name no existing program. SetDefaultEntry is the matching write
// path: load, Set, save. Values stay as raw text in all of these; Escape and Unescape are separate
// steps for the caller.
bool ListHas(const std::string& list, const std::string& wanted)
{
    std::stringstream in(list);
    for (std::string each; std::getline(in, each, ';');)
        if (each == wanted)
            return true;
    return false;
}

// The order of ids outranks the order of directories: for "a.desktop;b.desktop", a.desktop in the
// last directory still beats b.desktop in the first. Empty ids are skipped because the path would
// then be the applications directory itself, which exists.
std::string FirstExisting(const std::string& list)
{
    std::stringstream in(list);
    for (std::string id; std::getline(in, id, ';');)
        for (auto& dir : DataDirs())
            if (!id.empty() && std::filesystem::exists(dir + "/applications/" + id))
                return dir + "/applications/" + id;
    return "";
}

// The default program of a type named by the mimeapps.list files, in lookup order.
std::string DefaultFromLists(const std::string& type)
{
    std::vector<std::string> lists;
    for (auto& dir : ConfigDirs())
        lists.push_back(dir + "/mimeapps.list");
    for (auto& dir : DataDirs())
        lists.push_back(dir + "/applications/mimeapps.list");
    for (auto& list : lists) {
        // Made anew for each list, because LoadEntry appends to the groups already in the entry.
        DesktopEntry defaults;
        if (!LoadEntry(list, defaults))
            continue;
        // A list whose programs are all gone does not end the search; the next list gets its turn.
        std::string path = FirstExisting(defaults.Value("Default Applications", type));
        if (!path.empty())
            return path;
    }
    return "";
}

std::string FirstClaiming(const std::string& type)
{
    // With the error code, a data directory that has no applications folder gives an empty loop
    // instead of an exception.
    std::error_code error;
    for (auto& dir : DataDirs())
        for (auto& file : std::filesystem::directory_iterator(dir + "/applications", error)) {
            DesktopEntry entry;
            if (file.path().extension() == ".desktop" && LoadEntry(file.path(), entry) &&
                ListHas(entry.Value("Desktop Entry", "MimeType"), type))
                return file.path();
        }
    return "";
}

}  // namespace

std::string DesktopEntry::Value(const std::string& group, const std::string& key) const
{
    for (auto& [name, keys] : groups)
        if (name == group)
            for (auto& [each, value] : keys)
                if (each == key)
                    return value;
    return "";
}

// Changes the first match or appends to the first group of that name, which is also where Value
// looks first, so the new value is the one read back.
void DesktopEntry::Set(const std::string& group, const std::string& key, const std::string& value)
{
    for (auto& [name, keys] : groups)
        if (name == group) {
            for (auto& [each, old] : keys)
                if (each == key) {
                    old = value;
                    return;
                }
            keys.emplace_back(key, value);
            return;
        }
    groups.push_back({group, {{key, value}}});
}

bool LoadEntry(const std::string& path, DesktopEntry& entry)
{
    std::ifstream file(path);
    if (!file)
        return false;
    for (std::string line; std::getline(file, line);) {
        // Headers are tested before the '=' so that a group name may contain one. The shortest
        // header has three characters: "[A]" gives "A".
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            entry.groups.push_back({line.substr(1, line.size() - 2), {}});
        else if (size_t equals = line.find('='); equals != std::string::npos &&
                                                 line[0] != '#' && !entry.groups.empty()) {
            // Drops the spaces before the '='. For "Name =x" the '=' is at 5 and the last
            // non-space at 3, so the key is the first 4 characters.
            std::string key = line.substr(0, line.find_last_not_of(' ', equals - 1) + 1);
            entry.groups.back().second.emplace_back(key, line.substr(equals + 1));
        }
    }
    return true;
}

bool SaveEntry(const std::string& path, const DesktopEntry& entry)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // The temporary file lies beside the target, so the rename stays within one file system.
    std::string temporary = path + ".new";
    {
        std::ofstream file(temporary, std::ios::trunc);
        for (auto& [group, keys] : entry.groups) {
            file << '[' << group << "]\n";
            for (auto& [key, value] : keys)
                file << key << '=' << value << '\n';
        }
        // This also catches a file that could not be opened, since its stream is already in a
        // failed state. The old file is then left alone.
        if (!file.flush())
            return false;
    }
    // Readers see the old file or the whole new one, never half of it.
    std::filesystem::rename(temporary, path, error);
    return !error;
}

// The entry should come in empty, as loading adds to it. The id, if wanted, is the bare file name.
bool FindEntryFor(const std::string& type, DesktopEntry& entry, std::string* id)
{
    if (type.empty())
        return false;
    std::string path = DefaultFromLists(type);
    if (path.empty())
        path = FirstClaiming(type);
    if (path.empty() || !LoadEntry(path, entry))
        return false;
    if (id)
        *id = std::filesystem::path(path).filename();
    return true;
}

bool SetDefaultEntry(const std::string& type, const std::string& id)
{
    std::string list = ConfigHome() + "/mimeapps.list";
    DesktopEntry defaults;
    // A missing list is no error: the entry stays empty and Set creates the group.
    LoadEntry(list, defaults);
    defaults.Set("Default Applications", type, id + ";");
    return SaveEntry(list, defaults);
}

std::string Unescape(const std::string& value)
{
    std::string out;
    for (size_t at = 0; at < value.size(); ++at) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[at] != '\\' || at + 1 == value.size()) {
            out += value[at];
            continue;
        }
        char next = value[++at];
        // An unknown escape loses only its backslash, so "\;" becomes ";".
        out += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r'
                                                                                        : next;
    }
    return out;
}

// Unescape restores exactly what went in. Spaces are written plainly, although Unescape also
// accepts "\s" for them.
std::string Escape(const std::string& value)
{
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace kvshell
