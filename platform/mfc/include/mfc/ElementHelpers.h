// Per-element helpers of the collection templates, meant to be specialised
// for element types that need other behaviour.
#pragma once

#include <mfc/CArchive.h>
#include <mfc/CString.h>
#include <mfc/types.h>

#include <cstdint>
#include <type_traits>

// Storing and loading nCount elements. Plain data goes as its bytes (the
// layout of the stored files); other types through their archive operators.
template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, int nCount)
{
    if constexpr (std::is_trivially_copyable_v<TYPE>) {
        UINT nBytes = static_cast<UINT>(nCount) * static_cast<UINT>(sizeof(TYPE));
        if (ar.IsStoring()) {
            ar.Write(pElements, nBytes);
        } else if (ar.Read(pElements, nBytes) != nBytes) {
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        }
    } else {
        for (int i = 0; i < nCount; ++i) {
            if (ar.IsStoring())
                ar << pElements[i];
            else
                ar >> pElements[i];
        }
    }
}

template <class TYPE, class ARG_TYPE>
BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    return *pElement1 == *pElement2;
}

// Hash of a map key; the bucket is the hash modulo the table size.
template <class ARG_KEY>
UINT HashKey(ARG_KEY key)
{
    if constexpr (std::is_pointer_v<ARG_KEY>)
        return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(key)) >> 4;
    else
        return static_cast<UINT>(key) >> 4;
}

// Text keys hash their characters as signed bytes, as the stored orders rely on.
UINT KvHashString(LPCTSTR key);

template <>
inline UINT HashKey<LPCTSTR>(LPCTSTR key)
{
    return KvHashString(key);
}

template <>
inline UINT HashKey<const CString&>(const CString& key)
{
    return KvHashString(key);
}

template <>
inline UINT HashKey<CString>(CString key)
{
    return KvHashString(key);
}
