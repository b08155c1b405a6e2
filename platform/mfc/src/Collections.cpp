/*
 * Gives the collection classes their runtime class data, their archive formats and their searches,
 * along with the string hash. Each Serialize hands SerializeWith two callbacks, one that writes
 * and one that reads, and each Find hands FindWith a test for a match. What the two callbacks of a
 * pair write and read must stay in step, or stored data no longer loads.
 */
#include <mfc/Arrays.h>
#include <mfc/Lists.h>
#include <mfc/Maps.h>

#include <cstring>

// The classes declared with IMPLEMENT_SERIAL are the ones given a Serialize below; the others get
// IMPLEMENT_DYNAMIC, which supplies type information but no creation from an archive.
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)

UINT KvHashString(LPCTSTR key)
{
    // Null hashes to 0, the same as an empty string.
    UINT nHash = 0;
    if (key == nullptr)
        return 0;
    // Each step is the hash times 33 plus the character, wrapping on overflow: "ab" gives 97 * 33
    // + 98 = 3299. The signed char cast makes bytes above 127 count as negative whether or not
    // plain char is signed.
    for (; *key != '\0'; ++key)
        nHash = (nHash << 5) + nHash + static_cast<UINT>(static_cast<int>(static_cast<signed char>(*key)));
    return nHash;
}

// ---- arrays -----------------------------------------------------------------------

void CByteArray::Serialize(CArchive& ar)
{
    // Bytes need no conversion one by one, so the whole array is written in a single call, yet
    // read back element by element.
    SerializeWith(ar, [&] { ar.Write(m_pData, static_cast<UINT>(m_nSize)); }, [&](BYTE& b) { ar >> b; });
}

void CWordArray::Serialize(CArchive& ar)
{
    SerializeWith(
        ar, [&] { for (int i = 0; i < m_nSize; ++i) ar << m_pData[i]; }, [&](WORD& w) { ar >> w; });
}

void CDWordArray::Serialize(CArchive& ar)
{
    SerializeWith(
        ar, [&] { for (int i = 0; i < m_nSize; ++i) ar << m_pData[i]; }, [&](DWORD& dw) { ar >> dw; });
}

void CObArray::Serialize(CArchive& ar)
{
    SerializeWith(
        ar, [&] { for (int i = 0; i < m_nSize; ++i) ar << m_pData[i]; }, [&](CObject*& pOb) { ar >> pOb; });
}

void CStringArray::Serialize(CArchive& ar)
{
    SerializeWith(
        ar, [&] { for (int i = 0; i < m_nSize; ++i) ar << m_pData[i]; }, [&](CString& s) { ar >> s; });
}

// ---- lists ------------------------------------------------------------------------

POSITION CPtrList::Find(void* searchValue, POSITION startAfter) const
{
    // Compares the pointers themselves, not what they point to.
    return FindWith([&](void* data) { return data == searchValue; }, startAfter);
}

POSITION CObList::Find(CObject* searchValue, POSITION startAfter) const
{
    return FindWith([&](CObject* data) { return data == searchValue; }, startAfter);
}

void CObList::Serialize(CArchive& ar)
{
    SerializeWith(ar, [&](CObject* pOb) { ar << pOb; }, [&](CObject*& pOb) { ar >> pOb; });
}

POSITION CStringList::Find(LPCTSTR searchValue, POSITION startAfter) const
{
    // Compares text rather than addresses; a null search value finds an empty string.
    return FindWith([&](const CString& data) { return data == (searchValue ? searchValue : ""); }, startAfter);
}

void CStringList::Serialize(CArchive& ar)
{
    SerializeWith(ar, [&](const CString& s) { ar << s; }, [&](CString& s) { ar >> s; });
}

// ---- maps -------------------------------------------------------------------------

void CMapStringToOb::Serialize(CArchive& ar)
{
    // The key goes before its value in both directions.
    SerializeWith(
        ar, [&](const CString& key, CObject* value) { ar << key << value; },
        [&](CString& key, CObject*& value) { ar >> key >> value; });
}

void CMapStringToString::Serialize(CArchive& ar)
{
    SerializeWith(
        ar, [&](const CString& key, const CString& value) { ar << key << value; },
        [&](CString& key, CString& value) { ar >> key >> value; });
}
