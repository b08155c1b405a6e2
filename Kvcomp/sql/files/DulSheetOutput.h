// What the BIFF and worksheet writers share: the limits of a sheet (256
// columns, 65,535 rows) and the warning that a report did not fit.
#pragma once

class DulOutputFile;

constexpr unsigned kSheetRowLimit = 0xFFFF;
constexpr int kSheetColumnLimit = 256;

// Leaves out the columns past the 256th; true when some were.
bool DulCapSheetColumns(DulOutputFile& writer);
// Message 23062, unless the profile turns it off outside silent mode.
void DulWarnSheetLimit();
