// Reading one cell of a fetched result the way the data feed hands it out:
// text trimmed and cut between UTF-8 characters, numbers, and dates as day
// numbers with time stamps floored to the day.
#pragma once

#include "FeedHandles.h"

#include <cstdint>

namespace mdlr {

// The text buffer the engine gives, terminator included.
constexpr int kCellTextSize = 256;

// 0 a value, 1 a null, -1 a cell outside the result (the out value untouched).
int CellText(const FeedData& data, long row, long column, char* buffer);
int CellFloat(const FeedData& data, long row, long column, double& value);
int CellInteger(const FeedData& data, long row, long column, int32_t& value);
int CellDate(const FeedData& data, long row, long column, double& value);

// Blanks off both ends, moving the text left; a last character cut short
// is dropped.
void TrimCellText(char* text);

} // namespace mdlr
