// DulConditionClause: the predicate list edited by number: adding,
// replacing, deleting, negating, grouping and conjunctions.
#include "DulConditionClause.h"

#include "DulGrammarCodes.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>

namespace G = DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

// Edits the condition tree in place, addressing predicates by number. FactorOf turns a number into
// the boolean factor around the predicate; factors stand side by side in a search condition with
// AND or OR tokens between them, and a parenthesised group sits inside a factor of its own. The
// editing methods clear m_parsed before they look up the predicate, so it is cleared even when
// nothing changes. Deletion differs from the others: it blanks nodes, writes the tree as text and
// parses that again.
const int kAndToken = 192;
const int kOrToken = 193;
const unsigned kConditionSource = 22112;
const unsigned kNoSuchPredicate = 22113;

bool IsConjunction(const Node* node)
{
    // Null is accepted, so callers can pass a neighbour that may not exist.
    return node != nullptr && (node->GetType() == kAndToken || node->GetType() == kOrToken);
}

bool IsGroupContent(const Node* condition)
{
    // The content of a group is recognised by the opening parenthesis directly to its left.
    const Node* before = condition != nullptr ? condition->GetLeftPeer() : nullptr;
    return before != nullptr && before->GetType() == G::OpenParenLeaf;
}

// The conjunction token of the predicate's factor or of the nearest factor
// above it that has one.
Node* ConjunctionNode(Node* factor)
{
    // The first factor of a group has no token beside it, so the search climbs to the factor
    // holding the group. In "A AND (B OR C)", B gets the AND before the parenthesis, C gets OR,
    // and A gets null.
    for (Node* node = factor; node != nullptr; node = node->GetParent()) {
        if (node->GetType() == G::BooleanFactor && IsConjunction(node->GetLeftPeer()))
            return node->GetLeftPeer();
    }
    return nullptr;
}

void SwapConjunctions(Node* a, Node* b)
{
    // The symbol and type of a are saved first because SetSymbol overwrites both; swapping them
    // together keeps word and token type in step.
    const CString symbol = a->GetSymbol();
    const int type = a->GetType();
    a->SetSymbol(b->GetSymbol(), b->GetType(), 1);
    b->SetSymbol(symbol, type, 1);
}

void EmptyNode(Node* node)
{
    // The node itself stays, with its type: its neighbours keep their places and CountFactors
    // still counts it, but it adds no word to the text.
    node->DeleteChildTree();
    node->SetSymbol(CString(), node->GetType(), 1);
}

int CountFactors(Node* group)
{
    return group->GetChildNode(1) != nullptr ? group->GetChildNode(1)->GetNumberOfReferences(G::BooleanFactor) : 0;
}

} // namespace

DulAbstractSyntaxTree* DulConditionClause::FactorOf(int i) const
{
    Node* predicate = FindConditionPredicate(i);
    return predicate != nullptr ? predicate->GetParent() : nullptr;
}

int DulConditionClause::GetPredicateAt(int i, DulPredicate& out) const
{
    Node* node = FindConditionPredicate(i);
    if (node == nullptr)
        return 0;
    // AND and no negation are fixed values here, not read from the tree; GetConjunctionAt gives
    // the real conjunction.
    out = DulPredicate(node, ConjunctionAnd, 0);
    return 1;
}

Conjunction DulConditionClause::GetConjunctionAt(int i) const
{
    Node* factor = i > 0 ? FactorOf(i) : nullptr;
    const Node* token = factor != nullptr ? ConjunctionNode(factor) : nullptr;
    if (token == nullptr)
        return ConjunctionNone;
    return token->GetType() == kOrToken ? ConjunctionOr : ConjunctionAnd;
}

int DulConditionClause::FindGroupContainingNthPredicate(int i) const
{
    Node* factor = FactorOf(i);
    // Predicate, factor, condition, group: only the innermost parentheses are considered. In "(A
    // OR B) AND C", predicates 0 and 1 give group 0 and predicate 2 gives -1.
    Node* group = factor != nullptr && factor->GetParent() != nullptr ? factor->GetParent()->GetParent() : nullptr;
    if (group == nullptr || group->GetType() != G::ParenSearchCondition)
        return -1;
    for (int g = 0; Node* node = GetParse()->FindReference(G::ParenSearchCondition, g); ++g)
        if (node == group)
            return g;
    return -1;
}

DulSqlError* DulConditionClause::AddPredicate(const CString& text, Conjunction conjunction, int negate, int position)
{
    DulPredicate predicate(text, conjunction, negate);
    return AddPredicate(&predicate, position);
}

