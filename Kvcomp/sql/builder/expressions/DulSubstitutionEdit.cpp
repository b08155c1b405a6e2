// DulSubstitution::Edit: the Value Substitution Assistant's wizard over the
// assistant, with the Names page last when the attributes ask for one.
#include "DulSubstitution.h"

#include "KvlDialogAttributes.h"
#include "KvlExpressionDialog.h"
#include "KvlGeneralColumnsPage.h"
#include "KvlPropertySheet.h"
#include "KvlSubstitutePage.h"
#include "KvlValuePage.h"

int DulSubstitution::Edit(KvlDialogAttributes& attributes, DulSelectStatement& statement, CWnd* parent,
                          unsigned long handle)
{
    KvlPropertySheet sheet(KvlExpressionDialog::CaptionOf(attributes.ExpressionTitle()), parent);
    sheet.HideApplyButton();
    sheet.m_psh.dwFlags |= PSH_WIZARD;
    KvlValuePage value(attributes, statement, *this, 2, parent, 0);
    KvlSubstitutePage values(attributes, statement, *this, parent, handle);
    KvlGeneralColumnsPage names(attributes, statement, *this, parent);
    sheet.AddPage(&value);
    sheet.AddPage(&values);
    if (attributes.ShowColumnPropNamesPage())
        sheet.AddPage(&names);
    return static_cast<int>(sheet.DoModal());
}
