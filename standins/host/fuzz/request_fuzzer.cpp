// Arbitrary bytes as one request block of a signed-on job that has an open
// cursor and, for odd first bytes, holds work for commit; for odd second
// bytes its user administers security. Every request the host cannot use
// must end in an error reply, never in a crash. The same bytes as SQL text
// go through the dialect translation and the reading of system names.
#include "alias_tables.h"
#include "demo_library.h"
#include "dialect.h"
#include "host_folder.h"
#include "product_library.h"
#include "system_name_statements.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A profile so that sign-on requests can pass as well as fail.
struct Host : kvhost_seeds::HostFolder {
    Host() : HostFolder("FUZZER", "/tmp/kvhost_fuzz_XXXXXX")
    {
        std::string why;
        // The product library with its alias tables, for the alias calls of an administrator.
        if (!kvhost::createDemoLibrary(*store, why) || !store->create(kvhost::kProductLibraryName, why) ||
            !kvhost::ensureAliasTables(store->pathOf(kvhost::kProductLibraryName), why))
            std::abort();
    }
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
    const std::string text(reinterpret_cast<const char*>(data), size);
    kvhost::toSqliteDialect(text);
    static const std::vector<kvhost::KeptSystemName> kept{{"KVDEMO", "LONG_NAMED_ITEMS", "", "LONG_00001"},
                                                          {"KVDEMO", "LONG_NAMED_ITEMS", "ITEM_NUMBER_X", "ITEM_00001"},
                                                          {"KVDEMO", "ITEMS", "ITEM_DESCRIPTION", "ITEM_00001"}};
    kvhost::withSqlNames(text, kept);
    kvhost::chosenSystemNames(text);
    if (size > 0 && (data[0] & 1))
        job.values["AUTOCOMMIT"] = {kvhost::ServerValue::Short, 0, {}, 2};
    // An odd second byte makes the user a security administrator, whose
    // calls reach past the product tables' rule.
    if (size > 1 && (data[1] & 1))
        job.profile.specialAuthorities = "*SECADM";
    std::vector<uint8_t> block = openCursorRequests(job);
    block.insert(block.end(), data, data + size);
    std::vector<uint8_t> reply = job.handleBlock(block);
    // Every reply holds at least one item.
    if (reply.size() < 8)
        std::abort();
    return 0;
}
