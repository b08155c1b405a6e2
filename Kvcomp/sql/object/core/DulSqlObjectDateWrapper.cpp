// DulSqlObject: the DATE wrapper form over a column, DATE(argument, format):
// a character argument needs the wrapper's third part and any other type
// must not have one; a column's length must be that of the format keyword.
#include "DulSqlObject.h"

#include "DulColumnReference.h"
#include "DulGrammarCodes.h"
#include "DulResultColumn.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>

namespace {

const unsigned kTypeMismatch = 22044;
const unsigned kLengthMismatch = 22049;

bool CountsAsChar(SqlDataType type)
{
    return type == SqlChar || type == SqlVarChar || type == SqlLongVarChar || type == SqlWChar ||
           type == SqlWVarChar || type == SqlWLongVarChar;
}

void SetFunctionError(DulSqlError& error, unsigned message)
{
    error.SetError(message, DulSqlError::kSqlObjectSource, DulSqlError::kNoCodeAvailable,
                   DulSqlError::SqlModelError);
}

} // namespace

// Returns 1 for a call that is not this form, so the caller goes on to its other checks. Only a
// type mismatch returns 0 and ends the walk in CheckFunctionCalls; a length mismatch is left in
// error with a result of 1, and that walk fails once it has finished.
int DulSqlObject::ValidateDateWrapper(DulAbstractSyntaxTree* call, DulSqlError& error,
                                      const DulFromClause* from) const
{
    // An escape clause puts two children before the function body, the same offset FunctionName
    // uses.
    const int body = call->GetChildType(0) == DulGrammar::EscapeOpen ? 2 : 0;
    DulAbstractSyntaxTree* function = call->GetChildNode(body);
    DulAbstractSyntaxTree* name = function != nullptr ? function->GetFirstChild() : nullptr;
    if (name == nullptr || name->GetType() != DulGrammar::DateLeaf)
        return 1;
    DulAbstractSyntaxTree* argument = name->GetRightPeer() != nullptr ? name->GetRightPeer()->GetRightPeer() : nullptr;
    DulAbstractSyntaxTree* a = argument != nullptr ? argument->GetRightPeer() : nullptr;
    if (a == nullptr || a->GetType() != DulGrammar::CommaLeaf)
        return 1;
    DulAbstractSyntaxTree* b = a->GetRightPeer();
    DulAbstractSyntaxTree* c = b != nullptr ? b->GetRightPeer() : nullptr;
    DulResultColumn column(argument, from);
    const bool character = CountsAsChar(column.GetResultType());
    // In DATE(x, HYF) c is the closing parenthesis with nothing after it; in DATE(x, HYF, y) it is
    // the second comma, followed by y.
    const bool third = c != nullptr && c->GetRightPeer() != nullptr;
    if (character != third) {
        SetFunctionError(error, kTypeMismatch);
        return 0;
    }
    DulAbstractSyntaxTree* first = argument->GetFirstChild();
    DulAbstractSyntaxTree* reference = first != nullptr ? first->FindReference(DulGrammar::ColumnRef, 0) : nullptr;
    if (reference == nullptr || b == nullptr)
        return 1;
    DulColumnReference named(reference, from);
    // Errors from this go to the object's SqlError(), which is the caller's error only if that was
    // passed in.
    if (!named->IsValid())
        named->Validate(SqlError(), 0);
    // Trimmed because blanks would count towards the length: an eight-character keyword needs a
    // column precision of 8, while the two names below fit any precision.
    CString keyword;
    b->GetString(keyword, 0, 0);
    keyword.TrimLeft();
    keyword.TrimRight();
    if (keyword.CompareNoCase("HYF") != 0 && keyword.CompareNoCase("EXCELSRL") != 0 &&
        keyword.GetLength() != named->Precision())
        SetFunctionError(error, kLengthMismatch);
    return 1;
}
