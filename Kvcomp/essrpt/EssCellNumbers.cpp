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
    std::size_t at = 0;
    for (int line = 0; line < m_lines; ++line)
        for (int column = 0; column < m_columns; ++column, ++at) {
            const std::string_view text = rows.FieldView(line, firstField + column);
            // Most cells are plain numbers: read here; the rest as ReadCell reads them.
            const auto read = std::from_chars(text.data(), text.data() + text.size(), m_values[at]);
            const bool whole = !text.empty() && read.ec == std::errc() && read.ptr == text.data() + text.size();
            m_present[at] = whole || EssNameRules::ReadCell(text, m_values[at]);
        }
}
