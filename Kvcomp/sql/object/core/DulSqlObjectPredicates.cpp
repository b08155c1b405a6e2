// DulSqlObject: the predicates of a search condition by number, and the
// parenthesised groups the condition editors put around runs of them.
#include "DulSqlObject.h"

#include "DulAbstractSyntaxTree.h"
#include "DulGrammarCodes.h"
#include "DulLiteralNodes.h"
#include "DulSqlError.h"

namespace {

using Node = DulAbstractSyntaxTree;
using DulLiteralNodes::NextOutsideLiterals;

// The refusal of ungrouping a negated group of several predicates.
const unsigned kConditionSource = 22112;
const unsigned kNegatedGroupKept = 22115;

// Drops const so that the searches can run on a tree passed as const; callers of the static
// finders thereby get writable nodes that still belong to that tree.
Node* Mutable(const Node* node)
{
    return const_cast<Node*>(node);
}

// Three steps lead from a predicate or a parenthesised group through its factor and its search
// condition to whatever holds that condition; null when the tree ends sooner.
const Node* GreatGrandparent(const Node* node)
{
    for (int i = 0; i < 3 && node; ++i)
        node = node->GetParent();
    return node;
}

bool HasSearchedWhen(const Node* tree)
{
    return Mutable(tree)->FindReference(DulGrammar::WhenClauseSearched, 0) != nullptr;
}

// Whether `predicate` is the condition of a searched WHEN, or stands in
// parentheses there.
bool InSearchedWhen(const Node* predicate)
{
    const Node* node = GreatGrandparent(predicate);
    // Each round climbs out of one pair of parentheses: for WHEN ((a = 1)) the climb meets the
    // inner group, the outer group, then the WHEN. Any other holder ends it, and the predicate
    // counts as an ordinary one.
    while (node && node->GetType() == DulGrammar::ParenSearchCondition)
        node = GreatGrandparent(node);
    return node && node->GetType() == DulGrammar::WhenClauseSearched;
}

int CountSearchedWhenPredicates(const Node* tree)
{
    if (!HasSearchedWhen(tree))
        return 0;
    int count = 0;
    Node* root = Mutable(tree);
    for (const Node* predicate = root->FindReference(DulGrammar::Predicate, 0); predicate;
         predicate = root->FindNextReference(DulGrammar::Predicate, predicate))
        count += InSearchedWhen(predicate);
    return count;
}

// The first group, in reference order, that runs exactly from predicate
// `first` to predicate `last`.
const Node* GroupOf(int first, int last, const Node* tree, int& index)
{
    // Set before the first exit, so a failed search leaves -1 and no stale position.
    index = -1;
    const Node* from = DulSqlObject::FindConditionPredicate(first, tree);
    const Node* to = DulSqlObject::FindConditionPredicate(last, tree);
    if (!from || !to)
        return nullptr;
    Node* root = Mutable(tree);
    // Counts every group the walk meets, those in a searched WHEN included, so that the position
    // can be handed to FindReference, as UngroupPredicates does on its copy.
    int k = 0;
    for (const Node* group = root->FindReference(DulGrammar::ParenSearchCondition, 0); group;
         group = root->FindNextReference(DulGrammar::ParenSearchCondition, group), ++k) {
        if (DulSqlObject::IsLeftMostPredicateInGroup(group, from) &&
            DulSqlObject::IsRightMostPredicateInGroup(group, to)) {
            index = k;
            return group;
        }
    }
    return nullptr;
}

Node* LeftMostLeaf(Node* node)
{
    while (node->GetFirstChild())
        node = node->GetFirstChild();
    return node;
}

// Moves along the right peers of the starting node too, so the leaf found may lie outside that
// node's own subtree, unlike with LeftMostLeaf.
Node* RightMostLeaf(Node* node)
{
    for (;;) {
        while (node->GetRightPeer())
            node = node->GetRightPeer();
        if (!node->GetFirstChild())
            return node;
        node = node->GetFirstChild();
    }
}

// Parses the edited copy's text as a search condition into `tree`; the copy
// is deleted either way.
int Reparse(Node* copy, DulAbstractSyntaxTree*& tree, DulSqlError& error)
{
    // The edits changed only the symbols of leaves, so the copy's structure no longer matches its
    // text; parsing builds the real one. `tree` is assigned only on success, and the tree it
    // pointed to before is not deleted here.
    CString text;
    copy->GetString(text, 0, 0);
    delete copy;
    Node* parsed = nullptr;
    if (DulSqlObject::ParseText(text, text.GetLength(), parsed, DulSqlObject::kSearchConditionEntry, error) != 0)
        return 0;
    DulSqlObject::SummarizeParsed(parsed);
    tree = parsed;
    return 1;
}

// The node stays in place with no text, so child positions in the copy still hold for later steps
// and the token is gone from the text that Reparse reads.
void EmptyToken(Node* node)
{
    node->SetSymbol(CString(), node->GetType(), 1);
}

bool IsNegated(const Node* group)
{
    const Node* before = group->GetLeftPeer();
    return before && before->GetType() == DulGrammar::NotLeaf;
}

// Whether the group's condition is one factor, joined by no AND or OR: only
// then does a NOT in front of the parentheses still cover all of it without them.
bool HoldsOneFactor(const Node* group)
{
    // Child 0 is the opening parenthesis, child 1 the condition. NOT (a = 1 AND b = 2) has several
    // children there; without parentheses the NOT would cover a = 1 alone.
    const Node* condition = group->GetChildNode(1);
    return condition && condition->GetNumberOfChildNodes() == 1;
}

} // namespace