DulSqlError* DulConditionClause::AddPredicate(DulPredicate* predicate, int position)
{
    m_parsed = 0;
    // A rejected predicate leaves the tree as it was, with the reason in the clause's own error.
    if (!ValidatePredicate(predicate, SqlError()))
        return GetSqlError();
    Node* factor = new Node(G::BooleanFactor, CString(), 1);
    // The predicate goes in first, then NOT is put before it at index 0, where NegateAt looks for
    // it.
    factor->InsertNode(new Node(*predicate->GetParse(), 0), 0);
    if (predicate->IsNegation())
        factor->InsertNode(new Node(G::NotLeaf, CString("NOT"), 1), 0);
    if (GetNumberOfPredicates() == 0) {
        Node condition(G::SearchCondition, CString(), 1);
        condition.InsertNode(factor, 0);
        // The copy must be deep, because condition is a local that ends with this block.
        SetParse(&condition, 1);
        return GetSqlError();
    }
    // OR is honoured only after the first position. At position 0 the token lands between the new
    // predicate and the old first one, and is AND.
    const bool orToken = position > 0 && predicate->GetConjunction() == ConjunctionOr;
    Node* token = new Node(orToken ? kOrToken : kAndToken, CString(orToken ? "OR" : "AND"), 1);
    InsertFactor(factor, token, position);
    return GetSqlError();
}

void DulConditionClause::InsertFactor(DulAbstractSyntaxTree* factor, DulAbstractSyntaxTree* token, int position)
{
    const int count = GetNumberOfPredicates();
    if (position == 0) {
        Node* condition = GetParse()->GetType() == G::SearchCondition
                              ? GetParse() : GetParse()->FindReference(G::SearchCondition, 0);
        condition->InsertNode(factor, 0);
        condition->InsertNode(token, 1);
        return;
    }
    if (position > 0 && position < count) {
        Node* at = FactorOf(position);
        Node* condition = at->GetParent();
        int index = 0;
        while (condition->GetChildNode(index) != at)
            ++index;
        // The new factor joins the condition of the predicate now at that position, even inside a
        // group. Adding X with AND at 1 to "A OR B" first gives "A OR X AND B"; the swap turns it
        // into "A AND X OR B", so B keeps its OR.
        condition->InsertNode(factor, index);
        condition->InsertNode(token, index + 1);
        // The conjunction read before the new predicate is the one asked for;
        // the predicate it stood before keeps its own in the new token.
        if (Node* before = ConjunctionNode(factor))
            SwapConjunctions(before, token);
        return;
    }
    Node* condition = nullptr;
    // Appending climbs from the last predicate and remembers the outermost condition, so the new
    // one lands behind closing parentheses: "A AND (B OR C)" becomes "A AND (B OR C) AND X". The
    // climb stops at a factor that still has something to its right.
    for (Node* node = FactorOf(count - 1); node != nullptr; node = node->GetParent()) {
        if (node->GetType() == G::SearchCondition)
            condition = node;
        if (node->GetType() == G::BooleanFactor && node->GetRightPeer() != nullptr && condition != nullptr)
            break;
    }
    const int end = condition->GetNumberOfChildNodes();
    condition->InsertNode(token, end);
    condition->InsertNode(factor, end + 1);
}

DulSqlError* DulConditionClause::ReplacePredicateAt(int i, const CString& text, Conjunction conjunction, int negate)
{
    DulPredicate predicate(text, conjunction, negate);
    return ReplacePredicateAt(i, &predicate);
}

DulSqlError* DulConditionClause::ReplacePredicateAt(int i, DulPredicate* predicate)
{
    m_parsed = 0;
    Node* node = FindConditionPredicate(i);
    if (node == nullptr) {
        SqlError().SetError(kNoSuchPredicate, kConditionSource, DulSqlError::kNoCodeAvailable,
                            DulSqlError::SqlModelError);
        return GetSqlError();
    }
    DulSqlError local;
    if (!ValidatePredicate(predicate, local)) {
        SqlError() = local;
        return GetSqlError();
    }
    SqlError().ClearError();
    // Only the content under the predicate node is exchanged. NOT and the conjunction belong to
    // the factor and its neighbours and stay, whatever the new predicate carries.
    node->DeleteNode(0);
    node->InsertNode(new Node(*predicate->GetParse()->GetChildNode(0), 0), 0);
    return GetSqlError();
}

DulPredicate* DulConditionClause::RemovePredicateAt(int i)
{
    auto* predicate = new DulPredicate;
    // The predicate is read before the deletion, after which number i would mean another one or
    // none.
    if (!GetPredicateAt(i, *predicate)) {
        delete predicate;
        return nullptr;
    }
    DeletePredicateAt(i);
    return predicate;
}

int DulConditionClause::DeletePredicateAt(int i)
{
    m_parsed = 0;
    Node* factor = FactorOf(i);
    if (factor == nullptr)
        return 0;
    EmptyNode(factor);
    Node* group = factor->GetParent()->GetParent();
    while (group != nullptr && group->GetType() == G::ParenSearchCondition) {
        // The count includes the factor just emptied. One means the group has nothing left, so the
        // factor around it is emptied too and the check moves outward. Two means a single factor
        // remains, and both parentheses go: deleting A from "(A OR B) AND C" leaves "B AND C".
        const int factors = CountFactors(group);
        if (factors == 1) {
            // The factor is fetched first because emptying it deletes the group inside; the next
            // group is then found from the factor.
            factor = group->GetParent();
            EmptyNode(factor);
            group = factor->GetParent() != nullptr ? factor->GetParent()->GetParent() : nullptr;
            continue;
        }
        if (factors == 2) {
            EmptyNode(group->GetFirstChild());
            EmptyNode(group->GetChildNode(group->GetNumberOfChildNodes() - 1));
        }
        break;
    }
    // The conjunction before the deleted factor goes with it; the first factor has none, so the
    // one after it goes instead.
    Node* token = factor->GetLeftPeer() != nullptr ? factor->GetLeftPeer() : factor->GetRightPeer();
    if (IsConjunction(token))
        EmptyNode(token);
    CString text;
    GetText(text);
    text.TrimLeft();
    // Nothing but blanks is left once the last predicate is gone, so the clause is reset instead
    // of parsed.
    if (text.IsEmpty()) {
        ResetAll();
        return 1;
    }
    ParseCondition(text);
    return 1;
}

