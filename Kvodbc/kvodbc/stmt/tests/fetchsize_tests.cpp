// Rows asked for by one fetch request.
#include "yfetchsize.h"

#include <gtest/gtest.h>

namespace {

struct SizeCase {
    const char* what;
    // The values in order are the single-row option, whether blocks are allowed, the block size in
    // KB (0 takes the default), the row length, the maximum rows (0 for no limit) and the rows
    // already fetched.
    YFetchSizeInput in;
    uint32_t rows;
};

TEST(FetchSize, RowsPerRequest)
{
    // Division rounds down: 32512 / 40 gives 812, and 8192 / 100 gives 81.
    static const SizeCase kCases[] = {
        {"the default block of 32512 bytes over 40-byte rows", {false, true, 0, 40, 0, 0}, 812},
        {"4-byte rows are capped at 5000", {false, true, 0, 4, 0, 0}, 5000},
        {"the data source's 8 KB", {false, true, 8, 100, 0, 0}, 81},
        {"a row longer than the block still asks for one", {false, true, 0, 40000, 0, 0}, 1},
        {"no blocks: one row", {false, false, 0, 40, 0, 0}, 1},
        {"maximum rows 10 with 3 fetched asks for 7", {false, true, 0, 40, 10, 3}, 7},
        {"maximum rows reached still asks for one", {false, true, 0, 40, 10, 10}, 1},
        {"single-row option sends the count -1", {true, true, 0, 40, 0, 0}, kFetchSingleRow},
    };
    for (const SizeCase& c : kCases)
        EXPECT_EQ(YFetchRowCount(c.in), c.rows) << c.what;
}

} // namespace
