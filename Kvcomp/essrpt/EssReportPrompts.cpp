// Asking for a report's prompt variables: those that must be asked get
// their answer lists from the outline, then the variable prompt dialog.
#include "EssbaseReport.h"

#include "EssRptModule.h"
#include "EssbasePromptSelections.h"

#include <DulPromptListVariable.h>
#include <DulVariablePromptDialog.h>
#include <KvlMessageBox.h>

#include <mfc/Arrays.h>

namespace {

constexpr unsigned kPromptTemplate = 9500;

// A variable is passed over only when all is false, it allows skipping and it already has a value.
// With all set, one that has an answer is asked again.
bool MustAsk(const DulPromptVariable& variable, bool all)
{
    return all || !variable.GetSkipPromptIfVariableHasValue() || variable.GetNumberOfValues() == 0;
}

} // namespace

bool EssbaseReport::FillAnswers(const EssbaseDimension& dimension, const EssbaseMemberSelection& selection,
                                DulPromptListVariable& variable, CString& message)
{
    EssbaseMemberList members;
    // A time series is answered with a period at the bottom of the dimension, so its leaf members
    // are listed; other modes list the relatives of the selected member.
    const bool listed = selection.GetSelectionMode() == kEssSelTimeSeries
                            ? QueryLeafDescendants(dimension, members, message)
                            : QueryRelatives(dimension, selection.GetMemberName(), selection.GetListMode(), members,
                                             message);
    if (!listed)
        return false;
    // The old list goes only after the query succeeded, so a failed one leaves it whole.
    variable.DeleteAllAvailableValues();
    for (int i = 0; i < members.GetSize(); ++i)
        variable.AppendAvailableValue(members[i].GetName(), members[i].GetAlias());
    return true;
}

// Returns 1 when the dialog is accepted or nothing has to be asked, 0 on a cancel or a failed
// outline query. The first failure ends the work before the dialog opens; variables handled
// earlier keep their new lists.
int EssbaseReport::AskPromptVariables(QWidget* window, bool all)
{
    CObArray asked;
    CString message;
    for (const EssbaseDimensionList* axis : {&rowDimensions, &colDimensions, &filterDimensions})
        for (int d = 0; d < axis->GetSize(); ++d)
            for (int s = 0; s < (*axis)[d].GetSelectionCount(); ++s) {
                const EssbaseMemberSelection& selection = (*axis)[d].GetSelection(s);
                DulPromptListVariable* variable = selection.GetPromptVariable();
                if (variable == nullptr || !MustAsk(*variable, all))
                    continue;
                if (!FillAnswers((*axis)[d], selection, *variable, message)) {
                    if (window != nullptr && !message.IsEmpty())
                        KvlMessageBox(window, message, EssRptModule::ApplicationName(), MB_OK | MB_ICONWARNING);
                    return 0;
                }
                // The array holds bare pointers and does not delete them; the variables stay with
                // their selections, and the dialog works on them directly.
                asked.Add(variable);
            }
    for (int i = 0; i < restrictions.GetSize(); ++i) {
        DulPromptVariable* variable = restrictions[i].GetVariable();
        // Restriction variables get no list from the outline. One that is not the right side in
        // use is left out, even if the restriction still holds it.
        if (variable != nullptr && restrictions[i].HasRightSide() &&
            restrictions[i].rightKind == EssbaseRestriction::kVariable && MustAsk(*variable, all))
            asked.Add(variable);
    }
    if (asked.GetSize() == 0)
        return 1;
    DulVariablePromptDialog dialog(&asked, 0, 1, kPromptTemplate, window);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}
