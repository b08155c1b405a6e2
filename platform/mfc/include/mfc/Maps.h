// The map classes of the class library. Text keys hash as the original
// does, so iteration and stored orders match. Stored forms: a count, then
// key and value of each entry in iteration order.
#pragma once

#include <mfc/CString.h>
#include <mfc/MapBase.h>

// Binds KvMapBase to concrete types: three maps keyed by text, one by pointer and one by WORD.
// Each class routes the base's HashOf to its own public HashKey, so the value a caller gets there
// is the one that chooses the bucket. The maps to objects and strings also declare Serialize.
class CMapStringToPtr : public KvMapBase<CString, LPCTSTR, void*, void*> {
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    explicit CMapStringToPtr(int nBlockSize = 10) : KvMapBase(nBlockSize) {}
    // Takes plain text, so a lookup needs no CString built for the key.
    UINT HashKey(LPCTSTR key) const { return KvHashString(key); }

protected:
    UINT HashOf(LPCTSTR key) const override { return HashKey(key); }
};

// The values are bare pointers: removing an entry or destroying the map does not delete the
// objects.
class CMapStringToOb : public KvMapBase<CString, LPCTSTR, CObject*, CObject*> {
    DECLARE_SERIAL(CMapStringToOb)
public:
    explicit CMapStringToOb(int nBlockSize = 10) : KvMapBase(nBlockSize) {}
    UINT HashKey(LPCTSTR key) const { return KvHashString(key); }
    void Serialize(CArchive& ar) override;

protected:
    UINT HashOf(LPCTSTR key) const override { return HashKey(key); }
};

// Values are held as CString, so the map keeps its own string objects.
class CMapStringToString : public KvMapBase<CString, LPCTSTR, CString, LPCTSTR> {
    DECLARE_SERIAL(CMapStringToString)
public:
    explicit CMapStringToString(int nBlockSize = 10) : KvMapBase(nBlockSize) {}
    UINT HashKey(LPCTSTR key) const { return KvHashString(key); }
    void Serialize(CArchive& ar) override;

protected:
    UINT HashOf(LPCTSTR key) const override { return HashKey(key); }
};

class CMapPtrToPtr : public KvMapBase<void*, void*, void*, void*> {
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    explicit CMapPtrToPtr(int nBlockSize = 10) : KvMapBase(nBlockSize) {}
    // The leading :: reaches the global helper; an unqualified HashKey(key) would call this method
    // again without end.
    UINT HashKey(void* key) const { return ::HashKey<void*>(key); }

protected:
    UINT HashOf(void* key) const override { return HashKey(key); }
};

class CMapWordToPtr : public KvMapBase<WORD, WORD, void*, void*> {
    DECLARE_DYNAMIC(CMapWordToPtr)
public:
    explicit CMapWordToPtr(int nBlockSize = 10) : KvMapBase(nBlockSize) {}
    UINT HashKey(WORD key) const { return ::HashKey<WORD>(key); }

protected:
    UINT HashOf(WORD key) const override { return HashKey(key); }
};
