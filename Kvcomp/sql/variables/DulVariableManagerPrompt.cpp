// DulVariableManager: the run-time prompt of the variables a query uses.
#include "DulVariableManager.h"

#include "DulDataSource.h"
#include "DulPromptPcListVariable.h"
#include "DulPromptSqlListVariable.h"
#include "DulVariablePromptDialog.h"

#include <KvlSilentModeMgr.h>

namespace {

const unsigned kPromptTemplate = 9500;
const int kCancelled = 2;

// Whether the variable is asked for, after the list variables took what
// they need: the query's data source, or their file's values.
bool NeedsPrompt(DulVariable& variable, DulDataSource* source, DulVariableManager::PromptDisplayType displayType)
{
    switch (variable.GetVariableClass()) {
    case DulVariable::PromptSqlListVariable:
        // Without a data source the list keeps its own.
        if (source)
            static_cast<DulPromptSqlListVariable&>(variable).SetDataSource(source->DataSourceName());
        break;
    case DulVariable::PromptPcListVariable: {
        auto& pcList = static_cast<DulPromptPcListVariable&>(variable);
        if (pcList.GetDoNotPrompt()) {
            pcList.InitializeNoPrompt();
            return false;
        }
        break;
    }
    default:
        break;
    }
    if (!variable.VariableHasValue())
        return true;
    auto* prompted = dynamic_cast<DulPromptVariable*>(&variable);
    return displayType == DulVariableManager::PromptAgain && prompted && !prompted->GetSkipPromptIfVariableHasValue();
}

} // namespace

int DulVariableManager::DisplayVariablePromptDialog(CObArray* variables, DulDataSource* source,
                                                    PromptDisplayType displayType, QWidget* parent)
{
    if (displayType == PromptNothing || !variables || variables->GetSize() == 0 ||
        KvlSilentModeMgr::Instance()->IsSilentMode())
        return 1;
    CObArray asked;
    for (int i = 0; i < variables->GetSize(); ++i) {
        auto* variable = static_cast<DulVariable*>(variables->GetAt(i));
        if (variable->GetVariableClass() != DulVariable::HostLibraryVariable &&
            NeedsPrompt(*variable, source, displayType))
            asked.Add(variable);
    }
    if (asked.GetSize() == 0)
        return 1;
    DulVariablePromptDialog dialog(&asked, 0, 1, kPromptTemplate, parent);
    return dialog.exec() == QDialog::Accepted ? 1 : kCancelled;
}
