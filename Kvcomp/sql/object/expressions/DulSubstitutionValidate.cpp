// DulSubstitution: the value, each WHEN value compared with it, and the
// results, validated against the FROM clause of the query.
#include "DulSubstitution.h"

#include "DulGrammarCodes.h"
#include "DulPredicate.h"
#include "DulResultColumn.h"
#include "DulSqlError.h"
#include "KvlSqlFormat.h"

#include <DulAbstractSyntaxTree.h>

DulSqlError* DulSubstitution::Validate(const DulFromClause* from, int& position, CaseLocation& location)
{
    location = ExpressionLocation;
    position = -1;
    if (ValidateObject()->HasError())
        return GetSqlError();
    const DulAbstractSyntaxTree* body = GetCase();
    location = NoLocation;
    if (body == nullptr || body->GetType() != DulGrammar::SimpleCase)
        return GetSqlError();
    if (ValidateValue(from)->HasError())
        location = ValueLocation;
    else if (!ValidateWhens(from, position))
        location = WhenLocation;
    else if (!ValidateResult(from, position))
        location = position == GetNumberOfWhenThen() ? ElseLocation : ThenLocation;
    return GetSqlError();
}

// The value is kept as the dialog writes it.
DulSqlError* DulSubstitution::ValidateValue(const DulFromClause* from)
{
    DulAbstractSyntaxTree* value = GetValue();
    if (value == nullptr)
        return SetValue(CString());
    const DulResultColumn column(value, from);
    if (column.GetSqlError()->HasError()) {
        SetPartError(*column.GetSqlError());
        return GetSqlError();
    }
    CString text;
    DulSqlError error;
    if (!column.GetSqlText(KvlSqlFormat(OrvelDialogListFormat), text, error)) {
        SetPartError(error);
        return GetSqlError();
    }
    return SetValue(text);
}

// Each WHEN value is checked as "value = WHEN value" and written back as the
// comparison left it; a WHEN NULL, which the comparison turns into IS NULL,
// stays as it was.
bool DulSubstitution::ValidateWhens(const DulFromClause* from, int& position)
{
    position = -1;
    CString value;
    GetValue(value);
    for (int i = 0; i < GetNumberOfWhenThen(); ++i) {
        CString when;
        GetWhen(i, when);
        DulPredicate predicate(value, "=", when, CString(), ConjunctionAnd, 0);
        CString left, op, right, right2;
        Conjunction conjunction = ConjunctionAnd;
        int negation = 0;
        if (ValidatePredicateWhen(predicate, from) &&
            (predicate.GetElements(left, op, right, right2, conjunction, negation) != ComparisonPredicate ||
             !SetWhen(i, right)->HasError()))
            continue;
        position = i;
        return false;
    }
    return true;
}
