// Instance names of any bytes: a copy's name is never shorter than the base
// it keeps, and always ends in a bracketed positive count.
#include "CopyName.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string name(reinterpret_cast<const char*>(bytes), size);
    if (name.find('\0') != std::string::npos)
        return 0;
    const std::string copy = static_cast<const char*>(mdlr::NumberedCopyName(name.c_str()));
    const size_t open = copy.rfind('(');
    if (copy.empty() || copy.back() != ')' || open == std::string::npos || copy[open + 1] == '0' ||
        copy[open + 1] == '-' || copy.compare(0, open, name, 0, open) != 0)
        std::abort();
    return 0;
}
