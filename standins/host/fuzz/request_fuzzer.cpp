// Arbitrary bytes as one request block of a signed-on job: every request
// the host cannot use must end in an error reply, never in a crash.
#include "job.h"
#include "job_registry.h"
#include "library_store.h"
#include "user_profiles.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Host {
    Host()
    {
        char pattern[] = "/tmp/kvhost_fuzz_XXXXXX";
        folder = mkdtemp(pattern);
        config.dataFolder = folder;
        store = std::make_unique<kvhost::LibraryStore>(folder);
        profiles = std::make_unique<kvhost::UserProfiles>(folder);
        bool created = false;
        std::string why;
        // A profile so that sign-on requests can pass as well as fail.
        if (!profiles->open(created, why) || !profiles->save("FUZZER", "SECRET", why) ||
            !profiles->setLibraryList("FUZZER", "FUZZER", why) || !store->create("FUZZER", why))
            std::abort();
    }
    ~Host() { std::filesystem::remove_all(folder); }
    std::string folder;
    kvhost::HostConfig config;
    std::unique_ptr<kvhost::LibraryStore> store;
    std::unique_ptr<kvhost::UserProfiles> profiles;
    kvhost::JobRegistry registry;
};

Host& TheHost()
{
    static Host host;
    return host;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Host& host = TheHost();
    kvhost::Job job(host.config, *host.store, *host.profiles, host.registry, 1);
    job.signedOn = true;
    job.user = "FUZZER";
    // A parse-tree exchange under way, so that parse-tree requests reach
    // past the check that one was asked for.
    job.parseExchange = {{"VALUES 1"}, {}, true};
    std::vector<uint8_t> block(data, data + size);
    std::vector<uint8_t> reply = job.handleBlock(block);
    // Every reply holds at least one item.
    if (reply.size() < 8)
        std::abort();
    return 0;
}
