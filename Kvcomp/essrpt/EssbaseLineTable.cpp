#include "EssbaseLineTable.h"

#include <cstring>

int EssbaseLineTable::GetLineFieldCount(int line) const
{
    const CString& text = m_lines[line];
    int count = 1;
    for (int i = 0; i < text.GetLength(); ++i)
        count += text[i] == '\t' ? 1 : 0;
    return count;
}

CString EssbaseLineTable::GetField(int line, int field) const
{
    const CString& text = m_lines[line];
    int start = 0;
    for (int n = 0; n < field; ++n) {
        const int tab = text.Find('\t', start);
        if (tab < 0)
            return CString();
        start = tab + 1;
    }
    const int end = text.Find('\t', start);
    return text.Mid(start, (end < 0 ? text.GetLength() : end) - start);
}

void EssbaseLineTable::AppendField(int line, const CString& text)
{
    m_lines[line] += '\t';
    m_lines[line] += text;
}

void EssbaseLineTable::RemoveAll()
{
    m_lines.RemoveAll();
    m_nFieldCount = 0;
}

void EssbaseLineTable::ComputeFieldCount() { m_nFieldCount = m_lines.GetSize() > 0 ? GetLineFieldCount(0) : 0; }

void EssOutputReader::AddBlock(const char* block)
{
    for (const char* feed; (feed = std::strchr(block, '\n')) != nullptr; block = feed + 1) {
        m_carried += CString(block, static_cast<int>(feed - block));
        m_table.AddLine(m_carried);
        m_carried.Empty();
    }
    m_carried += block;
}

void EssOutputReader::Finish()
{
    if (!m_carried.IsEmpty())
        m_table.AddLine(m_carried);
    m_carried.Empty();
    m_table.ComputeFieldCount();
}
