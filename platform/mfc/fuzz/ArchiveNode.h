// The object class that the archive fuzzer and its seed writer both know: a
// text and a link to another node, so that an archive holds references
// between objects.
#pragma once

#include <mfc/afx.h>

#include <set>

// Every node alive, so that a loader can free each exactly once whatever the
// references between them.
inline std::set<CObject*> g_liveNodes;

class Node : public CObject {
    DECLARE_SERIAL(Node)
public:
    Node() { g_liveNodes.insert(this); }
    ~Node() override { g_liveNodes.erase(this); }
    CString m_text;
    Node* m_pNext = nullptr;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_text << m_pNext;
        else
            ar >> m_text >> m_pNext;
    }
};
