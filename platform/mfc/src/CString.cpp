/*
 * Implements a byte string whose text lies in a reference-counted block behind a CStringData
 * header and is copied only when a shared text is about to change. Editing methods first secure a
 * buffer of their own, then keep nDataLength and the terminator in step. AllocBuffer does not
 * release the previous buffer, so its callers do that, usually after copying from it. Empty
 * strings can rest on the static nil buffer, whose header must not be changed. Lengths and indexes
 * count bytes, and wide text is converted to UTF-8 on entry.
 */
#include <mfc/CException.h>
#include <mfc/CString.h>
#include <mfc/KvHooks.h>

#include "BlockSizes.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// The range from tab to carriage return covers line feed, vertical tab and form feed too. No
// locale is consulted.
bool IsAsciiSpace(TCHAR ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// Case mapping touches ASCII letters only, so multibyte sequences stay intact.
TCHAR AsciiUpper(TCHAR ch)
{
    return (ch >= 'a' && ch <= 'z') ? TCHAR(ch - 'a' + 'A') : ch;
}
TCHAR AsciiLower(TCHAR ch)
{
    return (ch >= 'A' && ch <= 'Z') ? TCHAR(ch - 'A' + 'a') : ch;
}

// Folds only where the bytes differ: equal bytes fold alike.
int CompareFolded(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        if (*a == *b) {
            if (*a == '\0')
                return 0;
            continue;
        }
        // Compared as unsigned, so bytes of multibyte characters sort after ASCII: "Ab" against
        // "aC" passes the first pair and returns -1 at b and c.
        unsigned char ca = static_cast<unsigned char>(AsciiLower(*a));
        unsigned char cb = static_cast<unsigned char>(AsciiLower(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
}

std::string FoldedCopy(const char* s)
{
    std::string out(s);
    for (char& c : out)
        c = AsciiLower(c);
    return out;
}

int Sign(int v)
{
    // strcmp and strcoll promise only the sign of their result, so it is reduced to -1, 0 or 1.
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Length in bytes of the UTF-8 sequence that starts with lead, or 1 when the
// bytes do not form a well-formed sequence.
int Utf8SequenceLength(const unsigned char* p, int remaining)
{
    int len = 1;
    // Continuation bytes and the lead bytes 0xC0 and 0xC1 match no branch and keep length 1; 0xF5
    // and above fall into the 0xE0 branch and get 1 as well.
    if (p[0] >= 0xF0 && p[0] <= 0xF4)
        len = 4;
    else if (p[0] >= 0xE0)
        len = p[0] <= 0xEF ? 3 : 1;
    else if (p[0] >= 0xC2)
        len = 2;
    // A sequence cut off by the end of the text counts as single bytes, so the loop below cannot
    // read past it.
    if (len > remaining)
        return 1;
    for (int i = 1; i < len; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 1;
    return len;
}

void AppendUtf8(std::string& out, unsigned cp)
{
    // The lead byte holds the top bits and each following byte six more: 0x20AC becomes E2 82 AC.
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(LPCWSTR text, int length)
{
    std::string out;
    for (int i = 0; i < length; ++i) {
        unsigned cu = text[i];
        if (cu >= 0xD800 && cu <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The extra step consumes the low half: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
            // = 0x1F600.
            unsigned low = text[++i];
            AppendUtf8(out, 0x10000 + ((cu - 0xD800) << 10) + (low - 0xDC00));
        } else if (cu >= 0xD800 && cu <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, cu);
        }
    }
    return out;
}

int WideLength(LPCWSTR text)
{
    int n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

} // namespace

// ---- buffer management ----------------------------------------------------

CStringNilBuffer CString::s_nil = {{-1, 0, 0}, {0}};
// The nil buffer must be laid out like an allocated block, with the text directly behind the
// header.
static_assert(offsetof(CStringNilBuffer, text) == sizeof(CStringData));

const CString& AfxGetEmptyString()
{
    static const CString empty;
    return empty;
}

int CString::SafeStrlen(LPCTSTR lpsz)
{
    // Counting null as length 0 is what lets assignment, appending and Insert treat a null pointer
    // as an empty text.
    return lpsz == nullptr ? 0 : static_cast<int>(std::strlen(lpsz));
}

namespace {

// Whether other strings share the buffer. Another thread may drop its
// share at any moment; the acquire pairs with its release so that its last
// reads come before this thread writes in place.
inline bool Shared(const CStringData* pData)
{
    // The nil buffer and a locked buffer carry -1, so neither counts as shared.
    return __atomic_load_n(&pData->nRefs, __ATOMIC_ACQUIRE) > 1;
}

} // namespace

// Points the string at a fresh block with the length set to nLen and the terminator placed, but
// the text left unfilled. The old buffer is not released: the caller must hold it and drop it, or
// it is lost.
void CString::AllocBuffer(int nLen)
{
    // An empty text takes no block, so a caller that writes to the header afterwards must first
    // test for the nil buffer.
    if (nLen <= 0) {
        Init();
        return;
    }
    // Header, text and terminator. If 30 bytes are asked for and the pool keeps a block of 32,
    // nAllocLength ends up 2 above nLen.
    const std::size_t bytes = sizeof(CStringData) + nLen + 1;
    CStringData* pData = nullptr;
    try {
        pData = static_cast<CStringData*>(kvmfc::TakeBlock(bytes));
    } catch (const std::bad_alloc&) {
        // Thrown before m_pchData changes, so the string still points at its earlier buffer.
        AfxThrowMemoryException();
    }
    pData->nRefs = 1;
    pData->data()[nLen] = '\0';
    pData->nDataLength = nLen;
    // The whole block is room: text appended or assigned later fits there
    // without a new block as long as it can.
    pData->nAllocLength = nLen + static_cast<int>(kvmfc::KeptBlockSize(bytes) - bytes);
    m_pchData = pData->data();
}

// The room a buffer has is its block's size: it never changes.
void CString::FreeData(CStringData* pData)
{
    // Header, nAllocLength and terminator add up to the size that KeptBlockSize gave in
    // AllocBuffer; a changed nAllocLength would return the block with a wrong size.
    kvmfc::GiveBlock(pData, sizeof(CStringData) + pData->nAllocLength + 1);
}

// Must run before any in-place edit, or the change would show in the other strings that share the
// text. m_pchData may move, so pointers taken earlier are no longer good for writing.
void CString::CopyBeforeWrite()
{
    CStringData* pData = GetData();
    if (Shared(pData)) {
        // Copy first, release after: the shared buffer must outlive the copy.
        AllocBuffer(pData->nDataLength);
        // An empty text has landed on the nil buffer, which must not be written; otherwise the
        // extra byte is the terminator.
        if (pData->nDataLength > 0)
            std::memcpy(m_pchData, pData->data(), pData->nDataLength + 1);
        Release(pData);
    }
}

// Unlike CopyBeforeWrite this gives up the old text when it needs a new block, so it suits only
// callers that overwrite everything. The nil buffer has no room, so any positive length takes a
// new block.
void CString::AllocBeforeWrite(int nLen)
{
    if (Shared(GetData()) || nLen > GetData()->nAllocLength) {
        Release();
        AllocBuffer(nLen);
    }
}

void CString::AssignCopy(int nSrcLen, LPCTSTR lpszSrcData)
{
    if (nSrcLen <= 0) {
        // Keeps a locked or own buffer; leaves any shared one.
        if (Shared(GetData()) || GetData() == GetNilData()) {
            Release();
        } else {
            GetData()->nDataLength = 0;
            m_pchData[0] = '\0';
        }
        return;
    }
    AllocBeforeWrite(nSrcLen);
    // When the buffer is reused, the source may be a part of this same text, so the ranges can
    // overlap.
    std::memmove(m_pchData, lpszSrcData, nSrcLen);
    GetData()->nDataLength = nSrcLen;
    m_pchData[nSrcLen] = '\0';
}

// Copies a piece of this text into dest, whose length also counts nExtraLen bytes for the caller
// to fill. The buffer of dest is replaced without a release, so dest must be newly constructed.
void CString::AllocCopy(CString& dest, int nCopyLen, int nCopyIndex, int nExtraLen) const
{
    int nNewLen = nCopyLen + nExtraLen;
    if (nNewLen == 0) {
        dest.Init();
    } else {
        dest.AllocBuffer(nNewLen);
        std::memcpy(dest.m_pchData, m_pchData + nCopyIndex, nCopyLen);
    }
}

// For a newly constructed string only: its old buffer is not released, and an empty result leaves
// it as it was. The sources must lie elsewhere.
void CString::ConcatCopy(int nSrc1Len, LPCTSTR lpszSrc1Data, int nSrc2Len, LPCTSTR lpszSrc2Data)
{
    // Tested by subtraction, since the sum itself could overflow int.
    if (nSrc2Len > INT_MAX - nSrc1Len)
        AfxThrowMemoryException(); // lengths are ints: a longer text cannot exist
    int nNewLen = nSrc1Len + nSrc2Len;
    if (nNewLen != 0) {
        AllocBuffer(nNewLen);
        std::memcpy(m_pchData, lpszSrc1Data, nSrc1Len);
        std::memcpy(m_pchData + nSrc1Len, lpszSrc2Data, nSrc2Len);
    }
}

void CString::ConcatInPlace(int nSrcLen, LPCTSTR lpszSrcData)
{
    if (nSrcLen == 0)
        return;
    CStringData* pOld = GetData();
    // The nil buffer has length and room 0, so the first append to an empty string goes this way
    // too.
    if (Shared(pOld) || pOld->nDataLength + nSrcLen > pOld->nAllocLength) {
        ConcatGrown(nSrcLen, lpszSrcData);
        return;
    }
    // The source lies before the new terminator even when it is this text:
    // length and terminator go first, so the copy ends the call.
    char* end = m_pchData + pOld->nDataLength;
    pOld->nDataLength += nSrcLen;
    end[nSrcLen] = '\0';
    std::memmove(end, lpszSrcData, nSrcLen);
}

// Out of line, so that an append into room already there keeps no registers.
void CString::ConcatGrown(int nSrcLen, LPCTSTR lpszSrcData)
{
    CStringData* pOld = GetData();
    // The old buffer stays alive until the copy is made: the source may lie in it.
    if (nSrcLen > INT_MAX - pOld->nDataLength)
        AfxThrowMemoryException();
    const int nNewLen = pOld->nDataLength + nSrcLen;
    // A text built piece by piece grows its own buffer by half again, so
    // appending character by character costs linear time, not quadratic.
    const int nRoom = Shared(pOld) ? nNewLen : nNewLen + std::min(nNewLen / 2, INT_MAX - nNewLen);
    // Text of 100 bytes plus 1 asks for 101 + 50 = 151, so the next appends fit in place; a shared
    // text gets only the 101. AllocBuffer sets the length to the room, hence the correction after
    // it.
    AllocBuffer(nRoom);
    GetData()->nDataLength = nNewLen;
    std::memcpy(m_pchData, pOld->data(), pOld->nDataLength);
    std::memcpy(m_pchData + pOld->nDataLength, lpszSrcData, nSrcLen);
    // The spare room is zeroed: a ReleaseBuffer past the text finds no stale heap bytes.
    std::memset(m_pchData + nNewLen, 0, GetData()->nAllocLength - nNewLen + 1);
    Release(pOld);
}

// ---- construction ---------------------------------------------------------

CString::CString(TCHAR ch, int nRepeat)
{
    Init();
    if (nRepeat > 0) {
        AllocBuffer(nRepeat);
        std::memset(m_pchData, ch, nRepeat);
    }
}

CString::CString(LPCSTR lpsz)
{
    Init();
    int nLen = SafeStrlen(lpsz);
    // AllocBuffer has already put the terminator in place, so only the text bytes are copied.
    if (nLen != 0) {
        AllocBuffer(nLen);
        std::memcpy(m_pchData, lpsz, nLen);
    }
}

CString::CString(LPCSTR lpch, int nLength)
{
    Init();
    // Copies exactly nLength bytes, zero bytes included, so the length may exceed what strlen
    // would find.
    if (lpch != nullptr && nLength > 0) {
        AllocBuffer(nLength);
        std::memcpy(m_pchData, lpch, nLength);
    }
}

CString::CString(LPCWSTR lpsz)
{
    // The assignment below examines and may release the current buffer, so there must be a valid
    // one first.
    Init();
    if (lpsz != nullptr)
        *this = lpsz;
}

CString::CString(LPCWSTR lpch, int nLength)
{
    Init();
    if (lpch != nullptr && nLength > 0) {
        std::string text = Utf16ToUtf8(lpch, nLength);
        // The stored length is that of the UTF-8 text, which can be larger than the number of wide
        // units given.
        AssignCopy(static_cast<int>(text.size()), text.data());
    }
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCSTR>(psz))
{
}

// ---- element access -------------------------------------------------------

void CString::SetAt(int nIndex, TCHAR ch)
{
    // An index outside the text is ignored; the terminator cannot be overwritten here.
    if (nIndex < 0 || nIndex >= GetLength())
        return;
    CopyBeforeWrite();
    m_pchData[nIndex] = ch;
}

// ---- assignment and concatenation -----------------------------------------

const CString& CString::operator=(TCHAR ch)
{
    AssignCopy(1, &ch);
    return *this;
}

const CString& CString::operator=(LPCSTR lpsz)
{
    AssignCopy(SafeStrlen(lpsz), lpsz);
    return *this;
}

const CString& CString::operator=(LPCWSTR lpsz)
{
    if (lpsz == nullptr) {
        AssignCopy(0, nullptr);
        return *this;
    }
    std::string text = Utf16ToUtf8(lpsz, WideLength(lpsz));
    AssignCopy(static_cast<int>(text.size()), text.data());
    return *this;
}

const CString& CString::operator=(const unsigned char* psz)
{
    return *this = reinterpret_cast<LPCSTR>(psz);
}

const CString& CString::operator+=(const CString& string)
{
    // Appending a string to itself works: ConcatInPlace moves the bytes within the buffer, or
    // ConcatGrown keeps the old buffer until they are copied.
    ConcatInPlace(string.GetLength(), string.m_pchData);
    return *this;
}

const CString& CString::operator+=(TCHAR ch)
{
    ConcatInPlace(1, &ch);
    return *this;
}

const CString& CString::operator+=(LPCTSTR lpsz)
{
    ConcatInPlace(SafeStrlen(lpsz), lpsz);
    return *this;
}

CString operator+(const CString& string1, const CString& string2)
{
    CString s;
    s.ConcatCopy(string1.GetLength(), string1.m_pchData, string2.GetLength(), string2.m_pchData);
    return s;
}

CString operator+(const CString& string, TCHAR ch)
{
    CString s;
    s.ConcatCopy(string.GetLength(), string.m_pchData, 1, &ch);
    return s;
}

CString operator+(TCHAR ch, const CString& string)
{
    CString s;
    s.ConcatCopy(1, &ch, string.GetLength(), string.m_pchData);
    return s;
}

CString operator+(const CString& string, LPCTSTR lpsz)
{
    CString s;
    s.ConcatCopy(string.GetLength(), string.m_pchData, CString::SafeStrlen(lpsz), lpsz);
    return s;
}

CString operator+(LPCTSTR lpsz, const CString& string)
{
    CString s;
    s.ConcatCopy(CString::SafeStrlen(lpsz), lpsz, string.GetLength(), string.m_pchData);
    return s;
}

// ---- comparison -----------------------------------------------------------

int CString::Compare(LPCTSTR lpsz) const
{
    // Compares bytes up to the first zero byte, so text behind an embedded zero does not count.
    // Null compares like an empty text.
    return Sign(std::strcmp(m_pchData, lpsz ? lpsz : ""));
}

int CString::CompareNoCase(LPCTSTR lpsz) const
{
    return CompareFolded(m_pchData, lpsz ? lpsz : "");
}

int CString::Collate(LPCTSTR lpsz) const
{
    // The order depends on the current C locale, unlike that of Compare.
    return Sign(std::strcoll(m_pchData, lpsz ? lpsz : ""));
}

int CString::CollateNoCase(LPCTSTR lpsz) const
{
    // Only ASCII letters are folded before the locale's order is applied. Both temporary copies
    // live until the call is done.
    return Sign(std::strcoll(FoldedCopy(m_pchData).c_str(), FoldedCopy(lpsz ? lpsz : "").c_str()));
}

bool operator==(const CString& s1, const CString& s2) { return s1.Compare(s2) == 0; }
bool operator==(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) == 0; }
bool operator==(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) == 0; }
bool operator!=(const CString& s1, const CString& s2) { return s1.Compare(s2) != 0; }
bool operator!=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) != 0; }
bool operator!=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) != 0; }
bool operator<(const CString& s1, const CString& s2) { return s1.Compare(s2) < 0; }
bool operator<(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) < 0; }
// With the raw text on the left the operands change places, so the test is mirrored: s1 < s2 holds
// when s2 compares greater than s1.
bool operator<(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) > 0; }
bool operator>(const CString& s1, const CString& s2) { return s1.Compare(s2) > 0; }
bool operator>(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) > 0; }
bool operator>(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) < 0; }
bool operator<=(const CString& s1, const CString& s2) { return s1.Compare(s2) <= 0; }
bool operator<=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) <= 0; }
bool operator<=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) >= 0; }
bool operator>=(const CString& s1, const CString& s2) { return s1.Compare(s2) >= 0; }
bool operator>=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) >= 0; }
bool operator>=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) <= 0; }

