// Any output cut into any blocks: the lines read back are the output split
// at its line feeds, and the field count is that of the first line.
#include "EssbaseLineTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sizes the blocks; the output holds no terminator inside.
    const std::size_t block = data[0] % 16 + 1;
    std::string output(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (char& c : output)
        c = c == '\0' ? ' ' : c;
    EssbaseLineTable table;
    EssOutputReader reader(table);
    for (std::size_t at = 0; at < output.size(); at += block)
        reader.AddBlock(output.substr(at, block).c_str());
    reader.Finish();
    std::string joined;
    for (int i = 0; i < table.GetLineCount(); ++i)
        joined += std::string(table.GetLine(i)) + "\n";
    if (!output.empty() && output.back() != '\n' && !joined.empty())
        joined.pop_back();
    if (joined != output)
        std::abort();
    if (table.GetLineCount() > 0 && table.GetFieldCount() != table.GetLineFieldCount(0))
        std::abort();
    return 0;
}
