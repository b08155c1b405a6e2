// What the stand-in programs share: the one kvanalysis of the program (in a
// private registry and folder), the server entries that point at it, the
// users it knows, and the command records and replies of request "91".
#pragma once

#include "AnalysisServer.h"
#include "pvapi32.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pvapitest {

constexpr const char* kUser = "DEMO";
constexpr const char* kPassword = "demo1";
constexpr const char* kGroup = "Kestrova_Group";

// The program's stand-in; its server entries are "Main" (time-out 15 s) and
// "Quick" (time-out 250 ms: a wait for a reply ends after one second).
const AnalysisServer& Server();

// A 32-bit big-endian word, as the frames and records carry them.
std::string Word(uint32_t value);
// The frame header of a request body: 0x04, four zero bytes, the length.
std::string FrameHead(size_t bodyLength);
// The request code of a recorded frame.
std::string CodeOf(const Frame& frame);

// A command record: count 1, the code, 0, the version, the fields (kind 0
// text unless given).
struct CommandField {
    uint32_t kind;
    std::string bytes;
};
std::string CommandRecord(uint32_t code, uint32_t version, const std::vector<CommandField>& fields);

// A reply record as read back: its code, version and fields.
struct ReplyRecord {
    uint32_t code = 0;
    uint32_t version = 0;
    std::vector<CommandField> fields;
};
// The records of a command reply; empty when the bytes do not hold them exactly.
std::vector<ReplyRecord> ReplyRecords(const void* reply, int32_t length);
std::vector<std::string> Items(const std::string& field);

} // namespace pvapitest
