// DulAbstractSyntaxTree: a node of a DDE command parse. A node owns its first
// child and the peers after it; `parent` is the node it is a child of. Token
// nodes carry their text (strings without quotes); statement and list nodes
// carry none. Destruction uses no recursion.
#pragma once

#include "Kvodde32Export.h"

#include <mfc/CString.h>

KVODDE32_BEGIN

class KVODDE32_EXPORT DulAbstractSyntaxTree {
public:
    // A token node; `space` is kept only when the text is not empty.
    DulAbstractSyntaxTree(int type, const CString& text, int space);
    // A node of `type` over a chain of peers, which become its children.
    DulAbstractSyntaxTree(int type, DulAbstractSyntaxTree* children);
    DulAbstractSyntaxTree(const DulAbstractSyntaxTree&) = delete;
    DulAbstractSyntaxTree& operator=(const DulAbstractSyntaxTree&) = delete;
    // Frees the children and the following peers, then clears the parent's
    // child link when it pointed here.
    ~DulAbstractSyntaxTree();

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    int HasSpace() const { return m_space; }
    const CString& GetText() const { return m_text; }
    DulAbstractSyntaxTree* GetPeer() const { return m_peer; }
    DulAbstractSyntaxTree* GetChild() const { return m_child; }
    DulAbstractSyntaxTree* GetParent() const { return m_parent; }
    void SetPeer(DulAbstractSyntaxTree* peer) { m_peer = peer; }

    DulAbstractSyntaxTree* GetChildNode(int index) const;
    int GetNumberOfChildNodes() const;
    // Rebuilt text of this node and its descendants: the texts in pre-order,
    // a blank before each that asks for one unless it comes first.
    CString RebuiltText() const;
    int RebuiltLength() const;

private:
    int m_type;
    int m_space;
    CString m_text;
    DulAbstractSyntaxTree* m_peer = nullptr;
    DulAbstractSyntaxTree* m_child = nullptr;
    DulAbstractSyntaxTree* m_parent = nullptr;
};

KVODDE32_END
