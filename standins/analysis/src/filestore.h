// The stand-in's server files: a folder tree under DIR/files addressed by
// server paths ("/a/b", '/' separated, never leaving the tree), with an owner
// and access codes per path and user.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace kvanalysis {

// Access bits: 1 read, 2 write.
constexpr int kRead = 1, kWrite = 2;

class FileStore {
public:
    explicit FileStore(std::string root);
    // Reads DIR/rights.txt when there is one: lines "PATH<TAB>USER<TAB>CODE"
    // and "PATH<TAB>owner<TAB>USER".
    void loadRights(const std::string& dataFolder);

    // The canonical form of a server path ("/" or "/a/b") and its place in
    // the tree; false for a path that is empty, relative, or has "." or ".."
    // parts, a backslash or a control character.
    bool resolve(const std::string& path, std::string& clean, std::filesystem::path& place) const;

    // The user's access to a path: the owner has both; else the code set for
    // the user, else for "*PUBLIC" (codes 8 and 16 set none); else the access
    // of the folder above; the root gives both.
    int access(const std::string& clean, const std::string& user) const;
    // What is set for the path itself (owner or code), or -1: it inherits.
    int ownAccess(const std::string& clean, const std::string& user) const;
    void setCode(const std::string& clean, const std::string& user, int code);
    void setOwner(const std::string& clean, const std::string& user);
    std::string owner(const std::string& clean) const;
    // Forgets what was set for a path and everything below it, or moves it.
    void forget(const std::string& clean);
    void move(const std::string& from, const std::string& to);

private:
    std::filesystem::path root_;
    std::map<std::string, std::map<std::string, int>> codes_;
    std::map<std::string, std::string> owners_;
};

std::string parentOf(const std::string& clean);

} // namespace kvanalysis
