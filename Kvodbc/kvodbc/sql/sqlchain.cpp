// Chains of sibling nodes for the grammar's actions.
#include "sqlchain.h"

#include "ast.h"

#include <new>

namespace sqlgram {

namespace {
// Allocates the grammar's nodes and links them into sibling chains, keeping a count per thread of
// allocations that failed. A node that cannot be made comes back as null and is counted, so the
// count must be reset before a parse and asked for afterwards.
thread_local int allocationFailures = 0;

Ast* counted(Ast* node)
{
    if (!node)
        ++allocationFailures;
    return node;
}
} // namespace

Ast* newNode(int type, const char* text, int length, int space)
{
    return counted(new (std::nothrow) Ast(type, text, length, space));
}

Ast* newNode(int type, const std::string& text, int space)
{
    return counted(new (std::nothrow) Ast(type, text, space));
}

Ast* copyNode(const Ast& node)
{
    return counted(new (std::nothrow) Ast(node));
}

void resetAllocationFailures() { allocationFailures = 0; }
void noteAllocationFailure() { ++allocationFailures; }
bool allocationFailed() { return allocationFailures > 0; }

Chain single(Ast* node)
{
    Chain c;
    c.head = c.tail = node;
    return c;
}

Chain cat(std::initializer_list<Chain> parts)
{
    Chain out;
    for (const Chain& part : parts) {
        // Skipping empty chains keeps the tail on a real node. Levels are not carried over, so the
        // joined chain starts closed.
        if (!part.head)
            continue;
        if (out.tail)
            out.tail->linkPeer(part.head);
        else
            out.head = part.head;
        out.tail = part.tail;
    }
    return out;
}

Chain node(int type, std::initializer_list<Chain> parts)
{
    Ast* parent = counted(new (std::nothrow) Ast(type, nullptr, 1));
    Chain children = cat(parts);
    // The children are handed back rather than lost, so they still have an owner that can free
    // them.
    if (!parent)
        return children; // the parse is refused; the shape only needs to stay valid
    if (children.head)
        parent->linkChild(children.head);
    return single(parent);
}

void drop(Chain chain)
{
    delete chain.head;
}

int length(Chain chain)
{
    int n = 0;
    for (Ast* a = chain.head; a; a = a->peer())
        ++n;
    return n;
}

Chain retype(Chain chain, int type)
{
    if (chain.head)
        chain.head->setType(type);
    return chain;
}

Ast* detach(Chain chain)
{
    // Cuts the followers loose without freeing them; they need another owner.
    if (chain.head)
        chain.head->takePeers();
    return chain.head;
}

} // namespace sqlgram
