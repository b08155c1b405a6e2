// Writes the host's replies as they travel on the wire, into the folder
// named by the last argument: the seeds of the driver's reply fuzzer, each a
// mode byte, then the replies to a prepare with open, two fetches and a close
// over a table of the columns that fuzzer reads rows into, in plain and in
// split blocks.
#include "blocks.h"
#include "commands.h"
#include "host_folder.h"
#include "seed_requests.h"

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

using kvhost_seeds::Body;

const char kTable[] = "CREATE TABLE PARTS (ID INTEGER, NAME CHAR(12), PRICE DECIMAL(7,2) NOT NULL);"
                      "INSERT INTO PARTS VALUES (1, 'bolt', 2.50), (2, NULL, 0), (3, 'washer twelv', 12345.67),"
                      " (-4, '', -0.01);";

// A host folder with the library SEEDS holding the table, and a job of its user.
struct Host : kvhost_seeds::HostFolder {
    Host() : HostFolder("SEEDS", "/tmp/kvhost_seeds_XXXXXX")
    {
        if (!MakeTable())
            std::abort();
        job = std::make_unique<kvhost::Job>(config, *store, *profiles, registry, 1);
        job->signedOn = true;
        job->user = "SEEDS";
    }
    ~Host() { job.reset(); }
    bool MakeTable()
    {
        sqlite3* db = nullptr;
        bool made = sqlite3_open_v2(store->pathOf("SEEDS").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, kTable, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return made;
    }
    // The wire bytes of the reply to one block.
    std::vector<uint8_t> Reply(const kvhost_seeds::Requests& requests, bool split)
    {
        kvhost::BlockOptions options;
        options.split = split;
        options.splitSize = 61;
        return kvhost::frameReply(job->handleBlock(kvhost_seeds::Block(requests)), options);
    }
    std::unique_ptr<kvhost::Job> job;
};

const kvhost_seeds::Requests kOpen = {
    {kvhost::kCmdPrepareQuery, Body().u16(1).text("SELECT * FROM SEEDS.PARTS").u16(0).u16(2)},
    {kvhost::kCmdOpenCursor, Body().u16(1).u16(4).u16(0)}};
const kvhost_seeds::Requests kFetch = {{kvhost::kCmdFetchBlock, Body().u16(1).u32(3).u16(0)}};
const kvhost_seeds::Requests kClose = {{kvhost::kCmdCloseCursor, Body().u16(1)}};

void Write(const std::string& path, const std::vector<std::vector<uint8_t>>& replies)
{
    std::ofstream out(path, std::ios::binary);
    out.put('\0'); // the reader's mode bits
    for (const auto& reply : replies)
        out.write(reinterpret_cast<const char*>(reply.data()), reply.size());
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argv[argc - 1];
    for (bool split : {false, true}) {
        Host host;
        Write(folder + (split ? "/split_blocks" : "/plain_blocks"),
              {host.Reply(kOpen, split), host.Reply(kFetch, split), host.Reply(kFetch, split), host.Reply(kClose, split)});
    }
    return 0;
}
