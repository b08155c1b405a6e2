// What the other exports read out of their replies' fields: names into
// fixed slots, yes/no flags, the echo of a request's kind with its status,
// and numbers checked against the width of their record field.
#pragma once

#include "ReplyBody.h"

#include <cstdint>
#include <string>

namespace pvapi {

// The text fields from `from` on, each cut into a slot of slotSize bytes
// (NUL-terminated, on a character boundary): the block and their number.
// 10006 when one of them is a binary item.
int SlotsBlock(const ReplyFields& fields, size_t from, size_t slotSize, std::string& block, int32_t& count);

// Field 0 is the text "1".
bool IsYes(const ReplyFields& fields);

// A reply echoing the request's kind in field 0 with status "1" in field 1:
// 0; any other pair 10002.
int CheckEcho(const ReplyFields& fields, const std::string& kind);

// A decimal field read into a number of `bytes` bytes, 1 to 4 (its value fits
// signed or unsigned): 0; 10006 for a binary item or a text that is no
// decimal number, 10002 for a number too wide.
int ReadWidth(const ReplyField& field, int bytes, long long& value);

} // namespace pvapi
