// The array classes of the class library. Those with a stored form write a
// count and then their elements: bytes, words and double words as their
// little-endian bytes, strings in their archive form, objects as objects.
#pragma once

#include <mfc/ArrayBase.h>
#include <mfc/CString.h>

class CByteArray : public KvArrayBase<BYTE, BYTE> {
    DECLARE_SERIAL(CByteArray)
public:
    CByteArray() = default;
    void Serialize(CArchive& ar) override;
};

class CWordArray : public KvArrayBase<WORD, WORD> {
    DECLARE_SERIAL(CWordArray)
public:
    CWordArray() = default;
    void Serialize(CArchive& ar) override;
};

class CDWordArray : public KvArrayBase<DWORD, DWORD> {
    DECLARE_SERIAL(CDWordArray)
public:
    CDWordArray() = default;
    void Serialize(CArchive& ar) override;
};

// UINT and pointer arrays have no stored form.
class CUIntArray : public KvArrayBase<UINT, UINT> {
    DECLARE_DYNAMIC(CUIntArray)
public:
    CUIntArray() = default;
};

class CPtrArray : public KvArrayBase<void*, void*> {
    DECLARE_DYNAMIC(CPtrArray)
public:
    CPtrArray() = default;
};

class CObArray : public KvArrayBase<CObject*, CObject*> {
    DECLARE_SERIAL(CObArray)
public:
    CObArray() = default;
    void Serialize(CArchive& ar) override;
};

class CStringArray : public KvArrayBase<CString, const CString&> {
    DECLARE_SERIAL(CStringArray)
public:
    CStringArray() = default;
    void Serialize(CArchive& ar) override;
};
