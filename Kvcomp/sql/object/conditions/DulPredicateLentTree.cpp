// DulPredicate: a predicate of a condition validated on the condition's own
// subtree, lent for as long as no step writes to it, instead of on a copy
// (an IN list may hold thousands of values).
#include "DulPredicate.h"

#include "DulGrammarCodes.h"
#include "DulLiteralNodes.h"

#include <DulAbstractSyntaxTree.h>

#include <memory>
#include <vector>

namespace G = DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

// Every step that may write to an IN predicate of names and literals takes
// a copy first: the reparse and the names made literals of the reference
// check, the list's literal checks and the edit routines. Calls, CASE and
// sub-queries are written by steps that do not. No literal holds any of
// them, so the walk does not enter them.
bool MayBeLent(const Node* node)
{
    if (node == nullptr || DulPredicate::PredicateTypeOf(node) != InPredicate)
        return false;
    for (const Node* at = node; at != nullptr;) {
        const int kind = at->GetType();
        if (kind == G::ScalarFunction || kind == G::CaseExpression || kind == G::SubQuery)
            return false;
        at = at->NextBelow(node, kind != G::Literal);
    }
    return true;
}

// The children of `from` moved below `to`, in their order.
void MoveChildren(Node* from, Node* to)
{
    for (int i = 0; Node* child = from->RemoveNode(0); ++i)
        to->InsertNode(child, i);
}

} // namespace

DulPredicate::DulPredicate(LentFrom lent) : DulPredicate(MayBeLent(lent.node) ? nullptr : lent.node)
{
    // A predicate not lent has its copy from the node constructor.
    Node* node = lent.node;
    if (node == nullptr || GetParse() != nullptr)
        return;
    if (node->GetParent() != nullptr)
        ReadConjunctionFromTree(node);
    // A root of its own, as a copy's: no parent and no right peers.
    AdoptParse(new Node(node->GetType(), node->GetSymbol(), node->HasSpaceBefore()));
    MoveChildren(node, GetParse());
    m_lender = node;
}

DulAbstractSyntaxTree* DulPredicate::OwnTree(DulAbstractSyntaxTree* at)
{
    if (m_lender == nullptr)
        return at;
    Node* root = GetParse();
    // The way down from the root to `at`, read before the subtree goes back.
    std::vector<int> path;
    for (const Node* node = at; node != nullptr && node != root; node = node->GetParent())
        path.push_back(DulLiteralNodes::ChildIndex(node));
    std::unique_ptr<Node> copy(new Node(*root, 0));
    GiveBack();
    Node* counterpart = copy.get();
    for (auto step = path.rbegin(); step != path.rend(); ++step)
        counterpart = counterpart->GetChildNode(*step);
    AdoptParse(copy.release());
    return at != nullptr ? counterpart : nullptr;
}

void DulPredicate::GiveBack()
{
    if (m_lender == nullptr)
        return;
    MoveChildren(GetParse(), m_lender);
    m_lender = nullptr;
}