// ---- extraction -----------------------------------------------------------

CString CString::Mid(int nFirst) const
{
    // A negative nFirst makes the count too large, which the other overload cuts: Mid(-2) on 5
    // bytes asks for 7 from 0 and gets all 5.
    return Mid(nFirst, GetLength() - nFirst);
}

CString CString::Mid(int nFirst, int nCount) const
{
    int nLength = GetLength();
    // The start is limited first, as the limit for the count depends on it: Mid(3, 10) of "abcde"
    // becomes start 3 and count 2, giving "de".
    nFirst = std::clamp(nFirst, 0, nLength);
    nCount = std::clamp(nCount, 0, nLength - nFirst);
    if (nFirst == 0 && nCount == nLength)
        return *this;
    CString dest;
    AllocCopy(dest, nCount, nFirst, 0);
    return dest;
}

CString CString::Left(int nCount) const
{
    return Mid(0, nCount);
}

CString CString::Right(int nCount) const
{
    // Must be limited before the start is computed: Right(10) of "abc" becomes Mid(0, 3).
    nCount = std::clamp(nCount, 0, GetLength());
    return Mid(GetLength() - nCount, nCount);
}

CString CString::SpanIncluding(LPCTSTR lpszCharSet) const
{
    // Returns the leading run made up of characters from the set; a null set matches nothing, so
    // the result is empty.
    return Left(static_cast<int>(std::strspn(m_pchData, lpszCharSet ? lpszCharSet : "")));
}

