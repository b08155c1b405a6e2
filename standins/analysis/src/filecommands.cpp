// The file commands of request "91" over the file store, each checking the
// logged-in user's access to the paths and rights (CRT_SQ for files,
// CRT_MOD for model and lookup definitions) before it changes anything.
#include "commands.h"

#include "server.h"
#include "xmlscan.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/stat.h>

namespace kvanalysis {

namespace fs = std::filesystem;

namespace {

// One path in its two forms: clean is the key for owners, codes and metadata, place is what the
// file system calls use. Both come from one resolve call, so they name the same entry.
struct Target {
    std::string clean;
    fs::path place;
};

// A command without fields, or whose first field is not of kind 0, gives an empty list. The
// handlers need no separate test for that, because their checks on the number of parts then refuse
// it.
std::vector<std::string> firstItems(const Command& command)
{
    if (command.fields.empty() || command.fields[0].kind != 0)
        return {};
    return items(command.fields[0].bytes);
}

// A success without data: one record that carries the code and no fields.
std::string ack(uint32_t code)
{
    return replyOf({record(code, 1, {})});
}

std::string oneText(uint32_t code, const std::string& text)
{
    return replyOf({record(code, 1, {{0, text}})});
}

const std::string kBadRequest = "MSG_ID_BADREQUEST", kNoAccess = "MSG_ID_NOACCESS", kNotFound = "MSG_ID_NOTFOUND";

// Case does not matter here, so "/a/M.SDM" is a definition as well. The size test asks for more
// than the bare extension.
bool isDefinition(const std::string& clean)
{
    std::string lower = clean;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.size() > 4 && (lower.ends_with(".sdm") || lower.ends_with(".slp"));
}

// Writing at clean needs the right of its kind and write access to place.
bool mayWrite(Server& server, const Session& session, const std::string& clean, const std::string& accessAt)
{
    // Both halves must hold: the right goes by the kind of the name at clean, the access by the
    // path accessAt. Callers pass the parent folder when an entry is made, renamed or deleted, and
    // the file itself when it is overwritten.
    return hasRight(server, session, isDefinition(clean) ? "CRT_MOD" : "CRT_SQ") &&
           (server.files.access(accessAt, session.user) & kWrite) != 0;
}

// The fingerprint that ties an open to a later save: each byte is xored into a 64-bit hash that is
// then multiplied, wrapping modulo 2^64, and the length follows in decimal after a "-". Equal
// bytes give equal text, so saveFile can compare it with the file on disk. Changing the formula
// makes checks that clients still hold look like modified files.
std::string fileCheck(const std::string& bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    std::ostringstream text;
    text << std::hex << hash << "-" << std::dec << bytes.size();
    return text.str();
}

std::string readWhole(const fs::path& place)
{
    // Binary mode keeps the bytes as they are on disk, which the check needs. A file that cannot
    // be opened reads as empty.
    std::ifstream in(place, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string mimeType(const std::string& name)
{
    static const std::pair<const char*, const char*> kTypes[] = {
        {".dbq", "application/vnd.kvl-dbq"}, {".sdm", "application/vnd.kvl-sdm"}, {".slp", "application/vnd.kvl-slp"},
        {".rpt", "application/vnd.kvl-rpt"}, {".xls", "application/vnd.ms-excel"}, {".pdf", "application/pdf"}};
    // The match is case-sensitive, unlike isDefinition: "a.pdf" gets its type, "a.PDF" the general
    // one. The size test leaves a name that is only an extension with the general type too.
    for (const auto& [extension, type] : kTypes)
        if (name.size() > 4 && name.ends_with(extension))
            return type;
    return "application/octet-stream";
}

// One entry of a listed folder, with what one stat says of it (kept small:
// ten thousand of them are sorted).
struct ListedEntry {
    std::string name;
    bool folder = false;
    off_t size = 0;
    time_t modified = 0;
};

// The entries of place whose names fit pattern, by name; one stat each.
std::vector<ListedEntry> folderEntries(const fs::path& place, const std::string& pattern)
{
    std::vector<ListedEntry> entries;
    // A folder that cannot be opened gives the same empty list as one without entries; listFolder
    // has tested for existence before it comes here.
    DIR* dir = ::opendir(place.c_str());
    if (dir == nullptr)
        return entries;
    for (dirent* found = ::readdir(dir); found != nullptr; found = ::readdir(dir)) {
        const std::string_view name = found->d_name;
        if (name == "." || name == "..")
            continue;
        // "*.*" stands for every name and skips fnmatch, which would demand a dot and so leave out
        // names such as "README".
        if (pattern != "*.*" && fnmatch(pattern.c_str(), found->d_name, 0) != 0)
            continue;
        struct stat st {};
        // The name is looked up relative to the open folder, so no full path is built per entry.
        // With flags 0 a symbolic link is followed and reported as its target; an entry whose stat
        // fails, such as a dangling link, is left out.
        if (::fstatat(::dirfd(dir), found->d_name, &st, 0) == 0)
            entries.push_back({std::string(name), S_ISDIR(st.st_mode), st.st_size, st.st_mtime});
    }
    ::closedir(dir);
    // readdir promises no order, so sorting is what makes a listing repeatable.
    std::sort(entries.begin(), entries.end(), [](const ListedEntry& a, const ListedEntry& b) { return a.name < b.name; });
    return entries;
}

// Modification time as stored ("2024-05-01 12:34:56") and for display (runs
// of digits each followed by one separator). The files of a folder mostly
// share their second, so the last texts are kept.
class TimeTexts {
public:
    void take(time_t when)
    {
        // The same second as last time keeps both texts, which saves the time conversion and two
        // formattings per row.
        if (when == last_)
            return;
        last_ = when;
        tm local{};
        // Both texts are in the server's local time zone; 12:34:56 on 2024-05-01 is shown as
        // "2024-05-01-12.34.56.000000", its fraction fixed at zero.
        localtime_r(&when, &local);
        char stored[32], shown[40];
        strftime(stored, sizeof stored, "%Y-%m-%d %H:%M:%S", &local);
        strftime(shown, sizeof shown, "%Y-%m-%d-%H.%M.%S.000000", &local);
        stored_ = stored;
        shown_ = shown;
    }
    const std::string& stored() const { return stored_; }
    const std::string& shown() const { return shown_; }

private:
    time_t last_ = -1;
    std::string stored_, shown_;
};

// What the rows of one listing share: an entry without access of its own
// has the folder's.
struct ListingRows {
    // The references must outlive the struct; listFolder keeps it on its stack, within the locked
    // part. Sharing one TimeTexts across the rows is what lets its kept texts be reused.
    Server& server;
    const Session& session;
    const std::string& folder;
    size_t columns;
    int inherited;
    TimeTexts times;
};

// A row's cells appended to field, each after a GS; a row after a field's
// first leaves its path empty.
void appendRow(std::string& field, ListingRows& rows, const ListedEntry& entry, bool withPath)
{
    const bool isFolder = entry.folder;
    // The root is replaced by an empty text so that an entry in it becomes "/x", not "//x"; the
    // owner and code records are keyed by the single-slash form.
    const std::string clean = (rows.folder == "/" ? "" : rows.folder) + "/" + entry.name;
    const int own = rows.server.files.ownAccess(clean, rows.session.user);
    rows.times.take(entry.modified);
    const std::string cells[] = {entry.name,
                                 withPath ? rows.folder : std::string(),
                                 rows.server.files.owner(clean),
                                 isFolder ? "0" : "1",
                                 std::to_string(own >= 0 ? own : rows.inherited),
                                 rows.times.stored(),
                                 rows.times.shown(),
                                 isFolder ? "0" : std::to_string(entry.size),
                                 isFolder ? std::string() : mimeType(entry.name)};
    // The cells are ordered so that a narrower listing is a prefix: 7 columns stop after the
    // display time, 9 add size and type. The count must not exceed the nine cells built above.
    for (size_t c = 0; c < rows.columns; ++c) {
        field += GS;
        field += cells[c];
    }
}

// Tests the index before reading the item, so a command that is too short fails like an unusable
// path. After false, target may be partly filled and must not be used.
bool resolveAt(Server& server, const std::vector<std::string>& parts, size_t index, Target& target)
{
    return parts.size() > index && server.files.resolve(parts[index], target.clean, target.place);
}

} // namespace

std::string listFolder(Server& server, Session& session, const Command& command)
{
    std::vector<std::string> parts = firstItems(command);
    Target folder;
    // Refusals come in a fixed order: the shape of the command, then under the lock the existence
    // of the folder, then the user's access to it.
    if (!resolveAt(server, parts, 0, folder) || parts.size() < 2)
        return errorReply(kBadRequest, "A listing takes a path and a pattern");
    std::lock_guard<std::mutex> hold(server.lock);
    if (!fs::is_directory(folder.place))
        return errorReply(kNotFound, "No folder " + folder.clean);
    if (!(server.files.access(folder.clean, session.user) & kRead))
        return errorReply(kNoAccess, "You may not read " + folder.clean);
    const std::vector<ListedEntry> entries = folderEntries(folder.place, parts[1]);
    // Two rows to a field.
    ListingRows rows{server, session, folder.clean, command.version >= 2 ? 9u : 7u,
                     server.files.access(folder.clean, session.user), {}};
    // Rounded up: five entries need (5 + 1) / 2 = 3 fields, holding 2, 2 and 1 rows. An empty
    // folder gives a record without fields.
    std::vector<RecordField> fields((entries.size() + 1) / 2);
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string& field = fields[i / 2].bytes;
        // An even index opens a field with its row count and column count. For the last of five
        // entries, i is 4 and min(2, 5 - 4) gives 1. appendRow puts its separator before each
        // cell, so these two texts have to be there first.
        if (i % 2 == 0)
            field = std::to_string(std::min<size_t>(2, entries.size() - i)) + GS + std::to_string(rows.columns);
        appendRow(field, rows, entries[i], i % 2 == 0);
    }
    return replyOf({record(1000, command.version, fields)});
}

std::string createFolder(Server& server, Session& session, const Command& command)
{
    std::vector<std::string> parts = firstItems(command);
    Target target;
    // The root is refused because it has no parent folder in the tree to make it in.
    if (!resolveAt(server, parts, 0, target) || parts.size() < 2 || target.clean == "/")
        return errorReply(kBadRequest, "A new folder takes a path and a security code");
    std::lock_guard<std::mutex> hold(server.lock);
    const std::string parent = parentOf(target.clean);
    // Only the last part of the path is made: the parent must already be a folder, and an existing
    // entry of any kind is refused.
    if (!fs::is_directory(target.place.parent_path()) || fs::exists(target.place))
        return errorReply(kNotFound, "The folder cannot be made at " + target.clean);
    if (!mayWrite(server, session, target.clean, parent))
        return errorReply(kNoAccess, "You may not make folders in " + parent);
    // This throws when the folder cannot be made, so the owner and code are recorded only for a
    // folder that exists.
    fs::create_directory(target.place);
    server.files.setOwner(target.clean, session.user);
    // Text that is not a number becomes code 0, which leaves other users without access; the owner
    // set above keeps both bits.
    server.files.setCode(target.clean, "*PUBLIC", std::atoi(parts[1].c_str()));
    return ack(1100);
}

std::string renamePath(Server& server, Session& session, const Command& command)
{
    std::vector<std::string> parts = firstItems(command);
    Target from, to;
    if (!resolveAt(server, parts, 0, from) || !resolveAt(server, parts, 1, to) || from.clean == "/" || to.clean == "/")
        return errorReply(kBadRequest, "A rename takes two paths");
    std::lock_guard<std::mutex> hold(server.lock);
    if (!fs::exists(from.place) || fs::exists(to.place) || !fs::is_directory(to.place.parent_path()))
        return errorReply(kNotFound, "Cannot rename " + from.clean + " to " + to.clean);
    // Each end is checked by its own name and parent: renaming "/a/q.txt" to "/b/q.sdm" takes
    // CRT_SQ and write access to "/a", then CRT_MOD and write access to "/b".
    if (!mayWrite(server, session, from.clean, parentOf(from.clean)) ||
        !mayWrite(server, session, to.clean, parentOf(to.clean)))
        return errorReply(kNoAccess, "You may not rename " + from.clean);
    // The disk goes first because rename throws when it fails; the owner and code records then
    // still match the old path.
    fs::rename(from.place, to.place);
    server.files.move(from.clean, to.clean);
    return ack(1200);
}

std::string deletePath(Server& server, Session& session, const Command& command)
{
    std::vector<std::string> parts = firstItems(command);
    Target target;
    if (!resolveAt(server, parts, 0, target) || target.clean == "/")
        return errorReply(kBadRequest, "A delete takes a path");
    std::lock_guard<std::mutex> hold(server.lock);
    if (!fs::exists(target.place))
        return errorReply(kNotFound, "No " + target.clean);
    if (!mayWrite(server, session, target.clean, parentOf(target.clean)))
        return errorReply(kNoAccess, "You may not delete " + target.clean);
    // A folder goes with all its contents.
    fs::remove_all(target.place);
    // Forgetting owners and codes keeps a later entry at the same path from taking over the old
    // ones.
    server.files.forget(target.clean);
    server.metadata.forget(target.clean);
    return ack(1300);
}

std::string setSecurity(Server& server, Session& session, const Command& command)
{
    std::vector<std::string> parts = firstItems(command);
    Target target;
    if (!resolveAt(server, parts, 0, target) || parts.size() < 3)
        return errorReply(kBadRequest, "Security takes a path, a code and a user");
    std::lock_guard<std::mutex> hold(server.lock);
    if (!fs::exists(target.place))
        return errorReply(kNotFound, "No " + target.clean);
    // No CRT_SQ or CRT_MOD is asked for here: owning the path or having write access to it is
    // enough.
    if (server.files.owner(target.clean) != session.user && !(server.files.access(target.clean, session.user) & kWrite))
        return errorReply(kNoAccess, "You may not change the security of " + target.clean);
    // The items arrive as path, code, user, while setCode takes the user before the code. The user
    // may be "*PUBLIC", and code 8 or 16 takes away that user's own setting.
    server.files.setCode(target.clean, parts[2], std::atoi(parts[1].c_str()));
    return ack(1400);
}

std::string getSecurity(Server& server, Session& session, const Command& command)
{
    std::vector<std::string> parts = firstItems(command);
    Target target;
    if (!resolveAt(server, parts, 0, target) || parts.size() < 2)
        return errorReply(kBadRequest, "Security takes a path and a user");
    std::lock_guard<std::mutex> hold(server.lock);
    // A path the user may not read is answered like a missing one, so the reply does not reveal
    // that it exists.
    if (!fs::exists(target.place) || !(server.files.access(target.clean, session.user) & kRead))
        return errorReply(kNotFound, "No " + target.clean);
    // The answer is the effective access of the user named in the command, inherited access
    // included, as 0 to 3; the test above was for the logged-in user.
    return oneText(1500, std::to_string(server.files.access(target.clean, parts[1])));
}

std::string pathExists(Server& server, Session& session, const Command& command)
{
    std::vector<std::string> parts = firstItems(command);
    Target target;
    if (!resolveAt(server, parts, 0, target))
        return errorReply(kBadRequest, "Exists takes a path");
    std::lock_guard<std::mutex> hold(server.lock);
    // As in getSecurity, an unreadable path counts as absent, but here the answer is "0" rather
    // than an error.
    const bool seen = fs::exists(target.place) && (server.files.access(target.clean, session.user) & kRead);
    return oneText(1600, seen ? "1" : "0");
}

std::string environment(Server& server, Session& session, const Command&)
{
    const auto flag = [&](const char* right) { return hasRight(server, session, right) ? "1" : "0"; };
    // The leading "3" and "2" are the row and column counts: three pairs of name and value follow,
    // six items in all.
    return replyOf({record(1700, 1, {{0, joinItems({"3", "2", "VERSION", session.plan.version, "CRT_SQ", flag("CRT_SQ"),
                                                    "CRT_MOD", flag("CRT_MOD")})}})});
}

std::string openFile(Server& server, Session& session, const Command& command)
{
    std::vector<std::string> parts = firstItems(command);
    Target target;
    if (!resolveAt(server, parts, 0, target))
        return errorReply(kBadRequest, "Open takes a path");
    std::lock_guard<std::mutex> hold(server.lock);
    if (!fs::is_regular_file(target.place))
        return errorReply(kNotFound, "No file " + target.clean);
    if (!(server.files.access(target.clean, session.user) & kRead))
        return errorReply(kNoAccess, "You may not read " + target.clean);
    const std::string bytes = readWhole(target.place);
    // The check goes in a field of kind 0 and the content in one of kind 1. A client hands the
    // check back on saving to show which content it started from.
    return replyOf({record(2100, 1, {{0, fileCheck(bytes)}, {1, bytes}})});
}

std::string saveFile(Server& server, Session& session, const Command& command)
{
    // Servers before 4.5.21 take the metadata as the first field's last item.
    const bool oldLayout = session.plan.version < "4.5.21";
    std::vector<std::string> parts = firstItems(command);
    Target target;
    // The old layout has 7 items and 2 fields, the new one 6 items and 3 fields. The field count
    // is tested before fields[1] is read, and passing here is what makes parts[6] or fields[2]
    // valid further down.
    if (!resolveAt(server, parts, 0, target) || parts.size() != (oldLayout ? 7u : 6u) ||
        command.fields.size() != (oldLayout ? 2u : 3u) || command.fields[1].kind != 1 || target.clean == "/")
        return errorReply(kBadRequest, "The save's fields do not match this server's layout");
    std::lock_guard<std::mutex> hold(server.lock);
    const bool exists = fs::exists(target.place);
    // An existing target must be a regular file, so a folder is not overwritten; a new one needs
    // its parent folder in place.
    if (exists ? !fs::is_regular_file(target.place) : !fs::is_directory(target.place.parent_path()))
        return errorReply(kNotFound, "Cannot save " + target.clean);
    // Overwriting asks for write access to the file itself, creating for write access to its
    // folder.
    if (!mayWrite(server, session, target.clean, exists ? target.clean : parentOf(target.clean)))
        return errorReply(kNoAccess, "You may not save " + target.clean);
    const std::string& check = parts[2];
    // A server that asks again after "0" is one of the plan's lies.
    const bool askAgain = session.plan.fault == "ask-again";
    // Nothing is written while the client's check disagrees with the disk. An empty check cannot
    // match and asks whether to replace the file; an outdated one reports a change; "0" confirms
    // and skips the comparison. With askAgain "0" is compared too, and since it has no "-" it
    // fails each time. A new file needs no check.
    if (exists && (check != "0" || askAgain) && check != fileCheck(readWhole(target.place)))
        return replyOf({statusRecord(1, check.empty() ? "MSG_ID_OVERWRITE" : "MSG_ID_FILEMODIFIED",
                                     check.empty() ? "The file exists. Replace it?"
                                                   : "The file was changed since it was opened. Replace it?")});
    std::ofstream(target.place, std::ios::binary | std::ios::trunc) << command.fields[1].bytes;
    // The file's published metadata, when it came with the file.
    const std::string& document = oldLayout ? parts[6] : command.fields[2].bytes;
    XmlShape shape;
    // Metadata that is empty or does not scan as XML is passed over, and the file is saved all the
    // same.
    if (!document.empty() && scanXml(document, shape))
        server.metadata.put(target.clean, document);
    // Overwriting keeps the first owner, whoever saves; the code for "*PUBLIC" below is set on
    // each save.
    if (!exists)
        server.files.setOwner(target.clean, session.user);
    server.files.setCode(target.clean, "*PUBLIC", std::atoi(parts[1].c_str()));
    // The new check equals what fileCheck gives for the stored bytes, so the client can save again
    // without opening the file first.
    return oneText(2200, fileCheck(command.fields[1].bytes));
}

} // namespace kvanalysis
