// Pre-order walk over one node's subtree (never its own peers), climbing back
// through the prev links instead of a stack. It writes nothing into the tree.
#pragma once

#include "Ast.h"

class AstWalk {
public:
    explicit AstWalk(const Ast* start) : start_(start), next_(start) {}
    const Ast* next()
    {
        const Ast* node = next_;
        if (node)
            next_ = node->child_ ? node->child_ : following(node);
        return node;
    }
    // The walk passes over the subtree of the node `next` gave last.
    void skipChildren(const Ast* node)
    {
        if (next_ && node->child_ == next_)
            next_ = following(node);
    }

private:
    const Ast* following(const Ast* node) const
    {
        while (node != start_) {
            if (node->peer_)
                return node->peer_;
            while (node->link_ == 2)
                node = node->prev_;
            node = node->prev_;
            if (!node)
                return nullptr;
        }
        return nullptr;
    }

    const Ast* start_;
    const Ast* next_;
};
