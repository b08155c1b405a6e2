// The growable array behind every array class: elements in one block,
// m_nSize in use out of m_nMaxSize allocated.
#pragma once

#include <mfc/BlockPool.h>
#include <mfc/CArchive.h>
#include <mfc/CObject.h>
#include <mfc/ElementHelpers.h>
#include <mfc/types.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

template <class TYPE, class ARG_TYPE>
class KvArrayBase : public CObject {
public:
    typedef TYPE BASE_TYPE;
    typedef ARG_TYPE BASE_ARG_TYPE;

    KvArrayBase() : m_pData(nullptr), m_nSize(0), m_nMaxSize(0), m_nGrowBy(0) {}
    ~KvArrayBase() override { FreeAll(); }

    int GetSize() const { return m_nSize; }
    int GetUpperBound() const { return m_nSize - 1; }
    BOOL IsEmpty() const { return m_nSize == 0; }

    // nGrowBy -1 keeps the current step; 0 picks one from the size.
    void SetSize(int nNewSize, int nGrowBy = -1)
    {
        if (nGrowBy >= 0)
            m_nGrowBy = nGrowBy;
        nNewSize = std::max(nNewSize, 0);
        if (nNewSize == 0) {
            FreeAll();
            return;
        }
        if (nNewSize > m_nMaxSize) {
            // An eighth more each time, without a ceiling: a fixed step
            // would make a long run of Add calls move the elements n * n / step times.
            int nStep = m_nGrowBy != 0 ? m_nGrowBy : std::max(4, m_nSize / 8);
            Reallocate(m_pData == nullptr ? nNewSize : std::max(nNewSize, m_nMaxSize + nStep));
        }
        for (int i = m_nSize; i < nNewSize; ++i)
            new (&m_pData[i]) TYPE();
        for (int i = nNewSize; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        m_nSize = nNewSize;
    }

    void FreeExtra()
    {
        if (m_nSize != m_nMaxSize) {
            if (m_nSize == 0)
                FreeAll();
            else
                Reallocate(m_nSize);
        }
    }

    void RemoveAll() { SetSize(0, -1); }

    TYPE GetAt(int nIndex) const { return m_pData[nIndex]; }
    void SetAt(int nIndex, ARG_TYPE newElement) { m_pData[nIndex] = newElement; }
    TYPE& ElementAt(int nIndex) { return m_pData[nIndex]; }
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    void SetAtGrow(int nIndex, ARG_TYPE newElement)
    {
        TYPE value(newElement); // the argument may live in this array
        if (nIndex >= m_nSize)
            SetSize(nIndex + 1, -1);
        m_pData[nIndex] = std::move(value);
    }

    int Add(ARG_TYPE newElement)
    {
        int nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }

    int Append(const KvArrayBase& src)
    {
        int nOldSize = m_nSize;
        int nCount = src.m_nSize;
        SetSize(m_nSize + nCount);
        for (int i = 0; i < nCount; ++i)
            m_pData[nOldSize + i] = src.m_pData[i]; // indexes, so appending to itself works
        return nOldSize;
    }

    void Copy(const KvArrayBase& src)
    {
        if (this == &src)
            return;
        SetSize(src.m_nSize);
        std::copy(src.m_pData, src.m_pData + src.m_nSize, m_pData);
    }

    TYPE operator[](int nIndex) const { return m_pData[nIndex]; }
    TYPE& operator[](int nIndex) { return m_pData[nIndex]; }

    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1)
    {
        if (nIndex < 0 || nCount <= 0)
            return;
        TYPE value(newElement); // the argument may live in this array
        if (nIndex >= m_nSize) {
            SetSize(nIndex + nCount, -1);
        } else {
            int nOldSize = m_nSize;
            SetSize(m_nSize + nCount, -1);
            std::move_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
        }
        std::fill(m_pData + nIndex, m_pData + nIndex + nCount, value);
    }

    void RemoveAt(int nIndex, int nCount = 1)
    {
        if (nIndex < 0 || nIndex >= m_nSize || nCount <= 0)
            return;
        nCount = std::min(nCount, m_nSize - nIndex);
        std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
        for (int i = m_nSize - nCount; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        m_nSize -= nCount;
    }

    void InsertAt(int nStartIndex, KvArrayBase* pNewArray)
    {
        if (pNewArray == nullptr || pNewArray->GetSize() == 0)
            return;
        std::vector<TYPE> items(pNewArray->m_pData, pNewArray->m_pData + pNewArray->m_nSize);
        InsertAt(nStartIndex, items[0], static_cast<int>(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
            m_pData[nStartIndex + static_cast<int>(i)] = items[i];
    }

protected:
    // Stores the count and the elements; loading replaces the contents.
    // Loading reads element by element, so a corrupt count cannot claim
    // memory that the file does not back.
    template <class Store, class LoadOne>
    void SerializeWith(CArchive& ar, Store storeAll, LoadOne loadOne)
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD>(m_nSize));
            storeAll();
            return;
        }
        DWORD nCount = ar.ReadCount();
        std::vector<TYPE> items;
        items.reserve(std::min<DWORD>(nCount, 4096));
        for (DWORD i = 0; i < nCount; ++i) {
            items.emplace_back();
            loadOne(items.back());
        }
        SetSize(static_cast<int>(items.size()));
        std::move(items.begin(), items.end(), m_pData);
    }

    TYPE* m_pData;
    int m_nSize;
    int m_nMaxSize;
    int m_nGrowBy;

private:
    // Element blocks come from the thread's kept blocks: most arrays are
    // small and live for one statement.
    static_assert(alignof(TYPE) <= alignof(std::max_align_t), "kept blocks have the heap's alignment");

    void Reallocate(int nNewMax)
    {
        TYPE* pNew = static_cast<TYPE*>(kvmfc::TakeBlock(BlockBytes(nNewMax)));
        for (int i = 0; i < m_nSize; ++i) {
            new (&pNew[i]) TYPE(std::move(m_pData[i]));
            m_pData[i].~TYPE();
        }
        GiveBack();
        m_pData = pNew;
        m_nMaxSize = nNewMax;
    }

    void FreeAll()
    {
        for (int i = 0; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        GiveBack();
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
    }

    static size_t BlockBytes(int nMax) { return sizeof(TYPE) * static_cast<size_t>(nMax); }

    void GiveBack()
    {
        if (m_pData != nullptr)
            kvmfc::GiveBlock(m_pData, BlockBytes(m_nMaxSize));
    }
};
