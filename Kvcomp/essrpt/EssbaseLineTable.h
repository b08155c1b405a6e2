// The text lines of a report run or member query, their fields separated by
// tabs, and the reader that joins the output blocks of the client API into
// those lines.
#pragma once

#include <mfc/Arrays.h>
#include <mfc/CString.h>

class EssbaseLineTable {
public:
    int GetLineCount() const { return static_cast<int>(m_lines.GetSize()); }
    CString GetLine(int line) const { return m_lines[line]; }
    // Tabs in the first line plus one; 0 without lines.
    int GetFieldCount() const { return m_nFieldCount; }
    // Fields of one line, counted from 0; empty past its last field.
    int GetLineFieldCount(int line) const;
    CString GetField(int line, int field) const;
    void AddLine(const CString& text) { m_lines.Add(text); }
    // Adds a tab and the text to the line.
    void AppendField(int line, const CString& text);
    void RemoveAll();
    void ComputeFieldCount();

private:
    CStringArray m_lines;
    int m_nFieldCount = 0;
};

// Splits successive output blocks at line feeds; a line may span blocks and
// keeps its carriage returns.
class EssOutputReader {
public:
    explicit EssOutputReader(EssbaseLineTable& table) : m_table(table) {}
    void AddBlock(const char* block);
    // Adds the carried part line, if any, and sets the field count.
    void Finish();

private:
    EssbaseLineTable& m_table;
    CString m_carried;
};
