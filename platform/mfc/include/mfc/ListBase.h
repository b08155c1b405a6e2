// The doubly linked list behind every list class; a POSITION is a node.
#pragma once

#include <mfc/CArchive.h>
#include <mfc/CObject.h>
#include <mfc/ElementHelpers.h>
#include <mfc/types.h>

// Keeps elements of one type in separately allocated nodes linked both ways, with head and tail
// pointers and a count that change together. Additions go through InsertBefore or InsertAfter, and
// single removals through Unlink, so the neighbour links and the two ends are repaired in just
// those places. Walking starts from a head or tail position and steps with GetNext or GetPrev
// until the position is null. Derived classes supply the element comparison to FindWith and the
// element transfer to SerializeWith.
template <class TYPE, class ARG_TYPE>
class KvListBase : public CObject {
protected:
    // The field order matters: both insert methods fill a node by position as next, previous,
    // data.
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    typedef TYPE BASE_TYPE;
    typedef ARG_TYPE BASE_ARG_TYPE;

    explicit KvListBase(int nBlockSize = 10) : m_pNodeHead(nullptr), m_pNodeTail(nullptr), m_nCount(0), m_nBlockSize(nBlockSize) {}
    ~KvListBase() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // The four end accessors read through the end pointer without a check, so the list must not be
    // empty.
    TYPE& GetHead() { return m_pNodeHead->data; }
    TYPE GetHead() const { return m_pNodeHead->data; }
    TYPE& GetTail() { return m_pNodeTail->data; }
    TYPE GetTail() const { return m_pNodeTail->data; }

