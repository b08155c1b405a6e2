// Numbers, booleans, key=value lists and messages of DulString.
#include "DulString.h"

#include "KvlMessageText.h"
#include "KvlNumberText.h"
#include "KvlPositionalFormat.h"

#include <cstdarg>
#include <cstring>

// ---- numbers and booleans -------------------------------------------------

BOOL DulString::GetNumeric(short& value) const
{
    // The cast keeps only the bits that fit a short: "70000" parses as 70000 and is stored as
    // 4464, so the text comparison below fails.
    value = static_cast<short>(KvlParseLong(m_pchData));
    // The value is turned back into text, and the result is TRUE only when that equals the stored
    // text. The value is set in either case, so callers must look at the result before using it.
    return DulString(value).Compare(m_pchData) == 0;
}

BOOL DulString::GetNumeric(long& value) const
{
    value = KvlParseLong(m_pchData);
    return DulString(value).Compare(m_pchData) == 0;
}

BOOL DulString::GetNumeric(double& value) const
{
    value = KvlParseDouble(m_pchData);
    // KvlDoubleText fixes the accepted spelling: "2." and "0.5" pass, while "2" fails because 2 is
    // written back as "2.".
    return KvlDoubleText(value).Compare(m_pchData) == 0;
}

const DulString& DulString::SetNumeric(short value)
{
    return *this = value;
}

const DulString& DulString::SetNumeric(long value)
{
    return *this = value;
}

const DulString& DulString::SetNumeric(double value)
{
    return *this = value;
}

const DulString& DulString::SetBoolean(BOOL b, const char* trueText, const char* falseText)
{
    return *this = b ? trueText : falseText;
}

BOOL DulString::GetBoolean(BOOL& b, const char* trueText, const char* falseText) const
{
    // An unknown text also leaves b FALSE, so only the return value separates it from a match with
    // falseText.
    b = FALSE;
    if (trueText != nullptr && CompareNoCase(trueText) == 0) {
        b = TRUE;
        return TRUE;
    }
    return falseText != nullptr && CompareNoCase(falseText) == 0;
}

// ---- key=value lists ------------------------------------------------------

void DulString::AddKeyAndValue(const char* key, const char* value, char assign, char sep)
{
    CString pair(key);
    pair += assign;
    pair += value;
    // The separator also follows the last pair, so the next call can append without looking at
    // what is there.
    pair += sep;
    *this += pair;
}

BOOL DulString::GetKeyValue(DulString& value, const char* key, char assign, char sep) const
{
    // The key is matched anywhere in the list, ignoring case; upper-casing
    // keeps byte positions, so the value is cut from the list as written.
    CString pattern(key);
    pattern += assign;
    pattern.MakeUpper();
    CString list(m_pchData, GetLength());
    list.MakeUpper();
    int at = list.Find(pattern);
    if (at < 0) {
        value = "";
        return FALSE;
    }
    int begin = at + pattern.GetLength();
    // The value runs to the next separator or to the end of the text. With "dsn=Sales;" and key
    // "dsn", begin is 4, the separator is at 9 and the length is 5.
    const char* end = std::strchr(m_pchData + begin, sep);
    int length = end == nullptr ? GetLength() - begin : static_cast<int>(end - m_pchData) - begin;
    value = DulString(m_pchData + begin, length);
    return TRUE;
}

// ---- messages -------------------------------------------------------------

const DulString& DulString::FormatMessageA(const char* format, ...)
{
    if (format == nullptr) {
        SetNull(TRUE);
        return *this;
    }
    va_list args;
    va_start(args, format);
    // The result is built apart from this string, so an argument may point into this string's own
    // text.
    CString text = KvlFormatPositional(format, args);
    va_end(args);
    AssignText(text, text.GetLength());
    return *this;
}

const DulString& DulString::FormatMessageA(UINT id, ...)
{
    // An id without a resource gives an empty format, and the string then becomes empty.
    CString format = KvlLoadResourceString(id);
    va_list args;
    va_start(args, id);
    CString text = KvlFormatPositional(format, args);
    va_end(args);
    AssignText(text, text.GetLength());
    return *this;
}

int DulString::MessageBoxA(UINT type, UINT helpId)
{
    return KvlMessageBox(m_pchData, type, helpId);
}
