// DulSqlObject: edits and tests of a tree: a node replaced by parsed text,
// and whether a node stands inside a set function.
#include "DulSqlObject.h"

#include "DulGrammarCodes.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>

namespace {

using Node = DulAbstractSyntaxTree;

int IndexInParent(const Node* node)
{
    int index = 0;
    for (const Node* peer = node->GetParent()->GetFirstChild(); peer != nullptr && peer != node;
         peer = peer->GetRightPeer())
        ++index;
    return index;
}

// The first set function met going up from `node` to `stop` (not
// included), or null.
const Node* SetFunctionAbove(const Node* node, const Node* stop)
{
    for (const Node* up = node->GetParent(); up != nullptr && up != stop; up = up->GetParent())
        if (up->GetType() == DulGrammar::ColumnFunction)
            return up;
    return nullptr;
}

} // namespace

DulSqlError* DulSqlObject::ReplaceTextA(DulAbstractSyntaxTree*& node, const CString& text, int entry)
{
    Node* parsed = nullptr;
    const int result = RunParser(text, text.GetLength(), parsed, entry);
    fError.SetError(result, fParser, DulSqlError::kSqlParserSource);
    if (fError.HasError()) {
        delete parsed;
        return &fError;
    }
    SummarizeParsed(parsed);
    if (node == nullptr) {
        node = parsed;
        return &fError;
    }
    if (Node* parent = node->GetParent()) {
        const int index = IndexInParent(node);
        delete parent->RemoveNode(index);
        parent->InsertNode(parsed, index);
    } else if (node == fTree) {
        // The object's own root: the new tree becomes the object's tree
        // rather than leaving it pointing at a freed node.
        delete fTree;
        fTree = parsed;
    } else {
        delete node;
    }
    node = parsed;
    return &fError;
}

int DulSqlObject::IsInSetFunction(const DulAbstractSyntaxTree* tree, const DulAbstractSyntaxTree* stop,
                                  const DulAbstractSyntaxTree*& found) const
{
    found = nullptr;
    if (tree == nullptr)
        return 0;
    auto* start = const_cast<Node*>(tree);
    if (Node* held = start->FindReference(DulGrammar::ColumnFunction, 0)) {
        found = held;
        return 1;
    }
    if (tree->GetType() == DulGrammar::ColumnRef) {
        found = SetFunctionAbove(tree, stop);
        return found != nullptr;
    }
    for (const Node* name = start->FindReference(DulGrammar::ColumnRef, 0); name;
         name = start->FindNextReference(DulGrammar::ColumnRef, name)) {
        if ((found = SetFunctionAbove(name, stop)) != nullptr)
            return 1;
    }
    return 0;
}
