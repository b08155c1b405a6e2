/*
 * Sizes one fetch request from the block size, the row length and the rows still wanted, with at
 * least one row asked.
 */
#include "yfetchsize.h"

#include <algorithm>

uint32_t YFetchRowCount(const YFetchSizeInput& in)
{
    if (in.singleRow)
        return kFetchSingleRow;
    uint32_t count = 1;
    if (in.blocksAllowed) {
        int32_t block = in.blockKb > 0 ? int32_t(in.blockKb) * 1024 : kDefaultFetchBlock;
        // The default block of 32512 bytes holds 325 rows of 100 bytes; a row length of 0 counts
        // as 1 and meets the 5000 cap.
        count = std::min<uint32_t>(uint32_t(block / std::max(in.rowLength, 1)), kMaxFetchBlockRows);
    }
    if (in.maxRows > 0)
        count = std::min(count, in.maxRows > in.rowsFetched ? in.maxRows - in.rowsFetched : 0u);
    return std::max(count, 1u);
}
