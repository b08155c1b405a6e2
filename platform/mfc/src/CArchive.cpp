/*
 * Moves typed values, strings and object graphs between memory and a CFile through one buffer.
 * Scalars pass through WriteBytes and ReadBytes in a fixed byte order, and counts, strings and
 * object tags are built on them. Each class and object is written out once and afterwards named by
 * its index. Storing keeps these indexes in m_storeMap and loading in m_loadArray, so both sides
 * must number classes and objects in the same order.
 */
#include <mfc/CArchive.h>
#include <mfc/CFile.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Tags of the object stream.
constexpr WORD kNullTag = 0;
// An object or class starts with one WORD: 0 is null, 1 to 0x7FFE an object index, 0x7FFF says a
// DWORD index follows, 0x8000 plus an index names a known class, and 0xFFFF introduces a new one.
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000;
// Indexes from here on need the long form: 0x8000 combined with 0x7FFF would read as kNewClassTag.
constexpr WORD kBigObjectTag = 0x7FFF;
// Keeps indexes clear of the top bit, which kBigClassTag uses to mark a class.
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;

// Stored strings are read in steps, so a corrupt length cannot claim memory
// the file does not hold.
constexpr UINT kStringChunk = 64 * 1024;

} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_nMode(nMode), m_pFile(pFile), m_nObjectSchema(static_cast<UINT>(-1)), m_nBufCur(0), m_nBufMax(0), m_nMapCount(0)
{
    m_strFileName = pFile != nullptr ? pFile->GetFilePath() : CString();
    // A caller's buffer of fewer than 128 bytes is passed over for one allocated here. A larger
    // one is used but stays the caller's, as m_ownBuffer is then left empty.
    m_nBufSize = nBufSize < 128 ? 128u : static_cast<UINT>(nBufSize);
    if (lpBuf != nullptr && nBufSize >= 128) {
        m_lpBufStart = static_cast<BYTE*>(lpBuf);
    } else {
        m_ownBuffer.reset(new BYTE[m_nBufSize]);
        m_lpBufStart = m_ownBuffer.get();
    }
}

// After Close or Abort m_pFile is null, so nothing is flushed here.
CArchive::~CArchive()
{
    if (m_pFile != nullptr && !(m_nMode & bNoFlushOnDelete)) {
        // A destructor must not throw: a failing final write is dropped here;
        // callers that need to know call Close().
        try {
            Close();
        } catch (CException* e) {
            e->Delete();
        }
    }
}

void CArchive::ThrowArchive(int cause) const
{
    AfxThrowArchiveException(cause, m_strFileName);
}

// Gives the schema once and resets it to -1, so a Serialize that needs it twice must keep the
// result.
UINT CArchive::GetObjectSchema()
{
    UINT nResult = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return nResult;
}

// ---- buffer -----------------------------------------------------------------

void CArchive::Flush()
{
    if (m_pFile == nullptr)
        return;
    if (IsLoading()) {
        // Steps the file back over bytes buffered but not consumed, so its position matches what
        // the archive's user has read. With 128 bytes buffered and 100 used, it seeks by -28.
        if (m_nBufMax != m_nBufCur)
            m_pFile->Seek(-static_cast<LONG>(m_nBufMax - m_nBufCur), CFile::current);
        m_nBufCur = m_nBufMax = 0;
    } else {
        if (m_nBufCur != 0) {
            // The count is cleared before writing, so if Write throws, a later Flush or the
            // destructor does not send the same bytes again.
            UINT n = m_nBufCur;
            m_nBufCur = 0;
            m_pFile->Write(m_lpBufStart, n);
        }
    }
}

void CArchive::Close()
{
    // Needs the file still attached. Once it is detached, Read returns 0 and a Write of one byte
    // or more throws; the CFile itself is not closed here.
    Flush();
    m_pFile = nullptr;
}

