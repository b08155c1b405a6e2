// The list classes of the class library. Stored forms: a count, then each
// element (strings in their archive form, objects as objects).
#pragma once

#include <mfc/CString.h>
#include <mfc/ListBase.h>

class CPtrList : public KvListBase<void*, void*> {
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(int nBlockSize = 10) : KvListBase(nBlockSize) {}
    // Compares pointers.
    POSITION Find(void* searchValue, POSITION startAfter = nullptr) const;
};

class CObList : public KvListBase<CObject*, CObject*> {
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(int nBlockSize = 10) : KvListBase(nBlockSize) {}
    // Compares pointers, not the objects.
    POSITION Find(CObject* searchValue, POSITION startAfter = nullptr) const;
    void Serialize(CArchive& ar) override;
};

class CStringList : public KvListBase<CString, const CString&> {
    DECLARE_SERIAL(CStringList)
public:
    explicit CStringList(int nBlockSize = 10) : KvListBase(nBlockSize) {}
    // Compares texts.
    POSITION Find(LPCTSTR searchValue, POSITION startAfter = nullptr) const;
    void Serialize(CArchive& ar) override;
};
