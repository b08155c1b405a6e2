// The host's libraries: one SQLite database file per library in the data
// folder, so that everything a client stores survives a restart.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kvhost {

class LibraryStore {
public:
    explicit LibraryStore(std::string folder);

    // Library names follow the host's rules: 1 to 10 characters of A-Z, 0-9,
    // _, #, @ and $, not starting with a digit. Anything else is refused, so
    // a name can never reach outside the data folder.
    static bool validName(const std::string& upperName);

    std::string pathOf(const std::string& library) const;
    // Every statement asks this for several libraries: a library found is
    // kept as found until this store creates or removes a library.
    bool exists(const std::string& library) const;
    // Creates the database file; false with a reason when it exists or fails.
    bool create(const std::string& library, std::string& why);
    bool remove(const std::string& library, std::string& why);
    std::vector<std::string> libraries() const;
    // How many libraries this store has created or removed so far.
    uint64_t changes() const { return changes_.load(); }
    // Tells this store from every other of the process, also from one made
    // later at the same address, whose count of changes starts again.
    uint64_t instance() const { return instance_; }

private:
    bool fileExists(const std::string& library) const;
    void forgetKnown();

    std::string folder_;
    std::mutex mutex_;
    // Which libraries exist as last seen, and the count of creations and
    // removals since, so that a look that raced one is not kept.
    mutable std::shared_mutex knownMutex_;
    mutable std::unordered_map<std::string, bool> known_;
    std::atomic<uint64_t> changes_{0};
    const uint64_t instance_;
};

} // namespace kvhost
