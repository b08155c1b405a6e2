// A report's prompt variables: gathered from the selections on its axes and
// its restrictions, then renamed where a name is used twice.
#include "EssbaseReport.h"

#include "EssRptModule.h"
#include "EssRptTexts.h"

#include <DulPromptListVariable.h>
#include <DulVariable.h>
#include <KvlMessageBox.h>

#include <utility>
#include <vector>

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

// The renames made, old and new name each.
std::vector<std::pair<CString, CString>> MakeNamesUnique(ReportVariableList& variables)
{
    std::vector<std::pair<CString, CString>> renamed;
    for (int i = 0; i < variables.GetSize(); ++i) {
        const CString name = variables.GetAt(i)->StoredName();
        for (int later = variables.Find(name, i + 1); later >= 0; later = variables.Find(name, later + 1)) {
            const CString unique = UniqueName(variables, name);
            variables.GetAt(later)->SetName(unique);
            renamed.emplace_back(name, unique);
        }
    }
    return renamed;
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
    // Only a user at a window is told; a caller without one reads the new names.
    for (const auto& [before, after] : MakeNamesUnique(m_promptVariables))
        if (m_window != nullptr)
            KvlMessageBox(m_window, EssRptTexts::Format(kEssRptVariableRenamed, {before, after}),
                          EssRptModule::ApplicationName(), MB_OK | MB_ICONINFORMATION);
}