// Drops buffered bytes without writing them or moving the file position.
void CArchive::Abort()
{
    m_pFile = nullptr;
    m_nBufCur = m_nBufMax = 0;
}

void CArchive::FillBuffer(UINT nBytesNeeded)
{
    // Keep the unread bytes, then read to fill the rest of the buffer.
    UINT nUnread = m_nBufMax - m_nBufCur;
    // The two ranges may overlap, hence memmove.
    std::memmove(m_lpBufStart, m_lpBufStart + m_nBufCur, nUnread);
    m_nBufCur = 0;
    m_nBufMax = nUnread;
    while (m_nBufMax < nBytesNeeded) {
        // One read may give less than asked, so the loop goes on until enough bytes are in or the
        // file gives none. Callers must check what they got, and nBytesNeeded must not exceed the
        // buffer size.
        UINT n = m_pFile->Read(m_lpBufStart + m_nBufMax, m_nBufSize - m_nBufMax);
        if (n == 0)
            break;
        m_nBufMax += n;
    }
}

// Returns a short count at the end of the file, where ReadBytes throws.
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (!IsLoading())
        ThrowArchive(CArchiveException::writeOnly);
    if (nMax == 0 || m_pFile == nullptr)
        return 0;
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT nRead = std::min(nMax, m_nBufMax - m_nBufCur);
    std::memcpy(out, m_lpBufStart + m_nBufCur, nRead);
    m_nBufCur += nRead;
    while (nRead < nMax) {
        // The buffer is empty by now, so reading past it skips nothing. For 10000 bytes left and a
        // 4096-byte buffer, 8192 go directly to the caller and the other 1808 through FillBuffer.
        UINT nLeft = nMax - nRead;
        if (nLeft >= m_nBufSize) {
            // Large reads go straight to the caller's memory.
            UINT n = m_pFile->Read(out + nRead, nLeft - nLeft % m_nBufSize);
            if (n == 0)
                break;
            nRead += n;
            continue;
        }
        FillBuffer(nLeft);
        UINT n = std::min(nLeft, m_nBufMax - m_nBufCur);
        if (n == 0)
            break;
        std::memcpy(out + nRead, m_lpBufStart + m_nBufCur, n);
        m_nBufCur += n;
        nRead += n;
    }
    return nRead;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (IsLoading())
        ThrowArchive(CArchiveException::readOnly);
    if (nMax == 0)
        return;
    if (m_pFile == nullptr)
        ThrowArchive(CArchiveException::generic); // closed: the bytes would be lost
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    if (m_nBufCur + nMax <= m_nBufSize) {
        std::memcpy(m_lpBufStart + m_nBufCur, in, nMax);
        m_nBufCur += nMax;
        return;
    }
    // Earlier bytes must reach the file before these, above all when the new block bypasses the
    // buffer.
    Flush();
    if (nMax >= m_nBufSize) {
        m_pFile->Write(in, nMax);
        return;
    }
    std::memcpy(m_lpBufStart, in, nMax);
    m_nBufCur = nMax;
}

void CArchive::WriteBytes(const BYTE* bytes, UINT n)
{
    Write(bytes, n);
}

// Delivers all n bytes or throws endOfFile without consuming any. n must fit the buffer; the
// operators below ask for at most 4.
void CArchive::ReadBytes(BYTE* bytes, UINT n)
{
    if (!IsLoading())
        ThrowArchive(CArchiveException::writeOnly);
    if (m_nBufMax - m_nBufCur < n) {
        if (m_pFile != nullptr)
            FillBuffer(n);
        if (m_nBufMax - m_nBufCur < n)
            ThrowArchive(CArchiveException::endOfFile);
    }
    std::memcpy(bytes, m_lpBufStart + m_nBufCur, n);
    m_nBufCur += n;
}

// ---- scalars, little-endian -----------------------------------------------------

CArchive& CArchive::operator<<(BYTE by)
{
    WriteBytes(&by, 1);
    return *this;
}

