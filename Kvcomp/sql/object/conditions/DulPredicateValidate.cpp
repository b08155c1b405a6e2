// DulPredicate: column names checked against a FROM clause, and string
// literals padded for columns with a *RAZ or *RAB edit routine.
#include "DulPredicate.h"

#include "DulColumnReference.h"
#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulLiteralNodes.h"
#include "DulNameLiteral.h"
#include "DulPredicateOperand.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>

namespace G = DulGrammar;
using DulLiteralNodes::NextOutsideLiterals;

namespace {

using Node = DulAbstractSyntaxTree;

const unsigned kNotCharacter = 22291;
const unsigned kNotInJoin = 22326;
const unsigned kAssociativeJoin = 22227;
const unsigned kPredicateSource = 22288;

int NamePartCount(const Node* name)
{
    int parts = 0;
    for (const Node* child = name->GetFirstChild(); child; child = child->GetRightPeer())
        parts += child->GetType() == G::ColumnNamePart;
    return parts;
}

void SetNamedError(DulSqlError& error, unsigned message, const CString& name)
{
    error.SetError(message, kPredicateSource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
    error.SetMessage(name, message);
}

} // namespace

// The name for a message is written only for a failure; LIKE writes it
// before its left side is typed, which may validate the same column.
int DulPredicate::CheckColumnName(DulColumnReference& column, PredicateType type, int possibleJoin,
                                  const DulFromClause* from)
{
    CString qualified;
    if (type == LikePredicate) {
        column->GetQualifiedName(qualified, 0);
        if (!IsCharacterType(ResultType(GetParse()->GetChildNode(0)->GetChildNode(0), from))) {
            SetNamedError(SqlError(), kNotCharacter, qualified);
            return 0;
        }
    } else if (possibleJoin && !column->AllowInJoinCondition()) {
        column->GetQualifiedName(qualified, 0);
        SetNamedError(SqlError(), kNotInJoin, qualified);
        return 0;
    }
    SqlError() = *column->GetSqlError();
    if (column->HasAssociativeJoin()) {
        if (type != LikePredicate)
            column->GetQualifiedName(qualified, 0);
        SetNamedError(SqlError(), kAssociativeJoin, qualified);
        return 0;
    }
    return SqlError().HasError() ? 0 : 1;
}

DulSqlError* DulPredicate::ValidateReferences(DulDataSourceManager*, const DulFromClause* from)
{
    const int asParsed = m_treeAsParsed;
    m_treeAsParsed = 0;
    if (DulSqlObject::Validate()->HasError() || GetParse() == nullptr)
        return GetSqlError();
    int literals = 0;
    const PredicateType type = GetPredicateType();
    const int possibleJoin = type != LikePredicate && PossibleJoinCondition(from);
    // One walk over the names, which also notes a sub-query for the tree as
    // parsed: a name made a literal stays where it was, as a leaf of its own
    // kind.
    Node* tree = GetParse();
    bool subQuery = false;
    for (Node* name = NextOutsideLiterals(tree, G::ColumnRef, G::SubQuery, nullptr); name != nullptr;
         name = NextOutsideLiterals(tree, G::ColumnRef, G::SubQuery, name)) {
        if (name->GetType() == G::SubQuery) {
            subQuery = true;
            continue;
        }
        if (name->GetFirstChild() == nullptr)
            continue;
        DulColumnReference column(name, from);
        if (!column->IsValid())
            column->Validate(SqlError(), 0);
        if (!column->IsValid() && NamePartCount(name) > 1)
            return GetSqlError();
        if (!column->IsValid()) {
            SqlError().ClearError();
            const CString literal = NameAsCharacterLiteral(name);
            // Written on the predicate's own tree, never on a lent one.
            name = OwnTree(name);
            tree = GetParse();
            name->DeleteChildTree();
            name->SetSymbol(literal, G::ColumnRef, 1);
            ++literals;
            continue;
        }
        if (!CheckColumnName(column, type, possibleJoin, from))
            return GetSqlError();
    }
    // A tree as parsed with no name rewritten is the parse of its own text.
    if (asParsed && literals == 0) {
        SqlError().ClearError();
        if (subQuery) {
            OwnTree();
            SummarizeSubQueries(GetParse());
        }
        return GetSqlError();
    }
    CString text;
    GetPredicateText(text);
    GiveBack();
    return DulSqlObject::SetText(text, kPredicateEntry);
}
