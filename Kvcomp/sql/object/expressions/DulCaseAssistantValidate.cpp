// DulCaseAssistant: a WHEN comparison checked as a predicate of the query, and
// the THEN and ELSE values checked as result columns of one common type.
#include "DulCaseAssistant.h"

#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulPredicate.h"
#include "DulResultColumn.h"
#include "DulSqlError.h"
#include "KvlSqlFormat.h"

#include <DulAbstractSyntaxTree.h>

#include <vector>

namespace G = DulGrammar;

// Checks the pieces of a CASE against the query's FROM clause and leaves the first failure in this
// object's error. A WHEN comparison passes through the reference, function and element checks of a
// predicate, each run only if the one before succeeded. THEN and ELSE values are each built as a
// result column, typed, and written back into the tree by ReplacePart. ValidateResult then looks
// for one type common to them all, so it needs every value to have passed first.
bool DulCaseAssistant::ValidatePredicateWhen(DulPredicate& predicate, const DulFromClause* from)
{
    DulDataSourceManager* sources = from != nullptr ? from->GetDataSourceManager() : nullptr;
    DulVariableManager* global = from != nullptr ? from->GetGlobalVariableManager() : nullptr;
    DulVariableManager* local = from != nullptr ? from->GetLocalVariableManager() : nullptr;
    const DulSqlError* failed = predicate.GetSqlError();
    if (!failed->HasError())
        failed = predicate.ValidateReferences(sources, from);
    if (!failed->HasError())
        failed = predicate.ValidateFunctions(OdbcEscapeLiterals, from);
    if (!failed->HasError())
        failed = predicate.ValidateElements(from, global, local, OdbcEscapeLiterals);
    if (failed->HasError()) {
        SqlError() = *failed;
        return false;
    }
    // The values are kept as the user reads them: literals in the regional form.
    predicate.ValidateFunctions(RegionalLiterals, from);
    predicate.ValidateElements(from, global, local, RegionalLiterals);
    return true;
}

bool DulCaseAssistant::ValidateResult(const DulFromClause* from, int& index)
{
    // Stays -1 on success, so a caller can tell that no pair is at fault.
    index = -1;
    const int pairs = GetNumberOfWhenThen();
    std::vector<SqlDataType> types;
    SqlDataType type = ::SqlNull;
    for (int n = 0; n < pairs; ++n) {
        // The part is looked up afresh for each pair, as ValidateValue replaces it in the tree.
        // When pair n fails, the pairs before it have already been rewritten.
        if (!ValidateValue(GetCasePart(G::ThenClause, n), "THEN", kThenClause, from, type)) {
            index = n;
            return false;
        }
        types.push_back(type);
    }
    DulAbstractSyntaxTree* other = GetElse();
    // Reset so that a missing ELSE counts as SqlNull and not as the type of the last THEN.
    type = ::SqlNull;
    if (other != nullptr && !ValidateValue(other->GetParent(), "ELSE", kElseClause, from, type)) {
        index = pairs;
        return false;
    }
    // Types stand in pair order with ELSE last: two pairs give three entries, with ELSE at
    // position 2, the same number that `index` uses for it.
    types.push_back(type);
    DulSqlError error;
    int at = -1;
    DulResultColumn::ComputeCaseResultType(types, error, at);
    if (error.HasError()) {
        SetPartError(error);
        index = at;
        return false;
    }
    return true;
}

// The value of a THEN or ELSE part as a result column of the query, written
// again in the dialog's form.
bool DulCaseAssistant::ValidateValue(DulAbstractSyntaxTree* part, const char* keyword, int entry,
                                     const DulFromClause* from, SqlDataType& type)
{
    // Child 1 is the value; child 0 is the keyword, which ReplacePart adds again.
    DulResultColumn column(part->GetChildNode(1), from);
    if (column.GetSqlError()->HasError()) {
        SetPartError(*column.GetSqlError());
        return false;
    }
    // Taken before the part is replaced, from the column as it was checked.
    type = GetCaseResult(column);
    CString text;
    DulSqlError error;
    if (!column.GetSqlText(KvlSqlFormat(OrvelDialogListFormat), text, error)) {
        SetPartError(error);
        return false;
    }
    // The part is freed once the replacement succeeds, so it must not be used after this.
    return !ReplacePart(part, keyword, text, entry)->HasError();
}

// The type is that of the first Primary found below the expression's first child; a column without
// a tree or without such a term counts as SqlNull.
SqlDataType DulCaseAssistant::GetCaseResult(DulResultColumn& column)
{
    DulAbstractSyntaxTree* expression = column.GetParse() != nullptr ? column.GetParse()->GetChildNode(0) : nullptr;
    DulAbstractSyntaxTree* first = expression != nullptr ? expression->GetFirstChild() : nullptr;
    DulAbstractSyntaxTree* term = first != nullptr ? first->FindReference(G::Primary, 0) : nullptr;
    if (term == nullptr || term->GetFirstChild() == nullptr)
        return ::SqlNull;
    return column.GetResultType(term);
}
