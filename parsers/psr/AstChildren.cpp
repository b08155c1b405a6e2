// Ast operations on children addressed by position from 0.
#include "Ast.h"

// Lets callers edit a node's children by index, which is a count of steps along the peer chain
// starting at the first child. Lookups go through getNode, so an index that is negative or past
// the end finds null, and the setters then do nothing. Insertion and removal relink the chain. A
// removed node belongs to the caller, while deletion and the two merging operations free what they
// replace.
Ast* Ast::getNode(int i) const
{
    if (i < 0)
        return nullptr;
    Ast* node = child_;
    while (node && i-- > 0)
        node = node->peer_;
    return node;
}

int Ast::numNodes() const
{
    int count = 0;
    for (Ast* node = child_; node; node = node->peer_)
        ++count;
    return count;
}

int Ast::getChildType(int i) const
{
    Ast* node = getNode(i);
    return node ? node->type_ : 0;
}

Ast* Ast::setChildType(int i, int type)
{
    Ast* node = getNode(i);
    if (node)
        node->type_ = type;
    return node;
}

void Ast::getChildSym(CString& out, int i) const
{
    Ast* node = getNode(i);
    if (node)
        out = node->sym_;
    else
        out.Empty();
}

void Ast::setChildSym(int i, const CString& text, int type, int space)
{
    if (Ast* node = getNode(i))
        node->setSymbol(text, type, space);
}

void Ast::setChildSym(int i, const char* text, int len, int type, int space)
{
    if (Ast* node = getNode(i))
        node->setSymbol(text, len, type, space);
}

void Ast::setChildSpace(int i, int space)
{
    if (Ast* node = getNode(i))
        node->setSpace(space);
}

// An index past the last child appends. Null nodes and negative indexes are ignored, and ownership
// then stays with the caller.
void Ast::insertNode(Ast* node, int i)
{
    if (!node || i < 0)
        return;
    if (i == 0 || !child_) {
        Ast* rest = child_;
        setChild(node);
        node->setPeer(rest);
        return;
    }
    Ast* before = child_;
    // Stops on the child before the wanted place: for i = 2 it steps once, to child 1.
    while (--i > 0 && before->peer_)
        before = before->peer_;
    Ast* rest = before->peer_;
    before->setPeer(node);
    node->setPeer(rest);
}

Ast* Ast::removeNode(int i)
{
    Ast* node = getNode(i);
    if (!node)
        return nullptr;
    Ast* rest = node->peer_;
    Ast* prev = node->prev_;
    if (node->link_ == 1)
        prev->setChild(rest);
    else
        prev->setPeer(rest);
    // Clearing the links makes the node stand alone, so deleting it cannot take its former peers
    // along.
    node->peer_ = nullptr;
    node->prev_ = nullptr;
    node->link_ = 0;
    return node;
}

void Ast::deleteNode(int i)
{
    delete removeNode(i);
}

void Ast::assimilateNode(Ast*& other)
{
    if (!other || other == this)
        return;
    type_ = other->type_;
    sym_ = other->sym_;
    space_ = other->space_;
    leaf_ = other->leaf_;
    Ast* old = child_;
    child_ = nullptr;
    if (old) {
        old->prev_ = nullptr;
        old->link_ = 0;
        delete old;
    }
    Ast* adopted = other->child_;
    // Detached first, so that deleting `other` below leaves the adopted subtree alive.
    other->child_ = nullptr;
    setChild(adopted);
    if (other->prev_ || other->link_)
        other->unhook();
    Ast* rest = other->peer_;
    other->peer_ = nullptr;
    delete other;
    other = nullptr;
    destroyChain(rest);
}

void Ast::promoteChildSym()
{
    // The text is gathered before the child is freed; the node keeps its own code and blank flag.
    CString text;
    if (child_)
        child_->appendText(text);
    Ast* old = child_;
    child_ = nullptr;
    if (old) {
        old->prev_ = nullptr;
        old->link_ = 0;
        delete old;
    }
    sym_ = text;
    leaf_ = 1;
}
