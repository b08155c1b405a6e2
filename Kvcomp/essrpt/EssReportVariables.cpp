// A report's prompt variables: gathered from the selections on its axes and
// its restrictions, then renamed where a name is used twice.
#include "EssbaseReport.h"

#include "EssRptTexts.h"

#include <DulPromptListVariable.h>
#include <DulVariable.h>

namespace {

void AddAxis(const EssbaseDimensionList& axis, ReportVariableList& variables)
{
    for (int d = 0; d < axis.GetSize(); ++d)
        for (int s = 0; s < axis[d].GetSelectionCount(); ++s)
            if (DulVariable* variable = axis[d].GetSelection(s).GetPromptVariable())
                variables.Add(variable);
}

// NAME followed by the first number that no variable of the list has; the
// stem is shortened so that the number always fits a variable's name.
CString UniqueName(const ReportVariableList& variables, const CString& name)
{
    for (int n = 1;; ++n) {
        CString number;
        number.Format("%d", n);
        CString stem = name;
        DulVariable::CutAtCharacter(stem, DulVariable::kMaximumNameLength - number.GetLength());
        if (variables.Find(stem + number) < 0)
            return stem + number;
    }
}

void MakeNamesUnique(ReportVariableList& variables)
{
    for (int i = 0; i < variables.GetSize(); ++i) {
        const CString name = variables.GetAt(i)->StoredName();
        for (int later = variables.Find(name, i + 1); later >= 0; later = variables.Find(name, later + 1))
            variables.GetAt(later)->SetName(UniqueName(variables, name));
    }
}

} // namespace

void EssbaseReport::RebuildPromptVariables()
{
    m_promptVariables.RemoveAll();
    AddAxis(rowDimensions, m_promptVariables);
    AddAxis(colDimensions, m_promptVariables);
    AddAxis(filterDimensions, m_promptVariables);
    for (int i = 0; i < restrictions.GetSize(); ++i) {
        const EssbaseRestriction& restriction = restrictions[i];
        if (restriction.HasRightSide() && restriction.rightKind == EssbaseRestriction::kVariable &&
            restriction.GetVariable() != nullptr)
            m_promptVariables.Add(restriction.GetVariable());
    }
    MakeNamesUnique(m_promptVariables);
}
