// The host's libraries: one SQLite database file per library in the data
// folder, so that everything a client stores survives a restart.
#pragma once

#include <mutex>
#include <string>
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
    bool exists(const std::string& library) const;
    // Creates the database file; false with a reason when it exists or fails.
    bool create(const std::string& library, std::string& why);
    bool remove(const std::string& library, std::string& why);
    std::vector<std::string> libraries() const;

private:
    std::string folder_;
    std::mutex mutex_;
};

} // namespace kvhost
