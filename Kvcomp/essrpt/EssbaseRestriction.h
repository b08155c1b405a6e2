// The row rules of a report on its data columns: restrictions (a column
// compared with a number, another column or a prompted value), top/bottom
// ranking and ordering; each follows a new column layout through a table
// of old to new positions (negative: gone).
#pragma once

#include <DulPromptVariable.h>

#include <memory>
#include <vector>

class EssbaseRestriction {
public:
    enum RightKind : int { kValue = 0, kColumn = 1, kVariable = 2 };

    EssbaseRestriction() = default;
    EssbaseRestriction(const EssbaseRestriction& other);
    EssbaseRestriction& operator=(const EssbaseRestriction& other);

    // Comparisons 6 and 7 test for missing and take no right side.
    bool HasRightSide() const { return comparison >= 0 && comparison <= 5; }
    DulPromptVariable* GetVariable() const { return m_variable.get(); }
    void SetVariable(std::unique_ptr<DulPromptVariable> variable) { m_variable = std::move(variable); }
    // The variable's name with the local prefix; empty without one.
    CString GetPromptDisplayText() const;

    int leftColumn = -1; // 0-based data column
    int comparison = 0;  // > >= < <= = != "= missing" "!= missing"
    int rightKind = kValue;
    int rightColumn = -1;
    double rightValue = 0;
    int logicalOperator = 0; // 0 AND, 1 OR

private:
    std::unique_ptr<DulPromptVariable> m_variable;
};

class EssbaseRestrictionList {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    EssbaseRestriction& operator[](int index) { return m_items[static_cast<std::size_t>(index)]; }
    const EssbaseRestriction& operator[](int index) const { return m_items[static_cast<std::size_t>(index)]; }
    void Add(EssbaseRestriction restriction) { m_items.push_back(std::move(restriction)); }
    void InsertAt(int index, EssbaseRestriction restriction)
    {
        m_items.insert(m_items.begin() + index, std::move(restriction));
    }
    void RemoveAt(int index) { m_items.erase(m_items.begin() + index); }
    void RemoveAll() { m_items.clear(); }
    // dataColumns[old] is the new data column; false when a restriction went.
    bool Remap(const std::vector<int>& dataColumns);

private:
    std::vector<EssbaseRestriction> m_items;
};

// Top and bottom rows by one result column, optionally per row group.
struct EssbaseTopBottom {
    int column = -1;
    bool top = false;
    bool bottom = false;
    int topCount = 10;
    int bottomCount = 10;
    int rowGroup = -1;

    bool IsTopValid() const { return top && column >= 0 && rowGroup >= -1 && topCount > 0; }
    bool IsBottomValid() const { return bottom && column >= 0 && rowGroup >= -1 && bottomCount > 0; }
    int TotalCount() const { return (top ? topCount : 0) + (bottom ? bottomCount : 0); }
    // False when a column or group that was set is gone.
    bool Remap(const std::vector<int>& resultColumns, const std::vector<int>& rowHeaders);
};

struct EssbaseSortColumn {
    int column = -1;
    bool ascending = true;
};

struct EssbaseOrderBy {
    std::vector<EssbaseSortColumn> columns;
    int rowGroup = -1;

    // Columns that are gone are removed; false when any was.
    bool Remap(const std::vector<int>& resultColumns, const std::vector<int>& rowHeaders);
};

// The new position of an old one through a table; -1 outside it or gone.
int EssRemapped(const std::vector<int>& table, int old);
