// DulIfThenElse::Edit: the If-then-else Assistant's sheet over the
// assistant, with the Names page after it when the attributes ask for one.
#include "DulIfThenElse.h"

#include "KvlDialogAttributes.h"
#include "KvlExpressionDialog.h"
#include "KvlGeneralColumnsPage.h"
#include "KvlIfThenElsePage.h"
#include "KvlPropertySheet.h"

int DulIfThenElse::Edit(KvlDialogAttributes& attributes, DulSelectStatement& statement, CWnd* parent,
                        unsigned long flags)
{
    KvlPropertySheet sheet(KvlExpressionDialog::CaptionOf(attributes.ExpressionTitle()), parent);
    sheet.HideApplyButton();
    KvlIfThenElsePage page(attributes, statement, *this, parent, flags);
    sheet.AddPage(&page);
    KvlGeneralColumnsPage names(attributes, statement, *this, parent);
    if (attributes.ShowColumnPropNamesPage()) {
        sheet.AddPage(&names);
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    }
    return static_cast<int>(sheet.DoModal());
}
