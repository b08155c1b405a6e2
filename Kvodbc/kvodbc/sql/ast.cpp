// Parse-tree nodes: linking, child access by position, searches, text
// rebuilding and the serialised form of a tree.
#include "ast.h"
#include "sqlnodes.h"

#include <NodePool.h>

#include <cstring>

void* Ast::operator new(size_t size)
{
    return kvpool::Take(size);
}

void* Ast::operator new(size_t size, const std::nothrow_t&) noexcept
{
    // The function is noexcept, so an exception let out here would end the program; null makes the
    // new expression skip the constructor and yield null.
    try {
        return kvpool::Take(size);
    } catch (...) {
        return nullptr;
    }
}

void Ast::operator delete(void* p, size_t size)
{
    kvpool::Give(p, size);
}

void Ast::operator delete(void* p, const std::nothrow_t&) noexcept
{
    // This form is passed no size, so sizeof(Ast) is given, which holds while no larger class
    // derives from Ast.
    kvpool::Give(p, sizeof(Ast));
}

Ast::Ast(int type, const char* text, int length, int space)
{
    setSymbol(text, length, type, space);
}

Ast::Ast(int type, const std::string& text, int space)
{
    setSymbol(text, type, space);
}

Ast::Ast(int type, Ast* child, int space) : type_(type), space_(space ? 1 : 0)
{
    if (child)
        hookChild(child);
}

Ast::Ast(const Ast& other)
    : type_(other.type_), space_(other.space_), hasSymbol_(other.hasSymbol_), symbol_(other.symbol_)
{
    Ast* last = nullptr;
    try {
        for (const Ast* c = other.child_; c; c = c->peer_) {
            // The recursive copy brings the children of c but not its peers, which this loop adds.
            // Each copy is linked before the next is made, so that after a throw they can be
            // reached through child_.
            Ast* copy = new Ast(*c);
            if (last)
                last->hookPeer(copy);
            else
                hookChild(copy);
            last = copy;
        }
    } catch (...) {
        deleteChain(child_); // no destructor runs for a half-built copy
        child_ = nullptr;
        throw;
    }
}

Ast::~Ast()
{
    // The holder's pointer is cleared first, or it would go on pointing at freed memory. Following
    // peers are deleted too, so a single node must be taken out with removeNode.
    unhook();
    deleteChain(child_);
    deleteChain(peer_);
}

// Deletes a chain and everything under it without recursion and without
// memory of its own (it runs in destructors): the nodes still to delete are
// stacked through their own prev links, which nobody reads any more.
void Ast::deleteChain(Ast* first)
{
    Ast* pending = nullptr;
    auto push = [&pending](Ast* n) {
        n->prev_ = pending;
        pending = n;
    };
    if (first)
        push(first);
    while (Ast* n = pending) {
        // For A with child B and peer C: A is popped, B and C are stacked, A is deleted, then C,
        // then B.
        pending = n->prev_;
        if (n->child_)
            push(n->child_);
        if (n->peer_)
            push(n->peer_);
        // With its links cleared, the node's destructor finds nothing to unhook or delete, which
        // is what keeps this from recursing.
        n->child_ = n->peer_ = n->prev_ = nullptr;
        n->linkKind_ = 0;
        delete n;
    }
}

void Ast::hookChild(Ast* child)
{
    // An earlier child is overwritten, not deleted, so the caller must have detached it; the new
    // child must be free of any other holder. The same terms hold for hookPeer.
    child_ = child;
    child->prev_ = this;
    child->linkKind_ = 1;
}

void Ast::hookPeer(Ast* peer)
{
    peer_ = peer;
    peer->prev_ = this;
    peer->linkKind_ = 2;
}

void Ast::unhook()
{
    // linkKind_ tells which of the holder's two pointers leads here. Peers after this node stay
    // hooked to it and leave with it.
    if (prev_ && linkKind_ == 1)
        prev_->child_ = nullptr;
    else if (prev_ && linkKind_ == 2)
        prev_->peer_ = nullptr;
    prev_ = nullptr;
    linkKind_ = 0;
}

void Ast::setSymbol(const char* text, int length, int type, int space)
{
    type_ = type;
    space_ = space ? 1 : 0;
    if (text && length > 0) {
        symbol_.assign(text, size_t(length));
        hasSymbol_ = 1;
    } else {
        symbol_.clear();
        hasSymbol_ = 0;
    }
}

void Ast::setSymbol(const std::string& text, int type, int space)
{
    setSymbol(text.data(), int(text.size()), type, space);
}

void Ast::appendSymbol(const std::string& text)
{
    symbol_ += text;
    hasSymbol_ = symbol_.empty() ? 0 : 1;
}

