// CArchive: a buffered, little-endian binary stream over a CFile, for
// loading or storing, with objects written as class records (schema and
// name) followed by their data and referred to again by index.
#pragma once

#include <mfc/CArchiveException.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>
#include <mfc/types.h>

#include <memory>
#include <unordered_map>
#include <vector>

class CFile;

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // nBufSize bytes of buffer; lpBuf, when given, is the caller's buffer of that size.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive();

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    BOOL IsBufferEmpty() const { return m_nBufCur == m_nBufMax; }
    CFile* GetFile() const { return m_pFile; }

    // The schema of the object being loaded; reading it resets it to (UINT)-1.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Raw bytes. Read returns the count read, fewer only at the end of the file.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

    // Storing: writes the buffer to the file. Loading: moves the file back
    // to the archive's position, dropping what is buffered.
    void Flush();
    void Close();
    // Detaches from the file without writing what is buffered.
    void Abort();

    // Text lines: WriteString writes the text as it is; ReadString reads up
    // to a line feed (dropped with a carriage return before it).
    void WriteString(LPCTSTR lpsz);
    BOOL ReadString(CString& rString);

    CArchive& operator<<(BYTE by);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(LONG l);
    CArchive& operator<<(DWORD dw);
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(short w) { return *this << static_cast<WORD>(w); }
    CArchive& operator<<(char ch) { return *this << static_cast<BYTE>(ch); }
    CArchive& operator<<(bool b) { return *this << static_cast<BYTE>(b ? 1 : 0); }
    // long is 32 bits in every stored form.
    CArchive& operator<<(long l) { return *this << static_cast<LONG>(l); }
    CArchive& operator<<(unsigned long dw) { return *this << static_cast<DWORD>(dw); }
    // A C string is stored as a CString (and never taken for a bool).
    CArchive& operator<<(LPCTSTR lpsz);

    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(LONG& l);
    CArchive& operator>>(DWORD& dw);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(short& w);
    CArchive& operator>>(char& ch);
    CArchive& operator>>(bool& b);
    CArchive& operator>>(long& l);
    CArchive& operator>>(unsigned long& dw);

    // Object counts: a WORD, or 0xFFFF and a DWORD.
    void WriteCount(DWORD dwCount);
    DWORD ReadCount();

    CObject* ReadObject(const CRuntimeClass* pClass);
    // For a caller that will own (and free) what it reads: an object stored
    // before is refused (badIndex), and so is any later reference to the
    // object read (by either call), so no object is owned twice, by itself,
    // or shared by holders that outlive its owner; a class not derived from
    // pClass (which may be abstract) is refused (badClass) before any object
    // is made.
    CObject* ReadOwnedObject(const CRuntimeClass* pClass);
    void WriteObject(const CObject* pOb);
    // Enters an object into the index table without writing it.
    void MapObject(const CObject* pOb);

    void WriteClass(const CRuntimeClass* pClassRef);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                             DWORD* pObTag = nullptr);
    void SerializeClass(const CRuntimeClass* pClassRef);

    // Accepted for compatibility; the tables here size themselves.
    void SetStoreParams(UINT nHashSize = 2053, UINT nBlockSize = 128) {}
    void SetLoadParams(UINT nGrowBy = 1024) {}

    CString m_strFileName;

protected:
    void FillBuffer(UINT nBytesNeeded);
    void CheckCount();
    void WriteBytes(const BYTE* bytes, UINT n);
    void ReadBytes(BYTE* bytes, UINT n);
    [[noreturn]] void ThrowArchive(int cause) const;
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested, bool owned);
    CObject* LoadNewObject(CRuntimeClass* pClassRef, UINT nSchema, bool owned);

    UINT m_nMode;
    CFile* m_pFile;
    UINT m_nObjectSchema;

    std::unique_ptr<BYTE[]> m_ownBuffer;
    BYTE* m_lpBufStart;
    UINT m_nBufSize;
    UINT m_nBufCur; // next byte to read or write
    UINT m_nBufMax; // loading: end of the valid bytes

    // Store side: object or class record -> index.
    std::unordered_map<const void*, DWORD> m_storeMap;
    // Load side: index -> object or class record.
    struct LoadEntry {
        void* pointer;
        bool isClass;
        bool owned = false; // read by ReadOwnedObject: never handed out again
    };
    std::vector<LoadEntry> m_loadArray;
    std::unordered_map<const CRuntimeClass*, UINT> m_schemaMap;
    DWORD m_nMapCount;
};

CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);

// Strings: a length prefix (a byte below 255; else 0xFF and a WORD below
// 0xFFFE; else 0xFF, 0xFFFF and a DWORD) and the bytes, no terminator.
CArchive& operator<<(CArchive& ar, const CString& string);
CArchive& operator>>(CArchive& ar, CString& string);
