// The hash map behind every map class: a table of buckets, each a chain
// with the newest entry first. Iteration walks the buckets in order, so a
// map's order follows its keys' hashes and its table size.
#pragma once

#include <mfc/CArchive.h>
#include <mfc/CObject.h>
#include <mfc/ElementHelpers.h>
#include <mfc/types.h>

#include <utility>

// Finds, adds, removes and walks key-value entries, leaving the hash to the derived class through
// HashOf and equality to CompareElements. The table is allocated at the first insertion, so a null
// m_pHashTable means an empty map, though an empty map may still have a table. Lookup and
// operator[] both search through GetAssocAt, SetAt stores through operator[], and loading stores
// through SetAt. The bucket count does not grow with the entries: it stays as set before the first
// one.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class KvMapBase : public CObject {
protected:
    // One heap node for each entry. operator[] fills it by position, so the order of the fields
    // matters there.
    struct CAssoc {
        CAssoc* pNext;
        UINT nHashValue; // bucket index
        KEY key;
        VALUE value;
    };

public:
    typedef KEY BASE_KEY;
    typedef ARG_KEY BASE_ARG_KEY;
    typedef VALUE BASE_VALUE;
    typedef ARG_VALUE BASE_ARG_VALUE;

    explicit KvMapBase(int nBlockSize = 10)
        : m_pHashTable(nullptr), m_nHashTableSize(17), m_nCount(0), m_nBlockSize(nBlockSize)
    {
    }
    // RemoveAll calls no virtual method, which matters because the derived part, HashOf included,
    // is already gone here.
    ~KvMapBase() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return m_nHashTableSize; }

    // Sets the number of buckets; only before the first entry.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE)
    {
        // Zero would make the modulo in GetAssocAt divide by zero, and existing entries sit in
        // buckets chosen with the old size.
        if (m_nCount != 0 || hashSize == 0)
            return;
        delete[] m_pHashTable;
        m_pHashTable = nullptr;
        m_nHashTableSize = hashSize;
        // The trailing parentheses zero the pointers, so each bucket begins as an empty chain.
        if (bAllocNow)
            m_pHashTable = new CAssoc*[hashSize]();
    }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        UINT nHash;
        CAssoc* pAssoc = GetAssocAt(key, nHash);
        if (pAssoc == nullptr)
            return FALSE;
        // On a miss rValue keeps what the caller had in it.
        rValue = pAssoc->value;
        return TRUE;
    }

    VALUE& operator[](ARG_KEY key)
    {
        UINT nHash;
        // nHash is set even when there is no table yet, and InitHashTable below keeps the size it
        // was computed with.
        CAssoc* pAssoc = GetAssocAt(key, nHash);
        if (pAssoc == nullptr) {
            if (m_pHashTable == nullptr)
                InitHashTable(m_nHashTableSize);
            pAssoc = new CAssoc{m_pHashTable[nHash], nHash, KEY(key), VALUE()};
            m_pHashTable[nHash] = pAssoc;
            ++m_nCount;
        }
        return pAssoc->value;
    }

    void SetAt(ARG_KEY key, ARG_VALUE newValue)
    {
        VALUE value(newValue); // the argument may live in this map
        (*this)[key] = std::move(value);
    }

    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_pHashTable == nullptr)
            return FALSE;
        UINT nHash = HashOf(key) % m_nHashTableSize;
        // ppPrev points at the link leading to the current node, either the bucket head or a
        // pNext, so one assignment unlinks both cases.
        for (CAssoc** ppPrev = &m_pHashTable[nHash]; *ppPrev != nullptr; ppPrev = &(*ppPrev)->pNext) {
            CAssoc* pAssoc = *ppPrev;
            if (KeysEqual(pAssoc->key, key)) {
                *ppPrev = pAssoc->pNext;
                delete pAssoc;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }

    void RemoveAll()
    {
        if (m_pHashTable != nullptr) {
            for (UINT n = 0; n < m_nHashTableSize; ++n) {
                CAssoc* p = m_pHashTable[n];
                while (p != nullptr) {
                    CAssoc* pNext = p->pNext;
                    delete p;
                    p = pNext;
                }
            }
        }
        delete[] m_pHashTable;
        // The size is kept, so the next insertion builds a table of the same length.
        m_pHashTable = nullptr;
        m_nCount = 0;
    }

    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BeforeStart(); }

    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        // The position is the node to return next and must not be null. With entries in buckets 2
        // and 5, FirstFrom(0) gives the first, FirstFrom(3) the second, and FirstFrom(6) a null
        // that ends the walk.
        CAssoc* pAssoc = reinterpret_cast<CAssoc*>(rNextPosition);
        if (rNextPosition == BeforeStart())
            pAssoc = FirstFrom(0);
        CAssoc* pNext = pAssoc->pNext;
        if (pNext == nullptr)
            pNext = FirstFrom(pAssoc->nHashValue + 1);
        rNextPosition = reinterpret_cast<POSITION>(pNext);
        rKey = pAssoc->key;
        rValue = pAssoc->value;
    }

protected:
    static POSITION BeforeStart() { return reinterpret_cast<POSITION>(static_cast<std::intptr_t>(-1)); }

    // Keys that KeysEqual takes as equal must hash alike, or a lookup searches the wrong chain.
    virtual UINT HashOf(ARG_KEY key) const = 0;
    static bool KeysEqual(const KEY& stored, ARG_KEY key) { return CompareElements(&stored, &key) != 0; }

    CAssoc* GetAssocAt(ARG_KEY key, UINT& nHash) const
    {
        nHash = HashOf(key) % m_nHashTableSize;
        if (m_pHashTable == nullptr)
            return nullptr;
        for (CAssoc* p = m_pHashTable[nHash]; p != nullptr; p = p->pNext)
            if (KeysEqual(p->key, key))
                return p;
        return nullptr;
    }

    // Reads the table unchecked, so call it only when one exists.
    CAssoc* FirstFrom(UINT nBucket) const
    {
        for (; nBucket < m_nHashTableSize; ++nBucket)
            if (m_pHashTable[nBucket] != nullptr)
                return m_pHashTable[nBucket];
        return nullptr;
    }

    // Stores the count and each entry in iteration order; loading sets each entry read.
    template <class StoreOne, class LoadOne>
    void SerializeWith(CArchive& ar, StoreOne storeOne, LoadOne loadOne)
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD>(m_nCount));
            if (m_pHashTable == nullptr)
                return;
            for (UINT n = 0; n < m_nHashTableSize; ++n)
                for (CAssoc* p = m_pHashTable[n]; p != nullptr; p = p->pNext)
                    storeOne(p->key, p->value);
            return;
        }
        // Loading adds to the entries already present; a key read again replaces its value.
        DWORD nCount = ar.ReadCount();
        while (nCount-- > 0) {
            KEY key{};
            VALUE value{};
            loadOne(key, value);
            SetAt(key, value);
        }
    }

    CAssoc** m_pHashTable;
    UINT m_nHashTableSize;
    int m_nCount;
    int m_nBlockSize;
};
