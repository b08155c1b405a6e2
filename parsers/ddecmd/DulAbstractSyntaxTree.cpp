/*
 * Stores a parse as nodes linked by child, peer and parent pointers, and joins their texts again.
 * The constructor over a peer chain sets the parent links, which WalkTexts later climbs instead of
 * keeping a stack, so a chain has to be complete before its parent is built. RebuiltText and
 * RebuiltLength share that walk and must keep the same rule for blanks.
 */
#include "DulAbstractSyntaxTree.h"

KVODDE32_BEGIN

namespace {

// Visits the texts of `node`'s subtree in pre-order without a stack.
template <typename Visit>
void WalkTexts(const DulAbstractSyntaxTree* start, Visit visit)
{
    const DulAbstractSyntaxTree* node = start;
    while (node) {
        if (!node->GetText().IsEmpty())
            visit(*node);
        if (node->GetChild()) {
            node = node->GetChild();
            continue;
        }
        // Climbs to the nearest node that still has a peer; stopping at start keeps the walk out
        // of start's own peers.
        while (node != start && !node->GetPeer())
            node = node->GetParent();
        node = node == start ? nullptr : node->GetPeer();
    }
}

} // namespace

DulAbstractSyntaxTree::DulAbstractSyntaxTree(int type, const CString& text, int space)
    : m_type(type), m_space(space && !text.IsEmpty()), m_text(text)
{
}

DulAbstractSyntaxTree::DulAbstractSyntaxTree(int type, DulAbstractSyntaxTree* children)
    : m_type(type), m_space(0), m_child(children)
{
    for (DulAbstractSyntaxTree* child = children; child; child = child->m_peer)
        child->m_parent = this;
}

DulAbstractSyntaxTree::~DulAbstractSyntaxTree()
{
    // Children are spliced in before the peers, so every node is freed with
    // no child and no peer left.
    DulAbstractSyntaxTree* node = m_child ? m_child : m_peer;
    if (m_child) {
        DulAbstractSyntaxTree* last = m_child;
        while (last->m_peer)
            last = last->m_peer;
        // With children B and C and peer D, C now leads to D, and the loop below frees B, C and D
        // in turn.
        last->m_peer = m_peer;
    }
    m_child = m_peer = nullptr;
    while (node) {
        if (node->m_child) {
            DulAbstractSyntaxTree* last = node->m_child;
            while (last->m_peer)
                last = last->m_peer;
            last->m_peer = node->m_peer;
            node->m_peer = node->m_child;
            node->m_child = nullptr;
        }
        DulAbstractSyntaxTree* next = node->m_peer;
        node->m_peer = nullptr;
        // The parent may already be freed, since it comes before its children in the chain; the
        // node's destructor would otherwise read it.
        node->m_parent = nullptr;
        delete node;
        node = next;
    }
    if (m_parent && m_parent->m_child == this)
        m_parent->m_child = nullptr;
}

DulAbstractSyntaxTree* DulAbstractSyntaxTree::GetChildNode(int index) const
{
    // A negative index, or one past the last child, gives null.
    DulAbstractSyntaxTree* node = index < 0 ? nullptr : m_child;
    while (node && index-- > 0)
        node = node->m_peer;
    return node;
}

int DulAbstractSyntaxTree::GetNumberOfChildNodes() const
{
    int count = 0;
    for (DulAbstractSyntaxTree* node = m_child; node; node = node->m_peer)
        ++count;
    return count;
}

CString DulAbstractSyntaxTree::RebuiltText() const
{
    CString out;
    WalkTexts(this, [&out](const DulAbstractSyntaxTree& node) {
        if (node.HasSpace() && !out.IsEmpty())
            out += ' ';
        out += node.GetText();
    });
    return out;
}

int DulAbstractSyntaxTree::RebuiltLength() const
{
    int length = 0;
    WalkTexts(this, [&length](const DulAbstractSyntaxTree& node) {
        // A blank counts only after earlier text, as in RebuiltText: x, then 1 with a blank, make
        // 1 + 2 = 3 bytes.
        length += (node.HasSpace() && length > 0) + node.GetText().GetLength();
    });
    return length;
}

KVODDE32_END