CString CString::SpanExcluding(LPCTSTR lpszCharSet) const
{
    // Stops at the first character from the set; with a null set there is none to stop at.
    return Left(static_cast<int>(std::strcspn(m_pchData, lpszCharSet ? lpszCharSet : "")));
}

// ---- in-place edits -------------------------------------------------------

void CString::MakeUpper()
{
    // Unsharing must come before the loop, which writes through m_pchData.
    CopyBeforeWrite();
    for (int i = 0; i < GetLength(); ++i)
        m_pchData[i] = AsciiUpper(m_pchData[i]);
}

void CString::MakeLower()
{
    CopyBeforeWrite();
    for (int i = 0; i < GetLength(); ++i)
        m_pchData[i] = AsciiLower(m_pchData[i]);
}

void CString::MakeReverse()
{
    // Reverses characters, keeping each multibyte sequence in its order.
    int nLength = GetLength();
    if (nLength < 2)
        return;
    CopyBeforeWrite();
    // A second buffer is needed, as sequences are read from the front and placed from the back.
    // For the bytes 61 C3 A9 the first goes to index 2 and the pair to index 0, giving C3 A9 61.
    std::string reversed(nLength, '\0');
    auto* p = reinterpret_cast<const unsigned char*>(m_pchData);
    int out = nLength;
    for (int i = 0; i < nLength;) {
        int len = Utf8SequenceLength(p + i, nLength - i);
        out -= len;
        std::memcpy(&reversed[out], m_pchData + i, len);
        i += len;
    }
    // The length has not changed, so header and terminator stay valid.
    std::memcpy(m_pchData, reversed.data(), nLength);
}

