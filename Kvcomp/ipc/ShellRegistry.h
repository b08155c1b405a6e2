// The desktop's registry of file types as the shell server reads and writes it: the
// shared MIME database, desktop entries and the default-program lists of the XDG
// folders, programs started without a shell, and the wait until a file is free.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kvshell {

// The data and config folders in lookup order, the user's own first.
std::string DataHome();
std::string ConfigHome();
std::vector<std::string> DataDirs();
std::vector<std::string> ConfigDirs();

// The MIME type that a file extension (".xls") has, or "".
std::string TypeOfExtension(const std::string& extension);
// The MIME type's description (its comment without a language), or "".
std::string CommentOfType(const std::string& type);
// The first extension (".xls") of a MIME type's globs, or "".
std::string ExtensionOfType(const std::string& type);
// Every MIME type the database knows, in folder order.
std::vector<std::string> AllTypes();
// Compiles the user's own MIME packages; false when that failed.
bool RefreshMimeDatabase();

// A desktop entry: groups of keys in file order; values as stored in the file.
struct DesktopEntry {
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> groups;
    std::string Value(const std::string& group, const std::string& key) const;
    void Set(const std::string& group, const std::string& key, const std::string& value);
};
bool LoadEntry(const std::string& path, DesktopEntry& entry);
bool SaveEntry(const std::string& path, const DesktopEntry& entry);
// The desktop entry that opens a MIME type, and where it is; false when none.
bool FindEntryFor(const std::string& type, DesktopEntry& entry, std::string* id = nullptr);
// Makes the desktop entry id the user's default program for the MIME type.
bool SetDefaultEntry(const std::string& type, const std::string& id);
// A string value with the desktop entry escapes (\s \n \t \r \\) undone.
std::string Unescape(const std::string& value);
std::string Escape(const std::string& value);

// The arguments of an Exec line with the document put in for its field code
// (appended when there is none); empty when the line is malformed.
std::vector<std::string> ExecArguments(const std::string& exec, const std::string& document);
// Starts the program detached, never through a shell; false when it could not run.
bool Spawn(const std::vector<std::string>& arguments);
// Waits, for at most timeoutMs, until no process holds the file open.
bool WaitUntilFree(const std::string& path, int timeoutMs);

}  // namespace kvshell
