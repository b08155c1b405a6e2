#include "DulAbstractSyntaxTree.h"

#include "AstArena.h"
#include "ShortText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace {

using Node = DulAbstractSyntaxTree;

// Next node of the tree walk (preorder over a node, its descendants and its
// right peers); null once the walk climbs back to `stop`. NextBelow for a
// node of the walk, which is never `stop` itself: `stop` is tested only on
// the way up, one test less for each step to a right peer.
inline const Node* NextInTree(const Node* node, const Node* stop)
{
    if (const Node* child = node->GetFirstChild())
        return child;
    while (!node->GetRightPeer()) {
        node = node->GetParent();
        if (node == stop)
            return nullptr;
    }
    return node->GetRightPeer();
}

// Next node of the node walk: first child, else right peer; never climbs.
const Node* NextInNode(const Node* node)
{
    return node->GetFirstChild() ? node->GetFirstChild() : node->GetRightPeer();
}

// Set once the thread's scratch is gone at the thread's end.
__attribute__((tls_model("initial-exec"))) thread_local bool t_scratchGone = false;

// Where TextTo gathers the symbols of a text; one per thread, grown as needed.
class TextScratch {
public:
    TextScratch() = default;
    ~TextScratch() { t_scratchGone = true; }
    TextScratch(const TextScratch&) = delete;
    TextScratch& operator=(const TextScratch&) = delete;

    char* Data() { return m_data.get(); }
    // The room for `more` characters after the first `size`.
    char* Room(std::size_t size, std::size_t more)
    {
        if (size + more > m_room)
            Grow(size, size + more);
        return m_data.get() + size;
    }

private:
    void Grow(std::size_t size, std::size_t wanted)
    {
        const std::size_t room = std::max(wanted, 2 * m_room + 256);
        std::unique_ptr<char[]> grown(new char[room]);
        if (size > 0)
            std::memcpy(grown.get(), m_data.get(), size);
        m_data = std::move(grown);
        m_room = room;
    }

    std::unique_ptr<char[]> m_data;
    std::size_t m_room = 0;
};

// The thread's scratch, null once it is gone; out of line, so that a caller
// finds it once, not per use.
[[gnu::noinline]] TextScratch* Scratch()
{
    if (t_scratchGone)
        return nullptr;
    // Found at a fixed offset from the thread pointer, as the arena's are,
    // rather than through the loader's lookup on every text.
    __attribute__((tls_model("initial-exec"))) static thread_local TextScratch scratch;
    return &scratch;
}

template <class Next>
const Node* FindNth(const Node* start, int type, int n, Next next)
{
    if (n < 0)
        return nullptr;
    if (type == 0)
        return start;
    for (const Node* node = start; node; node = next(node)) {
        if (node->GetType() == type && --n < 0)
            return node;
    }
    return nullptr;
}

template <class Next>
int CountOf(const Node* start, int type, Next next)
{
    int count = 0;
    for (const Node* node = start; node; node = next(node))
        count += node->GetType() == type;
    return count;
}

} // namespace

void* DulAbstractSyntaxTree::operator new(std::size_t size)
{
    return kvsql::AstArena::Allocate(size);
}

void DulAbstractSyntaxTree::operator delete(void* node, std::size_t size) noexcept
{
    kvsql::AstArena::Free(node, size);
}

DulAbstractSyntaxTree::DulAbstractSyntaxTree(int type, const char* text, int length, int spaceBefore)
    : m_type(type), m_spaceBefore(text && length > 0 && spaceBefore ? 1 : 0),
      m_symbol(text && length > 0 ? CString(text, length) : CString()), m_rightPeer(nullptr), m_child(nullptr),
      m_parent(nullptr)
{
}

DulAbstractSyntaxTree::DulAbstractSyntaxTree(const DulAbstractSyntaxTree& other, int withRightPeers)
    : m_type(other.m_type), m_spaceBefore(other.m_spaceBefore), m_symbol(other.m_symbol), m_rightPeer(nullptr),
      m_child(nullptr), m_parent(nullptr)
{
    if (!other.m_child && !(withRightPeers && other.m_rightPeer))
        return;
    try {
        CopyBelow(other, withRightPeers);
    } catch (...) {
        // The nodes made so far go with the unfinished copy.
        if (m_child || m_rightPeer)
            DestroyLinks();
        throw;
    }
}