Ast* Ast::getNode(int n) const
{
    if (n < 0)
        return nullptr;
    Ast* c = child_;
    while (c && n-- > 0)
        c = c->peer_;
    return c;
}

int Ast::numNodes() const
{
    int n = 0;
    for (Ast* c = child_; c; c = c->peer_)
        ++n;
    return n;
}

void Ast::getChildSym(std::string& out, int n) const
{
    Ast* c = getNode(n);
    out = c ? c->symbol_ : std::string();
}

int Ast::getChildType(int n) const
{
    Ast* c = getNode(n);
    return c ? c->type_ : 0;
}

void Ast::setChildSpace(int n, int flag)
{
    if (Ast* c = getNode(n))
        c->setSpace(flag);
}

Ast* Ast::setChildType(int n, int type)
{
    Ast* c = getNode(n);
    if (c)
        c->type_ = type;
    return c;
}

void Ast::setChildSym(int n, const char* text, int length, int type, int space)
{
    if (Ast* c = getNode(n))
        c->setSymbol(text, length, type, space);
}

void Ast::setChildSym(int n, const std::string& text, int type, int space)
{
    if (Ast* c = getNode(n))
        c->setSymbol(text, type, space);
}

Ast* Ast::removeNode(int n)
{
    Ast* c = getNode(n);
    if (!c)
        return nullptr;
    // The links are read before unhook() clears them. With children A B C, removing 1 hooks C to A
    // as its peer; B goes to the caller with its own children and no peers.
    Ast* prev = c->prev_;
    int kind = c->linkKind_;
    Ast* next = c->peer_;
    c->unhook();
    if (next) {
        next->unhook();
        if (kind == 1)
            prev->hookChild(next);
        else
            prev->hookPeer(next);
    }
    return c;
}

void Ast::deleteNode(int n)
{
    delete removeNode(n);
}

void Ast::insertNode(Ast* node, int n)
{
    if (!node || n < 0)
        return;
    // The node may head a chain, which goes in whole: X Y put at 1 into A B gives A X Y B. A
    // position past the end appends.
    Ast* tail = node;
    while (tail->peer_)
        tail = tail->peer_;
    Ast* at = getNode(n);
    if (at) {
        Ast* prev = at->prev_;
        int kind = at->linkKind_;
        at->unhook();
        tail->hookPeer(at);
        if (kind == 1)
            prev->hookChild(node);
        else
            prev->hookPeer(node);
        return;
    }
    Ast* last = child_;
    while (last && last->peer_)
        last = last->peer_;
    if (last)
        last->hookPeer(node);
    else
        hookChild(node);
}

void Ast::assimilateNode(Ast* other)
{
    if (!other || other == this)
        return;
    // The other node may lie inside this node's own subtree, so it and its children are detached
    // before the old children are deleted.
    other->unhook();
    type_ = other->type_;
    space_ = other->space_;
    hasSymbol_ = other->hasSymbol_;
    symbol_ = other->symbol_;
    Ast* children = other->child_;
    if (children)
        children->unhook();
    Ast* old = child_;
    if (old) {
        old->unhook();
        deleteChain(old);
    }
    if (children)
        hookChild(children);
    // Peers that followed the other node are deleted with it; this node keeps its own place and
    // peers.
    delete other;
}

Ast* Ast::takePeers()
{
    Ast* chain = peer_;
    if (chain)
        chain->unhook();
    return chain;
}

Ast* Ast::takeChildren()
{
    Ast* chain = child_;
    if (chain)
        chain->unhook();
    return chain;
}

void Ast::appendPeers(Ast* chain)
{
    if (!chain)
        return;
    Ast* last = this;
    while (last->peer_)
        last = last->peer_;
    last->hookPeer(chain);
}

void Ast::collapse(const char* suffix)
{
    std::string text;
    if (child_) {
        // A value expression that opens with a parenthesis keeps its whole text; any other node
        // takes the text of its first child's subtree, and the remaining children are dropped.
        bool whole = type_ == sqlnode::ValueExpression && child_->type_ == sqlnode::OpenParen;
        (whole ? this : child_)->getStr(text);
        Ast* children = child_;
        children->unhook();
        deleteChain(children);
        symbol_ = text;
    }
    if (suffix)
        symbol_ += suffix;
    hasSymbol_ = 1;
}

void Ast::collapseChildSym(int n, const char* suffix)
{
    if (Ast* c = getNode(n))
        c->collapse(suffix);
}

Ast* AstWalk::following(Ast* n) const
{
    for (;;) {
        // Tested before the peer, so that the walk stays out of the start node's own peers.
        if (n == start_)
            return nullptr;
        if (n->peer_)
            return n->peer_;
        // The head of a peer chain is the one hooked to the parent, so this goes back along the
        // chain before the next step climbs.
        while (n->linkKind_ == 2)
            n = n->prev_;
        n = n->prev_;
        if (!n)
            return nullptr;
    }
}

