// DulString: the suite's string, a CString that can also be null.
//
// Null is not a flag: a null string points at one process-wide shared buffer,
// so the state travels along through plain CString copies and ends as soon as
// anything writes into the text.
#pragma once

#include <mfc/CString.h>

class CArchive;

// The null test and the null string are inline; the library still keeps a
// copy of each for callers that call it out of line.
#ifdef KVBASE_BUILDING
#define KVBASE_KEPT_INLINE __attribute__((used))
#else
#define KVBASE_KEPT_INLINE
#endif

class DulString : public CString {
public:
    enum FillerAdjustment { kFillLeft = 0, kFillBoth = 1, kFillRight = 2 };
    enum StripType { kStripBoth = 0, kStripLeading = 1, kStripTrailing = 2 };

    KVBASE_KEPT_INLINE DulString()
    {
        kvmfc::AddBufferShare(s_null.header.nRefs);
        m_pchData = s_null.text; // leaves the shared empty buffer, which needs no release
    }
    DulString(const DulString& other);
    DulString(const CString& other);
    DulString(char c, int count = 1);
    DulString(const char* text);
    DulString(const char* text, int length);
    DulString(const unsigned short* wide);
    DulString(const unsigned char* text);
    DulString(short value);
    DulString(long value);
    DulString(double value);
    DulString(int boolean);

    const DulString& operator=(const DulString& other);
    const DulString& operator=(const CString& other);
    const DulString& operator=(const char* text);
    const DulString& operator=(const unsigned short* wide);
    const DulString& operator=(const unsigned char* text);
    const DulString& operator=(char c);
    const DulString& operator=(short value);
    const DulString& operator=(long value);
    const DulString& operator=(double value);
    const DulString& operator=(int boolean);

    const DulString& operator+=(const DulString& text);
    const DulString& operator+=(const CString& text);
    const DulString& operator+=(char c);
    const DulString& operator+=(const char* text);
    const DulString& operator+=(short value);
    const DulString& operator+=(long value);
    const DulString& operator+=(double value);
    const DulString& operator+=(int boolean);

    // Null state and comparison; null sorts before every text.
    void SetNull(BOOL null);
    KVBASE_KEPT_INLINE BOOL IsNull() const { return GetData() == &s_null.header; }
    int CompareWithNull(const DulString& other) const;
    int CompareWithNull(const char* other) const;
    int CompareNoCaseWithNull(const DulString& other) const;
    int CompareNoCaseWithNull(const char* other) const;

    // Searching. The counted forms look from start + 1 (start -1: from the
    // beginning) for the n-th occurrence, n counting from 1.
    int Find(char c) const;
    int Find(const char* text) const;
    int Find(char c, int start, int n) const;
    int Find(const char* text, int start, int n) const;
    int FindIgnoreQuoted(char c, int start, char quote) const;

    // Fields of a separated record, field 0 first.
    DulString GetColumn(int n, char sep) const;
    DulString GetColumn(int n, const char* sep) const;
    DulString GetLine(int n) const;
    void ReplaceColumn(const char* text, int n, char sep);

    // Editing; positions lie between 0 and the length.
    void Truncate(int n);
    void TrimToFirst(char c);
    void TrimToLast(char c);
    void InsertAt(int pos, char c);
    void InsertAt(int pos, const char* text);
    void RemoveAt(int pos, int count);
    void Replace(int pos, int count, const char* text);
    void Replace(const char* oldText, const char* newText);
    void MakeWordUpper(int start, CString word);
    void StripFirst(char c);
    void StripLast(char c);
    void StripBoth(char c);
    void RemoveCharacters(CString& set);
    void PadLeft(char fill, int length);
    void PadRight(char fill, int length);
    void Pad(char fill, int length, FillerAdjustment adjustment);
    void PadBoth(char fill, int length);

    // Quoting.
    BOOL IsQuoted(char quote) const;
    void AddQuotes(char quote);
    void RemoveQuotes(char quote);
    static void QuoteString(CString& s, char quote);
    static void RemoveCharacter(CString& s, char c);
    static void StripCharacter(CString& s, char c, StripType type);

    // key=value lists.
    void AddKeyAndValue(const char* key, const char* value, char assign, char sep);
    BOOL GetKeyValue(DulString& value, const char* key, char assign, char sep) const;

    // Numbers and booleans in text form. GetNumeric stores the parsed value
    // and returns 1 only when the text is exactly that value written back.
    BOOL GetNumeric(short& value) const;
    BOOL GetNumeric(long& value) const;
    BOOL GetNumeric(double& value) const;
    const DulString& SetNumeric(short value);
    const DulString& SetNumeric(long value);
    const DulString& SetNumeric(double value);
    const DulString& SetBoolean(BOOL b, const char* trueText, const char* falseText);
    BOOL GetBoolean(BOOL& b, const char* trueText, const char* falseText) const;

    // Messages. Markers %1 .. %9 name the argument a conversion takes.
    const DulString& FormatMessageA(const char* format, ...);
    const DulString& FormatMessageA(UINT id, ...);
    int MessageBoxA(UINT type = 0, UINT helpId = 0);

private:
    void AssignText(const char* text, int length);

    // The one null buffer of the process. Its count starts at 1 and every
    // null string adds one, so releases never free it; copy-on-write never
    // writes it.
    static CStringNilBuffer s_null;
};

// The archive form: the CString form, then one byte, 1 when the string is
// null. Declared here so that no DulString is ever stored as a plain CString.
CArchive& operator<<(CArchive& ar, const DulString& s);
CArchive& operator>>(CArchive& ar, DulString& s);
