// How many rows one fetch request asks for: one, a single row with the
// count -1, or as many as fit the block-fetch size.
#pragma once

#include <cstdint>

struct YFetchSizeInput {
    bool singleRow;        // the statement's single-row option
    bool blocksAllowed;    // read-only connection, procedure result, or a query below commit level 2
    uint16_t blockKb;      // the data source's block-fetch kilobytes; 0 the default block
    int32_t rowLength;     // bytes of one row of the result
    uint32_t maxRows;      // SQL_MAX_ROWS, 0 none
    uint32_t rowsFetched;  // rows delivered so far on the cursor
};

constexpr uint32_t kFetchSingleRow = 0xFFFFFFFFu;  // the count -1
constexpr int32_t kDefaultFetchBlock = 0x7F00;
constexpr uint32_t kMaxFetchBlockRows = 5000;

uint32_t YFetchRowCount(const YFetchSizeInput& in);
