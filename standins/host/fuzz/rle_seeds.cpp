// Writes the seeds of the driver's run-length fuzzer: replies of a table's
// rows as the stand-in writes them, coded by its own coder, in the fuzzer's
// form (repeat count, piece length, two bytes of target room, the piece,
// the tail): a reply coded whole, the same with less room than it expands
// to, and one row's coded bytes repeated before a coded reply.
#include "KvSeedWriter.h"
#include "blocks.h"
#include "codepage.h"
#include "reply.h"

#include <string>
#include <vector>

namespace {

using kvhost::Column;
using kvhost::Row;

const std::vector<Column> kColumns = {
    {"ID", uint16_t(kvhost::kInteger | 1), 4, 0, 37},
    {"NAME", uint16_t(kvhost::kChar | 1), 30, 0, 37},
    {"PRICE", uint16_t(kvhost::kDecimal | 1), 7, 2, 37},
};

std::vector<uint8_t> Reply(const std::vector<Row>& rows)
{
    static const kvhost::HostText text(37);
    kvhost::ReplyMessage reply(text);
    reply.recordFormat(1, kColumns);
    reply.rows(1, kColumns, rows);
    reply.sqlMessage(1, 100, uint32_t(rows.size()), "02000", "Row not found for FETCH.");
    return reply.take();
}

std::vector<uint8_t> Coded(const std::vector<uint8_t>& bytes)
{
    return kvhost::rleEncode(bytes.data(), bytes.size());
}

// The fuzzer's input: its four choice bytes, then the piece and the tail.
std::vector<uint8_t> Input(uint8_t repeats, uint8_t roomHigh, uint8_t roomLow, const std::vector<uint8_t>& piece,
                           const std::vector<uint8_t>& tail)
{
    std::vector<uint8_t> input = {repeats, uint8_t(piece.size()), roomHigh, roomLow};
    input.insert(input.end(), piece.begin(), piece.end());
    input.insert(input.end(), tail.begin(), tail.end());
    return input;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    const std::vector<Row> rows = {{int64_t(1), std::string("bolt"), 2.5},
                                   {int64_t(2), Row::value_type(), 0.0},
                                   {int64_t(-4), std::string("washer twelve"), 12345.67}};
    const std::vector<uint8_t> reply = Coded(Reply(rows));
    // Bit 7 of the first room byte gives the whole expansion as room, bit 6
    // sets the byte permutes aside; without bit 7 the room is cut short.
    kvseeds::Write(folder, "reply_whole", Input(0, 0x80, 0, {}, reply));
    kvseeds::Write(folder, "reply_short_room", Input(0, 0x00, 0x21, {}, reply));
    const std::vector<uint8_t> row = Coded(Reply({rows[0]}));
    if (row.size() > 255)
        return 1;
    kvseeds::Write(folder, "repeated_reply", Input(40, 0xC0, 0, row, reply));
    return 0;
}
