// DulSqlObject: checking the variable references of a tree, creating the
// variables they name, listing the variables a text uses, and the place of a
// reference within a BETWEEN predicate.
#include "DulSqlObject.h"

#include "DulAbstractSyntaxTree.h"
#include "DulDataSource.h"
#include "DulGrammarCodes.h"
#include "DulPointerArray.h"
#include "DulSqlError.h"
#include "DulPromptVariable.h"
#include "DulVariableManager.h"

#include <mfc/Arrays.h>

#include <vector>

namespace {

using Node = DulAbstractSyntaxTree;

// The two codes are compared with the types of the nodes beside a BETWEEN operand: AND on its left
// marks the upper bound, and BETWEEN on its right, after an optional NOT, marks the tested value.
const int kAndToken = 192;
const int kBetweenToken = 197;
const unsigned kServerOnlyVariableMessage = 22209;
const unsigned long kCreatedVariableLength = 255;

CString TextOf(const Node* node)
{
    CString text;
    if (node)
        const_cast<Node*>(node)->GetString(text, 0, 0);
    return text;
}

// The child of the nearest enclosing BETWEEN predicate on the way up from
// `node`, or null when there is none.
Node* ChildOfBetween(Node* node)
{
    // The climb ends at the predicate's direct child, because only there are the BETWEEN and AND
    // tokens peers. A reference deep inside an operand therefore yields the whole operand. With
    // nested predicates the innermost one counts.
    for (; node && node->GetParent(); node = node->GetParent()) {
        if (node->GetParent()->GetType() == DulGrammar::BetweenPredicate)
            return node;
    }
    return nullptr;
}

// Whether the BETWEEN child is the tested value (followed by [NOT] BETWEEN).
bool IsTestedValue(const Node* child)
{
    // `child` is used without a null test, so callers must pass a node that is known to stand
    // under a BETWEEN predicate.
    const Node* next = child->GetRightPeer();
    if (next && next->GetType() == DulGrammar::NotLeaf)
        next = next->GetRightPeer();
    return next && next->GetType() == kBetweenToken;
}

// The value type a new variable gets from where its reference stands.
VariableValueType ValueTypeOfContext(const Node* reference)
{
    // The nearest ancestor listed here decides. A value list standing inside an IN predicate is
    // met before the predicate, so `c IN (:v)` gives ListOfValues. In `c BETWEEN :lo AND :hi` both
    // variables become ranges, while `:v BETWEEN 1 AND 9` gives OneValue.
    for (const Node* node = reference->GetParent(); node; node = node->GetParent()) {
        switch (node->GetType()) {
        case DulGrammar::ValueList:
            return ListOfValues;
        case DulGrammar::BetweenPredicate:
            return IsTestedValue(ChildOfBetween(const_cast<Node*>(reference))) ? OneValue : RangeOfValues;
        case DulGrammar::SelectItem:
        case DulGrammar::ComparePredicate:
        case DulGrammar::InPredicate:
        case DulGrammar::LikePredicate:
        case DulGrammar::Predicate: // any other predicate takes one value
            return OneValue;
        default:
            break;
        }
    }
    return OneValue;
}

// The strings were allocated with new in AddSymbol, so each must be deleted as a CString before
// the array lets go of the pointers.
void FreeNames(DulPointerArray& names)
{
    for (int i = 0; i < names.GetSize(); ++i)
        delete static_cast<CString*>(names[i]);
    names.RemoveAll();
}

} // namespace

