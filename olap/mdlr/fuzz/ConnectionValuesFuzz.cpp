// Connection strings of any bytes: the two values handed to the migration
// callback come out of the string, never from past its end.
#include "MigrationText.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string connection(reinterpret_cast<const char*>(bytes), size);
    if (connection.find('\0') != std::string::npos)
        return 0;
    const mdlr::ConnectionValues values = mdlr::SplitConnectionValues(connection.c_str());
    if (static_cast<size_t>(values.second.GetLength() + values.third.GetLength()) > size)
        std::abort();
    return 0;
}
