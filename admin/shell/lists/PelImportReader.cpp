// The import readers that need no window: preview rows, flag texts and the
// tab check.
#include "PelImportFile.h"

#include <algorithm>

namespace {

// The result has the full number of cells even for a short line. With 3 columns "a\tb" gives "a",
// "b" and an empty cell, and "a\tb\tc\td" gives "a", "b" and "c\td".
std::vector<std::string> SplitLine(std::string_view line, int columns) {
  std::vector<std::string> cells(std::max(columns, 1));
  for (size_t i = 0; i + 1 < cells.size(); ++i) {
    const size_t tab = line.find('\t');
    cells[i] = std::string(line.substr(0, tab));
    if (tab == std::string_view::npos) return cells;
    line.remove_prefix(tab + 1);
  }
  cells.back() = std::string(line);
  return cells;
}

}  // namespace

std::string PelFlagText(const std::string& value, const PelFlagTexts& flags) {
  if (value.size() < 2) return value;
  // Must come before the test for a single Y, which would match "YY" as well.
  if (value.compare(0, 2, "YY") == 0) return flags.yesYes;
  if (value[0] == 'Y') return flags.yes;
  return value[0] == 'N' ? flags.no : value;
}

std::vector<std::vector<std::string>> PelReadPreviewRows(std::string_view data, int columns, int rowLimit,
                                                         bool skipFirst, int flagColumn, const PelFlagTexts& flags) {
  std::vector<std::vector<std::string>> rows;
  bool first = true;
  // The limit counts rows kept, not lines read: skipped lines do not use it up.
  while (!data.empty() && (rowLimit <= 0 || static_cast<int>(rows.size()) < rowLimit)) {
    const size_t end = data.find('\n');
    std::string_view line = data.substr(0, end);
    data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // An empty first line counts as the first, so with skipFirst the second line is then kept.
    const bool skip = first && skipFirst;
    first = false;
    if (skip || line.empty()) continue;
    rows.push_back(SplitLine(line, columns));
    // A flagColumn outside the row, such as -1, leaves the cells unchanged.
    if (flagColumn >= 0 && flagColumn < static_cast<int>(rows.back().size()))
      rows.back()[flagColumn] = PelFlagText(rows.back()[flagColumn], flags);
  }
  return rows;
}

// Three columns need two tabs. Without a "\n" all of data is the line; for 1 column or fewer even
// empty data passes.
bool PelFirstLineHasColumns(std::string_view data, int columns) {
  const std::string_view line = data.substr(0, data.find('\n'));
  return static_cast<int>(std::count(line.begin(), line.end(), '\t')) >= columns - 1;
}

