// DulIfThenElse::Edit: the If-then-else Assistant's sheet over the
// assistant, titled with the attributes' expression title.
#include "DulIfThenElse.h"

#include "KvlDialogAttributes.h"
#include "KvlIfThenElsePage.h"
#include "KvlPropertySheet.h"

int DulIfThenElse::Edit(KvlDialogAttributes& attributes, DulSelectStatement& statement, CWnd* parent,
                        unsigned long flags)
{
    KvlPropertySheet sheet(attributes.ExpressionTitle(), parent);
    sheet.HideApplyButton();
    KvlIfThenElsePage page(attributes, statement, *this, parent, flags);
    sheet.AddPage(&page);
    return static_cast<int>(sheet.DoModal());
}