CArchive& CArchive::operator<<(WORD w)
{
    // Shifting makes the stored order independent of the machine: 0x1234 becomes 34 12.
    const BYTE bytes[2] = {BYTE(w), BYTE(w >> 8)};
    WriteBytes(bytes, 2);
    return *this;
}

CArchive& CArchive::operator<<(DWORD dw)
{
    const BYTE bytes[4] = {BYTE(dw), BYTE(dw >> 8), BYTE(dw >> 16), BYTE(dw >> 24)};
    WriteBytes(bytes, 4);
    return *this;
}

CArchive& CArchive::operator<<(LONG l)
{
    return *this << static_cast<DWORD>(l);
}

CArchive& CArchive::operator<<(float f)
{
    DWORD bits;
    static_assert(sizeof(bits) == sizeof(f));
    // Copies the bit pattern; a cast would convert the number to an integer.
    std::memcpy(&bits, &f, sizeof(bits));
    return *this << bits;
}

CArchive& CArchive::operator<<(double d)
{
    unsigned long long bits;
    static_assert(sizeof(bits) == sizeof(d));
    std::memcpy(&bits, &d, sizeof(bits));
    *this << static_cast<DWORD>(bits);
    return *this << static_cast<DWORD>(bits >> 32);
}

CArchive& CArchive::operator<<(LPCTSTR lpsz)
{
    // Stores the text with a length in front, so it is read back as a CString. WriteString writes
    // only the characters.
    return ::operator<<(*this, CString(lpsz));
}

CArchive& CArchive::operator>>(BYTE& by)
{
    ReadBytes(&by, 1);
    return *this;
}

CArchive& CArchive::operator>>(WORD& w)
{
    BYTE bytes[2];
    ReadBytes(bytes, 2);
    w = static_cast<WORD>(bytes[0] | (bytes[1] << 8));
    return *this;
}

CArchive& CArchive::operator>>(DWORD& dw)
{
    BYTE bytes[4];
    ReadBytes(bytes, 4);
    // Each byte is widened first: as a plain int, a top byte of 0x80 or more would be shifted into
    // the sign bit.
    dw = DWORD(bytes[0]) | (DWORD(bytes[1]) << 8) | (DWORD(bytes[2]) << 16) | (DWORD(bytes[3]) << 24);
    return *this;
}

CArchive& CArchive::operator>>(LONG& l)
{
    DWORD dw;
    *this >> dw;
    l = static_cast<LONG>(dw);
    return *this;
}

CArchive& CArchive::operator>>(float& f)
{
    DWORD bits;
    *this >> bits;
    std::memcpy(&f, &bits, sizeof(f));
    return *this;
}

CArchive& CArchive::operator>>(double& d)
{
    // Low half first, the order in which the double was stored.
    DWORD low, high;
    *this >> low >> high;
    unsigned long long bits = (static_cast<unsigned long long>(high) << 32) | low;
    std::memcpy(&d, &bits, sizeof(d));
    return *this;
}

CArchive& CArchive::operator>>(short& w)
{
    WORD value;
    *this >> value;
    w = static_cast<short>(value);
    return *this;
}

CArchive& CArchive::operator>>(char& ch)
{
    BYTE value;
    *this >> value;
    ch = static_cast<char>(value);
    return *this;
}

CArchive& CArchive::operator>>(bool& b)
{
    BYTE value;
    *this >> value;
    b = value != 0;
    return *this;
}

CArchive& CArchive::operator>>(long& l)
{
    // The stored form is 32 bits even where long is wider; going through LONG keeps the sign, so
    // -1 stays -1.
    LONG value;
    *this >> value;
    l = value;
    return *this;
}

CArchive& CArchive::operator>>(unsigned long& dw)
{
    DWORD value;
    *this >> value;
    dw = value;
    return *this;
}

