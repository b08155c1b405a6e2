// The labels LABEL ON COLUMN gives a table's columns, kept in QSYS's
// COLUMN_LABELS: a text of up to 50 characters and a heading of up to 60,
// shown as three lines of 20.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace kvhost {

constexpr size_t kMaxColumnText = 50;
constexpr size_t kMaxColumnHeading = 60;
constexpr size_t kHeadingLineLength = 20;

struct ColumnLabel {
    std::string text;  // empty: none
    std::string heading;  // as given; empty: none
};

// By library, table and column, in upper case.
using ColumnLabels = std::map<std::tuple<std::string, std::string, std::string>, ColumnLabel>;

// The labels of the committed rows of QSYS at `path` (those of tables made
// again since left out); none when they could not be read whole.
std::optional<ColumnLabels> readColumnLabels(const std::string& path);

// The heading's three lines of 20 characters, blanks after each removed.
std::array<std::string, 3> headingLines(const std::string& heading);

// The characters of a UTF-8 text.
size_t labelCharacters(const std::string& text);

} // namespace kvhost
