// Writes the host's replies as they travel on the wire, into the folder
// named by the last argument: the seeds of the driver's reply fuzzer, each a
// mode byte, then the replies to a prepare with open, two fetches and a close
// over a table of the columns that fuzzer reads rows into, in plain and in
// split blocks.
#include "commands.h"
#include "seed_host.h"

#include <fstream>

namespace {

using kvhost_seeds::Body;

const char kTable[] = "CREATE TABLE PARTS (ID INTEGER, NAME CHAR(12), PRICE DECIMAL(7,2) NOT NULL);"
                      "INSERT INTO PARTS VALUES (1, 'bolt', 2.50), (2, NULL, 0), (3, 'washer twelv', 12345.67),"
                      " (-4, '', -0.01);";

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
        kvhost_seeds::SeedHost host(kTable);
        Write(folder + (split ? "/split_blocks" : "/plain_blocks"),
              {host.Reply(kOpen, split), host.Reply(kFetch, split), host.Reply(kFetch, split), host.Reply(kClose, split)});
    }
    return 0;
}