void DulAbstractSyntaxTree::CopyBelow(const DulAbstractSyntaxTree& other, int withRightPeers)
{
    // Until a copy's own right peer is made, its right-peer link holds the
    // source node it copies: the walk climbs back through the copies' parent
    // links and needs no stack, nor the source's parent links. Only this
    // node and the peers copied with it have no parent.
    //
    // A copy made inside a caller's arena scope takes its nodes from that
    // arena, other copies from the thread's own.
    kvsql::AstArena::Carver carve(kvsql::AstArena::CurrentOrOwn());
    auto make = [&carve](const Node* source) {
        void* memory = carve.Take(sizeof(Node));
        try {
            return ::new (memory) Node(source->m_type, source->m_symbol, source->m_spaceBefore);
        } catch (...) {
            kvsql::AstArena::Free(memory, sizeof(Node));
            throw;
        }
    };
    m_rightPeer = const_cast<Node*>(&other);
    Node* copy = this;
    try {
        for (;;) {
            const Node* source = copy->m_rightPeer;
            if (const Node* child = source->m_child) {
                Node* made = make(child);
                made->m_rightPeer = const_cast<Node*>(child);
                made->m_parent = copy;
                copy->m_child = made;
                copy = made;
                continue;
            }
            for (;;) {
                source = copy->m_rightPeer;
                const Node* next = source->m_rightPeer;
                if (next && (copy->m_parent || withRightPeers)) {
                    Node* made = make(next);
                    made->m_rightPeer = const_cast<Node*>(next);
                    made->m_parent = copy->m_parent;
                    copy->m_rightPeer = made;
                    copy = made;
                    break;
                }
                copy->m_rightPeer = nullptr;
                if (!copy->m_parent)
                    return;
                copy = copy->m_parent;
            }
        }
    } catch (...) {
        // The copies still pointing at their sources are the one being made
        // below and its ancestors.
        for (Node* node = copy; node; node = node->m_parent)
            node->m_rightPeer = nullptr;
        throw;
    }
}

DulAbstractSyntaxTree& DulAbstractSyntaxTree::operator=(const DulAbstractSyntaxTree& other)
{
    m_type = other.m_type;
    m_spaceBefore = other.m_spaceBefore;
    m_symbol = other.m_symbol;
    m_rightPeer = other.m_rightPeer;
    m_child = other.m_child;
    m_parent = other.m_parent;
    return *this;
}

DulAbstractSyntaxTree::~DulAbstractSyntaxTree()
{
    if (m_child || m_rightPeer)
        DestroyLinks();
    if (m_parent && m_parent->m_child == this)
        m_parent->m_child = nullptr;
}

void DulAbstractSyntaxTree::DestroyLinks()
{
    if (m_child)
        DestroyChildren(this);
    if (m_rightPeer) {
        // The peers are moved below this node and destroyed as its children.
        m_child = m_rightPeer;
        m_rightPeer = nullptr;
        DestroyChildren(this);
    }
}

void DulAbstractSyntaxTree::DestroyChildren(DulAbstractSyntaxTree* start)
{
    // The nodes still to free are `node` with its right peers, then the
    // chains parked in `pending`, the last parked first. A node with children
    // parks its right peers and goes on with its first child; once `pending`
    // is full it hands them to the last of its children instead, walking
    // that chain. Each node is freed the first time it is reached, and no
    // parent link is read, so stale ones do no harm.
    constexpr int kPending = 32;
    Node* pending[kPending];
    int parked = 0;
    kvsql::AstArena::FreeRun freed;
    Node* node = start->m_child;
    start->m_child = nullptr;
    for (;;) {
        while (node) {
            Node* next = node->m_rightPeer;
            if (Node* child = node->m_child) {
                if (next && parked < kPending) {
                    pending[parked++] = next;
                } else if (next) {
                    Node* last = child;
                    while (last->m_rightPeer)
                        last = last->m_rightPeer;
                    last->m_rightPeer = next;
                }
                next = child;
            }
            // Its links are all taken care of, so its text is all its destructor
            // would free: the node ends here without it.
            node->m_symbol.~CString();
            freed.Free(node, sizeof(Node));
            node = next;
        }
        if (parked == 0)
            return;
        node = pending[--parked];
    }
}

void DulAbstractSyntaxTree::SetSymbol(const CString& text, int type, int spaceBefore)
{
    m_symbol = text;
    m_type = type;
    m_spaceBefore = spaceBefore;
}

void DulAbstractSyntaxTree::SetSymbol(const char* text, int length, int type, int spaceBefore)
{
    m_type = type;
    if (text && length > 0) {
        m_symbol = CString(text, length);
        m_spaceBefore = spaceBefore;
    } else {
        m_symbol.Empty();
        m_spaceBefore = 0;
    }
}

