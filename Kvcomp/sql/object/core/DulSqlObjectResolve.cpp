// DulSqlObject::ResolveVariables: every variable reference of a tree is
// replaced by its variable's value in SQL form; a predicate whose variable has
// no value is taken out of its condition, and an emptied WHERE or HAVING
// clause goes with it.
#include "DulSqlObject.h"

#include "DulAbstractSyntaxTree.h"
#include "DulGrammarCodes.h"
#include "DulSqlError.h"
#include "DulVariable.h"
#include "DulVariableManager.h"

#include <DulString.h>

namespace {

using Node = DulAbstractSyntaxTree;

const int kAndToken = 192;
const int kOrToken = 193;
const unsigned kVariableNotFoundMessage = 22046;

// Where a value goes: the node whose child at `position` is replaced by the
// parsed text, and the grammar entry the text is parsed at.
struct Target {
    Node* edited = nullptr;
    int position = 0;
    int entry = DulSqlObject::kLiteralEntry;
    bool intoList = false; // the value is written into an IN list, which is parsed again
};

CString TextOf(Node* node)
{
    CString text;
    node->GetString(text, 0, 0);
    return text;
}

int IndexInParent(const Node* node)
{
    int index = 0;
    for (const Node* peer = node->GetParent()->GetFirstChild(); peer && peer != node; peer = peer->GetRightPeer())
        ++index;
    return index;
}

bool IsNoValue(const CString& text)
{
    return text.IsEmpty() || text == "NULL";
}

bool IsConjunction(const Node* node)
{
    return node && (node->GetType() == kAndToken || node->GetType() == kOrToken);
}

Target TargetOf(Node* reference)
{
    Node* parent = reference->GetParent();
    Target target;
    if (parent->GetType() == DulGrammar::ValueList && parent->GetParent()) {
        target.edited = parent->GetParent();
        target.position = IndexInParent(parent);
        target.entry = DulSqlObject::kValueListEntry;
        target.intoList = true;
    } else {
        target.edited = parent;
        target.position = IndexInParent(reference);
    }
    return target;
}

// The values of a list variable joined with ", ". Empty and null values are
// left out: a null in an IN list matches nothing.
CString JoinedValues(const DulVariable& variable, DulDataSource* source)
{
    CString joined;
    for (long i = 0; i < variable.GetNumberOfValues(); ++i) {
        CString value;
        variable.Value(value, i, SqlValue, source);
        if (IsNoValue(value))
            continue;
        if (!joined.IsEmpty())
            joined += DulSqlObject::SqlComma() + DulSqlObject::SqlBlank();
        joined += value;
    }
    return joined;
}

CString ValueOf(const DulSqlObject& object, const DulVariable& variable, Node* reference, const Target& target,
                DulDataSource* source)
{
    CString text;
    switch (variable.ValueType()) {
    case OneValue:
        variable.Value(text, 0, SqlValue, source);
        break;
    case RangeOfValues: {
        int upper = 0;
        if (!target.intoList && object.PositionInBetween(reference, upper) && upper)
            variable.Value2(text, SqlValue);
        else
            variable.Value(text, 0, SqlValue, source);
        break;
    }
    case ListOfValues:
        if (target.intoList)
            text = JoinedValues(variable, source);
        else
            variable.Value(text, 0, SqlValue, source);
        break;
    }
    return text;
}

int PredicatesFrom(const Node* node)
{
    return node->GetNumberOfReferences(DulGrammar::Predicate);
}

// Whether taking the factor out would leave a condition that the statement
// cannot do without (the ON of a join, a WHEN) with nothing in it.
bool LeavesConditionEmpty(const Node* factor)
{
    const Node* condition = factor->GetParent();
    if (factor->GetLeftPeer() || factor->GetRightPeer() || !condition)
        return false;
    const Node* owner = condition->GetParent();
    return owner && owner->GetType() != DulGrammar::WhereClause && owner->GetType() != DulGrammar::HavingClause;
}

// The boolean factor to take out for a variable without a value, or null
// when the reference stands where no predicate can go (a select item) or the
// factor is all a join's ON or a WHEN holds.
Node* FactorToRemove(Node* edited)
{
    Node* factor = nullptr;
    bool widest = false;
    for (Node* node = edited->GetParent(); node; node = node->GetParent()) {
        const int kind = node->GetType();
        if (kind == DulGrammar::SelectItem)
            return nullptr;
        if (kind == DulGrammar::BooleanFactor && !widest) {
            factor = node;
            widest = (node->GetLeftPeer() || node->GetRightPeer()) && PredicatesFrom(node) > 1;
        } else if (kind == DulGrammar::ParenSearchCondition && PredicatesFrom(node) > 1) {
            widest = true;
        } else if (kind == DulGrammar::SearchCondition) {
            const Node* parent = node->GetParent();
            if (parent && parent->GetType() == DulGrammar::WhenClauseSearched)
                widest = false;
            else if (!parent || parent->GetType() != DulGrammar::ParenSearchCondition)
                break;
        }
    }
    return factor && !LeavesConditionEmpty(factor) ? factor : nullptr;
}

// A WHERE or HAVING clause left without predicates disappears from the text.
void DropEmptiedClause(Node* node)
{
    for (; node; node = node->GetParent()) {
        const int kind = node->GetType();
        if (kind != DulGrammar::WhereClause && kind != DulGrammar::HavingClause)
            continue;
        const Node* first = node->GetFirstChild();
        if (!first || first->GetNumberOfReferences(DulGrammar::Predicate) == 0)
            node->DeleteChildTree();
        return;
    }
}

// Takes the factor out with one conjunction; returns how many references
// went with it.
int RemoveFactor(Node* factor)
{
    Node* parent = factor->GetParent();
    const int references = factor->GetNumberOfReferences(DulGrammar::Variable);
    const int index = IndexInParent(factor);
    if (index == 0 && IsConjunction(factor->GetRightPeer()))
        parent->DeleteNode(1);
    else if (index > 0 && IsConjunction(factor->GetLeftPeer()))
        parent->DeleteNode(index - 1);
    parent->DeleteNode(IndexInParent(factor));
    DropEmptiedClause(parent);
    return references;
}

// Whether the text of `node` begins with a blank.
int LeadingSpace(const Node* node)
{
    for (; node; node = node->GetFirstChild()) {
        if (node->HasSpaceBefore())
            return 1;
    }
    return 0;
}

void SetLeadingSpace(Node* node, int space)
{
    for (; node->GetFirstChild(); node = node->GetFirstChild())
        node->SetSpace(0);
    node->SetSpace(space);
}

// Puts `parsed` in place of the edited node's child at the target position,
// spaced as the child was.
void ReplaceChild(const Target& target, Node* parsed)
{
    Node* old = target.edited->RemoveNode(target.position);
    SetLeadingSpace(parsed, LeadingSpace(old));
    delete old;
    target.edited->InsertNode(parsed, target.position);
}

// The host library in single quotes; false with `error` set when the data
// source gives none it could safely name.
bool HostLibraryText(const DulVariable& variable, DulDataSource* source, CString& text, DulSqlError& error)
{
    if (variable.Value(text, 0, SqlValue, source) != DulVariableError::VariableOk) {
        CString message;
        variable.VariableError().Message(message);
        error.SetError(DulError::kMessageUnknown, DulSqlError::kSqlObjectSource, DulSqlError::kNoCodeAvailable,
                       DulSqlError::SqlModelError);
        error.SetMessage(message);
        return false;
    }
    text = "'" + text + "'";
    return true;
}

// Replaces one reference; false with `error` set when its value does not
// parse. `removed` is the number of references taken out with a predicate.
bool ResolveReference(const DulSqlObject& object, const DulVariable& variable, Node* reference,
                      DulDataSource* source, DulSqlError& error, int& removed)
{
    const Target target = TargetOf(reference);
    CString text;
    if (variable.GetVariableClass() == DulVariable::HostLibraryVariable) {
        if (!HostLibraryText(variable, source, text, error))
            return false;
    } else {
        text = ValueOf(object, variable, reference, target, source);
    }
    if (IsNoValue(text)) {
        if (Node* factor = FactorToRemove(target.edited)) {
            removed = RemoveFactor(factor);
            return true;
        }
        text = "'NULL'";
    }
    if (target.intoList) {
        Node* token = reference->GetFirstChild();
        token->DeleteChildTree();
        token->SetSymbol(text, token->GetType(), 1);
        text = TextOf(reference->GetParent());
    }
    Node* parsed = nullptr;
    if (DulSqlObject::ParseText(text, text.GetLength(), parsed, target.entry, error) != 0)
        return false;
    ReplaceChild(target, parsed);
    return true;
}

DulVariableManager* ManagerOf(const DulSqlObject& object, const Node* reference, DulVariableManager* previous)
{
    const int kind = reference->GetChildType(0);
    if (kind == DulGrammar::TokenGlobalVariable || kind == DulGrammar::PredefinedVariable)
        return object.GetGlobalVariableManager();
    if (kind == DulGrammar::TokenVariable)
        return object.GetLocalVariableManager();
    return previous;
}

} // namespace

int DulSqlObject::ResolveVariables(DulAbstractSyntaxTree* tree, DulDataSource* source, DulSqlError& error) const
{
    error.ClearError();
    if (!tree || !tree->FindReference(DulGrammar::Variable, 0))
        return 1;
    DulVariableManager* manager = nullptr;
    // From the last reference to the first, so the numbers of those still
    // to come do not move when one is replaced.
    for (int i = tree->GetNumberOfReferences(DulGrammar::Variable) - 1; i >= 0; --i) {
        Node* reference = tree->FindReference(DulGrammar::Variable, i);
        if (!reference || !reference->GetParent())
            continue;
        manager = ManagerOf(*this, reference, manager);
        const CString name = TextOf(reference);
        const DulVariable* variable = manager ? manager->GetVariable(name) : nullptr;
        if (!variable) {
            error.SetError(name, kVariableNotFoundMessage, DulSqlError::kSqlObjectSource,
                           DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
            break;
        }
        int removed = 0;
        if (!ResolveReference(*this, *variable, reference, source, error, removed))
            break;
        if (removed > 1)
            i -= removed - 1;
    }
    return error.HasError() ? 0 : 1;
}
