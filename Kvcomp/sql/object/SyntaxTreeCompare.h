// Comparing syntax trees node for node: a clause that already holds a tree
// needs no copy of it, and a rewritten copy equal to its source needs no parse.
#pragma once

#include <DulAbstractSyntaxTree.h>

inline bool SameSyntaxNode(const DulAbstractSyntaxTree* x, const DulAbstractSyntaxTree* y)
{
    // Copies and shared token texts hold the very same string.
    const CString &xText = x->GetSymbol(), &yText = y->GetSymbol();
    return x->GetType() == y->GetType() && x->HasSpaceBefore() == y->HasSpaceBefore() &&
           (static_cast<const char*>(xText) == static_cast<const char*>(yText) || xText == yText);
}

// Kinds, texts and blanks of two nodes and of everything below them (not of
// their right peers). The two trees are walked in step through their parent
// links, so deep nesting never exhausts the stack.
inline bool SameSyntaxTree(const DulAbstractSyntaxTree* a, const DulAbstractSyntaxTree* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    const DulAbstractSyntaxTree *x = a, *y = b;
    for (;;) {
        if (!SameSyntaxNode(x, y))
            return false;
        const DulAbstractSyntaxTree *xChild = x->GetFirstChild(), *yChild = y->GetFirstChild();
        if ((xChild == nullptr) != (yChild == nullptr))
            return false;
        if (xChild != nullptr) {
            x = xChild;
            y = yChild;
            continue;
        }
        for (;;) {
            if (x == a)
                return true;
            const DulAbstractSyntaxTree *xPeer = x->GetRightPeer(), *yPeer = y->GetRightPeer();
            if ((xPeer == nullptr) != (yPeer == nullptr))
                return false;
            if (xPeer != nullptr) {
                x = xPeer;
                y = yPeer;
                break;
            }
            x = x->GetParent();
            y = y->GetParent();
        }
    }
}