DulAbstractSyntaxTree* DulAbstractSyntaxTree::GetChildNode(int index) const
{
    Node* child = m_child;
    for (int i = 0; child && i < index; ++i)
        child = child->m_rightPeer;
    return child;
}

int DulAbstractSyntaxTree::GetChildType(int index) const
{
    const Node* child = GetChildNode(index);
    return child ? child->m_type : 0;
}

void DulAbstractSyntaxTree::SetChildSpace(int index, int spaceBefore)
{
    if (Node* child = GetChildNode(index))
        child->m_spaceBefore = spaceBefore;
}

int DulAbstractSyntaxTree::GetNumberOfChildNodes() const
{
    int count = 0;
    for (const Node* child = m_child; child; child = child->m_rightPeer)
        ++count;
    return count;
}

void DulAbstractSyntaxTree::InsertNode(DulAbstractSyntaxTree* node, int index)
{
    if (!node || index < 0)
        return;
    node->m_parent = this;
    if (index == 0 || !m_child) {
        node->m_rightPeer = m_child;
        m_child = node;
        return;
    }
    Node* before = m_child;
    for (int i = 1; i < index && before->m_rightPeer; ++i)
        before = before->m_rightPeer;
    node->m_rightPeer = before->m_rightPeer;
    before->m_rightPeer = node;
}

DulAbstractSyntaxTree* DulAbstractSyntaxTree::RemoveNode(int index)
{
    if (index < 0 || !m_child)
        return nullptr;
    Node* before = nullptr;
    Node* node = m_child;
    for (int i = 0; node && i < index; ++i) {
        before = node;
        node = node->m_rightPeer;
    }
    if (!node)
        return nullptr;
    if (before) {
        before->m_rightPeer = node->m_rightPeer;
    } else {
        m_child = node->m_rightPeer;
        if (m_child)
            m_child->m_parent = this;
    }
    node->m_rightPeer = nullptr;
    node->m_parent = nullptr;
    return node;
}

void DulAbstractSyntaxTree::DeleteNode(int index)
{
    delete RemoveNode(index);
}

void DulAbstractSyntaxTree::DeleteChildTree()
{
    if (m_child)
        DestroyChildren(this);
}

void DulAbstractSyntaxTree::PromoteChildSymbol()
{
    if (!m_child)
        return;
    CString text;
    m_child->TextTo(text);
    m_symbol = text;
    DeleteChildTree();
}

DulAbstractSyntaxTree* DulAbstractSyntaxTree::GetLeftPeer() const
{
    if (!m_parent || m_parent->m_child == this)
        return nullptr;
    for (Node* node = m_parent->m_child; node; node = node->m_rightPeer) {
        if (node->m_rightPeer == this)
            return node;
    }
    return nullptr;
}

void DulAbstractSyntaxTree::AdoptChildren(DulAbstractSyntaxTree* children)
{
    if (!children)
        return;
    Node* last = children;
    for (;;) {
        last->m_parent = this;
        if (!last->m_rightPeer)
            break;
        last = last->m_rightPeer;
    }
    last->m_rightPeer = m_child;
    m_child = children;
}

DulAbstractSyntaxTree* DulAbstractSyntaxTree::FindReference(int type, int n)
{
    const Node* stop = m_parent;
    return const_cast<Node*>(FindNth(this, type, n, [stop](const Node* node) { return NextInTree(node, stop); }));
}

DulAbstractSyntaxTree* DulAbstractSyntaxTree::FindNextReference(int type, const DulAbstractSyntaxTree* after)
{
    const Node* stop = m_parent;
    const Node* next = after ? NextInTree(after, stop) : nullptr;
    if (!next)
        return nullptr;
    return const_cast<Node*>(FindNth(next, type, 0, [stop](const Node* node) { return NextInTree(node, stop); }));
}

DulAbstractSyntaxTree* DulAbstractSyntaxTree::FindNextOfEither(int first, int second, const DulAbstractSyntaxTree* after)
{
    const Node* stop = m_parent;
    const Node* node = after ? NextInTree(after, stop) : this;
    if (first == 0)
        return const_cast<Node*>(node);
    for (; node; node = NextInTree(node, stop)) {
        if (node->GetType() == first || node->GetType() == second)
            return const_cast<Node*>(node);
    }
    return nullptr;
}

DulAbstractSyntaxTree* DulAbstractSyntaxTree::FindRightPeerReference(int type, int n)
{
    return const_cast<Node*>(FindNth(this, type, n, [](const Node* node) { return node->GetRightPeer(); }));
}