// Returns 1 when every reference passes and also for a null tree, or 0 at the first failure.
// Variables made before a failure stay in their manager and in `created`. The order matters: a
// variable takes its value type from the first reference verified, so if `:v` stands in an IN list
// of a collapsed sub-query and also in `a = :v` outside, it becomes a list variable.
int DulSqlObject::VerifyVariables(CObArray& created, const DulAbstractSyntaxTree* tree, DulDataSource* source,
                                  DulSqlError& error) const
{
    if (!tree)
        return 1;
    // One walk: collapsed sub-queries are verified as they come, the tree's
    // own references after all of them.
    Node* root = const_cast<Node*>(tree);
    std::vector<Node*> references;
    for (Node* node = root->FindNextOfEither(DulGrammar::Variable, DulGrammar::SubQuery, nullptr); node;
         node = root->FindNextOfEither(DulGrammar::Variable, DulGrammar::SubQuery, node)) {
        // A collapsed sub-query has no children and keeps its text as its symbol, so it has to be
        // parsed again. One that still has children needs nothing here, since this walk goes on
        // into it.
        if (node->GetType() == DulGrammar::Variable)
            references.push_back(node);
        else if (node->GetType() == DulGrammar::SubQuery && !node->GetFirstChild() &&
                 !VerifySubQueryVariables(node->GetSymbol(), created, source, error))
            return 0;
    }
    for (Node* reference : references) {
        if (!VerifyVariable(reference, created, source, error))
            return 0;
    }
    return 1;
}

int DulSqlObject::VerifySubQueryVariables(const CString& text, CObArray& created, DulDataSource* source,
                                          DulSqlError& error) const
{
    Node* parsed = nullptr;
    // ParseText does not collapse nested sub-queries, so the single loop below also reaches the
    // references inside them.
    if (ParseText(text, text.GetLength(), parsed, kSubQueryEntry, error) != 0)
        return 0;
    bool verified = true;
    for (Node* reference = parsed->FindReference(DulGrammar::Variable, 0); reference && verified;
         reference = parsed->FindNextReference(DulGrammar::Variable, reference))
        verified = VerifyVariable(reference, created, source, error);
    // The temporary tree is freed whether or not verification succeeded; that is why the loop
    // stops on `verified` instead of returning.
    delete parsed;
    return verified ? 1 : 0;
}

