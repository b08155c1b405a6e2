// DulAbstractSyntaxTree: one node of the SQL syntax tree, linked as first
// child / right peer. Leaves carry a token's text as written; inner nodes carry
// a grammar code (see DulGrammarCodes.h). Every walk, copy and destruction is
// iterative, so statements with thousands of list items never exhaust the stack.
#pragma once

#include "KvsqlExport.h"
#include <mfc/CString.h>

#include <cstddef>

class KVSQL_EXPORT DulAbstractSyntaxTree final {
public:
    DulAbstractSyntaxTree(int type, const char* text, int length, int spaceBefore);
    // Inline, as parses and copies make nodes by the million.
    DulAbstractSyntaxTree(int type, const CString& text, int spaceBefore)
        : m_type(type), m_spaceBefore(spaceBefore), m_symbol(text), m_rightPeer(nullptr), m_child(nullptr),
          m_parent(nullptr)
    {
    }
    // A construct node over `child`, which it takes over; peers of `child`
    // come along as further children (their parent links are left as they are).
    DulAbstractSyntaxTree(int type, const DulAbstractSyntaxTree* child, int)
        : m_type(type), m_spaceBefore(0), m_rightPeer(nullptr), m_child(const_cast<DulAbstractSyntaxTree*>(child)),
          m_parent(nullptr)
    {
        if (m_child)
            m_child->m_parent = this;
    }
    // Deep copy of `other` with its subtree, and of its right peers when asked.
    DulAbstractSyntaxTree(const DulAbstractSyntaxTree& other, int withRightPeers = 1);
    // Copies fields and links: both nodes then share the same children, and only
    // one of them may be destroyed with its links in place.
    DulAbstractSyntaxTree& operator=(const DulAbstractSyntaxTree& other);
    // Not virtual: the class is final, and a node without a table pointer
    // is smaller to copy, walk and free.
    ~DulAbstractSyntaxTree();

    // Nodes made during a parse come from the parser's arena, others from an
    // arena of the thread's own; either kind is freed with delete.
    static void* operator new(std::size_t size);
    static void operator delete(void* node, std::size_t size) noexcept;

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    int HasSpaceBefore() const { return m_spaceBefore; }
    void SetSpace(int spaceBefore) { m_spaceBefore = spaceBefore; }
    CString& GetSymbol() { return m_symbol; }
    const CString& GetSymbol() const { return m_symbol; }
    void GetSymbol(CString& out) const { out = m_symbol; }
    void SetSymbol(const CString& text, int type, int spaceBefore);
    void SetSymbol(const char* text, int length, int type, int spaceBefore);
    DulAbstractSyntaxTree* GetParent() const { return m_parent; }
    DulAbstractSyntaxTree* GetRightPeer() const { return m_rightPeer; }
    DulAbstractSyntaxTree* GetFirstChild() const { return m_child; }
    // The node after this one in a walk in text order of what lies below
    // `top` (of a node and its right peers when `top` is their parent); the
    // nodes below this one are passed over unless `descend`. Null once the
    // walk is back at `top`.
    DulAbstractSyntaxTree* NextBelow(const DulAbstractSyntaxTree* top, bool descend = true) const
    {
        if (descend && m_child)
            return m_child;
        const DulAbstractSyntaxTree* node = this;
        if (node == top)
            return nullptr;
        // `top` is tested on the way up only: a node with a right peer is
        // below it.
        while (!node->m_rightPeer) {
            node = node->m_parent;
            if (node == top)
                return nullptr;
        }
        return node->m_rightPeer;
    }
    int IsLeafNode() const { return !m_symbol.IsEmpty(); }
    // Kept for callers of the tree's interface; it has no effect.
    void SetBacktracking(const DulAbstractSyntaxTree*) {}

    DulAbstractSyntaxTree* GetChildNode(int index) const;
    int GetChildType(int index) const;
    void SetChildSpace(int index, int spaceBefore);
    int GetNumberOfChildNodes() const;
    void InsertNode(DulAbstractSyntaxTree* node, int index);
    DulAbstractSyntaxTree* RemoveNode(int index);
    void DeleteNode(int index);
    void DeleteChildTree();
    void PromoteChildSymbol();
    DulAbstractSyntaxTree* GetLeftPeer() const;

    DulAbstractSyntaxTree* FindReference(int type, int n);
    // The next node of `type` after `after` in the walk FindReference makes
    // from this node (`after` must be in that walk); null after the last.
    // Callers that want every match walk the tree once with it, where asking
    // FindReference for n = 0, 1, 2... walks it from the start each time.
    DulAbstractSyntaxTree* FindNextReference(int type, const DulAbstractSyntaxTree* after);
    // The next node of either type in that walk: after `after`, or from this
    // node when it is null. Callers after nodes of two types take them in
    // one walk; `first` 0 takes every node, as in FindReference.
    DulAbstractSyntaxTree* FindNextOfEither(int first, int second, const DulAbstractSyntaxTree* after);
    DulAbstractSyntaxTree* FindRightPeerReference(int type, int n);
    DulAbstractSyntaxTree* FindNodeReference(int type, int n);
    int GetNumberOfReferences(int type) const;
    int GetNumberOfRightPeerReferences(int type) const;
    int GetNumberOfInNodeReferences(int type) const;
    int GetNumberOfTreeNodes() const;

    int GetString(CString& out, int type, int n);
    // Writes at most capacity - 1 characters and a NUL; a text that does not
    // fit is cut at the capacity.
    int GetString(char* buffer, int capacity, int type, int n);
    int GetStringLength(int type, int n);

private:
    friend class DulAstLinks; // the grammar's actions chain values as peers

    void SetParent(DulAbstractSyntaxTree* parent) { m_parent = parent; }
    void SetChild(DulAbstractSyntaxTree* child) { m_child = child; }
    void SetRightPeer(DulAbstractSyntaxTree* peer) { m_rightPeer = peer; }
    // Links `children` (a chain of right peers) below this node as its first
    // children and points every one of them at this node.
    void AdoptChildren(DulAbstractSyntaxTree* children);
    // Copies the subtree of `other`, and its right peers when asked, below this node.
    void CopyBelow(const DulAbstractSyntaxTree& other, int withRightPeers);
    // Destroys the children and right peers of this node, which has one or both;
    // kept out of the destructor, which then stays small enough to inline.
    [[gnu::noinline]] void DestroyLinks();
    // Destroys every child of `start` one node at a time.
    static void DestroyChildren(DulAbstractSyntaxTree* start);
    // The non-empty symbols of this node and its descendants, counted up to
    // two; `first` is the first of them.
    int SymbolsUpToTwo(const CString*& first) const;
    // The text of this node and its descendants, as GetString gives it.
    void TextTo(CString& out) const;
    // Calls put(symbol, blank) for each non-empty symbol of this node and its
    // descendants in text order, `blank` telling whether a blank goes before
    // it; stops when put answers false.
    template <class Put>
    void EachSymbol(Put put) const;
    // Length of the text of this node and its descendants, as GetStringLength.
    int TextLength() const;
    // Writes the text of this node and its descendants to `out` (at most
    // `room` characters); returns the number written.
    int WriteText(char* out, int room) const;

    int m_type;
    int m_spaceBefore;
    CString m_symbol;
    DulAbstractSyntaxTree* m_rightPeer;
    DulAbstractSyntaxTree* m_child;
    DulAbstractSyntaxTree* m_parent;
};
