// Ast searches, counts and rebuilt text, all over one node's subtree.
#include "Ast.h"

#include "AstWalk.h"

#include <cstring>

namespace {

// Answers questions about one subtree by walking it in pre-order with AstWalk, so the n-th match
// is the n-th in text order, counted from 0. Text is rebuilt from leaves alone; inner nodes
// contribute nothing. The string and length calls first pick a node with findRef, then work on
// that node's subtree. The constants repeat values of NodeCode in PsrNodeCodes.h, so a change
// there has to be made here too.
constexpr int kTableReference = -215;
constexpr int kQualifiedName = -210;
constexpr int kMemberName = -216;
constexpr int kAlias = -214;
constexpr int kParameterMarker = -125;
constexpr int kCountsAsMarker = -56;

} // namespace

// The starting node is counted too when its own code matches.
int Ast::numRefs(int code)
{
    int count = 0;
    AstWalk walk(this);
    while (const Ast* node = walk.next())
        count += node->type_ == code;
    return count;
}

// Counts outermost matches below this node. This node itself is left out, and so is a match nested
// inside another match.
int Ast::numInnerRefs(int code)
{
    int count = 0;
    for (Ast* child = child_; child; child = child->peer_) {
        AstWalk walk(child);
        while (const Ast* node = walk.next()) {
            if (node->type_ == code) {
                ++count;
                walk.skipChildren(node);
            }
        }
    }
    return count;
}

Ast* Ast::findRef(int code, int n)
{
    // Code 0 or a negative n means this node itself; that is why getStr and getStrLen without
    // arguments cover the whole subtree.
    if (code == 0 || n < 0)
        return this;
    AstWalk walk(this);
    while (const Ast* node = walk.next())
        if (node->type_ == code && n-- == 0)
            return const_cast<Ast*>(node);
    return nullptr;
}

Ast* Ast::findInnerRef(int code, int n)
{
    if (code == 0 || n < 0)
        return this;
    for (Ast* child = child_; child; child = child->peer_) {
        AstWalk walk(child);
        while (const Ast* node = walk.next()) {
            if (node->type_ != code)
                continue;
            // The n-- runs only on a match, so it numbers the same outermost nodes that
            // numInnerRefs counts.
            if (n-- == 0)
                return const_cast<Ast*>(node);
            walk.skipChildren(node);
        }
    }
    return nullptr;
}

void Ast::appendText(CString& out) const
{
    // Sized once, then filled: no reallocation per leaf.
    const int start = out.GetLength();
    const int length = textLength();
    // The extra character is for a first leaf that asks for a blank: textLength leaves that blank
    // out, but it is written when `out` already holds text. Appending a spaced "b" to "a" has
    // start 1 and length 1, reserves 3 and fills all 3.
    char* buffer = out.GetBufferSetLength(start + length + 1) + start;
    int written = 0;
    AstWalk walk(this);
    while (const Ast* node = walk.next()) {
        if (!node->leaf_)
            continue;
        if (node->space_ && (written > 0 || start > 0))
            buffer[written++] = ' ';
        const int size = node->sym_.GetLength();
        std::memcpy(buffer + written, static_cast<const char*>(node->sym_), static_cast<size_t>(size));
        written += size;
    }
    // Cuts the string back to what was written, dropping the spare character if it was not needed.
    out.ReleaseBuffer(start + written);
}

int Ast::textLength() const
{
    int length = 0;
    AstWalk walk(this);
    while (const Ast* node = walk.next()) {
        if (!node->leaf_)
            continue;
        // The blank before the very first text is not counted, as a rebuilt string does not start
        // with one.
        length += (node->space_ && length > 0) + node->sym_.GetLength();
    }
    return length;
}

int Ast::getStrLen(int code, int n)
{
    Ast* node = findRef(code, n);
    return node ? node->textLength() : 0;
}

int Ast::getStr(CString& out, int code, int n)
{
    out.Empty();
    if (Ast* node = findRef(code, n))
        node->appendText(out);
    return out.GetLength();
}

int Ast::getStr(char* buf, int size, int code, int n)
{
    if (!buf || size <= 0)
        return 0;
    buf[0] = '\0';
    Ast* found = findRef(code, n);
    if (!found)
        return 0;
    int length = 0;
    AstWalk walk(found);
    while (const Ast* node = walk.next()) {
        if (!node->leaf_)
            continue;
        const bool blank = node->space_ && length > 0;
        const int add = blank + node->sym_.GetLength();
        // Using >= keeps one place for the terminator: with size 6, five characters fit and a
        // sixth makes the call return 0.
        if (length + add >= size)
            return 0; // what fitted stays in buf
        if (blank)
            buf[length] = ' ';
        std::memcpy(buf + length + blank, static_cast<const char*>(node->sym_), static_cast<size_t>(node->sym_.GetLength()));
        length += add;
        buf[length] = '\0';
    }
    return length;
}

int Ast::countTreeNodes()
{
    int count = 0;
    AstWalk walk(this);
    while (walk.next())
        ++count;
    return count;
}

int Ast::numParamMarkers()
{
    // The second code adds one marker only when this node itself carries it; such nodes deeper in
    // the tree are not counted.
    return numRefs(kParameterMarker) + (type_ == kCountsAsMarker);
}

// Falls back to counting bare qualified names when the subtree has no table reference, the same
// choice getTableReferenceSummary makes.
short Ast::numTableReferences()
{
    const int references = numRefs(kTableReference);
    return static_cast<short>(references ? references : numRefs(kQualifiedName));
}

int Ast::getTableReferenceSummary(short i, CString& library, CString& table, CString& colonName,
                                  CString& correlationName)
{
    library.Empty();
    table.Empty();
    colonName.Empty();
    correlationName.Empty();
    if (numRefs(kTableReference) == 0) {
        Ast* name = findRef(kQualifiedName, i);
        if (!name)
            return 0;
        // Here the name is read from the node's own text, not from its children.
        table = name->sym_;
        return 1;
    }
    Ast* reference = i < 0 ? nullptr : findRef(kTableReference, i);
    Ast* name = reference ? reference->findRef(kQualifiedName, 0) : nullptr;
    if (!name || !name->child_)
        return 0;
    const int parts = name->numNodes();
    // Separators take the odd positions, so five children are database 0, library 2 and table 4,
    // and three are library 0 and table 2. The database part is not reported.
    if (parts == 5) {
        name->getChildSym(library, 2);
        name->getChildSym(table, 4);
    } else if (parts == 3) {
        name->getChildSym(library, 0);
        name->getChildSym(table, 2);
    } else {
        name->getChildSym(table, 0);
    }
    // Both parts are optional; their outputs stay empty when the reference has no such node.
    if (Ast* member = reference->findRef(kMemberName, 0))
        colonName = member->sym_;
    if (Ast* alias = reference->findRef(kAlias, 0))
        correlationName = alias->sym_;
    return 1;
}
