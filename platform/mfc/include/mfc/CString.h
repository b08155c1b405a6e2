// CString: a byte string in the local code page (UTF-8) with shared,
// reference-counted buffers and copy-on-write.
//
// The buffer header sits in front of the text. A count of -1 marks the shared
// empty buffer (never freed) or a locked buffer (never shared). A derived
// class may install a shared buffer of its own with a positive count that it
// never drops; every operation here carries such a buffer along on copy and
// leaves it on write.
#pragma once

#include <mfc/types.h>

#include <cstdarg>
#include <new>
#include <sys/single_threaded.h>

struct CStringData {
    long nRefs;       // reference count; -1 = not shared
    int nDataLength;  // length of the text, excluding the terminator
    int nAllocLength; // room for text, excluding the terminator

    TCHAR* data() { return reinterpret_cast<TCHAR*>(this + 1); }
};

// A buffer's count steps without the bus lock while the process has only one
// thread, as the C++ library's own shared pointers do; once a second thread
// has been started every step is locked.
namespace kvmfc {

inline void AddBufferShare(long& count)
{
    if (__libc_single_threaded)
        ++count;
    else
        __atomic_add_fetch(&count, 1, __ATOMIC_ACQ_REL);
}

// Drops one share; the count left.
inline long DropBufferShare(long& count)
{
    if (__libc_single_threaded)
        return --count;
    return __atomic_sub_fetch(&count, 1, __ATOMIC_ACQ_REL);
}

} // namespace kvmfc

// The shared empty buffer: count -1, so it is never freed and never written.
struct CStringNilBuffer {
    CStringData header;
    TCHAR text[sizeof(CStringData)];
};

// The common paths (empty strings, sharing, releasing) are inline; the
// library still keeps a copy of each for callers that call it out of line.
#ifdef KVMFC_BUILDING
#define KVMFC_KEPT_INLINE __attribute__((used))
#else
#define KVMFC_KEPT_INLINE
#endif

class CString {
public:
    KVMFC_KEPT_INLINE CString() { Init(); }
    KVMFC_KEPT_INLINE CString(const CString& stringSrc)
    {
        CStringData* pData = stringSrc.GetData();
        if (pData->nRefs >= 0) {
            m_pchData = stringSrc.m_pchData;
            kvmfc::AddBufferShare(pData->nRefs);
            return;
        }
        Init();
        if (pData != GetNilData()) // a locked buffer is never shared
            AssignCopy(pData->nDataLength, stringSrc.m_pchData);
    }
    CString(TCHAR ch, int nRepeat = 1);
    CString(LPCSTR lpsz);
    CString(LPCSTR lpch, int nLength);
    CString(LPCWSTR lpsz);
    CString(LPCWSTR lpch, int nLength);
    CString(const unsigned char* psz);
    KVMFC_KEPT_INLINE ~CString() { Release(GetData()); }

    int GetLength() const { return GetData()->nDataLength; }
    BOOL IsEmpty() const { return GetData()->nDataLength == 0; }
    KVMFC_KEPT_INLINE void Empty()
    {
        if (GetData()->nDataLength == 0)
            return;
        if (GetData()->nRefs >= 0)
            Release();
        else
            AssignCopy(0, nullptr); // a locked buffer stays in place
    }

