/*
 * Lends DulString's operations to plain strings: each call copies its text into a temporary
 * DulString, works there and, for edits, assigns the result back. The GetAs functions skip the
 * exactness test and go straight to the parsers.
 */
#include "KvlStringFunctions.h"

#include "DulString.h"
#include "KvlNumberText.h"

namespace {

// A plain copy of s: a CString may hold the null buffer of a DulString.
DulString Text(const CString& s)
{
    return DulString(static_cast<const char*>(s), s.GetLength());
}

} // namespace

void KvlStringAddQuotes(CString& s, char quote)
{
    DulString text = Text(s);
    text.AddQuotes(quote);
    s = text;
}

BOOL KvlStringGetNumeric(const CString& s, short& value)
{
    return Text(s).GetNumeric(value);
}

BOOL KvlStringGetNumeric(const CString& s, long& value)
{
    return Text(s).GetNumeric(value);
}

BOOL KvlStringGetNumeric(const CString& s, double& value)
{
    return Text(s).GetNumeric(value);
}

short KvlStringGetAsShort(const CString& s)
{
    // The cast narrows: with a 16-bit short, a parsed 40000 becomes -25536.
    return static_cast<short>(KvlParseLong(s));
}

long KvlStringGetAsLong(const CString& s)
{
    return KvlParseLong(s);
}

double KvlStringGetAsDouble(const CString& s)
{
    return KvlParseDouble(s);
}

void KvlStringSetNumeric(CString& s, short value)
{
    s = DulString(value);
}

void KvlStringSetNumeric(CString& s, long value)
{
    // The argument's type picks the DulString constructor: a long 5 gives "5", whereas an int 5
    // would give "TRUE".
    s = DulString(value);
}

void KvlStringSetNumeric(CString& s, double value)
{
    s = DulString(value);
}

CString KvlStringGetColumn(const CString& s, int n, char sep)
{
    return Text(s).GetColumn(n, sep);
}

int KvlStringFind(const CString& s, char c, int start, int n)
{
    return Text(s).Find(c, start, n);
}

void KvlAddKeyAndValue(CString& list, const char* key, const char* value, char assign, char sep)
{
    DulString text = Text(list);
    text.AddKeyAndValue(key, value, assign, sep);
    list = text;
}

BOOL KvlGetKeyValue(CString& value, const char* list, const char* key, char assign, char sep)
{
    DulString found;
    // A null list is read as an empty one, so the key is simply not found.
    BOOL result = DulString(list == nullptr ? "" : list).GetKeyValue(found, key, assign, sep);
    // Copying by pointer and length keeps a null state in found from reaching the caller's plain
    // string.
    value = CString(static_cast<const char*>(found), found.GetLength());
    value.MakeUpper();
    return result;
}