int DulConditionClause::SetConjunctionAt(int i, Conjunction conjunction)
{
    m_parsed = 0;
    Node* factor = i > 0 ? FactorOf(i) : nullptr;
    // For the first predicate of a group this is the token before the parenthesis, so the whole
    // group's link changes. ConjunctionNone is refused.
    Node* token = factor != nullptr ? ConjunctionNode(factor) : nullptr;
    if (token == nullptr || (conjunction != ConjunctionAnd && conjunction != ConjunctionOr))
        return 0;
    const bool orToken = conjunction == ConjunctionOr;
    token->SetSymbol(CString(orToken ? "OR" : "AND"), orToken ? kOrToken : kAndToken, 1);
    return 1;
}

int DulConditionClause::NegateAt(int i)
{
    m_parsed = 0;
    Node* factor = FactorOf(i);
    if (factor == nullptr)
        return 0;
    // Works as a toggle: a second call takes the NOT away again.
    if (factor->GetChildType(0) == G::NotLeaf)
        factor->DeleteNode(0);
    else
        factor->InsertNode(new Node(G::NotLeaf, CString("NOT"), 1), 0);
    return 1;
}

int DulConditionClause::NegateGroup(int first, int last)
{
    m_parsed = 0;
    if (!PredicatesAreGrouped(first, last, nullptr))
        return 0;
    Node* group = FactorOf(first)->GetParent()->GetParent();
    // NOT belongs to the factor around the group, in front of the opening parenthesis: "(A OR B)"
    // becomes "NOT (A OR B)".
    Node* holder = group != nullptr ? group->GetParent() : nullptr;
    if (holder == nullptr || holder->GetType() != G::BooleanFactor)
        return 0;
    if (holder->GetChildType(0) == G::NotLeaf)
        holder->DeleteNode(0);
    else
        holder->InsertNode(new Node(G::NotLeaf, CString("NOT"), 1), 0);
    return 1;
}

int DulConditionClause::PredicatesAreGroupable(int first, int last) const
{
    Node* from = FactorOf(first);
    Node* to = FactorOf(last);
    if (from == nullptr || to == nullptr || first > last)
        return 0;
    if (first == last)
        return 1;
    // Factors in the same condition can always be grouped. Otherwise neither end may cut through a
    // group: in "A AND (B OR C)", 0 to 2 is allowed, but 0 to 1 is not, because B has C to its
    // right inside the parentheses.
    for (Node* node = from; node != nullptr; node = node->GetRightPeer())
        if (node == to)
            return 1;
    if (from->GetLeftPeer() != nullptr && IsGroupContent(from->GetParent()))
        return 0;
    return to->GetRightPeer() == nullptr || !IsGroupContent(to->GetParent());
}

int DulConditionClause::PredicatesAreGrouped(int first, int last, int* group) const
{
    int index = -1;
    const int grouped = DulSqlObject::PredicatesAreGrouped(first, last, GetParse(), index);
    if (group != nullptr)
        *group = grouped ? index : -1;
    return grouped;
}

int DulConditionClause::GroupPredicates(int first, int last)
{
    m_parsed = 0;
    Node* tree = GetParse();
    if (tree == nullptr || !PredicatesAreGroupable(first, last) ||
        !DulSqlObject::GroupPredicates(first, last, tree, SqlError()))
        return 0;
    // SetParse takes a deep copy, so the tree in the local variable is deleted only afterwards.
    SetParse(tree, 1);
    delete tree;
    return 1;
}

int DulConditionClause::UngroupPredicates(int first, int last)
{
    m_parsed = 0;
    Node* tree = GetParse();
    if (tree == nullptr || !DulSqlObject::UngroupPredicates(first, last, tree, SqlError()))
        return 0;
    SetParse(tree, 1);
    delete tree;
    return 1;
}

void DulConditionClause::RemoveReferencesToTable(const DulTableAlias* table)
{
    // The index stays put after a deletion, since the next predicate moves into its place: with 1
    // of three deleted, the old 2 is examined as 1. The count is read anew on each pass.
    for (int i = 0; i < GetNumberOfPredicates();) {
        DulPredicate predicate;
        GetPredicateAt(i, predicate);
        // The references are resolved against the FROM clause before ReferencesTable is asked
        // about them.
        predicate.ValidateReferences(nullptr, m_from);
        if (predicate.ReferencesTable(table, GetDataSourceManager(), m_from))
            DeletePredicateAt(i);
        else
            ++i;
    }
}