void CString::TrimRight()
{
    int nKeep = GetLength();
    while (nKeep > 0 && IsAsciiSpace(m_pchData[nKeep - 1]))
        --nKeep;
    // Assigned only when something was cut, so an untouched string keeps its buffer and its
    // sharing.
    if (nKeep != GetLength())
        *this = Left(nKeep);
}

void CString::TrimRight(TCHAR chTarget)
{
    int nKeep = GetLength();
    while (nKeep > 0 && m_pchData[nKeep - 1] == chTarget)
        --nKeep;
    if (nKeep != GetLength())
        *this = Left(nKeep);
}

// Treats the targets as a set of characters, not as a suffix: with "ab", the text "xaabb" becomes
// "x".
void CString::TrimRight(LPCTSTR lpszTargets)
{
    if (lpszTargets == nullptr)
        return;
    int nKeep = GetLength();
    while (nKeep > 0 && std::strchr(lpszTargets, m_pchData[nKeep - 1]) != nullptr)
        --nKeep;
    if (nKeep != GetLength())
        *this = Left(nKeep);
}

void CString::TrimLeft()
{
    int nSkip = 0;
    while (nSkip < GetLength() && IsAsciiSpace(m_pchData[nSkip]))
        ++nSkip;
    if (nSkip != 0)
        *this = Mid(nSkip);
}