int DulSqlObject::VerifyVariable(DulAbstractSyntaxTree* reference, CObArray& created, DulDataSource* source,
                                 DulSqlError& error) const
{
    if (!reference)
        return 1;
    const Node* token = reference->GetFirstChild();
    const int kind = token ? token->GetType() : 0;
    if (kind == DulGrammar::PredefinedVariable) {
        // Without a data source this test cannot fail, which GetVariables relies on when it passes
        // null.
        if (token->GetChildType(0) == DulGrammar::PredefinedVariableLeaf && source &&
            !source->IsKestrovaOdbcDataSource()) {
            error.SetError(TextOf(reference), kServerOnlyVariableMessage, DulSqlError::kSqlObjectSource,
                           DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
            return 0;
        }
        return 1;
    }
    if (kind != DulGrammar::TokenVariable && kind != DulGrammar::TokenGlobalVariable)
        return 0;
    DulVariableManager* manager = kind == DulGrammar::TokenVariable ? fLocalVariables : fGlobalVariables;
    // The existence test keeps a name used several times from being created twice. With no manager
    // for its kind, a reference is accepted and nothing is created.
    if (manager && !manager->VariableExists(TextOf(reference))) {
        DulVariable* variable = nullptr;
        CreateVariable(reference, variable);
        manager->AddVariable(variable);
        // The manager and `created` receive the same pointer, so `created` tells the caller which
        // variables are new and holds no copies.
        created.Add(variable);
    }
    return 1;
}

// A null reference leaves `variable` as the caller set it, so it should be initialized beforehand.
void DulSqlObject::CreateVariable(const DulAbstractSyntaxTree* reference, DulVariable*& variable) const
{
    if (!reference)
        return;
    const CString name = TextOf(reference->GetFirstChild());
    variable = new DulPromptVariable(name, SqlVarChar, ValueTypeOfContext(reference), name, kCreatedVariableLength,
                                     0, 0, 0, 1, DulPromptVariable::NoAnswerList, DulPromptVariable::NoDefaultAnswer,
                                     1, 0, 0);
}

int DulSqlObject::GetVariables(DulPointerArray& names, DulVariableManager* manager, CObArray& variables) const
{
    if (!fTree || !manager)
        return 0;
    // Every referenced variable is made to exist first.
    CObArray created;
    DulSqlError error;
    // This may create variables in both managers, not just the one passed in. The result is not
    // used: a name that still has no variable is skipped in the loop below.
    VerifyVariables(created, fTree, nullptr, error);
    int appended = 0;
    for (int i = 0; i < names.GetSize(); ++i) {
        if (DulVariable* variable = manager->GetVariable(*static_cast<CString*>(names[i]))) {
            variables.Add(variable);
            ++appended;
        }
    }
    return appended;
}

int DulSqlObject::GetGlobalVariables(CObArray& variables) const
{
    if (!fGlobalVariables)
        return 0;
    // On the early return below the array is still empty, so there are no strings to free. If only
    // the other manager has work, the call goes on with no names, returns 0 and still creates
    // those variables.
    DulPointerArray names;
    // With no reference of this kind and no manager for the other, the walk
    // that makes referenced variables exist could make none.
    if (GetSymbolsOfTokenType(DulGrammar::TokenGlobalVariable, names, 1) == 0 && !fLocalVariables)
        return 0;
    const int appended = GetVariables(names, fGlobalVariables, variables);
    FreeNames(names);
    return appended;
}

int DulSqlObject::GetLocalVariables(CObArray& variables) const
{
    if (!fLocalVariables)
        return 0;
    DulPointerArray names;
    if (GetSymbolsOfTokenType(DulGrammar::TokenVariable, names, 1) == 0 && !fGlobalVariables)
        return 0;
    const int appended = GetVariables(names, fLocalVariables, variables);
    FreeNames(names);
    return appended;
}

// Globals come before locals. The result is the size of the whole array, so one that arrives with
// 2 entries and gains 3 returns 5, whereas the two calls below return only what they appended.
int DulSqlObject::GetVariables(CObArray& variables) const
{
    GetGlobalVariables(variables);
    GetLocalVariables(variables);
    return variables.GetSize();
}

SqlDataType DulSqlObject::GetVariableDataType(const DulAbstractSyntaxTree* node) const
{
    // Accepts either the reference or its token; the token's type selects the manager. SqlChar is
    // the answer when there is no node, manager or variable.
    if (node && node->GetType() == DulGrammar::Variable)
        node = node->GetFirstChild();
    if (!node)
        return SqlChar;
    DulVariableManager* manager =
        node->GetType() == DulGrammar::TokenGlobalVariable ? fGlobalVariables : fLocalVariables;
    DulVariable* variable = manager ? manager->GetVariable(TextOf(node)) : nullptr;
    return variable ? variable->DataType() : SqlChar;
}

// Returns 0 and leaves `position` alone outside a BETWEEN. In `c BETWEEN :lo AND :hi`, `:lo` gets
// 0 and `:hi` gets 1; the tested value also gets 0. ValueOf uses the 1 to pick a range's second
// value.
int DulSqlObject::PositionInBetween(DulAbstractSyntaxTree* node, int& position) const
{
    Node* child = ChildOfBetween(node);
    if (!child)
        return 0;
    const Node* left = child->GetLeftPeer();
    position = left && left->GetType() == kAndToken ? 1 : 0;
    return 1;
}

bool DulSqlObject::HasVarBetween(DulAbstractSyntaxTree* node) const
{
    Node* child = ChildOfBetween(node);
    if (!child)
        return false;
    Node* between = child->GetParent();
    if (between->GetFirstChild()->GetNumberOfReferences(DulGrammar::Variable) < 2)
        return false;
    // The count above guarantees a reference here, and it stands below the predicate, so
    // ChildOfBetween cannot give IsTestedValue a null.
    Node* first = between->GetFirstChild()->FindReference(DulGrammar::Variable, 0);
    return IsTestedValue(ChildOfBetween(first));
}
