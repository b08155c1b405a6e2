// DulResultColumn: the shapes the ROLAP model definitions ask about: one
// column under one scalar function or one set function, and whether another
// column is used outside every set function of this one.
#include "DulResultColumn.h"

#include "DulColumnReference.h"
#include "DulGrammarCodes.h"

#include <DulAbstractSyntaxTree.h>

#include <vector>

namespace G = DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

const int kDistinctToken = 256;

CString Trimmed(Node* node)
{
    CString text;
    if (node != nullptr)
        node->GetString(text, 0, 0);
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// The text between the call's first "(" and its last ")", leaving out a
// DISTINCT leaf.
CString ArgumentText(Node* call, bool skipDistinct)
{
    CString text;
    bool open = false;
    for (Node* child = call->GetFirstChild(); child != nullptr; child = child->GetRightPeer()) {
        if (!open) {
            open = Trimmed(child) == "(";
            continue;
        }
        if (child->GetRightPeer() == nullptr || (skipDistinct && child->GetType() == kDistinctToken))
            continue;
        CString part;
        child->GetString(part, 0, 0);
        text += part;
    }
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// The column names that resolved, in the order of the references.
std::vector<Node*> ResolvedNames(Node* tree)
{
    std::vector<Node*> names;
    for (Node* name = tree->FindReference(G::ColumnRef, 0); name != nullptr;
         name = tree->FindNextReference(G::ColumnRef, name))
        if (name->GetFirstChild() != nullptr)
            names.push_back(name);
    return names;
}

} // namespace

// One column reference, at most two terms and exactly one node of `kind`.
DulAbstractSyntaxTree* DulResultColumn::SoleNodeOf(int kind) const
{
    Node* expression = GetParse() != nullptr ? GetParse()->GetChildNode(0) : nullptr;
    if (expression == nullptr || GetNumberOfColumnReferences() != 1 ||
        expression->GetNumberOfReferences(G::Primary) > 2 || expression->GetNumberOfReferences(kind) != 1)
        return nullptr;
    return expression->FindReference(kind, 0);
}

int DulResultColumn::IsSimpleScalarFunction(CString& name, CString& argument) const
{
    name.Empty();
    argument.Empty();
    Node* call = SoleNodeOf(G::ScalarFunction);
    if (call == nullptr)
        return 0;
    // {fn NAME(...)}: the inner call.
    Node* body = call->GetChildNode(call->GetChildType(0) == G::EscapeOpen ? 2 : 0);
    if (body == nullptr || body->GetFirstChild() == nullptr)
        return 0;
    name = Trimmed(body->GetFirstChild());
    argument = ArgumentText(body, false);
    return 1;
}

int DulResultColumn::IsSimpleAggregate(CString& name, CString& argument, int& distinct) const
{
    name.Empty();
    argument.Empty();
    distinct = 0;
    Node* call = SoleNodeOf(G::ColumnFunction);
    if (call == nullptr)
        return 0;
    name = Trimmed(call->GetFirstChild());
    distinct = call->GetChildType(2) == kDistinctToken;
    argument = ArgumentText(call, true);
    return 1;
}

int DulResultColumn::RequiresGroupReference(const DulResultColumn& other, int) const
{
    Node* expression = GetParse() != nullptr ? GetParse()->GetChildNode(0) : nullptr;
    if (expression == nullptr)
        return 0;
    const Node* found = nullptr;
    if (*this == other)
        return !IsInSetFunction(expression, expression, found);
    if (other.GetNumberOfColumnReferences() != 1)
        return 0;
    const DulColumnReference& wanted = *other.GetColumnReferenceAt(0);
    const std::vector<Node*> names = ResolvedNames(expression);
    for (int i = 0; i < GetNumberOfColumnReferences() && i < static_cast<int>(names.size()); ++i) {
        if (*GetColumnReferenceAt(i) == wanted && !IsInSetFunction(names[static_cast<size_t>(i)], expression, found))
            return 1;
    }
    return 0;
}
