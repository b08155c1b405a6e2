// DulConditionClause: validation. Names become the columns' system names
// (qualified where the query needs it), an unknown one-part name becomes a
// character constant, and every predicate is checked and written again.
#include "DulConditionClause.h"

#include "DulColumnReference.h"
#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulLiteralNodes.h"
#include "DulNameLiteral.h"
#include "DulSqlError.h"
#include "DulTableAlias.h"
#include "SyntaxTreeCompare.h"

#include <DulAbstractSyntaxTree.h>

#include <vector>

namespace G = DulGrammar;
using DulLiteralNodes::NextOutsideLiterals;

namespace {

using Node = DulAbstractSyntaxTree;

const unsigned kConditionSource = 22112;
const unsigned kAssociativeJoin = 22227;

int NamePartCount(const Node* name)
{
    int parts = 0;
    for (const Node* child = name->GetFirstChild(); child; child = child->GetRightPeer())
        parts += child->GetType() == G::ColumnNamePart;
    return parts;
}

Node* LastNamePart(Node* name)
{
    Node* last = nullptr;
    for (Node* child = name->GetFirstChild(); child; child = child->GetRightPeer())
        if (child->GetType() == G::ColumnNamePart)
            last = child;
    return last;
}

// Whether collapsing would change the sub-query: it is still whole, or a
// leaf written otherwise than a collapsed one is.
bool ToCollapse(const Node* subQuery)
{
    return subQuery->GetFirstChild() != nullptr || subQuery->HasSpaceBefore() != 1;
}

// Whether collapsing the sub-queries would change `tree`. No literal holds
// a sub-query, so the walk does not enter them.
bool HoldsSubQueryToCollapse(const Node* tree)
{
    for (const Node* node = tree; node != nullptr;) {
        const int kind = node->GetType();
        if (kind == G::SubQuery && ToCollapse(node))
            return true;
        node = node->NextBelow(tree, kind != G::Literal);
    }
    return false;
}

} // namespace

DulSqlError* DulConditionClause::Reparse()
{
    CString text;
    GetText(text);
    return ParseCondition(text);
}

// Each node of `rewritten` (a name or a predicate now held as one leaf of
// text) is parsed on its own at `entry` and put in its place; the tokens' blanks
// are fixed by their kinds, so this gives the tree a parse of the whole
// condition would. Should one not parse on its own, the whole is parsed.
// Each piece comes collapsed from its parse: the rest of the tree is walked
// for sub-queries to collapse unless it is `collapsed` already.
DulSqlError* DulConditionClause::ParseRewritten(const std::vector<DulAbstractSyntaxTree*>& rewritten, int entry,
                                                bool collapsed)
{
    for (Node* node : rewritten) {
        CString text;
        node->GetString(text, 0, 0);
        if (ReplaceTextA(node, text, entry)->HasError())
            return Reparse();
    }
    if (!collapsed && HoldsSubQueryToCollapse(GetParse()))
        SummarizeSubQueries(GetParse());
    return GetSqlError();
}

DulSqlError* DulConditionClause::DoValidate()
{
    SqlError().ClearError();
    if (GetParse() == nullptr)
        return GetSqlError();
    std::vector<Node*> renamed;
    int literals = 0;
    // A name resolved stays a node of its kind in its place: the walk goes on
    // after it. Literals hold no names, so the walk passes over their insides.
    // The same walk notes a sub-query to collapse: resolving changes names
    // only, and the names written again come collapsed from their parse.
    bool toCollapse = false;
    for (Node* name = NextOutsideLiterals(GetParse(), G::ColumnRef, G::SubQuery, nullptr); name != nullptr;
         name = NextOutsideLiterals(GetParse(), G::ColumnRef, G::SubQuery, name)) {
        if (name->GetType() == G::SubQuery) {
            toCollapse = toCollapse || ToCollapse(name);
            continue;
        }
        if (name->GetFirstChild() != nullptr && !ResolveColumn(name, renamed, literals)) {
            m_parsed = 0;
            return GetSqlError();
        }
    }
    if ((literals || !m_parsed ? Reparse() : ParseRewritten(renamed, kColumnRefEntry, !toCollapse))->HasError())
        return GetSqlError();
    std::vector<Node*> rewritten;
    if (!ValidatePredicates(rewritten)) {
        const DulSqlError local = SqlError();
        Reparse();
        SqlError() = local;
        return GetSqlError();
    }
    // Parsed or walked just now, the tree has had only predicates replaced
    // by their text since.
    return ParseRewritten(rewritten, kPredicateEntry, true);
}

