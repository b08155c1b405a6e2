/*
 * Helpers for finding, reading and putting back literals in a parse tree. Searches with
 * NextOutsideLiterals treat a literal as closed, so names and sub-queries are found without
 * looking into it. LiteralLeaf goes the other way, down to the node that holds the value, whose
 * text LiteralText then frees of blanks and escape braces. A LiteralSnapshot taken from such a
 * leaf copies the children of the enclosing literal, so that a caller can change them and bring
 * them back with Restore.
 */
#include "DulLiteralNodes.h"

#include "DulGrammarCodes.h"

#include <cstring>
#include <initializer_list>

namespace DulLiteralNodes {

bool IsString(const DulAbstractSyntaxTree* node)
{
    return node && (node->GetType() == DulGrammar::StringLiteral || node->GetType() == DulGrammar::TokenString);
}

// Only the direct parent is looked at, so the node passed must be the string itself and not a node
// above it.
bool IsEscapedString(const DulAbstractSyntaxTree* node)
{
    if (!IsString(node) || !node->GetParent())
        return false;
    const int parent = node->GetParent()->GetType();
    return parent == DulGrammar::DateEscape || parent == DulGrammar::TimeEscape ||
           parent == DulGrammar::TimestampEscape;
}

DulAbstractSyntaxTree* NextOutsideLiterals(DulAbstractSyntaxTree* tree, int type, const DulAbstractSyntaxTree* after)
{
    return NextOutsideLiterals(tree, type, type, after);
}

// With `after` null the walk starts at `tree` itself, which may be the first match; otherwise it
// resumes behind `after`, the previous result. `tree` must not be null, and a caller that swaps
// its tree between calls must pass the new one along with a node from it.
DulAbstractSyntaxTree* NextOutsideLiterals(DulAbstractSyntaxTree* tree, int type, int other,
                                           const DulAbstractSyntaxTree* after)
{
    const DulAbstractSyntaxTree* top = tree->GetParent();
    auto next = [top](const DulAbstractSyntaxTree* node) {
        // A literal node can itself be returned when its type is asked for; only the step down
        // into its children is barred.
        return node->NextBelow(top, node->GetType() != DulGrammar::Literal);
    };
    for (const DulAbstractSyntaxTree* node = after != nullptr ? next(after) : tree; node != nullptr;
         node = next(node)) {
        const int kind = node->GetType();
        if (kind == type || kind == other)
            return const_cast<DulAbstractSyntaxTree*>(node);
    }
    return nullptr;
}

DulAbstractSyntaxTree* LiteralLeaf(DulAbstractSyntaxTree* node, bool& escaped)
{
    escaped = false;
    while (node && node->GetFirstChild()) {
        if (node->GetChildType(0) == DulGrammar::EscapeOpen) {
            escaped = true;
            // In an escape the first child is the opening and the third, index 2, leads to the
            // value; following first children would end at the opening.
            node = node->GetChildNode(2);
        } else {
            node = node->GetFirstChild();
        }
    }
    return node;
}

CString LiteralText(const DulAbstractSyntaxTree* leaf)
{
    CString text = leaf ? leaf->GetSymbol() : CString();
    text.TrimLeft(' ');
    text.TrimRight(' ');
    for (const char* prefix : {"{ d ", "{ ts ", "{ t "}) {
        const int length = static_cast<int>(strlen(prefix));
        if (text.GetLength() > length && text.Left(length).CompareNoCase(prefix) == 0) {
            // The last character is dropped as the closing brace: "{ d '2001-02-03' }" has 18
            // characters, so 13 are kept from index 4, and trimming leaves '2001-02-03' with its
            // quotes. The length test above keeps the count from going below 0.
            text = text.Mid(length, text.GetLength() - length - 1);
            text.TrimLeft(' ');
            text.TrimRight(' ');
            break;
        }
    }
    return text;
}

// Counts from the leftmost peer, so the first child is 0; a null node or one without a parent
// gives -1.
int ChildIndex(const DulAbstractSyntaxTree* child)
{
    const DulAbstractSyntaxTree* parent = child ? child->GetParent() : nullptr;
    int index = 0;
    for (const DulAbstractSyntaxTree* node = parent ? parent->GetFirstChild() : nullptr; node;
         node = node->GetRightPeer(), ++index) {
        if (node == child)
            return index;
    }
    return -1;
}

CString TrimmedText(DulAbstractSyntaxTree* node)
{
    CString text;
    node->GetString(text, 0, 0);
    // Trims all white space, line breaks included, where LiteralText takes off blanks only.
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// Climbs from the leaf to the enclosing literal, which must outlive the snapshot. When there is
// none, nothing is copied and Restore does nothing.
LiteralSnapshot::LiteralSnapshot(DulAbstractSyntaxTree* leaf)
{
    fLiteral = leaf;
    while (fLiteral && fLiteral->GetType() != DulGrammar::Literal)
        fLiteral = fLiteral->GetParent();
    for (DulAbstractSyntaxTree* child = fLiteral ? fLiteral->GetFirstChild() : nullptr; child;
         child = child->GetRightPeer())
        fChildren.push_back(std::make_unique<DulAbstractSyntaxTree>(*child, 0));
}

void LiteralSnapshot::Restore()
{
    if (!fLiteral)
        return;
    fLiteral->DeleteChildTree();
    // Inserting at the front from last to first restores the order: for a, b, c it puts in c, then
    // b, then a. Each release hands the copy to the tree, so the snapshot is used up and Restore
    // may be called only once.
    for (int i = static_cast<int>(fChildren.size()) - 1; i >= 0; --i)
        fLiteral->InsertNode(fChildren[i].release(), 0);
    fChildren.clear();
}

} // namespace DulLiteralNodes