// `index` counts all predicates of the tree, those in a WHEN included, unlike the numbers
// FindConditionPredicate takes. An index past the last predicate gives 0.
int DulSqlObject::IsSearchedWhenPredicate(int index, const DulAbstractSyntaxTree* tree)
{
    if (!tree || !HasSearchedWhen(tree))
        return 0;
    return InSearchedWhen(Mutable(tree)->FindReference(DulGrammar::Predicate, index)) ? 1 : 0;
}

DulAbstractSyntaxTree* DulSqlObject::FindConditionPredicate(int number, const DulAbstractSyntaxTree* tree)
{
    if (!tree || number < 0)
        return nullptr;
    // Without a searched WHEN both ways of counting agree, and the direct lookup serves.
    if (!HasSearchedWhen(tree))
        return Mutable(tree)->FindReference(DulGrammar::Predicate, number);
    int count = -1;
    Node* root = Mutable(tree);
    for (Node* predicate = root->FindReference(DulGrammar::Predicate, 0); predicate;
         predicate = root->FindNextReference(DulGrammar::Predicate, predicate)) {
        // The count moves only for predicates outside a WHEN. If the first of three stands in a
        // WHEN, number 0 is the second and number 1 the third.
        if (!InSearchedWhen(predicate) && ++count == number)
            return predicate;
    }
    return nullptr;
}

// The pointers refer into the tree and are not the caller's to delete; changing or reparsing the
// tree can leave them dangling.
std::vector<DulAbstractSyntaxTree*> DulSqlObject::ConditionPredicates(const DulAbstractSyntaxTree* tree)
{
    std::vector<DulAbstractSyntaxTree*> predicates;
    if (!tree)
        return predicates;
    // Below a root, a predicate is in a searched WHEN only when the tree
    // holds one: the tree need not be searched for one first.
    // No literal holds a predicate: the walk does not enter them.
    Node* root = Mutable(tree);
    for (Node* predicate = NextOutsideLiterals(root, DulGrammar::Predicate); predicate;
         predicate = NextOutsideLiterals(root, DulGrammar::Predicate, predicate)) {
        if (!InSearchedWhen(predicate))
            predicates.push_back(predicate);
    }
    return predicates;
}

DulAbstractSyntaxTree* DulSqlObject::NextConditionPredicate(const DulAbstractSyntaxTree* tree,
                                                           const DulAbstractSyntaxTree* after)
{
    if (!tree)
        return nullptr;
    Node* root = Mutable(tree);
    Node* predicate = NextOutsideLiterals(root, DulGrammar::Predicate, after);
    while (predicate && InSearchedWhen(predicate))
        predicate = NextOutsideLiterals(root, DulGrammar::Predicate, predicate);
    return predicate;
}

DulAbstractSyntaxTree* DulSqlObject::FindConditionPredicate(int number) const
{
    return FindConditionPredicate(number, fTree);
}

int DulSqlObject::GetNumberOfCasePredicates(DulAbstractSyntaxTree* tree) const
{
    if (!tree)
        tree = fTree;
    if (!tree || !tree->FindReference(DulGrammar::CaseExpression, 0))
        return 0;
    return CountSearchedWhenPredicates(tree);
}

int DulSqlObject::GetNumberOfPredicates(DulAbstractSyntaxTree* tree) const
{
    if (!tree)
        tree = fTree;
    if (!tree)
        return 0;
    // With five predicates, two of them in searched WHENs of a CASE, the result is 3 and the
    // condition predicates are numbered 0 to 2.
    return tree->GetNumberOfReferences(DulGrammar::Predicate) - GetNumberOfCasePredicates(tree);
}

// Tests the place within the predicate's own search condition, not the whole tree: in a = 1 AND (b
// = 2 OR c = 3) both a = 1 and b = 2 qualify. A NOT before the predicate is a peer inside the
// factor and does not matter. `index` counts WHEN predicates too.
int DulSqlObject::IsLeftMostPredicate(int index, const DulAbstractSyntaxTree* tree)
{
    const Node* predicate = tree ? Mutable(tree)->FindReference(DulGrammar::Predicate, index) : nullptr;
    return predicate && predicate->GetParent() && !predicate->GetParent()->GetLeftPeer();
}

int DulSqlObject::IsRightMostPredicate(int index, const DulAbstractSyntaxTree* tree)
{
    const Node* predicate = tree ? Mutable(tree)->FindReference(DulGrammar::Predicate, index) : nullptr;
    return predicate && predicate->GetParent() && !predicate->GetParent()->GetRightPeer();
}

