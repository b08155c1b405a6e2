// The fields of the row-block fuzzer's record, chosen by its layout byte:
// shared by the fuzzer and the writer of its seeds, so that the seeds are
// blocks of the very layout the fuzzer reads.
#pragma once

#include "ydatetime.h"
#include "ynumeric.h"
#include "yrecord.h"
#include "ytext.h"

#include <cstdint>

namespace kvrowblock {

// Bits of the layout byte that choose fields; 16 and 64 choose how the block is read.
constexpr uint8_t kNullable = 1, kGraphic = 2, kDate = 4, kZoned = 8, kFixedText = 32;

inline void AddFields(YRecord& record, uint8_t layout)
{
    bool nullable = layout & kNullable;
    record.SetField(new YShort(kTypeHostNumber, 5, 0, nullptr, nullable));
    // A fixed text keeps every field fixed: rows of one length are stepped by their place.
    record.SetField(new YEbcdic(12, nullptr, nullable, (layout & kFixedText) == 0));
    record.SetField(new YPacked(7, 2, kTypeHostDecimal, nullptr, nullable));
    if (layout & kGraphic)
        record.SetField(new YGraphic(8, nullptr, nullable, true));
    if (layout & kDate)
        record.SetField(new YDate(nullptr, nullable));
    if (layout & kZoned)
        record.SetField(new YZoned(5, 0, kTypeHostDecimal, nullptr, nullable));
}

} // namespace kvrowblock
