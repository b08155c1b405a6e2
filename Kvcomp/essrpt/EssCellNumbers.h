// The data cells of a result's rows read as numbers once, as the C library
// reads them, so that a caller who reads every cell has each parsed once
// rather than its line searched and its text copied on every read.
#pragma once

#include "EssbaseLineTable.h"

#include <vector>

class EssCellNumbers {
public:
    // The fields from firstField on, columns of them, of every line.
    void Read(const EssbaseLineTable& rows, int firstField, int columns);
    void Clear() { *this = EssCellNumbers(); }
    // Whether the field of the line was read; fields are numbered in the line.
    bool Covers(int line, int field) const
    {
        return line >= 0 && line < m_lines && field >= m_firstField && field - m_firstField < m_columns;
    }
    // A field it covers; false for an empty one, leaving the value as it was.
    bool Get(int line, int field, double& value) const
    {
        const std::size_t at = static_cast<std::size_t>(line) * static_cast<std::size_t>(m_columns) +
                               static_cast<std::size_t>(field - m_firstField);
        if (!m_present[at])
            return false;
        value = m_values[at];
        return true;
    }

private:
    void ReadLine(const EssbaseLineTable& rows, int line);

    int m_lines = 0;
    int m_firstField = 0;
    int m_columns = 0;
    std::vector<double> m_values;
    std::vector<unsigned char> m_present;
};
