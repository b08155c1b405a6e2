// DulIfThenElse: construction, editability, the WHEN conditions and
// validation against the FROM clause.
#include "DulIfThenElse.h"

#include "DulConditionClause.h"
#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulSqlError.h"
#include "KvlSubQuery.h"

#include <DulAbstractSyntaxTree.h>

// Holds a searched CASE expression, starting from a tree, a text or the empty template, and works
// on its WHEN conditions as numbered parts of the parse tree. Validation runs in a fixed order,
// the object itself, then the conditions, then the values, and stops at the first failure. The
// caller learns from the location and index which part of which pair failed.
IMPLEMENT_DYNAMIC(DulIfThenElse, DulCaseAssistant)

namespace G = DulGrammar;

DulIfThenElse::DulIfThenElse(const DulAbstractSyntaxTree* tree)
{
    TakeTree(tree, kEmptyIfThenElse);
}

DulIfThenElse::DulIfThenElse(const CString& text)
{
    TakeText(text, kEmptyIfThenElse);
}

bool DulIfThenElse::IsEditable(const CString& text)
{
    return ParsesAs(text, IsEditable);
}

bool DulIfThenElse::IsEditable(const DulAbstractSyntaxTree* tree)
{
    const DulAbstractSyntaxTree* expression = OnlyCase(tree);
    return expression != nullptr && expression->GetChildType(1) == G::SearchedCase;
}

bool DulIfThenElse::IsEmpty() const
{
    CString text;
    const_cast<DulIfThenElse*>(this)->GetText(text);
    // Letter case is ignored here, but a difference in spacing from the template counts as
    // content.
    return text.CompareNoCase(kEmptyIfThenElse) == 0;
}

DulAbstractSyntaxTree* DulIfThenElse::GetWhen(int n) const
{
    DulAbstractSyntaxTree* part = GetCasePart(G::WhenClauseSearched, n);
    return part != nullptr ? part->GetChildNode(1) : nullptr;
}

DulSqlError* DulIfThenElse::SetWhen(int n, const CString& condition)
{
    return ReplacePart(GetCasePart(G::WhenClauseSearched, n), "WHEN", condition, kWhenClauseSearched);
}

DulSqlError* DulIfThenElse::Validate(const DulFromClause* from, int& index, CaseLocation& location)
{
    // Set before the first check, so an early return blames the expression as a whole and no pair.
    location = ExpressionLocation;
    index = -1;
    if (ValidateObject()->HasError())
        return GetSqlError();
    const DulAbstractSyntaxTree* body = GetCase();
    if (body == nullptr || body->GetType() != G::SearchedCase) {
        location = NoLocation;
        return GetSqlError();
    }
    // The values are checked only once every condition has passed. An index equal to the number of
    // pairs stands for ELSE: with two pairs, 0 and 1 mean THEN and 2 means ELSE.
    if (!ValidateWhens(from, index))
        location = WhenLocation;
    else if (!ValidateResult(from, index))
        location = index == GetNumberOfWhenThen() ? ElseLocation : ThenLocation;
    else
        location = NoLocation;
    return GetSqlError();
}

// Each condition is validated as a condition of the query and written back
// with the columns' system names.
bool DulIfThenElse::ValidateWhens(const DulFromClause* from, int& index)
{
    index = -1;
    const KvlSubQuery* query = from != nullptr ? from->SubQuery() : nullptr;
    DulDataSourceManager* sources = from != nullptr ? from->GetDataSourceManager() : nullptr;
    for (int n = 0; n < GetNumberOfWhenThen(); ++n) {
        CString text;
        GetWhen(n, text);
        const DulConditionClause condition(text, nullptr, nullptr, sources, from,
                                           query != nullptr ? query->GetSelectClause() : nullptr, query);
        // This points at the error of the condition object, which lives only for this pass, so the
        // error is copied before returning.
        const DulSqlError* failed = condition.GetSqlError();
        if (!failed->HasError()) {
            condition.GetSystemText(text);
            text.TrimLeft();
            // From here the pointer means the result of the write-back, so one test below covers
            // both failures. Conditions before a failing one keep their rewritten text.
            failed = SetWhen(n, text);
        }
        if (failed->HasError()) {
            SqlError() = *failed;
            index = n;
            return false;
        }
    }
    return true;
}
