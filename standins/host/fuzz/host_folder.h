// The host a fuzzer or seed writer runs requests against: a fresh data folder
// with one user (password SECRET) whose library list is the library of its
// own name. The folder goes with the object; a set-up failure aborts.
#pragma once

#include "job.h"
#include "job_registry.h"
#include "library_store.h"
#include "user_profiles.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace kvhost_seeds {

struct HostFolder {
    // `pattern` is a mkdtemp pattern.
    HostFolder(const std::string& user, std::string pattern)
    {
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        config.dataFolder = folder;
        store = std::make_unique<kvhost::LibraryStore>(folder);
        profiles = std::make_unique<kvhost::UserProfiles>(folder);
        bool created = false;
        std::string why;
        if (!profiles->open(created, why) || !profiles->save(user, "SECRET", why) ||
            !profiles->setLibraryList(user, user, why) || !store->create(user, why))
            std::abort();
    }
    ~HostFolder() { std::filesystem::remove_all(folder); }
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;

    std::string folder;
    kvhost::HostConfig config;
    std::unique_ptr<kvhost::LibraryStore> store;
    std::unique_ptr<kvhost::UserProfiles> profiles;
    kvhost::JobRegistry registry;
};

} // namespace kvhost_seeds
