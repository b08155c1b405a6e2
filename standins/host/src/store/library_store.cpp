/*
 * Maps library names to database files in one folder and creates, removes, finds and lists them.
 * One mutex puts creations and removals in sequence, while a second, shared one guards the memory
 * of libraries already found, so lookups do not wait for file work. After each attempt to create
 * or remove, that memory is emptied and a change count moves on, which also stops a lookup still
 * under way from storing an outdated answer.
 */
#include "library_store.h"

#include "sqlite_handles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace kvhost {

namespace {
// Bounds the memory of found libraries; at this size it is emptied whole and fills again from the
// disk.
constexpr size_t kMostKnown = 4096;

uint64_t nextInstance()
{
    static std::atomic<uint64_t> made{0};
    return ++made;
}
} // namespace

LibraryStore::LibraryStore(std::string folder) : folder_(std::move(folder)), instance_(nextInstance()) {}

bool LibraryStore::validName(const std::string& name)
{
    if (name.empty() || name.size() > 10 || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '#' || c == '@' || c == '$';
    });
}

// Does not check the name, so callers validate it first.
std::string LibraryStore::pathOf(const std::string& library) const { return folder_ + "/" + library + ".db"; }

bool LibraryStore::fileExists(const std::string& library) const
{
    std::error_code ec;
    // The name is checked before any path is built, and the error code makes a failed look count
    // as not found instead of throwing.
    return validName(library) && fs::exists(pathOf(library), ec);
}

bool LibraryStore::exists(const std::string& library) const
{
    if (!validName(library))
        return false;
    uint64_t seen = 0;
    {
        std::shared_lock lock(knownMutex_);
        auto it = known_.find(library);
        if (it != known_.end())
            return it->second;
        // Read under the same lock as the map, before the disk is looked at, to show later whether
        // a change came in between.
        seen = changes_;
    }
    const bool found = fileExists(library);
    // Only a library found is kept: one missing may still come from outside
    // the server, as a test's fixture or an administrator's copy brings it.
    std::unique_lock lock(knownMutex_);
    // If the count was 5 before the look and a removal has made it 6, the file seen may be gone,
    // so the answer is returned but not kept.
    if (found && changes_ == seen) {
        if (known_.size() >= kMostKnown)
            known_.clear();
        known_.emplace(library, found);
    }
    return found;
}

void LibraryStore::forgetKnown()
{
    std::unique_lock lock(knownMutex_);
    ++changes_;
    known_.clear();
}

bool LibraryStore::create(const std::string& library, std::string& why)
{
    if (!validName(library)) {
        why = "Library name " + library + " not valid.";
        return false;
    }
    std::lock_guard lock(mutex_);
    if (fileExists(library)) {
        why = "Library " + library + " already exists.";
        return false;
    }
    SqliteDatabase db;
    int rc = sqlite3_open_v2(pathOf(library).c_str(), db.out(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // An empty SQLite file is not written until it holds something.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    // The message belongs to the connection and must be read before the reset below closes it.
    if (rc != SQLITE_OK)
        why = "Library " + library + " not created: " + sqlite3_errmsg(db);
    // Closed before the jobs are told that the libraries changed.
    db.reset();
    forgetKnown();
    return rc == SQLITE_OK;
}

bool LibraryStore::remove(const std::string& library, std::string& why)
{
    std::lock_guard lock(mutex_);
    if (!fileExists(library)) {
        why = "Library " + library + " not found.";
        return false;
    }
    std::error_code ec;
    fs::remove(pathOf(library), ec);
    // Must follow the removal: forgetting first would let a lookup find the old file and keep it
    // under the new count.
    forgetKnown();
    if (ec) {
        why = "Library " + library + " not deleted: " + ec.message();
        return false;
    }
    return true;
}

std::vector<std::string> LibraryStore::libraries() const
{
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened yields an empty list, not an exception.
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        if (entry.path().extension() != ".db")
            continue;
        std::string name = entry.path().stem().string();
        // QSYS holds the system's own files and is listed with no library.
        if (validName(name) && name != "QSYS")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kvhost
