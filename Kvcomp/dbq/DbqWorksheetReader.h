// The reader of worksheet query files: defined names locate the query's
// parts in the cells of a BIFF2 or BIFF3 worksheet.
#pragma once

#include "DbqMemory.h"
#include "DbqReadResult.h"

#include <cstddef>
#include <cstdint>

namespace dbq {

// Fills query 0 and the tables of the document; false with the cause.
bool ReadWorksheet(const std::uint8_t* file, std::size_t size, DbqHandle document, ReadReport& report);

} // namespace dbq