DulAbstractSyntaxTree* DulAbstractSyntaxTree::FindNodeReference(int type, int n)
{
    return const_cast<Node*>(FindNth(this, type, n, NextInNode));
}

int DulAbstractSyntaxTree::GetNumberOfReferences(int type) const
{
    const Node* stop = m_parent;
    return CountOf(this, type, [stop](const Node* node) { return NextInTree(node, stop); });
}

int DulAbstractSyntaxTree::GetNumberOfRightPeerReferences(int type) const
{
    return CountOf(this, type, [](const Node* node) { return node->GetRightPeer(); });
}

int DulAbstractSyntaxTree::GetNumberOfInNodeReferences(int type) const
{
    return CountOf(this, type, NextInNode);
}

int DulAbstractSyntaxTree::GetNumberOfTreeNodes() const
{
    int count = 1;
    for (const Node* node = m_child; node; node = NextInTree(node, this))
        ++count;
    return count;
}

int DulAbstractSyntaxTree::TextLength() const
{
    int length = m_symbol.GetLength();
    for (const Node* node = m_child; node; node = NextInTree(node, this)) {
        if (node->m_spaceBefore && length >= 1)
            ++length;
        length += node->m_symbol.GetLength();
    }
    return length;
}

template <class Put>
void DulAbstractSyntaxTree::EachSymbol(Put put) const
{
    bool first = true;
    if (!m_symbol.IsEmpty()) {
        if (!put(m_symbol, false))
            return;
        first = false;
    }
    for (const Node* node = m_child; node; node = NextInTree(node, this)) {
        if (node->m_symbol.IsEmpty())
            continue;
        if (!put(node->m_symbol, node->m_spaceBefore && !first))
            return;
        first = false;
    }
}

int DulAbstractSyntaxTree::WriteText(char* out, int room) const
{
    int written = 0;
    auto put = [&](const char* text, int length) {
        length = std::min(length, room - written);
        if (length > 0) {
            kvsql::CopyShortText(out + written, text, static_cast<std::size_t>(length));
            written += length;
        }
    };
    EachSymbol([&](const CString& symbol, bool blank) {
        if (blank)
            put(" ", 1);
        put(symbol, symbol.GetLength());
        return written < room;
    });
    return written;
}

int DulAbstractSyntaxTree::SymbolsUpToTwo(const CString*& first) const
{
    int count = 0;
    first = nullptr;
    if (!m_symbol.IsEmpty()) {
        first = &m_symbol;
        ++count;
    }
    for (const Node* node = m_child; node && count < 2; node = NextInTree(node, this)) {
        if (node->m_symbol.IsEmpty())
            continue;
        if (!first)
            first = &node->m_symbol;
        ++count;
    }
    return count;
}

void DulAbstractSyntaxTree::TextTo(CString& out) const
{
    // A text of one symbol, a name or a literal mostly, is that symbol
    // itself: shared, not copied.
    const CString* first = nullptr;
    switch (SymbolsUpToTwo(first)) {
    case 0:
        out.Empty();
        return;
    case 1:
        out = *first;
        return;
    default:
        break;
    }
    // Gathered in one walk, then made one string of the exact length.
    TextScratch* text = Scratch();
    if (!text) {
        // At the thread's end, once its scratch is gone: measured, then written.
        const int length = TextLength();
        out.ReleaseBuffer(WriteText(out.GetBuffer(length), length));
        return;
    }
    std::size_t size = 0;
    EachSymbol([&](const CString& symbol, bool blank) {
        const std::size_t length = static_cast<std::size_t>(symbol.GetLength());
        char* at = text->Room(size, length + 1);
        if (blank)
            *at++ = ' ';
        kvsql::CopyShortText(at, symbol, length);
        size = static_cast<std::size_t>(at - text->Data()) + length;
        return true;
    });
    out = CString(text->Data(), static_cast<int>(size));
}

int DulAbstractSyntaxTree::GetString(CString& out, int type, int n)
{
    out.Empty();
    const Node* node = FindReference(type, n);
    if (!node)
        return 0;
    node->TextTo(out);
    return out.GetLength();
}

int DulAbstractSyntaxTree::GetString(char* buffer, int capacity, int type, int n)
{
    if (!buffer || capacity <= 0)
        return 0;
    buffer[0] = '\0';
    const Node* node = FindReference(type, n);
    if (!node)
        return 0;
    const int written = node->WriteText(buffer, capacity - 1);
    buffer[written] = '\0';
    return written;
}

int DulAbstractSyntaxTree::GetStringLength(int type, int n)
{
    const Node* node = FindReference(type, n);
    return node ? node->TextLength() : 0;
}
