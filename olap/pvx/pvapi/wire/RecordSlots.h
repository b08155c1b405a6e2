// Records described by the places of their members: reply fields read into
// a caller's record (texts cut to their slots, numbers checked against their
// width) and members written out as request fields, one table per record.
#pragma once

#include "ReplyBody.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pvapi {

enum class SlotKind { Text, Signed, Unsigned, Real };

// One member: its kind, its place in the record and its size in bytes.
struct Slot {
    SlotKind kind;
    size_t offset;
    size_t size;
};
using Slots = std::vector<Slot>;

// fields[i] into slots[i] for every slot: 0; 10006 for a binary item or no
// number where one belongs, 10002 for a number too wide for its member.
// The record is changed only on success.
int ReadSlots(const ReplyField* fields, const Slots& slots, void* record, size_t recordSize);
// The members as request fields, in the table's order (reals with ".").
std::vector<std::string> SlotFields(const void* record, const Slots& slots);
// A real with "." as decimal separator, as short as reads back the same.
std::string RealText(double value);

// A request's lines: text within length bytes up to a NUL, cut at CR LF
// (a last line without one counts too).
std::vector<std::string> TextLines(const char* text, long long length);

} // namespace pvapi
