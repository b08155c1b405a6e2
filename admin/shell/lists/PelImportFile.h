#pragma once
// Import files: the preview of their first rows in a list and the check that
// their first line has enough tab-separated columns. The readers below need
// no window, so that they can be tested and fuzzed alone.
#include "PelExport.h"

#include <mfc/afx.h>

#include <string>
#include <string_view>
#include <vector>

class KvlListCtrl;
class QFile;

// The shown texts of the authority flags Y, YY and N: the levels Read,
// Manage and Exclude.
struct PelFlagTexts {
  std::string yes, yesYes, no;
};

// The preview rows of an import file's bytes: lines end at "\n" (a "\r"
// before it is dropped); empty lines are skipped, and with skipFirst the
// first line; at most rowLimit rows when it is above 0. Each line is cut at
// tabs into columns cells, the last one taking the rest of the line.
PEL_EXPORT std::vector<std::vector<std::string>> PelReadPreviewRows(std::string_view data, int columns, int rowLimit,
                                                                    bool skipFirst, int flagColumn,
                                                                    const PelFlagTexts& flags);
// The shown text of a flag value: two characters or more beginning "YY",
// "Y" or "N" read as the flag texts; others stay as they are.
PEL_EXPORT std::string PelFlagText(const std::string& value, const PelFlagTexts& flags);
// Whether the first line of data holds at least columns - 1 tabs.
PEL_EXPORT bool PelFirstLineHasColumns(std::string_view data, int columns);

// Fills the list (its columns already made) with the file's rows; message
// 1014 and FALSE when the file cannot be opened or read.
PEL_EXPORT BOOL PelListLoadTextFile(KvlListCtrl& list, const char* path, int rowLimit, BOOL skipFirst,
                                    int flagColumn);
// Hands a file that can be read to the program the desktop opens it with;
// else message 15009 with the file and the system's reason, and FALSE.
PEL_EXPORT BOOL PelViewFile(const char* path);
// Opens the path when open is set (FALSE when it cannot be read), reads the
// first line and tells whether it has the columns; a file opened here is closed.
PEL_EXPORT BOOL PelCheckTabColumns(QFile& file, int columns, BOOL open, const char* path);
