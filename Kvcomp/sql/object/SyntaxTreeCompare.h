// Comparing syntax trees node for node: a clause that already holds a tree
// needs no copy of it, and a rewritten copy equal to its source needs no parse.
#pragma once

#include <DulAbstractSyntaxTree.h>

#include <utility>
#include <vector>

// Kinds, texts and blanks of two nodes and of everything below them (not of
// their right peers). The walk keeps its own list, so deep nesting never
// exhausts the stack.
inline bool SameSyntaxTree(const DulAbstractSyntaxTree* a, const DulAbstractSyntaxTree* b)
{
    std::vector<std::pair<const DulAbstractSyntaxTree*, const DulAbstractSyntaxTree*>> pending{{a, b}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (x == nullptr || y == nullptr) {
            if (x != y)
                return false;
            continue;
        }
        if (x->GetType() != y->GetType() || x->HasSpaceBefore() != y->HasSpaceBefore() ||
            x->GetSymbol() != y->GetSymbol())
            return false;
        const DulAbstractSyntaxTree *cx = x->GetFirstChild(), *cy = y->GetFirstChild();
        for (; cx != nullptr && cy != nullptr; cx = cx->GetRightPeer(), cy = cy->GetRightPeer())
            pending.emplace_back(cx, cy);
        if (cx != cy)
            return false;
    }
    return true;
}
