#pragma once
// Reading a cached set's rows as text, for comparisons in the tests.
#include <KvlSubFileResults.h>

#include <string>
#include <vector>

namespace KvDataTest {

// Each row as its values joined by "|", NULL written as "<null>".
inline std::vector<std::string> Rows(KvlSubFileResults& set)
{
    std::vector<std::string> rows;
    for (int r = 0; r < set.GetRowCount(); ++r) {
        std::string line;
        for (int c = 0; c < set.GetColumnCount(); ++c) {
            const DulString value = set.GetData(set.GetRowInfo(r), c);
            line += (c ? "|" : "") + std::string(value.IsNull() ? "<null>" : static_cast<const char*>(value));
        }
        rows.push_back(line);
    }
    return rows;
}

} // namespace KvDataTest