void CString::TrimLeft(TCHAR chTarget)
{
    int nSkip = 0;
    while (nSkip < GetLength() && m_pchData[nSkip] == chTarget)
        ++nSkip;
    if (nSkip != 0)
        *this = Mid(nSkip);
}

// Drops leading characters as long as each is in the set, in whatever order they come.
void CString::TrimLeft(LPCTSTR lpszTargets)
{
    if (lpszTargets == nullptr)
        return;
    int nSkip = 0;
    while (nSkip < GetLength() && std::strchr(lpszTargets, m_pchData[nSkip]) != nullptr)
        ++nSkip;
    if (nSkip != 0)
        *this = Mid(nSkip);
}

int CString::Replace(TCHAR chOld, TCHAR chNew)
{
    // Checked before unsharing, so a call without a match does not copy the text.
    if (chOld == chNew || std::memchr(m_pchData, chOld, GetLength()) == nullptr)
        return 0;
    CopyBeforeWrite();
    int nCount = 0;
    for (int i = 0; i < GetLength(); ++i) {
        if (m_pchData[i] == chOld) {
            m_pchData[i] = chNew;
            ++nCount;
        }
    }
    return nCount;
}

int CString::Replace(LPCTSTR lpszOld, LPCTSTR lpszNew)
{
    int nOldLen = SafeStrlen(lpszOld);
    // An empty search text matches everywhere without moving pos forward, so the loop would not
    // end.
    if (nOldLen == 0)
        return 0;
    int nNewLen = SafeStrlen(lpszNew);
    // Each search resumes after the text just inserted, so a new text that
    // holds the old one is never searched again.
    std::string result;
    int nCount = 0;
    const char* pos = m_pchData;
    const char* end = m_pchData + GetLength();
    while (pos < end) {
        const char* hit = std::strstr(pos, lpszOld);
        if (hit == nullptr)
            break;
        // Replacing "a" by "aa" in "aXa" builds "aaXaa" and counts 2.
        result.append(pos, hit - pos);
        result.append(lpszNew ? lpszNew : "", nNewLen);
        pos = hit + nOldLen;
        ++nCount;
    }
    if (nCount == 0)
        return 0;
    // Adds what follows the last match; its length comes from the header, not from a terminator.
    result.append(pos, end - pos);
    if (result.size() > static_cast<size_t>(INT_MAX))
        AfxThrowMemoryException();
    // The result was built apart, so both arguments may point into this string's own text until
    // here.
    AssignCopy(static_cast<int>(result.size()), result.data());
    return nCount;
}

