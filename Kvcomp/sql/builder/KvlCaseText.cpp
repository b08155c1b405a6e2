// KvlCaseText: a searched CASE from grid cells, each cell checked alone in a
// CASE of its own before the whole text is checked once more.
#include "KvlCaseText.h"

#include "DulIfThenElse.h"
#include "DulPreParser.h"
#include "DulSqlError.h"

namespace {

enum class CasePart { When, Then, Else };

// Whether the text is one searched CASE with that many pairs and an ELSE
// exactly when asked; else the fault's message.
bool IsOneCase(const CString& text, int pairs, bool withElse, KvlCaseFault& fault)
{
    DulIfThenElse parsed(text);
    if (parsed.SqlError().HasError()) {
        fault.messageId = parsed.SqlError().Message();
        parsed.SqlError().Message(fault.message);
        return false;
    }
    CString elseText;
    const bool hasElse = parsed.GetElse(elseText) != 0;
    if (!DulIfThenElse::IsEditable(text) || parsed.GetNumberOfWhenThen() != pairs || hasElse != withElse) {
        fault.messageId = KvlCaseText::kCellChangesCase;
        fault.message.Empty();
        return false;
    }
    return true;
}

// The cell alone in the place of its part.
bool StandsAlone(const CString& cell, CasePart part, KvlCaseFault& fault)
{
    switch (part) {
    case CasePart::When:
        return IsOneCase("CASE WHEN " + cell + " THEN NULL END", 1, false, fault);
    case CasePart::Then:
        return IsOneCase("CASE WHEN 1 = 1 THEN " + cell + " END", 1, false, fault);
    case CasePart::Else:
        break;
    }
    return IsOneCase("CASE WHEN 1 = 1 THEN NULL ELSE " + cell + " END", 1, true, fault);
}

BOOL Refused(KvlCaseFault& fault, int row, int column, UINT messageId)
{
    fault.row = row;
    fault.column = column;
    fault.messageId = messageId;
    fault.message.Empty();
    return FALSE;
}

} // namespace

CString KvlCaseText::Trimmed(const CString& cell)
{
    CString text = cell;
    text.TrimLeft();
    text.TrimRight();
    return text;
}

BOOL KvlCaseText::IfThenElse(const KvlCaseCells& cells, const DulPreParser& separators, CString& text,
                             KvlCaseFault& fault)
{
    const int whenRows = static_cast<int>(cells.rows.size());
    CString result = "CASE ";
    int filled = 0;
    for (int r = 0; r < whenRows; ++r) {
        const CString condition = KvlCaseText::Trimmed(cells.rows[static_cast<size_t>(r)].first);
        const CString value = KvlCaseText::Trimmed(cells.rows[static_cast<size_t>(r)].second);
        if (condition.IsEmpty() && value.IsEmpty()) {
            if (whenRows == 1)
                return Refused(fault, 1, 2, kNoFilledRow);
            continue;
        }
        if (condition.IsEmpty() || value.IsEmpty())
            return Refused(fault, r + 1, condition.IsEmpty() ? 2 : 4, kIncompleteRow);
        const CString sqlCondition = separators.RemoveInternationalSeparators(condition, 0);
        const CString sqlValue = separators.RemoveInternationalSeparators(value, 0);
        fault.row = r + 1;
        fault.column = 2;
        if (!StandsAlone(sqlCondition, CasePart::When, fault))
            return FALSE;
        fault.column = 4;
        if (!StandsAlone(sqlValue, CasePart::Then, fault))
            return FALSE;
        result += "WHEN " + sqlCondition + " THEN " + sqlValue + " ";
        ++filled;
    }
    const CString otherwise = KvlCaseText::Trimmed(cells.otherwise);
    if (!otherwise.IsEmpty()) {
        const CString sqlOtherwise = separators.RemoveInternationalSeparators(otherwise, 0);
        fault.row = whenRows + 1;
        fault.column = 4;
        if (!StandsAlone(sqlOtherwise, CasePart::Else, fault))
            return FALSE;
        result += "ELSE " + sqlOtherwise + " ";
    }
    result += "END";
    // Cells that each stand alone make one CASE; checked once more all the same.
    fault.row = 1;
    fault.column = 2;
    if (!IsOneCase(result, filled, !otherwise.IsEmpty(), fault))
        return FALSE;
    text = result;
    return TRUE;
}
