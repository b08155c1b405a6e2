#include "EssCellNumbers.h"

#include "EssNameRules.h"

#include <charconv>

void EssCellNumbers::Read(const EssbaseLineTable& rows, int firstField, int columns)
{
    m_lines = rows.GetLineCount();
    m_firstField = firstField;
    m_columns = columns > 0 ? columns : 0;
    const std::size_t cells = static_cast<std::size_t>(m_lines) * static_cast<std::size_t>(m_columns);
    m_values.assign(cells, 0.0);
    m_present.assign(cells, 0);
    for (int line = 0; line < m_lines; ++line)
        ReadLine(rows, line);
}

// Most cells are plain numbers, each ended by a tab or the line's end: read
// one after the other; any other cell as ReadCell reads it.
void EssCellNumbers::ReadLine(const EssbaseLineTable& rows, int line)
{
    const int fields = rows.GetLineFieldCount(line);
    if (m_firstField >= fields)
        return; // a short line: its cells are empty
    const std::string_view last = rows.FieldView(line, fields - 1);
    const char* end = last.data() + last.size();
    const char* at = rows.FieldView(line, m_firstField).data();
    const std::size_t first = static_cast<std::size_t>(line) * static_cast<std::size_t>(m_columns);
    for (int column = 0; column < m_columns && m_firstField + column < fields; ++column) {
        double& value = m_values[first + static_cast<std::size_t>(column)];
        const auto read = std::from_chars(at, end, value);
        if (read.ec == std::errc() && (read.ptr == end || *read.ptr == '\t')) {
            m_present[first + static_cast<std::size_t>(column)] = 1;
            at = read.ptr + 1;
            continue;
        }
        const std::string_view text = rows.FieldView(line, m_firstField + column);
        m_present[first + static_cast<std::size_t>(column)] = EssNameRules::ReadCell(text, value);
        at = text.data() + text.size() + 1;
    }
}