int CString::Remove(TCHAR chRemove)
{
    if (std::memchr(m_pchData, chRemove, GetLength()) == nullptr)
        return 0;
    CopyBeforeWrite();
    int nLength = GetLength();
    int out = 0;
    // out never runs ahead of i, so no unread byte is overwritten: "a-b-c" without '-' becomes
    // "abc" and the call returns 2.
    for (int i = 0; i < nLength; ++i)
        if (m_pchData[i] != chRemove)
            m_pchData[out++] = m_pchData[i];
    m_pchData[out] = '\0';
    GetData()->nDataLength = out;
    return nLength - out;
}

int CString::Insert(int nIndex, TCHAR ch)
{
    return Insert(nIndex, CString(ch, 1));
}

int CString::Insert(int nIndex, LPCTSTR pstr)
{
    int nInsert = SafeStrlen(pstr);
    if (nInsert == 0)
        return GetLength();
    if (nInsert > INT_MAX - GetLength())
        AfxThrowMemoryException();
    // A negative index inserts at the front and one past the end appends.
    nIndex = std::clamp(nIndex, 0, GetLength());
    // Built in a separate string, so pstr may point into this text; the old buffer is still intact
    // during the copies.
    CString result;
    result.AllocBuffer(GetLength() + nInsert);
    std::memcpy(result.m_pchData, m_pchData, nIndex);
    std::memcpy(result.m_pchData + nIndex, pstr, nInsert);
    std::memcpy(result.m_pchData + nIndex + nInsert, m_pchData + nIndex, GetLength() - nIndex);
    *this = result;
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    int nLength = GetLength();
    nIndex = std::max(nIndex, 0);
    if (nCount > 0 && nIndex < nLength) {
        nCount = std::min(nCount, nLength - nIndex);
        CopyBeforeWrite();
        // The extra byte carries the terminator along: deleting 2 at index 1 of "abcdef" moves the
        // 4 bytes of "def" and its zero, leaving "adef".
        std::memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, nLength - nIndex - nCount + 1);
        GetData()->nDataLength = nLength - nCount;
    }
    return GetLength();
}