int DulSqlObject::IsLeftMostPredicateInGroup(const DulAbstractSyntaxTree* group, const DulAbstractSyntaxTree* predicate)
{
    const Node* factor = predicate ? predicate->GetParent() : nullptr;
    if (!factor || factor->GetLeftPeer())
        return 0;
    // Follows the left edge down from the group until it meets the predicate's factor. In (NOT (a
    // = 1) AND b = 2) the walk passes the NOT to its right peer, enters the inner parentheses and
    // reaches the factor of a = 1.
    for (const Node* node = group; node; ) {
        if (node == factor)
            return 1;
        switch (node->GetType()) {
        case DulGrammar::NotLeaf:
            node = node->GetRightPeer();
            break;
        case DulGrammar::ParenSearchCondition:
            node = node->GetChildNode(1);
            break;
        case DulGrammar::SearchCondition:
        case DulGrammar::BooleanFactor:
            node = node->GetFirstChild();
            break;
        default:
            return 0; // a predicate, or anything else, before the factor
        }
    }
    return 0;
}

int DulSqlObject::IsRightMostPredicateInGroup(const DulAbstractSyntaxTree* group, const DulAbstractSyntaxTree* predicate)
{
    const Node* factor = predicate ? predicate->GetParent() : nullptr;
    if (!factor || factor->GetRightPeer())
        return 0;
    for (const Node* node = group; node; ) {
        const int kind = node->GetType();
        if (kind == DulGrammar::Predicate || kind == DulGrammar::NotLeaf)
            return 0;
        // Compared before going down, so a last factor such as NOT b = 2 matches as a whole and
        // its NOT is not reached.
        if (node == factor)
            return 1;
        if (kind != DulGrammar::ParenSearchCondition) {
            node = node->GetFirstChild();
            continue;
        }
        // The last child of the condition is its last factor. For c = 3 in (a = 1 OR (b = 2 AND c
        // = 3)) the walk takes the outer last factor, enters the inner group and matches that
        // group's last factor.
        const Node* inner = node->GetChildNode(1);
        node = inner ? inner->GetChildNode(inner->GetNumberOfChildNodes() - 1) : nullptr;
    }
    return 0;
}

int DulSqlObject::PredicatesAreGrouped(int first, int last, const DulAbstractSyntaxTree* tree, int& index)
{
    return tree && GroupOf(first, last, tree, index) ? 1 : 0;
}

// Writes the parentheses into the text of a copy and parses it, so `tree` stays as it was on
// failure. Predicates 1 to 2 of a = 1 AND b = 2 AND c = 3 give a = 1 AND (b = 2 AND c = 3). A
// missing tree or predicate returns 0 with no error set.
int DulSqlObject::GroupPredicates(int first, int last, DulAbstractSyntaxTree*& tree, DulSqlError& error)
{
    error.ClearError();
    if (!tree)
        return 0;
    Node* copy = new Node(*tree, 0);
    Node* from = FindConditionPredicate(first, copy);
    Node* to = FindConditionPredicate(last, copy);
    if (!from || !to) {
        delete copy;
        return 0;
    }
    // A NOT before the first predicate goes inside the parentheses.
    Node* notBefore = from->GetLeftPeer();
    Node* opening = notBefore ? notBefore : LeftMostLeaf(from);
    const int kind = notBefore ? notBefore->GetType() : 0;
    opening->SetSymbol("(" + opening->GetSymbol() + " ", kind, 1);
    Node* closing = RightMostLeaf(to);
    closing->SetSymbol(closing->GetSymbol() + ")", kind, 1);
    return Reparse(copy, tree, error);
}

// Returns 0 with the error clear when no group runs exactly from `first` to `last`; a refused
// negated group returns 0 with an error, so callers can tell the two apart.
int DulSqlObject::UngroupPredicates(int first, int last, DulAbstractSyntaxTree*& tree, DulSqlError& error)
{
    error.ClearError();
    int index = -1;
    const Node* found = tree ? GroupOf(first, last, tree, index) : nullptr;
    if (!found)
        return 0;
    if (IsNegated(found) && !HoldsOneFactor(found)) {
        error.SetError(kNegatedGroupKept, kConditionSource, DulSqlError::kNoCodeAvailable,
                       DulSqlError::SqlModelError);
        return 0;
    }
    Node* copy = new Node(*tree, 0);
    // The copy has the same shape as the tree, so the position found there names the same group
    // here.
    Node* group = copy->FindReference(DulGrammar::ParenSearchCondition, index);
    EmptyToken(group->GetFirstChild());
    EmptyToken(group->GetChildNode(group->GetNumberOfChildNodes() - 1));
    // NOT NOT x is x: a factor takes one NOT, so both go.
    Node* inner = group->GetChildNode(1)->GetFirstChild();
    // The check above let a negated group through only with a single factor, so `inner` is the
    // whole condition: NOT (NOT a = 1) becomes a = 1.
    if (IsNegated(group) && inner->GetFirstChild()->GetType() == DulGrammar::NotLeaf) {
        EmptyToken(group->GetLeftPeer());
        EmptyToken(inner->GetFirstChild());
    }
    return Reparse(copy, tree, error);
}
