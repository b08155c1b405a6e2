// DulAssistant::NewAssistant: the expression a new result column starts
// from, chosen by the user when the data source supports CASE expressions.
#include "DulAssistant.h"

#include "DulGeneralExpression.h"
#include "DulIfThenElse.h"
#include "DulOdbcDataSource.h"
#include "DulSubstitution.h"
#include "KvlExpAssistantsDlg.h"

#include <KvWnd.h>

std::unique_ptr<DulAssistant> DulAssistant::NewAssistant(int category, DulDataSource* source, CWnd* parent)
{
    auto* odbc = dynamic_cast<DulOdbcDataSource*>(source);
    // SupportsCase answers a failure's status as well: only 1 is a yes.
    if (odbc == nullptr || odbc->SupportsCase() != 1)
        return std::make_unique<DulGeneralExpression>(CString());
    KvlExpAssistantsDlg chooser(static_cast<KvlExpAssistantsDlg::ExpAssistantsCategory>(category), KvWidget(parent));
    if (chooser.DoModal() != IDOK)
        return nullptr;
    switch (chooser.ChosenAssistant()) {
    case KvlExpAssistantsDlg::GeneralExpression:
        return std::make_unique<DulGeneralExpression>(CString());
    case KvlExpAssistantsDlg::IfThenElse:
        return std::make_unique<DulIfThenElse>(CString());
    case KvlExpAssistantsDlg::ValueSubstitution:
        return std::make_unique<DulSubstitution>(CString());
    default:
        return nullptr;
    }
}