// ---- searching ------------------------------------------------------------

int CString::Find(TCHAR ch) const
{
    return Find(ch, 0);
}

int CString::Find(TCHAR ch, int nStart) const
{
    nStart = std::max(nStart, 0);
    if (nStart >= GetLength())
        return -1;
    const char* hit = std::strchr(m_pchData + nStart, ch);
    // strchr also finds the terminator, so a search for '\0' is refused here. The index counts
    // from the start of the text, not from nStart.
    return (hit == nullptr || ch == '\0') ? -1 : static_cast<int>(hit - m_pchData);
}

int CString::Find(LPCTSTR lpszSub) const
{
    return Find(lpszSub, 0);
}

int CString::Find(LPCTSTR lpszSub, int nStart) const
{
    nStart = std::max(nStart, 0);
    // A start equal to the length is allowed: an empty search text is found there.
    if (lpszSub == nullptr || nStart > GetLength())
        return -1;
    const char* hit = std::strstr(m_pchData + nStart, lpszSub);
    return hit == nullptr ? -1 : static_cast<int>(hit - m_pchData);
}

int CString::ReverseFind(TCHAR ch) const
{
    // strrchr would report the position of the terminator as a match.
    if (ch == '\0')
        return -1;
    const char* hit = std::strrchr(m_pchData, ch);
    return hit == nullptr ? -1 : static_cast<int>(hit - m_pchData);
}

int CString::FindOneOf(LPCTSTR lpszCharSet) const
{
    if (lpszCharSet == nullptr)
        return -1;
    const char* hit = std::strpbrk(m_pchData, lpszCharSet);
    return hit == nullptr ? -1 : static_cast<int>(hit - m_pchData);
}

// ---- formatting -----------------------------------------------------------

void CString::FormatV(LPCTSTR lpszFormat, va_list argList)
{
    if (lpszFormat == nullptr) {
        Empty();
        return;
    }
    // Going through a va_list uses it up, so the length is measured on a copy and argList is kept
    // for the real output.
    va_list measure;
    va_copy(measure, argList);
    int nLength = std::vsnprintf(nullptr, 0, lpszFormat, measure);
    va_end(measure);
    // A negative value is a formatting error and, like an empty output, leaves the string empty.
    if (nLength <= 0) {
        Empty();
        return;
    }
    // Written to a separate string, because an argument may be this string's own text, as in
    // s.Format("%s!", s).
    CString result;
    result.AllocBuffer(nLength);
    std::vsnprintf(result.m_pchData, nLength + 1, lpszFormat, argList);
    *this = result;
}

