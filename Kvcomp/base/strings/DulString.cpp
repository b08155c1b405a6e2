/*
 * Turns each supported value into text and hands it to the matching CString operation, so storage
 * and sharing stay with the base class. A null pointer given to a constructor or assignment puts
 * the string in the null state, in which the text pointer refers to one static, reference-counted
 * buffer. SetNull is the switch in and out of that state and keeps the buffer's count balanced.
 * The comparisons at the end settle null against text before they look at characters.
 */
#include "DulString.h"

#include "KvlNumberText.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

const char* BooleanText(int boolean)
{
    return boolean ? "TRUE" : "FALSE";
}

CString IntegerText(long value)
{
    // Enough for a 64-bit long: at most 20 characters with the sign, plus the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    return CString(text);
}

} // namespace

// ---- construction and assignment ------------------------------------------

CStringNilBuffer DulString::s_null = {{1, 0, 0}, {0}};

DulString::DulString(const DulString& other) : CString(other)
{
}

DulString::DulString(const CString& other) : CString(other)
{
}

DulString::DulString(char c, int count) : CString(c, count)
{
}

// A null pointer gives a null string, whereas "" gives an empty one that is not null.
DulString::DulString(const char* text) : CString(text)
{
    if (text == nullptr)
        SetNull(TRUE);
}

DulString::DulString(const char* text, int length) : CString(text, length)
{
    if (text == nullptr)
        SetNull(TRUE);
}

DulString::DulString(const unsigned short* wide) : CString(wide)
{
    if (wide == nullptr)
        SetNull(TRUE);
}

DulString::DulString(const unsigned char* text) : CString(text)
{
    if (text == nullptr)
        SetNull(TRUE);
}

DulString::DulString(short value) : CString(IntegerText(value))
{
}

DulString::DulString(long value) : CString(IntegerText(value))
{
}

DulString::DulString(double value) : CString(KvlDoubleText(value))
{
}

// An int is taken as a boolean: 5 becomes "TRUE", not "5". Numbers must come in as short, long or
// double.
DulString::DulString(int boolean) : CString(BooleanText(boolean))
{
}

// Stores length characters of text and ends the null state, even when length is 0. The editing
// methods put their results back through here.
void DulString::AssignText(const char* text, int length)
{
    // An empty text must still leave the null buffer.
    if (IsNull())
        SetNull(FALSE);
    AssignCopy(length, text);
}

const DulString& DulString::operator=(const DulString& other)
{
    CString::operator=(other);
    return *this;
}

const DulString& DulString::operator=(const CString& other)
{
    CString::operator=(other);
    return *this;
}

const DulString& DulString::operator=(const char* text)
{
    if (text == nullptr)
        SetNull(TRUE);
    else
        AssignText(text, static_cast<int>(std::strlen(text)));
    return *this;
}

const DulString& DulString::operator=(const unsigned short* wide)
{
    if (wide == nullptr)
        SetNull(TRUE);
    else
        CString::operator=(CString(wide));
    return *this;
}

const DulString& DulString::operator=(const unsigned char* text)
{
    return *this = reinterpret_cast<const char*>(text);
}

const DulString& DulString::operator=(char c)
{
    // Passing the length explicitly avoids measuring the text, as a single char has no terminator.
    AssignText(&c, 1);
    return *this;
}

const DulString& DulString::operator=(short value)
{
    // The cast selects the long overload; without it this operator would call itself.
    return *this = static_cast<long>(value);
}

const DulString& DulString::operator=(long value)
{
    CString::operator=(IntegerText(value));
    return *this;
}

const DulString& DulString::operator=(double value)
{
    CString::operator=(KvlDoubleText(value));
    return *this;
}

// As in the constructor, an int is a boolean, so assigning 0 stores "FALSE".
const DulString& DulString::operator=(int boolean)
{
    CString::operator=(BooleanText(boolean));
    return *this;
}

// ---- appending ------------------------------------------------------------

const DulString& DulString::operator+=(const DulString& text)
{
    CString::operator+=(text);
    return *this;
}

const DulString& DulString::operator+=(const CString& text)
{
    CString::operator+=(text);
    return *this;
}

const DulString& DulString::operator+=(char c)
{
    CString::operator+=(c);
    return *this;
}

const DulString& DulString::operator+=(const char* text)
{
    CString::operator+=(text);
    return *this;
}

const DulString& DulString::operator+=(short value)
{
    // The cast is needed here too, to reach the long overload instead of recursing.
    return *this += static_cast<long>(value);
}

const DulString& DulString::operator+=(long value)
{
    CString::operator+=(IntegerText(value));
    return *this;
}

const DulString& DulString::operator+=(double value)
{
    CString::operator+=(KvlDoubleText(value));
    return *this;
}

const DulString& DulString::operator+=(int boolean)
{
    CString::operator+=(BooleanText(boolean));
    return *this;
}

// ---- null state and comparison --------------------------------------------

void DulString::SetNull(BOOL null)
{
    if (null) {
        // A second SetNull(TRUE) must not count the same string twice. The count goes from 1 to 3
        // with two null strings and back to 1 when both let go.
        if (IsNull())
            return;
        CStringData* old = GetData();
        kvmfc::AddBufferShare(s_null.header.nRefs);
        m_pchData = s_null.text;
        // The old buffer is released last, once this string no longer points at it.
        Release(old);
    } else if (IsNull()) {
        // The null buffer's own count keeps it above zero: only drop this hold.
        kvmfc::DropBufferShare(s_null.header.nRefs);
        // Leaves the string empty but not null. A string that was not null keeps its text, since
        // neither branch runs.
        Init();
    }
}

namespace {

// Null sorts first; 1 when neither side is null and the texts decide.
bool NullOrder(bool thisNull, bool otherNull, int& result)
{
    // False leaves result unset and tells the caller to compare the texts.
    if (!thisNull && !otherNull)
        return false;
    // Null against "" gives -1, "" against null gives 1, and two nulls give 0.
    result = thisNull == otherNull ? 0 : (thisNull ? -1 : 1);
    return true;
}

} // namespace

// The null buffer's text is empty, so comparing characters alone could not tell null from "".
int DulString::CompareWithNull(const DulString& other) const
{
    int result;
    return NullOrder(IsNull(), other.IsNull(), result) ? result : Compare(other);
}

// Here a null pointer stands for the null string, and it is settled before Compare could receive
// it.
int DulString::CompareWithNull(const char* other) const
{
    int result;
    return NullOrder(IsNull(), other == nullptr, result) ? result : Compare(other);
}

int DulString::CompareNoCaseWithNull(const DulString& other) const
{
    int result;
    return NullOrder(IsNull(), other.IsNull(), result) ? result : CompareNoCase(other);
}

int DulString::CompareNoCaseWithNull(const char* other) const
{
    int result;
    return NullOrder(IsNull(), other == nullptr, result) ? result : CompareNoCase(other);
}
