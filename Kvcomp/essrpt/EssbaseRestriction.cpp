// Restrictions, top/bottom and ordering: copies and new column layouts.
#include "EssbaseRestriction.h"

// Folds a position outside the table and a negative entry into the same -1. With the table {0, -1,
// 1}, old 2 gives 1, while old 1 and old 3 both give -1.
int EssRemapped(const std::vector<int>& table, int old)
{
    if (old < 0 || old >= static_cast<int>(table.size()))
        return -1;
    return table[static_cast<std::size_t>(old)] < 0 ? -1 : table[static_cast<std::size_t>(old)];
}

EssbaseRestriction::EssbaseRestriction(const EssbaseRestriction& other)
{
    *this = other;
}

EssbaseRestriction& EssbaseRestriction::operator=(const EssbaseRestriction& other)
{
    if (this == &other)
        return *this;
    leftColumn = other.leftColumn;
    comparison = other.comparison;
    rightKind = other.rightKind;
    rightColumn = other.rightColumn;
    rightValue = other.rightValue;
    logicalOperator = other.logicalOperator;
    // The variable is cloned, so each restriction owns its own and changing one leaves the other
    // alone.
    m_variable.reset(other.m_variable ? static_cast<DulPromptVariable*>(other.m_variable->CopyObject()) : nullptr);
    return *this;
}

CString EssbaseRestriction::GetPromptDisplayText() const
{
    CString name;
    if (m_variable)
        m_variable->Name(name, DulVariable::LocalPrefix);
    return name;
}

bool EssbaseRestrictionList::Remap(const std::vector<int>& dataColumns)
{
    bool allKept = true;
    // Goes backwards because erasing moves the later items down by one.
    for (int i = GetSize() - 1; i >= 0; --i) {
        EssbaseRestriction& restriction = m_items[static_cast<std::size_t>(i)];
        const bool usesRight = restriction.rightKind == EssbaseRestriction::kColumn && restriction.HasRightSide();
        const int left = EssRemapped(dataColumns, restriction.leftColumn);
        // A right side that is no column counts as 0, which is never taken for a lost column. With
        // the table {1, -1, 0}, a restriction of column 0 against a number moves to column 1,
        // while column 2 against column 1 is removed.
        const int right = usesRight ? EssRemapped(dataColumns, restriction.rightColumn) : 0;
        if (left < 0 || right < 0) {
            m_items.erase(m_items.begin() + i);
            allKept = false;
            continue;
        }
        // Positions are written back once both sides are known to exist.
        restriction.leftColumn = left;
        if (usesRight)
            restriction.rightColumn = right;
    }
    return allKept;
}

bool EssbaseTopBottom::Remap(const std::vector<int>& resultColumns, const std::vector<int>& rowHeaders)
{
    bool kept = true;
    // An unset column or group stays at -1 and counts as kept. A lost column becomes -1, which
    // makes IsTopValid and IsBottomValid false; a lost group becomes -1, which they accept.
    if (column >= 0) {
        column = EssRemapped(resultColumns, column);
        kept = column >= 0;
    }
    if (rowGroup >= 0) {
        rowGroup = EssRemapped(rowHeaders, rowGroup);
        kept = kept && rowGroup >= 0;
    }
    return kept;
}

bool EssbaseOrderBy::Remap(const std::vector<int>& resultColumns, const std::vector<int>& rowHeaders)
{
    bool kept = true;
    for (int i = static_cast<int>(columns.size()) - 1; i >= 0; --i) {
        const int moved = EssRemapped(resultColumns, columns[static_cast<std::size_t>(i)].column);
        if (moved < 0) {
            columns.erase(columns.begin() + i);
            kept = false;
        } else {
            columns[static_cast<std::size_t>(i)].column = moved;
        }
    }
    // A lost row group falls back to -1 without affecting the return value, which speaks of
    // columns alone.
    if (rowGroup >= 0)
        rowGroup = EssRemapped(rowHeaders, rowGroup);
    return kept;
}
