// Reading a query file into a new query document: the file checked and
// loaded whole, its layout chosen by the first word.
#pragma once

#include "DbqMemory.h"
#include "DbqReadResult.h"

#include <cstddef>
#include <cstdint>

namespace dbq {

// The document of the file at path, or 0 with the cause in the report.
DbqHandle ReadQueryFile(const char* path, ReadReport& report);
// The same for the bytes of a file already in memory, named by path.
DbqHandle ReadQueryBytes(const char* path, const std::uint8_t* bytes, std::size_t size, ReadReport& report);

} // namespace dbq