    TYPE RemoveHead()
    {
        CNode* pOld = m_pNodeHead;
        // The value is copied out first because Unlink deletes the node that holds it.
        TYPE value = pOld->data;
        Unlink(pOld);
        return value;
    }
    TYPE RemoveTail()
    {
        CNode* pOld = m_pNodeTail;
        TYPE value = pOld->data;
        Unlink(pOld);
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(nullptr, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(nullptr, newElement); }

    void AddHead(const KvListBase* pNewList)
    {
        // From the back, so the added elements keep their order.
        for (CNode* p = pNewList->m_pNodeTail; p != nullptr; p = p->pPrev)
            AddHead(p->data);
    }
    void AddTail(const KvListBase* pNewList)
    {
        CNode* pLast = pNewList->m_pNodeTail; // stops in time when adding a list to itself
        for (CNode* p = pNewList->m_pNodeHead; p != nullptr; p = p->pNext) {
            AddTail(p->data);
            // Tested after the copy so that the original tail is added too: a list 1, 2 added to
            // itself becomes 1, 2, 1, 2.
            if (p == pLast)
                break;
        }
    }

    void RemoveAll()
    {
        CNode* p = m_pNodeHead;
        while (p != nullptr) {
            // The link is read before the delete, as the node is gone afterwards. Elements that
            // are raw pointers are dropped without deleting what they point to.
            CNode* pNext = p->pNext;
            delete p;
            p = pNext;
        }
        m_pNodeHead = m_pNodeTail = nullptr;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }

    TYPE& GetNext(POSITION& rPosition)
    {
        CNode* pNode = ToNode(rPosition);
        // The position moves on before the element is returned, so a caller that kept the old
        // position may remove that node and continue the walk. It becomes null after the tail; a
        // null position must not be passed in.
        rPosition = ToPosition(pNode->pNext);
        return pNode->data;
    }
    TYPE GetNext(POSITION& rPosition) const
    {
        CNode* pNode = ToNode(rPosition);
        rPosition = ToPosition(pNode->pNext);
        return pNode->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* pNode = ToNode(rPosition);
        rPosition = ToPosition(pNode->pPrev);
        return pNode->data;
    }
    TYPE GetPrev(POSITION& rPosition) const
    {
        CNode* pNode = ToNode(rPosition);
        rPosition = ToPosition(pNode->pPrev);
        return pNode->data;
    }

    TYPE& GetAt(POSITION position) { return ToNode(position)->data; }
    TYPE GetAt(POSITION position) const { return ToNode(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { ToNode(pos)->data = newElement; }
    void RemoveAt(POSITION position) { Unlink(ToNode(position)); }

    // A null position inserts at the head, respectively the tail.
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        CNode* pOld = position == nullptr ? m_pNodeHead : ToNode(position);
        // The node is complete before any link changes, so if allocation or the element copy
        // throws, the list is as it was.
        CNode* pNew = new CNode{pOld, pOld ? pOld->pPrev : nullptr, TYPE(newElement)};
        if (pOld == nullptr) {
            m_pNodeHead = m_pNodeTail = pNew;
        } else {
            // The old predecessor must be redirected before pPrev is overwritten below. Inserting
            // X before B in A, B sets A's next to X, then B's previous to X.
            if (pOld->pPrev != nullptr)
                pOld->pPrev->pNext = pNew;
            else
                m_pNodeHead = pNew;
            pOld->pPrev = pNew;
        }
        ++m_nCount;
        return ToPosition(pNew);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        CNode* pOld = position == nullptr ? m_pNodeTail : ToNode(position);
        CNode* pNew = new CNode{pOld ? pOld->pNext : nullptr, pOld, TYPE(newElement)};
        if (pOld == nullptr) {
            m_pNodeHead = m_pNodeTail = pNew;
        } else {
            // Mirror of InsertBefore: with no successor, the new node becomes the tail.
            if (pOld->pNext != nullptr)
                pOld->pNext->pPrev = pNew;
            else
                m_pNodeTail = pNew;
            pOld->pNext = pNew;
        }
        ++m_nCount;
        return ToPosition(pNew);
    }

    // The n-th node (from 0), or null.
    POSITION FindIndex(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        // Walks from the head, one link per index step, so index 2 follows two links and the cost
        // grows with the index.
        CNode* p = m_pNodeHead;
        while (nIndex-- > 0)
            p = p->pNext;
        return ToPosition(p);
    }

protected:
    // The first node after startAfter (or from the head) whose data matches.
    template <class Match>
    POSITION FindWith(Match matches, POSITION startAfter) const
    {
        // The search skips startAfter itself, so passing back the last result finds the next match
        // rather than the same one.
        CNode* p = startAfter == nullptr ? m_pNodeHead : ToNode(startAfter)->pNext;
        for (; p != nullptr; p = p->pNext)
            if (matches(p->data))
                return ToPosition(p);
        return nullptr;
    }

    // Stores the count and the elements; loading appends each element read.
    template <class LoadOne, class StoreOne>
    void SerializeWith(CArchive& ar, StoreOne storeOne, LoadOne loadOne)
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD>(m_nCount));
            for (CNode* p = m_pNodeHead; p != nullptr; p = p->pNext)
                storeOne(p->data);
            return;
        }
        // Existing elements are kept, since nothing is cleared here; a caller wanting only the
        // stored ones must empty the list first.
        DWORD nCount = ar.ReadCount();
        while (nCount-- > 0) {
            // Value-initialised, so plain types start at zero before loadOne fills them in.
            TYPE value{};
            loadOne(value);
            AddTail(value);
        }
    }

    // A plain cast with no check: the position must come from a list of this type, and its node
    // must still exist.
    static CNode* ToNode(POSITION position) { return reinterpret_cast<CNode*>(position); }
    static POSITION ToPosition(CNode* pNode) { return reinterpret_cast<POSITION>(pNode); }

    void Unlink(CNode* pOld)
    {
        // Each missing neighbour means the node is an end, so that end pointer moves instead.
        // Removing the only node takes both else branches and leaves head and tail null.
        if (pOld->pPrev != nullptr)
            pOld->pPrev->pNext = pOld->pNext;
        else
            m_pNodeHead = pOld->pNext;
        if (pOld->pNext != nullptr)
            pOld->pNext->pPrev = pOld->pPrev;
        else
            m_pNodeTail = pOld->pPrev;
        delete pOld;
        --m_nCount;
    }

    CNode* m_pNodeHead;
    CNode* m_pNodeTail;
    int m_nCount;
    int m_nBlockSize;
};
