// Arbitrary bytes as one request block of a signed-on job that has an open
// cursor and, for odd first bytes, holds work for commit: every request the
// host cannot use must end in an error reply, never in a crash. The same
// bytes as SQL text go through the dialect translation.
#include "demo_library.h"
#include "dialect.h"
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
            !profiles->setLibraryList("FUZZER", "FUZZER", why) || !store->create("FUZZER", why) ||
            !kvhost::createDemoLibrary(*store, why))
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

// A request: header, then the body.
void appendRequest(std::vector<uint8_t>& block, uint16_t kind, const std::vector<uint8_t>& body)
{
    size_t length = 8 + body.size();
    uint8_t header[8] = {uint8_t(length >> 8), uint8_t(length), uint8_t(kind >> 8), uint8_t(kind), 0, 0, 0, 1};
    block.insert(block.end(), header, header + 8);
    block.insert(block.end(), body.begin(), body.end());
}

// Prepare and open cursor 1 over the demo items, ahead of the fuzzed requests.
std::vector<uint8_t> openCursorRequests(const kvhost::Job& job)
{
    std::vector<uint8_t> text = job.text().toHost("SELECT * FROM KVDEMO.ITEMS FETCH FIRST 2 ROWS ONLY");
    std::vector<uint8_t> prepare = {0, 1, uint8_t(text.size() >> 8), uint8_t(text.size())};
    prepare.insert(prepare.end(), text.begin(), text.end());
    prepare.insert(prepare.end(), {0, 0, 0, 2});
    std::vector<uint8_t> block;
    appendRequest(block, 19, prepare);
    appendRequest(block, 20, {0, 1, 0, 4, 0, 0});
    return block;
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
    kvhost::toSqliteDialect(std::string(reinterpret_cast<const char*>(data), size));
    if (size > 0 && (data[0] & 1))
        job.values["AUTOCOMMIT"] = {kvhost::ServerValue::Short, 0, {}, 2};
    std::vector<uint8_t> block = openCursorRequests(job);
    block.insert(block.end(), data, data + size);
    std::vector<uint8_t> reply = job.handleBlock(block);
    // Every reply holds at least one item.
    if (reply.size() < 8)
        std::abort();
    return 0;
}
