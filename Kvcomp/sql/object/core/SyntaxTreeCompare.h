// Comparing syntax trees node for node: a clause that already holds a tree
// needs no copy of it, and a rewritten copy equal to its source needs no parse.
#pragma once

#include <DulAbstractSyntaxTree.h>

namespace syntax_tree_compare {

// Kind, blank and text of one node; copies share their texts, so equal
// buffers answer without comparing characters.
inline bool SameNode(const DulAbstractSyntaxTree* x, const DulAbstractSyntaxTree* y)
{
    if (x->GetType() != y->GetType() || x->HasSpaceBefore() != y->HasSpaceBefore())
        return false;
    const CString& a = x->GetSymbol();
    const CString& b = y->GetSymbol();
    return static_cast<LPCTSTR>(a) == static_cast<LPCTSTR>(b) || a == b;
}

} // namespace syntax_tree_compare

// Kinds, texts and blanks of two nodes and of everything below them (not of
// their right peers). Both trees are walked in step through their parent
// links, so deep nesting never exhausts the stack and nothing is allocated.
inline bool SameSyntaxTree(const DulAbstractSyntaxTree* a, const DulAbstractSyntaxTree* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    const DulAbstractSyntaxTree* x = a;
    const DulAbstractSyntaxTree* y = b;
    for (;;) {
        if (!syntax_tree_compare::SameNode(x, y))
            return false;
        if (x->GetFirstChild() != nullptr || y->GetFirstChild() != nullptr) {
            if (x->GetFirstChild() == nullptr || y->GetFirstChild() == nullptr)
                return false;
            x = x->GetFirstChild();
            y = y->GetFirstChild();
            continue;
        }
        // Up to the nearest right peer below the roots; the walks stay in step.
        for (;;) {
            if (x == a)
                return true;
            if (x->GetRightPeer() != nullptr || y->GetRightPeer() != nullptr) {
                if (x->GetRightPeer() == nullptr || y->GetRightPeer() == nullptr)
                    return false;
                x = x->GetRightPeer();
                y = y->GetRightPeer();
                break;
            }
            x = x->GetParent();
            y = y->GetParent();
            if (x == nullptr || y == nullptr)
                return false; // links broken: the caller takes a copy
        }
    }
}
