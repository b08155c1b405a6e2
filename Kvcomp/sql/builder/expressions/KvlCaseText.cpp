// KvlCaseText: a searched or a simple CASE from grid cells, each cell checked
// alone in a CASE of its own before the whole text is checked once more.
#include "KvlCaseText.h"

#include "DulIfThenElse.h"
#include "DulPreParser.h"
#include "DulSqlError.h"
#include "DulSubstitution.h"

namespace {

enum class CasePart { When, Then, Else };

// Whether the text is one CASE of the kind (simple for a substitution,
// else searched) with that many pairs and an ELSE exactly when asked; else
// the fault's message.
template <class Case>
bool IsOneCase(const CString& text, int pairs, bool withElse, KvlCaseFault& fault)
{
    Case parsed(text);
    if (parsed.SqlError().HasError()) {
        fault.messageId = parsed.SqlError().Message();
        parsed.SqlError().Message(fault.message);
        return false;
    }
    CString elseText;
    const bool hasElse = parsed.GetElse(elseText) != 0;
    if (!Case::IsEditable(text) || parsed.GetNumberOfWhenThen() != pairs || hasElse != withElse) {
        fault.messageId = KvlCaseText::kCellChangesCase;
        fault.message.Empty();
        return false;
    }
    return true;
}

// The cell alone in the place of its part, after `start` (the CASE up to
// its first WHEN) and with a WHEN part that holds for the kind.
template <class Case>
bool StandsAlone(const CString& start, const CString& when, const CString& cell, CasePart part, KvlCaseFault& fault)
{
    switch (part) {
    case CasePart::When:
        return IsOneCase<Case>(start + "WHEN " + cell + " THEN NULL END", 1, false, fault);
    case CasePart::Then:
        return IsOneCase<Case>(start + "WHEN " + when + " THEN " + cell + " END", 1, false, fault);
    case CasePart::Else:
        break;
    }
    return IsOneCase<Case>(start + "WHEN " + when + " THEN NULL ELSE " + cell + " END", 1, true, fault);
}

BOOL Refused(KvlCaseFault& fault, int row, int column, UINT messageId)
{
    fault.row = row;
    fault.column = column;
    fault.messageId = messageId;
    fault.message.Empty();
    return FALSE;
}

// The CASE from `start` and the rows, each cell checked alone first.
template <class Case>
BOOL WriteCase(const CString& start, const CString& when, const KvlCaseCells& cells, const DulPreParser& separators,
               CString& text, KvlCaseFault& fault)
{
    const int whenRows = static_cast<int>(cells.rows.size());
    CString result = start;
    int filled = 0;
    for (int r = 0; r < whenRows; ++r) {
        const CString condition = KvlCaseText::Trimmed(cells.rows[static_cast<size_t>(r)].first);
        const CString value = KvlCaseText::Trimmed(cells.rows[static_cast<size_t>(r)].second);
        if (condition.IsEmpty() && value.IsEmpty()) {
            if (whenRows == 1)
                return Refused(fault, 1, 2, KvlCaseText::kNoFilledRow);
            continue;
        }
        if (condition.IsEmpty() || value.IsEmpty())
            return Refused(fault, r + 1, condition.IsEmpty() ? 2 : 4, KvlCaseText::kIncompleteRow);
        const CString sqlCondition = separators.RemoveInternationalSeparators(condition, 0);
        const CString sqlValue = separators.RemoveInternationalSeparators(value, 0);
        fault.row = r + 1;
        fault.column = 2;
        if (!StandsAlone<Case>(start, when, sqlCondition, CasePart::When, fault))
            return FALSE;
        fault.column = 4;
        if (!StandsAlone<Case>(start, when, sqlValue, CasePart::Then, fault))
            return FALSE;
        result += "WHEN " + sqlCondition + " THEN " + sqlValue + " ";
        ++filled;
    }
    const CString otherwise = KvlCaseText::Trimmed(cells.otherwise);
    if (!otherwise.IsEmpty()) {
        const CString sqlOtherwise = separators.RemoveInternationalSeparators(otherwise, 0);
        fault.row = whenRows + 1;
        fault.column = 4;
        if (!StandsAlone<Case>(start, when, sqlOtherwise, CasePart::Else, fault))
            return FALSE;
        result += "ELSE " + sqlOtherwise + " ";
    }
    result += "END";
    // Cells that each stand alone make one CASE; checked once more all the same.
    fault.row = 1;
    fault.column = 2;
    if (!IsOneCase<Case>(result, filled, !otherwise.IsEmpty(), fault))
        return FALSE;
    text = result;
    return TRUE;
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
    return WriteCase<DulIfThenElse>("CASE ", "1 = 1", cells, separators, text, fault);
}

BOOL KvlCaseText::Substitution(const CString& value, const KvlCaseCells& cells, const DulPreParser& separators,
                               CString& text, KvlCaseFault& fault)
{
    // The value as the header shows it; a value that is no operand of its
    // own is refused as the whole CASE would be.
    const CString start = "CASE " + separators.RemoveInternationalSeparators(value, 0) + " ";
    fault.row = 0;
    fault.column = 2;
    if (!IsOneCase<DulSubstitution>(start + "WHEN NULL THEN NULL END", 1, false, fault))
        return FALSE;
    return WriteCase<DulSubstitution>(start, "NULL", cells, separators, text, fault);
}
