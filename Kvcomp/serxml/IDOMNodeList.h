// An ordered list of nodes that does not own them; made by the document.
#pragma once

#include "IDOMNode.h"

#include <vector>

class IDOMNodeList : public CObject
{
public:
    long GetLength() const { return static_cast<long>(m_nodes.size()); }
    // Null outside 0 <= index < length.
    IDOMNode* Item(long index) const;

protected:
    IDOMNodeList() = default;
    void AddNode(IDOMNode* node) { m_nodes.push_back(node); }

    std::vector<IDOMNode*> m_nodes;

    friend class IDOMDocument;
    friend class IDOMNode;
};
