// Which family a host field belongs to, read from its class number: the
// per-execute paths ask this of every parameter and column, and a failed
// dynamic_cast compares class names along the whole hierarchy.
#pragma once

#include "yfield.h"

#include <cstdint>

namespace yfieldkind {

// The field classes' numbers: each class takes its own from here in its
// Y_DEFINE_CLASS.
enum Number : int32_t {
    kTiny = 106, kShort = 107, kLong = 108, kFloat = 109, kDouble = 110, kByte = 111, kEbcdic = 112,
    kAscii = 113, kGraphic = 114, kDTime = 115, kDate = 116, kTime = 117, kTimeStamp = 118,
    kDateTim4 = 121, kDateTime = 122, kSqlDate = 123, kSqlTime = 124, kSqlTStamp = 125,
    kPacked = 104, kZoned = 105, kBigInt = 126,
};

inline bool IsDecimal(int32_t n) { return n == kPacked || n == kZoned; }
inline bool IsInteger(int32_t n) { return n == kTiny || n == kShort || n == kLong || n == kBigInt; }
inline bool IsFloating(int32_t n) { return n == kFloat || n == kDouble; }
inline bool IsText(int32_t n) { return n == kAscii || n == kEbcdic || n == kGraphic; }
inline bool IsDateTime(int32_t n) { return n == kDTime || (n >= kDate && n <= kTimeStamp) || (n >= kDateTim4 && n <= kSqlTStamp); }

} // namespace yfieldkind
