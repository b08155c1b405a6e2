/*
 * Reads the column texts and headings kept in the system library into a map, and cuts headings
 * into display lines. One query brings over the labels that belong to the present creation of each
 * table. Counting and cutting share one UTF-8 byte test, so both measure characters, not bytes.
 */
#include "column_labels.h"

#include "codepage.h"
#include "sqlite_values.h"

#include <sqlite3.h>

namespace kvhost {

namespace {

// A table with no TABLE_CREATORS row counts as creation 0, so labels stored under 0 still apply to
// it.
constexpr const char* kLabelsQuery =
    "SELECT l.LIBRARY, l.TABLE_NAME, l.COLUMN_NAME, coalesce(l.COLUMN_TEXT, ''), coalesce(l.COLUMN_HEADING, '')"
    " FROM COLUMN_LABELS l LEFT JOIN TABLE_CREATORS c ON c.LIBRARY = l.LIBRARY AND c.TABLE_NAME = l.TABLE_NAME"
    " WHERE l.CREATION = coalesce(c.CREATION, 0)";

bool continuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::optional<ColumnLabels> readColumnLabels(const std::string& path)
{
    ColumnLabels labels;
    const RowsRead read = readRows(path, kLabelsQuery, [&](sqlite3_stmt* stmt) {
        labels[{columnText(stmt, 0), columnText(stmt, 1), columnText(stmt, 2)}] = {columnText(stmt, 3),
                                                                                 columnText(stmt, 4)};
    });
    if (read == RowsRead::Unread)
        return std::nullopt;
    return labels;
}

size_t labelCharacters(const std::string& text)
{
    size_t count = 0;
    for (char c : text)
        count += continuationByte(c) ? 0 : 1;
    return count;
}

std::array<std::string, 3> headingLines(const std::string& heading)
{
    std::array<std::string, 3> lines;
    size_t line = 0, inLine = 0;
    for (size_t i = 0; i < heading.size() && line < lines.size(); ++i) {
        // The line changes only at the first byte of a character, so a multibyte character stays
        // whole. A heading of 45 characters gives lines of 20, 20 and 5.
        if (!continuationByte(heading[i]) && inLine == kHeadingLineLength) {
            ++line;
            inLine = 0;
            if (line == lines.size())
                break;
        }
        if (!continuationByte(heading[i]))
            ++inLine;
        lines[line] += heading[i];
    }
    for (std::string& l : lines)
        l = trimRight(l);
    return lines;
}

} // namespace kvhost
