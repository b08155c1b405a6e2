// Writes the seeds of the driver's whole-fetch fuzzer: its two choice bytes
// (single-row option and row limit), then the stand-in's replies to the
// fetches of a cursor open on a table of the columns that fuzzer's statement
// describes, answering requests numbered from 1 as its first fetch is; in
// plain and in split blocks.
#include "KvSeedWriter.h"
#include "commands.h"
#include "seed_host.h"

#include <string>
#include <vector>

namespace {

using kvhost_seeds::Body;

const char kTable[] = "CREATE TABLE MIXED (ID INTEGER, NAME VARCHAR(10), PRICE DECIMAL(7,2),"
                      " CODE CHAR(4) NOT NULL, RATE DOUBLE NOT NULL);"
                      "INSERT INTO MIXED VALUES (1, 'bolt', 2.50, 'AB', 0.5), (2, NULL, NULL, 'CD', -1e300),"
                      " (3, 'washer twe', 12345.67, 'EFGH', 3.25), (-4, '', -0.01, '', 0);";

const kvhost_seeds::Requests kOpen = {
    {kvhost::kCmdPrepareQuery, Body().u16(1).text("SELECT * FROM SEEDS.MIXED").u16(0).u16(2)},
    {kvhost::kCmdOpenCursor, Body().u16(1).u16(4).u16(0)}};
const kvhost_seeds::Requests kFetch = {{kvhost::kCmdFetchBlock, Body().u16(1).u32(3).u16(0)}};

std::string Replies(bool split)
{
    kvhost_seeds::SeedHost host(kTable);
    host.Reply(kOpen, split, 100);
    std::string bytes;
    for (uint32_t request : {1, 2}) {
        const std::vector<uint8_t> reply = host.Reply(kFetch, split, request);
        bytes.append(reply.begin(), reply.end());
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    const std::string plain = Replies(false), split = Replies(true);
    kvseeds::Write(folder, "plain_blocks", std::string(2, '\0') + plain);
    kvseeds::Write(folder, "split_blocks", std::string(2, '\0') + split);
    // Single row, binary PRICE, at most three rows.
    kvseeds::Write(folder, "single_rows_limited", std::string("\x03\x03", 2) + plain);
    return 0;
}
