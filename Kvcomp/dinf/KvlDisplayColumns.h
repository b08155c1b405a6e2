// The columns a catalog kind shows in a list view: heading, field, data kind,
// width and visibility, and the array that managers and items fill.
#pragma once

#include "KvdinfExport.h"

#include <mfc/Arrays.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>

class KVDINF_EXPORT KvlDisplayColumnHeading : public CObject {
    DECLARE_DYNAMIC(KvlDisplayColumnHeading)

public:
    enum : int { kCharacter = 1, kNumeric = 2 };

    // width 0 makes the column as wide as its heading.
    KvlDisplayColumnHeading(const char* text, int field, int kind, int width, int visible);

    int IsChar() const { return m_nKind == kCharacter; }
    int IsNumeric() const { return m_nKind == kNumeric; }

    CString m_strHeading;
    int m_nField;
    int m_nKind;
    int m_nWidth;
    int m_nVisible;
};

// Does not delete its headings: whoever filled it does.
class KVDINF_EXPORT KvlDisplayColumnArray : public CObArray {
public:
    KvlDisplayColumnHeading* GetAt(int index) const { return static_cast<KvlDisplayColumnHeading*>(CObArray::GetAt(index)); }
    KvlDisplayColumnHeading* operator[](int index) const { return GetAt(index); }
    KvlDisplayColumnHeading*& ElementAt(int index) { return reinterpret_cast<KvlDisplayColumnHeading*&>(CObArray::ElementAt(index)); }
    KvlDisplayColumnHeading*& operator[](int index) { return ElementAt(index); }
};

// Appends a heading whose text is string resource id (the fallback when there is none).
KVDINF_EXPORT void KvlAddColumnHeading(KvlDisplayColumnArray& headings, UINT textId, const char* fallback, int field,
                                       int kind, int width, int visible);
