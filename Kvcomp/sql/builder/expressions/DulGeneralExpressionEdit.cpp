// DulGeneralExpression: editing the expression in the builder's sheet.
#include "DulGeneralExpression.h"

#include "KvlDialogAttributes.h"
#include "KvlExpressionDialog.h"
#include "KvlExpressionPage.h"
#include "KvlGeneralColumnsPage.h"
#include "KvlPropertySheet.h"

// Runs a modal sheet with the expression page and, when the attributes ask for it, a names page,
// which also turns the sheet into a wizard; the result is DoModal's answer.
int DulGeneralExpression::Edit(KvlDialogAttributes& attributes, DulSelectStatement& statement, CWnd* parent,
                               unsigned long flags)
{
    KvlPropertySheet sheet(KvlExpressionDialog::CaptionOf(attributes.ExpressionTitle()), parent);
    sheet.HideApplyButton();
    KvlExpressionPage expression(attributes, statement, this, 2, parent, flags);
    sheet.AddPage(&expression);
    // Declared outside the if, because the sheet uses the page until DoModal returns.
    KvlGeneralColumnsPage names(attributes, statement, *this, parent);
    if (attributes.ShowColumnPropNamesPage()) {
        sheet.AddPage(&names);
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    }
    return static_cast<int>(sheet.DoModal());
}
