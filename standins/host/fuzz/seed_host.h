// The host a seed writer asks for real replies: a fresh host folder whose
// user SEEDS holds the tables the writer makes in its library SEEDS, and a
// signed-on job of that user that answers request blocks as on the wire.
#pragma once

#include "blocks.h"
#include "host_folder.h"
#include "seed_requests.h"

#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kvhost_seeds {

struct SeedHost : HostFolder {
    // `tables`: the SQL that makes and fills the library's tables.
    explicit SeedHost(const char* tables) : HostFolder("SEEDS", "/tmp/kvhost_seeds_XXXXXX")
    {
        if (!MakeTables(tables))
            std::abort();
        job = std::make_unique<kvhost::Job>(config, *store, *profiles, registry, 1);
        job->signedOn = true;
        job->user = "SEEDS";
    }
    ~SeedHost() { job.reset(); }
    bool MakeTables(const char* tables)
    {
        sqlite3* db = nullptr;
        bool made = sqlite3_open_v2(store->pathOf("SEEDS").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, tables, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return made;
    }
    // The wire bytes of the reply to one block whose requests are numbered from `first`.
    std::vector<uint8_t> Reply(const Requests& requests, bool split, uint32_t first = 10)
    {
        kvhost::BlockOptions options;
        options.split = split;
        options.splitSize = 61;
        return kvhost::frameReply(job->handleBlock(Block(requests, first)), options);
    }
    std::unique_ptr<kvhost::Job> job;
};

} // namespace kvhost_seeds