// One column name; 0 ends the validation with the clause's error set.
int DulConditionClause::ResolveColumn(DulAbstractSyntaxTree* name, std::vector<DulAbstractSyntaxTree*>& renamed,
                                      int& literals)
{
    const int parts = NamePartCount(name);
    DulColumnReference column(name, m_from);
    if (!column->IsValid())
        column->Validate(SqlError(), 0);
    if (!column->IsValid()) {
        if (parts > 1)
            return 0;
        SqlError().ClearError();
        const CString literal = NameAsCharacterLiteral(name);
        name->DeleteChildTree();
        name->SetSymbol(literal, G::ColumnRef, 1);
        ++literals;
        return 1;
    }
    SqlError() = *column->GetSqlError();
    if (SqlError().HasError())
        return 0;
    if (column->HasAssociativeJoin()) {
        SqlError().SetError(kAssociativeJoin, kConditionSource, DulSqlError::kNoCodeAvailable,
                            DulSqlError::SqlModelError);
        SqlError().SetMessage(CString(column->ColumnName()), kAssociativeJoin);
        return 0;
    }
    m_columns.Add(new DulColumnReference(column));
    Node* last = LastNamePart(name);
    const DulString& system = column->ColumnSystemName();
    if (last == nullptr || system.IsNull() || system.IsEmpty())
        return 1;
    CString text = system;
    if (parts == 1 && column->QualifierRequired())
        text = column->TableAlias()->Alias() + "." + text;
    last->DeleteChildTree();
    last->SetSymbol(text, G::ColumnNamePart, parts == 1 ? 1 : last->HasSpaceBefore());
    renamed.push_back(name);
    return 1;
}

// Each predicate that passes is written as its validated text (those whose
// text changed go to `rewritten`); the first failure stops with its error in
// the clause.
int DulConditionClause::ValidatePredicates(std::vector<DulAbstractSyntaxTree*>& rewritten)
{
    DulSqlError local;
    // A predicate written as its text is one leaf: the walk goes on after it.
    for (Node* node = NextConditionPredicate(GetParse(), nullptr); node != nullptr;
         node = NextConditionPredicate(GetParse(), node)) {
        DulPredicate predicate(DulPredicate::LentFrom{node});
        if (m_parsed)
            predicate.MarkTreeAsParsed();
        if (!ValidatePredicate(&predicate, local)) {
            SqlError() = local;
            return 0;
        }
        // The same tree writes the same text; a tree still lent is the node's own.
        if (predicate.TreeIsLent() ||
            (predicate.GetParse() != nullptr && SameSyntaxTree(predicate.GetParse(), node)))
            continue;
        CString text, before;
        predicate.GetPredicateText(text);
        node->GetString(before, 0, 0);
        if (text == before)
            continue;
        node->DeleteChildTree();
        node->SetSymbol(text, G::Predicate, 1);
        rewritten.push_back(node);
    }
    return 1;
}

int DulConditionClause::ValidatePredicate(DulPredicate* predicate, DulSqlError& error)
{
    // Each step's record replaces the last whole: only the last one taken is copied.
    const DulSqlError* status = predicate->GetSqlError();
    if (!status->HasError())
        status = predicate->ValidateReferences(GetDataSourceManager(), m_from);
    if (!status->HasError())
        status = predicate->ValidateFunctions(OdbcEscapeLiterals, m_from);
    if (!status->HasError())
        status = predicate->ValidateElements(m_from, GetGlobalVariableManager(), GetLocalVariableManager(),
                                             OdbcEscapeLiterals);
    error = *status;
    if (error.HasError())
        return 0;
    DulSelectStatement* statement = m_from != nullptr ? m_from->GetSelectStatement() : nullptr;
    predicate->ValidateSubqueries(statement, m_subQuery, m_columns, error);
    // The sub-selects worked on the same data-source reference.
    if (m_from != nullptr)
        const_cast<DulFromClause*>(m_from)->Initialize(statement, m_subQuery, 0);
    return error.HasError() ? 0 : 1;
}
