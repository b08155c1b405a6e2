// Ast construction, linking and destruction.
#include "Ast.h"

#include "AstWalk.h"

#include <NodePool.h>

#include <utility>
#include <vector>

void* Ast::operator new(std::size_t size)
{
    return kvpool::Take(size);
}

// Turns a throw from Take into the null that a nothrow new must return, so no constructor runs.
void* Ast::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return kvpool::Take(size);
    } catch (...) {
        return nullptr;
    }
}

void Ast::operator delete(void* p, std::size_t size)
{
    kvpool::Give(p, size);
}

// Runs when a constructor throws after the nothrow new; this form receives no size, hence
// sizeof(Ast).
void Ast::operator delete(void* p, const std::nothrow_t&) noexcept
{
    kvpool::Give(p, sizeof(Ast));
}

// leaf_ records that the node has text, and space_ is kept only together with it; null text or a
// length of 0 or less gives neither.
Ast::Ast(int type, const char* text, int len, int space)
    : type_(type), space_(text && len > 0 && space), leaf_(text && len > 0),
      sym_(text && len > 0 ? CString(text, len) : CString())
{
}

Ast::Ast(int type, const CString& text, int space) : type_(type)
{
    setSymbol(text, type, space);
}

Ast::Ast(int type, Ast* child, int space) : type_(type)
{
    setChild(child);
}

// Copies everything below and after other, its peers included, with a work list in place of
// recursion. Each pair is a source node and its copy, whose links are still to be filled in.
Ast::Ast(const Ast& other) : type_(other.type_), space_(other.space_), leaf_(other.leaf_), sym_(other.sym_)
{
    std::vector<std::pair<const Ast*, Ast*>> work{{&other, this}};
    while (!work.empty()) {
        auto [from, to] = work.back();
        work.pop_back();
        if (from->child_) {
            to->setChild(from->child_->cloneNode());
            work.emplace_back(from->child_, to->child_);
        }
        if (from->peer_) {
            to->setPeer(from->peer_->cloneNode());
            work.emplace_back(from->peer_, to->peer_);
        }
    }
}

// Copies the node's own values but none of its links.
Ast* Ast::cloneNode() const
{
    Ast* copy = new Ast(type_, static_cast<const char*>(nullptr), 0, 0);
    copy->sym_ = sym_;
    copy->leaf_ = leaf_;
    copy->space_ = space_;
    return copy;
}

Ast& Ast::operator=(const Ast& other)
{
    if (this == &other)
        return *this;
    // The copy is complete before this node changes, so other may lie inside this node's own
    // subtree.
    Ast* copy = other.cloneNode();
    if (other.child_)
        copy->setChild(new Ast(*other.child_));
    // The copied children brought copies of the child's peers, which are
    // exactly the other children.
    assimilateNode(copy);
    return *this;
}

Ast::~Ast()
{
    unhook();
    Ast* rest = child_;
    child_ = nullptr;
    if (rest) {
        rest->prev_ = nullptr;
        rest->link_ = 0;
        Ast* last = rest;
        while (last->peer_)
            last = last->peer_;
        last->peer_ = peer_;
    } else {
        rest = peer_;
    }
    peer_ = nullptr;
    destroyChain(rest);
}

// link_ tells how prev_ refers to this node: 1 as child, 2 as peer, 0 not at all. The pointer is
// compared too because setChild and setPeer replace a link without unhooking the old node, whose
// prev_ may by then lead to another child or peer.
void Ast::unhook()
{
    if (prev_ && link_ == 1 && prev_->child_ == this)
        prev_->child_ = nullptr;
    else if (prev_ && link_ == 2 && prev_->peer_ == this)
        prev_->peer_ = nullptr;
    prev_ = nullptr;
    link_ = 0;
}

void Ast::destroyChain(Ast* first)
{
    // Children are spliced in before a node's peers, so each node is freed
    // with no child and no peer left and no recursion happens.
    Ast* node = first;
    while (node) {
        if (Ast* child = node->child_) {
            node->child_ = nullptr;
            Ast* last = child;
            while (last->peer_)
                last = last->peer_;
            // For N with children A and B and peer P the order becomes N, A, B, P.
            last->peer_ = node->peer_;
            node->peer_ = child;
        }
        Ast* next = node->peer_;
        node->peer_ = nullptr;
        // The previous node may be freed already; with prev_ cleared, unhook in the destructor
        // does not touch it.
        node->prev_ = nullptr;
        node->link_ = 0;
        delete node;
        node = next;
    }
}

// The type is set even when the text is null or empty.
void Ast::setSymbol(const char* text, int len, int type, int space)
{
    type_ = type;
    if (!text || len <= 0) {
        sym_.Empty();
        leaf_ = 0;
        space_ = 0;
        return;
    }
    sym_ = CString(text, len);
    leaf_ = 1;
    space_ = space ? 1 : 0;
}

void Ast::setSymbol(const CString& text, int type, int space)
{
    type_ = type;
    sym_ = text;
    leaf_ = text.IsEmpty() ? 0 : 1;
    space_ = leaf_ && space ? 1 : 0;
}

void Ast::setChild(Ast* child)
{
    child_ = child;
    if (child) {
        child->prev_ = this;
        child->link_ = 1;
    }
}

// A peer's prev_ is the node before it, not the parent; only a first child points straight up.
void Ast::setPeer(Ast* peer)
{
    peer_ = peer;
    if (peer) {
        peer->prev_ = this;
        peer->link_ = 2;
    }
}