void CString::Format(LPCTSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    FormatV(lpszFormat, args);
    va_end(args);
}

void CString::Format(UINT nFormatID, ...)
{
    CString format;
    // If the resource is missing, LoadString leaves format empty and so the result is empty too.
    format.LoadString(nFormatID);
    va_list args;
    va_start(args, nFormatID);
    FormatV(format, args);
    va_end(args);
}

BOOL CString::LoadString(UINT nID)
{
    CString text;
    if (!KvLoadStringResource(nID, text)) {
        // A failed load clears the string, so the earlier text cannot pass for the resource.
        Empty();
        return FALSE;
    }
    *this = text;
    return TRUE;
}

// ---- direct buffer access -------------------------------------------------

LPTSTR CString::GetBuffer(int nMinBufLength)
{
    CStringData* pOld = GetData();
    if (Shared(pOld) || nMinBufLength > pOld->nAllocLength) {
        int nOldLen = pOld->nDataLength;
        // Never less than the present text: GetBuffer(0) on a shared "abc" still allocates 3 bytes
        // of room.
        const int nAsked = std::max(nMinBufLength, nOldLen);
        AllocBuffer(nAsked);
        // An empty text with nothing asked for ends on the nil buffer, which must not be written.
        if (GetData() != GetNilData()) {
            std::memcpy(m_pchData, pOld->data(), nOldLen + 1);
            GetData()->nDataLength = nOldLen;
            // The block's room past what was asked may hold another string's
            // bytes: a ReleaseBuffer past the text must not find them.
            std::memset(m_pchData + nAsked, 0, GetData()->nAllocLength - nAsked + 1);
        }
        Release(pOld);
    }
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    // The buffer may have become shared since GetBuffer, and the length below is written to its
    // header.
    CopyBeforeWrite();
    if (GetData() == GetNilData())
        return;
    // A negative length means up to the first zero byte; the search stops at the end of the room
    // if there is none.
    if (nNewLength < 0)
        nNewLength = static_cast<int>(strnlen(m_pchData, GetData()->nAllocLength));
    // A length beyond the room is cut, so the terminator stays inside the block.
    nNewLength = std::min(nNewLength, GetData()->nAllocLength);
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
}

LPTSTR CString::GetBufferSetLength(int nNewLength)
{
    nNewLength = std::max(nNewLength, 0);
    GetBuffer(nNewLength);
    if (GetData() != GetNilData()) {
        // The new length holds at once; bytes past the old text are for the caller to fill.
        GetData()->nDataLength = nNewLength;
        m_pchData[nNewLength] = '\0';
    }
    return m_pchData;
}

void CString::FreeExtra()
{
    CStringData* pOld = GetData();
    // A block of the text's own size class is as small as it gets.
    const std::size_t fitted = kvmfc::KeptBlockSize(sizeof(CStringData) + pOld->nDataLength + 1);
    // Moves the text only if that yields a smaller block. An empty text with spare room gives up
    // its block for the nil buffer.
    if (pOld->nDataLength != pOld->nAllocLength &&
        (pOld->nDataLength == 0 || sizeof(CStringData) + pOld->nAllocLength + 1 > fitted)) {
        AllocBuffer(pOld->nDataLength);
        std::memcpy(m_pchData, pOld->data(), pOld->nDataLength);
        Release(pOld);
    }
}

LPTSTR CString::LockBuffer()
{
    LPTSTR lpsz = GetBuffer(0);
    // GetBuffer has made the buffer unshared. With -1 it does not look shared, so edits that fit
    // still happen in place; the nil buffer's header is left alone.
    if (GetData() != GetNilData())
        GetData()->nRefs = -1;
    return lpsz;
}

void CString::UnlockBuffer()
{
    // Back to an ordinary buffer with this string as its one holder.
    if (GetData() != GetNilData())
        GetData()->nRefs = 1;
}