int Ast::numRefs(int type) const
{
    int count = 0;
    AstWalk walk(const_cast<Ast*>(this));
    while (Ast* n = walk.next())
        count += n->type_ == type;
    return count;
}

int Ast::numInnerRefs(int type) const
{
    return numRefs(type) - (type_ == type ? 1 : 0);
}

Ast* Ast::findRef(int type, int n)
{
    // Type 0 or a negative position selects this node, which is how getStr with its defaults
    // covers the whole subtree.
    if (type == 0 || n < 0)
        return this;
    AstWalk walk(this);
    while (Ast* node = walk.next())
        if (node->type_ == type && n-- == 0)
            return node;
    return nullptr;
}

Ast* Ast::findInnerRef(int type, int n)
{
    if (type == 0 || n < 0)
        return this;
    AstWalk walk(this);
    walk.next();
    while (Ast* node = walk.next())
        if (node->type_ == type && n-- == 0)
            return node;
    return nullptr;
}

int Ast::countTreeNodes() const
{
    int count = 0;
    AstWalk walk(const_cast<Ast*>(this));
    while (walk.next())
        ++count;
    return count;
}

void Ast::getStr(std::string& out, int type, int n)
{
    // The target must not be the symbol of a node in this tree, as it is emptied before the walk;
    // collapse() gathers into a local string.
    out.clear();
    Ast* start = findRef(type, n);
    if (!start)
        return;
    AstWalk walk(start);
    while (Ast* node = walk.next()) {
        if (!node->hasSymbol_)
            continue;
        if (node->space_ && !out.empty())
            out += ' ';
        out += node->symbol_;
    }
}

int Ast::getStrLen(int type, int n)
{
    std::string text;
    getStr(text, type, n);
    return int(text.size());
}

int Ast::getStr(char* buffer, int size, int type, int n)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    Ast* start = findRef(type, n);
    if (!start)
        return 0;
    int length = 0;
    AstWalk walk(start);
    while (Ast* node = walk.next()) {
        if (!node->hasSymbol_)
            continue;
        int blank = node->space_ && length > 0 ? 1 : 0;
        int piece = int(node->symbol_.size());
        // The 1 is for the closing null: 3 characters, a blank and a piece of 3 just fit a size of
        // 8. Text that does not fit gives 0, though the pieces before it stay in the buffer.
        if (length + blank + piece + 1 > size)
            return 0;
        if (blank)
            buffer[length++] = ' ';
        std::memcpy(buffer + length, node->symbol_.data(), size_t(piece));
        length += piece;
        buffer[length] = '\0';
    }
    return length;
}

static void putField(uint8_t* at, int value, bool bigEndian)
{
    // The low 16 bits are kept: -1 becomes FFFF, and 258 becomes the bytes 01 02 in big-endian
    // order or 02 01 otherwise.
    uint16_t v = uint16_t(value);
    at[bigEndian ? 0 : 1] = uint8_t(v >> 8);
    at[bigEndian ? 1 : 0] = uint8_t(v & 0xff);
}

static int textLength(const Ast* node)
{
    const std::string& s = node->symbol();
    size_t n = s.size();
    // Trailing blanks of a name part are left out of its length, while serializeTree still
    // advances by the full text, so later offsets stay in step with getStr.
    if (node->type() == sqlnode::NamePart)
        while (n > 0 && s[n - 1] == ' ')
            --n;
    return int(n);
}

int Ast::serializeTree(uint8_t* entries, int max, bool bigEndian)
{
    int count = countTreeNodes();
    if (count > max || !entries)
        return 0;
    // Numbers are given in a pass of their own because an entry names its peer, which the walk
    // reaches later.
    AstWalk numbering(this);
    int index = 0;
    while (Ast* node = numbering.next())
        node->index_ = index++;
    AstWalk walk(this);
    int position = 0;
    while (Ast* node = walk.next()) {
        uint8_t* e = entries + 10 * node->index_;
        int offset = 0, length = 0;
        if (node->hasSymbol_) {
            // Blanks are counted by getStr's rule: A followed by BC with a space gives offsets 0
            // and 2.
            if (node->space_ && position > 0)
                ++position;
            offset = position;
            length = textLength(node);
            position += int(node->symbol_.size());
        }
        // The start node's peer lies outside the walk and gets no number from it, so -1 is
        // written.
        bool ownPeer = node != this && node->peer_;
        putField(e, node->type_, bigEndian);
        putField(e + 2, offset, bigEndian);
        putField(e + 4, length, bigEndian);
        putField(e + 6, ownPeer ? node->peer_->index_ : -1, bigEndian);
        putField(e + 8, node->child_ ? node->child_->index_ : -1, bigEndian);
    }
    return count;
}
