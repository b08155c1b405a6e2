/*
 * Maps server paths to places under one root folder and keeps owners and access codes for them in
 * two maps. Callers first pass a path through resolve; the clean form it yields is the key for the
 * other methods, which compare it as plain text. A path with nothing set takes its access from the
 * nearest folder above that has something. The store has no lock of its own, so callers must
 * serialize access.
 */
#include "filestore.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace kvanalysis {

namespace {

bool isBelow(const std::string& path, const std::string& top)
{
    // The character after the prefix must be a slash, so "/a/b" covers "/a/b/c" but not "/a/bc".
    // The root already ends in its slash and needs its own case.
    return path == top || (path.rfind(top, 0) == 0 && (top == "/" || path[top.size()] == '/'));
}

template <class Map>
void forgetBelow(Map& map, const std::string& top)
{
    // erase returns the next iterator, which keeps the loop valid while entries go.
    for (auto it = map.begin(); it != map.end();)
        it = isBelow(it->first, top) ? map.erase(it) : std::next(it);
}

} // namespace

std::string parentOf(const std::string& clean)
{
    // "/a/b" gives "/a", "/a" gives "/", and "/" gives itself, so a climb has to stop at "/".
    const size_t slash = clean.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : clean.substr(0, slash);
}

FileStore::FileStore(std::string root) : root_(std::move(root))
{
    // Uses root_, since the parameter has been moved from.
    std::filesystem::create_directories(root_);
}

void FileStore::loadRights(const std::string& dataFolder)
{
    std::ifstream in(dataFolder + "/rights.txt");
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::stringstream parts(line);
        for (std::string part; std::getline(parts, part, '\t');)
            f.push_back(part);
        std::string clean;
        std::filesystem::path place;
        // Lines without exactly three parts or with an unusable path are skipped, and a missing
        // file simply yields no lines.
        if (f.size() != 3 || !resolve(f[0], clean, place))
            continue;
        if (f[1] == "owner")
            setOwner(clean, f[2]);
        else
            setCode(clean, f[1], std::atoi(f[2].c_str()));
    }
}

bool FileStore::resolve(const std::string& path, std::string& clean, std::filesystem::path& place) const
{
    if (path.empty() || path[0] != '/')
        return false;
    clean.clear();
    place = root_;
    std::stringstream in(path.substr(1));
    for (std::string part; std::getline(in, part, '/');) {
        // Empty parts are dropped, so "//a///b/" becomes "/a/b" and one entry has one key.
        if (part.empty())
            continue;
        // ".." is refused rather than folded, which keeps place from climbing above root_.
        if (part == "." || part == ".." || part.find('\\') != std::string::npos)
            return false;
        for (unsigned char c : part)
            if (c < 0x20 || c == 0x7F)
                return false;
        clean += "/" + part;
        place /= part;
    }
    if (clean.empty())
        clean = "/";
    return true;
}

int FileStore::access(const std::string& clean, const std::string& user) const
{
    for (std::string at = clean;; at = parentOf(at)) {
        // The first level with an answer decides, even when it is 0: a closed folder is not
        // reopened by one above it.
        const int own = ownAccess(at, user);
        if (own >= 0)
            return own;
        if (at == "/")
            return kRead | kWrite;
    }
}

int FileStore::ownAccess(const std::string& clean, const std::string& user) const
{
    auto owned = owners_.find(clean);
    if (owned != owners_.end() && owned->second == user)
        return kRead | kWrite;
    auto codes = codes_.find(clean);
    if (codes == codes_.end())
        return -1;
    // The user's own code comes before "*PUBLIC". With 8 for the user and 1 for "*PUBLIC", the 8
    // is passed over and the result is 1; a code of 4 masks to 0, which is an answer, not
    // inheritance.
    for (const std::string& who : {user, std::string("*PUBLIC")}) {
        auto code = codes->second.find(who);
        if (code != codes->second.end() && code->second != 8 && code->second != 16)
            return code->second & (kRead | kWrite);
    }
    return -1;
}

void FileStore::setCode(const std::string& clean, const std::string& user, int code)
{
    codes_[clean][user] = code;
}

void FileStore::setOwner(const std::string& clean, const std::string& user)
{
    owners_[clean] = user;
}

std::string FileStore::owner(const std::string& clean) const
{
    auto found = owners_.find(clean);
    return found == owners_.end() ? "" : found->second;
}

void FileStore::forget(const std::string& clean)
{
    forgetBelow(codes_, clean);
    forgetBelow(owners_, clean);
}

void FileStore::move(const std::string& from, const std::string& to)
{
    // Records at the destination must go first, because merge keeps an existing key and would drop
    // the moved one.
    forget(to);
    std::map<std::string, std::map<std::string, int>> codes;
    std::map<std::string, std::string> owners;
    for (const auto& [path, value] : codes_)
        if (isBelow(path, from))
            codes[to + path.substr(from.size())] = value;
    for (const auto& [path, value] : owners_)
        if (isBelow(path, from))
            owners[to + path.substr(from.size())] = value;
    forget(from);
    codes_.merge(codes);
    owners_.merge(owners);
}

} // namespace kvanalysis
