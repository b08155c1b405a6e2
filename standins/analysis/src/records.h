// The binary command records carried by request "91" and the reply records
// sent back: 32-bit big-endian words, fields of a kind and a length, and
// text fields whose items are joined by GS.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvanalysis {

struct RecordField {
    uint32_t kind = 0; // 0 text, 1 file bytes, 2 XML document
    std::string bytes;
};

struct Command {
    uint32_t code = 0;
    uint32_t version = 0;
    std::vector<RecordField> fields;
};

// The record count (1), code, reserved word, version, field count and fields,
// all inside bytes; false otherwise.
bool readCommand(const std::string& bytes, Command& command);

std::vector<std::string> items(const std::string& field);
std::string joinItems(const std::vector<std::string>& items);

std::string record(uint32_t code, uint32_t version, const std::vector<RecordField>& fields);
// A reply: the record count, then the records.
std::string replyOf(const std::vector<std::string>& records);
// Status record 100: severity, two unused numbers, then the tag, message id
// and text of one message.
std::string statusRecord(int severity, const std::string& messageId, const std::string& text);

} // namespace kvanalysis