    KVMFC_KEPT_INLINE TCHAR GetAt(int nIndex) const
    {
        return nIndex < 0 || nIndex >= GetLength() ? '\0' : m_pchData[nIndex];
    }
    TCHAR operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, TCHAR ch);
    operator LPCTSTR() const { return m_pchData; }

    KVMFC_KEPT_INLINE const CString& operator=(const CString& stringSrc)
    {
        if (m_pchData == stringSrc.m_pchData)
            return *this;
        const bool lockedHere = GetData()->nRefs < 0 && GetData() != GetNilData();
        if (lockedHere || stringSrc.GetData()->nRefs < 0) {
            AssignCopy(stringSrc.GetLength(), stringSrc.m_pchData);
        } else {
            Release();
            m_pchData = stringSrc.m_pchData;
            kvmfc::AddBufferShare(GetData()->nRefs);
        }
        return *this;
    }
    const CString& operator=(TCHAR ch);
    const CString& operator=(LPCSTR lpsz);
    const CString& operator=(LPCWSTR lpsz);
    const CString& operator=(const unsigned char* psz);

    const CString& operator+=(const CString& string);
    const CString& operator+=(TCHAR ch);
    const CString& operator+=(LPCTSTR lpsz);

    friend CString operator+(const CString& string1, const CString& string2);
    friend CString operator+(const CString& string, TCHAR ch);
    friend CString operator+(TCHAR ch, const CString& string);
    friend CString operator+(const CString& string, LPCTSTR lpsz);
    friend CString operator+(LPCTSTR lpsz, const CString& string);

    int Compare(LPCTSTR lpsz) const;
    int CompareNoCase(LPCTSTR lpsz) const;
    int Collate(LPCTSTR lpsz) const;
    int CollateNoCase(LPCTSTR lpsz) const;

    CString Mid(int nFirst, int nCount) const;
    CString Mid(int nFirst) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCTSTR lpszCharSet) const;
    CString SpanExcluding(LPCTSTR lpszCharSet) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();

    void TrimRight();
    void TrimRight(TCHAR chTarget);
    void TrimRight(LPCTSTR lpszTargets);
    void TrimLeft();
    void TrimLeft(TCHAR chTarget);
    void TrimLeft(LPCTSTR lpszTargets);

    int Replace(TCHAR chOld, TCHAR chNew);
    int Replace(LPCTSTR lpszOld, LPCTSTR lpszNew);
    int Remove(TCHAR chRemove);
    int Insert(int nIndex, TCHAR ch);
    int Insert(int nIndex, LPCTSTR pstr);
    int Delete(int nIndex, int nCount = 1);

    int Find(TCHAR ch) const;
    int Find(TCHAR ch, int nStart) const;
    int Find(LPCTSTR lpszSub) const;
    int Find(LPCTSTR lpszSub, int nStart) const;
    int ReverseFind(TCHAR ch) const;
    int FindOneOf(LPCTSTR lpszCharSet) const;

    void Format(LPCTSTR lpszFormat, ...) __attribute__((format(printf, 2, 3)));
    void Format(UINT nFormatID, ...);
    void FormatV(LPCTSTR lpszFormat, va_list argList) __attribute__((format(printf, 2, 0)));

    // Loads string resource nID through the installed string loader.
    BOOL LoadString(UINT nID);

    LPTSTR GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPTSTR GetBufferSetLength(int nNewLength);
    void FreeExtra();
    LPTSTR LockBuffer();
    void UnlockBuffer();

protected:
    LPTSTR m_pchData;

    CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }
    // The shared empty buffer every empty string points at.
    KVMFC_KEPT_INLINE static CStringData* GetNilData() { return &s_nil.header; }

    KVMFC_KEPT_INLINE void Init() { m_pchData = s_nil.text; }
    void AllocCopy(CString& dest, int nCopyLen, int nCopyIndex, int nExtraLen) const;
    void AllocBuffer(int nLen);
    void AssignCopy(int nSrcLen, LPCTSTR lpszSrcData);
    void ConcatCopy(int nSrc1Len, LPCTSTR lpszSrc1Data, int nSrc2Len, LPCTSTR lpszSrc2Data);
    void ConcatInPlace(int nSrcLen, LPCTSTR lpszSrcData);
    [[gnu::noinline]] void ConcatGrown(int nSrcLen, LPCTSTR lpszSrcData);
    void CopyBeforeWrite();
    void AllocBeforeWrite(int nLen);
    KVMFC_KEPT_INLINE void Release()
    {
        Release(GetData());
        Init();
    }
    KVMFC_KEPT_INLINE static void Release(CStringData* pData)
    {
        if (pData == GetNilData())
            return;
        // A sole holder frees without the locked decrement: no other string
        // holds the buffer, so none can take a share of it meanwhile.
        if (__atomic_load_n(&pData->nRefs, __ATOMIC_ACQUIRE) == 1 || kvmfc::DropBufferShare(pData->nRefs) <= 0)
            FreeData(pData);
    }
    // Gives the buffer back to the string blocks it came from.
    static void FreeData(CStringData* pData);
    static int SafeStrlen(LPCTSTR lpsz);

    static CStringNilBuffer s_nil;
};

bool operator==(const CString& s1, const CString& s2);
bool operator==(const CString& s1, LPCTSTR s2);
bool operator==(LPCTSTR s1, const CString& s2);
bool operator!=(const CString& s1, const CString& s2);
bool operator!=(const CString& s1, LPCTSTR s2);
bool operator!=(LPCTSTR s1, const CString& s2);
bool operator<(const CString& s1, const CString& s2);
bool operator<(const CString& s1, LPCTSTR s2);
bool operator<(LPCTSTR s1, const CString& s2);
bool operator>(const CString& s1, const CString& s2);
bool operator>(const CString& s1, LPCTSTR s2);
bool operator>(LPCTSTR s1, const CString& s2);
bool operator<=(const CString& s1, const CString& s2);
bool operator<=(const CString& s1, LPCTSTR s2);
bool operator<=(LPCTSTR s1, const CString& s2);
bool operator>=(const CString& s1, const CString& s2);
bool operator>=(const CString& s1, LPCTSTR s2);
bool operator>=(LPCTSTR s1, const CString& s2);

// The one empty string, shared by all.
const CString& AfxGetEmptyString();
#define afxEmptyString AfxGetEmptyString()
