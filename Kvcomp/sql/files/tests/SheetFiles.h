// What the spreadsheet tests share: the cells a sheet gives back for a
// container (numbers through doubles, texts through the file's code page),
// files built record by record, and the outside readers of sheets.py.
#pragma once

#include "DataFileFixture.h"
#include "DulSheetRecord.h"

#include <string>

// The cells of data as a sheet reader gives them back: numbers, dates and
// times as the text of their double, texts without trailing blanks and with
// the characters codePage lacks as "?".
Grid SheetCells(DulDataContainer& data, const std::string& codePage);
// The same cells with numbers in full precision, for the outside readers.
Grid SheetValues(DulDataContainer& data, const std::string& codePage);

// Bytes from hex digits; blanks between them are ignored.
std::string HexBytes(const char* hex);
std::string Record(unsigned number, const DulSheetBytes& body);
// How many records of number a file of records holds.
int CountRecords(const std::string& bytes, unsigned number);

// Reads the file at path (headings in its first row) and compares its cells
// with expected row by row; format names the case in the failures.
void ExpectMixedRowsReadBack(const std::string& path, const Grid& expected, int format);

// Runs tests/sheets.py with the arguments; its exit status.
int RunSheets(const std::string& arguments);
bool HasLibreOffice();
