// DulGeneralExpression: construction, editability and validation as a result
// column of the query.
#include "DulGeneralExpression.h"

#include "DulGrammarCodes.h"
#include "DulResultColumn.h"
#include "DulSqlError.h"
#include "KvlSqlFormat.h"

#include <DulAbstractSyntaxTree.h>

// Holds a free select-list expression as a parse tree taken from a tree or a text, and validates
// it through a temporary result column whose rewritten text replaces the expression.
IMPLEMENT_DYNAMIC(DulGeneralExpression, DulAssistant)

DulGeneralExpression::DulGeneralExpression(const DulAbstractSyntaxTree* tree)
{
    TakeTree(tree, nullptr);
}

DulGeneralExpression::DulGeneralExpression(const CString& text)
{
    TakeText(text, nullptr);
}

bool DulGeneralExpression::IsEditable(const CString& text)
{
    return ParsesAs(text, IsEditable);
}

bool DulGeneralExpression::IsEditable(const DulAbstractSyntaxTree* tree)
{
    return tree != nullptr && tree->GetType() == DulGrammar::SelectItem;
}

DulSqlError* DulGeneralExpression::Validate(const DulFromClause* from)
{
    if (ValidateObject()->HasError())
        return GetSqlError();
    // An empty expression, or a tree without a Primary node, ends here with no column built.
    if (GetParse() == nullptr || GetParse()->FindReference(DulGrammar::Primary, 0) == nullptr)
        return GetSqlError();
    // The column is local, so its error is handed to this object before returning.
    const DulResultColumn column(GetParse(), from);
    if (column.GetSqlError()->HasError()) {
        SetPartError(*column.GetSqlError());
        return GetSqlError();
    }
    // SetText comes last: a failed column or failed text never reaches it.
    CString text;
    DulSqlError error;
    if (!column.GetSqlText(KvlSqlFormat(OrvelDialogListFormat), text, error)) {
        SetPartError(error);
        return GetSqlError();
    }
    return SetText(text);
}
