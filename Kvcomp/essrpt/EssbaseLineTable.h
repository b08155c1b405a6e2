// The text lines of a report run or member query, their fields separated by
// tabs, and the reader that joins the output blocks of the client API into
// those lines.
#pragma once

#include <mfc/Arrays.h>
#include <mfc/CString.h>

#include <string_view>
#include <vector>

class EssbaseLineTable {
public:
    int GetLineCount() const { return static_cast<int>(m_lines.GetSize()); }
    CString GetLine(int line) const { return m_lines[line]; }
    // Tabs in the first line plus one; 0 without lines.
    int GetFieldCount() const { return m_nFieldCount; }
    // Fields of one line, counted from 0; empty past its last field.
    int GetLineFieldCount(int line) const { return static_cast<int>(m_tabs[static_cast<size_t>(line)].size()) + 1; }
    CString GetField(int line, int field) const;
    // The same field in place, valid until the line changes.
    std::string_view FieldView(int line, int field) const
    {
        const std::vector<int>& tabs = m_tabs[static_cast<size_t>(line)];
        if (field < 0 || field > static_cast<int>(tabs.size()))
            return {};
        const CString& text = m_lines.GetData()[line];
        const int start = field == 0 ? 0 : tabs[static_cast<size_t>(field) - 1] + 1;
        const int end = field < static_cast<int>(tabs.size()) ? tabs[static_cast<size_t>(field)] : text.GetLength();
        return std::string_view(static_cast<const char*>(text) + start, static_cast<size_t>(end - start));
    }
    void AddLine(const CString& text);
    // Adds another table's line with its fields as found there.
    void AddLine(const EssbaseLineTable& from, int line);
    // Adds a tab and the text to the line.
    void AppendField(int line, const CString& text);
    void RemoveAll();
    void ComputeFieldCount();

private:
    void FindTabs(int line);

    CStringArray m_lines;
    // Each line's tab positions, found once so that a field is read in place.
    std::vector<std::vector<int>> m_tabs;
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