void CArchive::WriteCount(DWORD dwCount)
{
    // 65534 still fits the WORD. 65535 is the marker itself, so from there on the marker is
    // followed by the full DWORD.
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
    } else {
        *this << static_cast<WORD>(0xFFFF);
        *this << dwCount;
    }
}

DWORD CArchive::ReadCount()
{
    WORD wCount;
    *this >> wCount;
    if (wCount != 0xFFFF)
        return wCount;
    DWORD dwCount;
    *this >> dwCount;
    return dwCount;
}

// ---- text lines -----------------------------------------------------------------

void CArchive::WriteString(LPCTSTR lpsz)
{
    // Adds neither a line end nor a terminator; a caller who wants lines for ReadString writes the
    // newline itself.
    if (lpsz != nullptr)
        Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

BOOL CArchive::ReadString(CString& rString)
{
    std::string line;
    // Tells an empty line from the end of the file: a lone newline gives empty text and TRUE, no
    // byte at all gives FALSE. A last line without a newline still counts.
    bool any = false;
    char ch;
    while (Read(&ch, 1) == 1) {
        any = true;
        if (ch == '\n')
            break;
        line += ch;
    }
    // Drops one carriage return before the line end, so "ab\r\n" gives "ab".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    rString = CString(line.data(), static_cast<int>(line.size()));
    return any;
}

// ---- strings --------------------------------------------------------------------

CArchive& operator<<(CArchive& ar, const CString& string)
{
    DWORD nLen = static_cast<DWORD>(string.GetLength());
    // A length of 200 takes one byte, and 300 is stored as FF 2C 01. The WORD form stops below
    // 0xFFFE because that value marks UTF-16 text; longer strings take FF FF FF and a DWORD.
    if (nLen < 255) {
        ar << static_cast<BYTE>(nLen);
    } else if (nLen < 0xFFFE) {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(nLen);
    } else {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << nLen;
    }
    ar.Write(static_cast<LPCTSTR>(string), nLen);
    return ar;
}

namespace {

// A stored length; *pWide tells that UTF-16 text follows (marker 0xFF 0xFFFE).
DWORD ReadStringLength(CArchive& ar, bool* pWide)
{
    *pWide = false;
    // The UTF-16 marker is followed by a length in the usual form, so the loop runs once more: FF
    // FE FF 03 means three units. After the marker, 0xFFFE counts as a plain length.
    for (;;) {
        BYTE bLen;
        ar >> bLen;
        if (bLen < 0xFF)
            return bLen;
        WORD wLen;
        ar >> wLen;
        if (wLen == 0xFFFE && !*pWide) {
            *pWide = true;
            continue;
        }
        if (wLen < 0xFFFF)
            return wLen;
        DWORD dwLen;
        ar >> dwLen;
        return dwLen;
    }
}

} // namespace

CArchive& operator>>(CArchive& ar, CString& string)
{
    bool wide = false;
    DWORD nLen = ReadStringLength(ar, &wide);
    // Computed in 64 bits, as doubling a large unit count would wrap a DWORD.
    unsigned long long nBytes = wide ? 2ull * nLen : nLen;
    std::string bytes;
    while (bytes.size() < nBytes) {
        size_t step = static_cast<size_t>(std::min<unsigned long long>(kStringChunk, nBytes - bytes.size()));
        size_t have = bytes.size();
        bytes.resize(have + step);
        // A short read throws before the memory grows again, and the caller's string is not
        // assigned until all the text is in.
        if (ar.Read(bytes.data() + have, static_cast<UINT>(step)) != step)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    }
    if (!wide) {
        string = CString(bytes.data(), static_cast<int>(bytes.size()));
        return ar;
    }
    std::vector<WCHAR> units(nLen);
    // Low byte first. The BYTE casts stop a char of 0x80 or more from being sign-extended into the
    // high half.
    for (DWORD i = 0; i < nLen; ++i)
        units[i] = static_cast<WCHAR>(BYTE(bytes[2 * i]) | (BYTE(bytes[2 * i + 1]) << 8));
    string = CString(units.data(), static_cast<int>(nLen));
    return ar;
}

// ---- objects ----------------------------------------------------------------------

void CArchive::CheckCount()
{
    // Runs before each new index is handed out.
    if (m_nMapCount >= kMaxMapCount)
        ThrowArchive(CArchiveException::badIndex);
}

// With null it only makes sure that index 0 is taken. With an object it gives that object the next
// index without writing anything, so loading must make the matching call at the same point to keep
// the numbering equal.
void CArchive::MapObject(const CObject* pOb)
{
    if (IsStoring()) {
        if (m_nMapCount == 0)
            m_nMapCount = 1; // index 0 is the null object
        if (pOb != nullptr) {
            CheckCount();
            m_storeMap[pOb] = m_nMapCount++;
        }
    } else {
        if (m_loadArray.empty()) {
            m_loadArray.push_back({nullptr, false});
            m_nMapCount = 1;
        }
        if (pOb != nullptr) {
            CheckCount();
            m_loadArray.push_back({const_cast<CObject*>(pOb), false});
            ++m_nMapCount;
        }
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    if (pClassRef->m_wSchema == 0xFFFF)
        AfxThrowNotSupportedException(); // the class has no stored form
    MapObject(nullptr);
    auto it = m_storeMap.find(pClassRef);
    // A class stored before is named by index alone: the class at index 1 becomes 0x8001.
    if (it != m_storeMap.end()) {
        DWORD nClassIndex = it->second;
        if (nClassIndex < kBigObjectTag) {
            *this << static_cast<WORD>(kClassTag | nClassIndex);
        } else {
            *this << kBigObjectTag << (kBigClassTag | nClassIndex);
        }
        return;
    }
    *this << kNewClassTag;
    pClassRef->Store(*this);
    CheckCount();
    m_storeMap[pClassRef] = m_nMapCount++;
}

void CArchive::WriteObject(const CObject* pOb)
{
    MapObject(nullptr);
    if (pOb == nullptr) {
        *this << kNullTag;
        return;
    }
    // In a new archive the first object's class takes index 1 and the object 2. A second object of
    // that class is stored as 0x8001 and takes 3, and storing the first one again writes just 2.
    auto it = m_storeMap.find(pOb);
    if (it != m_storeMap.end()) {
        DWORD nObIndex = it->second;
        if (nObIndex < kBigObjectTag) {
            *this << static_cast<WORD>(nObIndex);
        } else {
            *this << kBigObjectTag << nObIndex;
        }
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    CheckCount();
    // Entered before Serialize, so an object that leads back to itself is stored as an index and
    // does not recurse without end. LoadNewObject numbers in the same order.
    m_storeMap[pOb] = m_nMapCount++;
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    if (pClassRefRequested != nullptr && pClassRefRequested->m_wSchema == 0xFFFF)
        AfxThrowNotSupportedException();
    MapObject(nullptr);

    WORD wTag;
    DWORD obTag;
    *this >> wTag;
    // Brings both forms to one layout with the class mark in the top bit: 0x8005 becomes
    // 0x80000005, and 0x0005 stays 5.
    if (wTag == kBigObjectTag)
        *this >> obTag;
    else
        obTag = (DWORD(wTag & kClassTag) << 16) | (wTag & ~kClassTag);

    if (!(obTag & kBigClassTag)) {
        // A reference to an object: only ReadObject can take one.
        if (pObTag == nullptr)
            ThrowArchive(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* pClassRef;
    UINT nSchema;
    // Tests wTag, not obTag: the new-class tag unpacks to 0x80007FFF, which is also the long form
    // of class index 0x7FFF.
    if (wTag == kNewClassTag) {
        pClassRef = CRuntimeClass::Load(*this, &nSchema);
        if (pClassRef == nullptr)
            ThrowArchive(CArchiveException::badClass);
        // An older or newer schema is accepted only from a versionable class. The stored number is
        // remembered, since later references to the class carry only its index.
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema) {
            if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
                ThrowArchive(CArchiveException::badSchema);
            m_schemaMap[pClassRef] = nSchema;
        }
        CheckCount();
        m_loadArray.push_back({pClassRef, true});
        ++m_nMapCount;
    } else {
        DWORD nClassIndex = obTag & ~kBigClassTag;
        // The index comes from the file, so it must lie inside the array and name a class before
        // the pointer is cast.
        if (nClassIndex == 0 || nClassIndex >= m_loadArray.size() || !m_loadArray[nClassIndex].isClass)
            ThrowArchive(CArchiveException::badIndex);
        pClassRef = static_cast<CRuntimeClass*>(m_loadArray[nClassIndex].pointer);
        auto it = m_schemaMap.find(pClassRef);
        nSchema = it != m_schemaMap.end() ? it->second : (pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA);
    }

    if (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested))
        ThrowArchive(CArchiveException::badClass);

    // Without pSchema the number goes where GetObjectSchema picks it up.
    if (pSchema != nullptr)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    if (pObTag != nullptr)
        *pObTag = obTag;
    return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    return ReadObject(pClassRefRequested, false);
}

// For an object the caller will hold alone: it must be new in the stream or null, and a later
// reference to it is refused.
CObject* CArchive::ReadOwnedObject(const CRuntimeClass* pClassRefRequested)
{
    return ReadObject(pClassRefRequested, true);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested, bool owned)
{
    UINT nSchema;
    DWORD obTag;
    // An owned object may be asked for by an abstract base: its class is
    // checked here, before it is made, so no foreign object (a map holding
    // others) is ever loaded only to be thrown away with what it holds.
    CRuntimeClass* pClassRef = ReadClass(owned ? nullptr : pClassRefRequested, &nSchema, &obTag);
    if (pClassRef != nullptr) {
        if (owned && pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested))
            ThrowArchive(CArchiveException::badClass);
        return LoadNewObject(pClassRef, nSchema, owned);
    }

    // A reference to an object read before (0 is the null object).
    if (obTag >= m_loadArray.size() || m_loadArray[obTag].isClass)
        ThrowArchive(CArchiveException::badIndex);
    auto* pOb = static_cast<CObject*>(m_loadArray[obTag].pointer);
    // Sharing is refused both ways: an owned read cannot take an object read before, and no read
    // can take one that already has an owner.
    if (pOb != nullptr && (owned || m_loadArray[obTag].owned))
        ThrowArchive(CArchiveException::badIndex);
    if (pOb != nullptr && pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested))
        ThrowArchive(CArchiveException::badClass);
    return pOb;
}

CObject* CArchive::LoadNewObject(CRuntimeClass* pClassRef, UINT nSchema, bool owned)
{
    CObject* pOb = pClassRef->CreateObject();
    if (pOb == nullptr)
        ThrowArchive(CArchiveException::badClass); // a stored class without dynamic creation
    CheckCount();
    size_t slot = m_loadArray.size();
    m_loadArray.push_back({pOb, false, owned}); // entered before loading, so it can refer to itself
    ++m_nMapCount;

    // Objects nested inside this one set their own schema, so the outer value is put back on
    // success and on failure alike.
    UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // A half-loaded object is nobody's: free it and forget its index.
        m_loadArray[slot].pointer = nullptr;
        // The slot was nulled but not removed, so the indexes of everything read after it still
        // hold.
        delete pOb;
        m_nObjectSchema = nSchemaSave;
        throw;
    }
    m_nObjectSchema = nSchemaSave;
    return pOb;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    // No class is asked for, so an object of any stored class is accepted and the caller must
    // check its type.
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}
