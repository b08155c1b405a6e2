// SQL name rules: quoting and unquoting of names, the host's character sets,
// and variables standing for name elements.
#include "SqlNames.h"

#include "DulSqlError.h"
#include "DulVariable.h"
#include "DulVariableManager.h"

#include <DulString.h>

#include <cstring>
#include <mfc/KvHooks.h>

namespace {

// Characters that end or split a plain name in SQL text (the blank occurs
// twice, as in the stored table).
constexpr char kSpecialCharacters[] = ".;~!%^&()-{}'`\" +/|*?:,><=\xA2 ";

// The same characters as a table by byte, for names read byte by byte.
struct SpecialBytes {
    bool special[256] = {};
    constexpr SpecialBytes()
    {
        for (const char* c = kSpecialCharacters; *c != '\0'; ++c)
            special[static_cast<unsigned char>(*c)] = true;
    }
};
constexpr SpecialBytes kSpecialBytes;

// Besides letters and digits, the characters every host code page holds at
// the same code point.
const char kInvariantPunctuation[] = "+<=>%&*\"'-_./:;?";

const UINT kVariableMarkerId = 15000;
const unsigned kTableReferenceMessage = 22208;
const unsigned kNoErrorSource = 22003;
const unsigned kNoCode = 22002;

bool IsInvariant(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != 0 && std::strchr(kInvariantPunctuation, c) != nullptr);
}

bool IsLibraryListName(const CString& name)
{
    return name.CompareNoCase("*LIBL") == 0 || name.CompareNoCase("*CURLIB") == 0;
}

// A token may start bare with a letter, a byte of a multi-byte character,
// $, #, @ or the underscore.
bool BeginsLikeAToken(const CString& token)
{
    const unsigned char c = static_cast<unsigned char>(token[0]);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80 || c == '$' || c == '#' || c == '@' ||
           c == '_';
}

// A dot is one of the special characters: one scan finds it with the rest.
bool NeedsQuotes(const CString& token, int hostRules, int quoteLowerCase)
{
    if (hostRules && IsLibraryListName(token))
        return false;
    return HasSpecialCharacters(token) || (quoteLowerCase && HasLowerCase(token)) ||
           (hostRules && HasVariantCharacters(token)) || !BeginsLikeAToken(token);
}

// Quotes the characters of a name as they stand: a quote in them is part of
// the name, never taken as the end of one.
int QuoteBareToken(CString& token, int hostRules, int quoteLowerCase)
{
    if (!token.IsEmpty() && NeedsQuotes(token, hostRules, quoteLowerCase))
        QuoteName(token, '"');
    return token.GetLength();
}

// The characters of one quoted name: the outer quotes off, the inner ones
// single again.
CString InsideOfQuotedName(const CString& name, char quote)
{
    const char* in = name;
    const int last = name.GetLength() - 1;
    CString inside;
    char* out = inside.GetBuffer(last > 1 ? last - 1 : 0);
    int size = 0;
    for (int i = 1; i < last; ++i) {
        out[size++] = in[i];
        if (in[i] == quote)
            ++i;
    }
    inside.ReleaseBuffer(size);
    return inside;
}

int SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Well-formed UTF-8 (overlong forms of three and four bytes are let pass:
// they hold no character that could end a name).
bool IsUtf8(const CString& text)
{
    const int length = text.GetLength();
    for (int i = 0; i < length;) {
        const int n = SequenceLength(static_cast<unsigned char>(text[i]));
        if (n == 0 || i + n > length)
            return false;
        for (int k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += n;
    }
    return true;
}

bool HasControlCharacters(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

// A name SQL reads as one name without quotes.
bool IsPlainName(const CString& name)
{
    return !name.IsEmpty() && !HasControlCharacters(name) && !NeedsQuotes(name, 0, 0);
}

} // namespace

bool IsOneQuotedName(const CString& name, char quote)
{
    const int last = name.GetLength() - 1;
    if (last < 1 || name[0] != quote || name[last] != quote)
        return false;
    for (int i = 1; i < last; ++i) {
        if (name[i] != quote)
            continue;
        if (i + 1 < last && name[i + 1] == quote)
            ++i;
        else
            return false;
    }
    return true;
}

bool HasSpecialCharacters(const CString& name)
{
    const char* text = name;
    for (int i = 0; i < name.GetLength(); ++i) {
        if (kSpecialBytes.special[static_cast<unsigned char>(text[i])])
            return true;
    }
    return false;
}

int HasVariantCharacters(const CString& name)
{
    for (int i = 0; i < name.GetLength(); ++i) {
        if (!IsInvariant(static_cast<unsigned char>(name[i])))
            return 1;
    }
    return 0;
}

int HasLowerCase(const CString& name)
{
    for (int i = 0; i < name.GetLength(); ++i) {
        if (name[i] >= 'a' && name[i] <= 'z')
            return 1;
    }
    return 0;
}

int QuoteSqlToken(CString& token, int hostRules, int quoteLowerCase)
{
    if (IsOneQuotedName(token, '"'))
        return token.GetLength();
    return QuoteBareToken(token, hostRules, quoteLowerCase);
}

int UnquoteName(CString& name, char quote, int hostRules, int caseSensitive)
{
    // A lone quote or any other text that is not one quoted name is the
    // characters it holds.
    if (!IsOneQuotedName(name, quote))
        return QuoteSqlToken(name, hostRules, 0);
    const int keepQuotes = (hostRules || caseSensitive) && HasLowerCase(name);
    name = InsideOfQuotedName(name, quote);
    return QuoteBareToken(name, hostRules, keepQuotes);
}

void QuoteName(CString& text, char quote)
{
    if (text.IsEmpty())
        return;
    const char* in = text;
    const int length = text.GetLength();
    int quotes = 0;
    for (int i = 0; i < length; ++i)
        quotes += in[i] == quote;
    CString quoted;
    char* out = quoted.GetBuffer(length + quotes + 2);
    int size = 0;
    out[size++] = quote;
    for (int i = 0; i < length; ++i) {
        out[size++] = in[i];
        if (in[i] == quote)
            out[size++] = quote;
    }
    out[size++] = quote;
    quoted.ReleaseBuffer(size);
    text = quoted;
}

void CheckString(int isNull, DulString& value, int trim)
{
    if (!isNull && trim) {
        value.TrimLeft(' ');
        value.TrimRight(' ');
    }
    if (value.IsEmpty())
        value.SetNull(TRUE);
}

int IsVariableName(const CString& name)
{
    CString marker;
    // The English marker stands in when the host's table lacks it, so an
    // empty marker never makes every name a variable.
    if (!KvLoadHostStringResource(kVariableMarkerId, marker) || marker.IsEmpty())
        marker = "&";
    return std::strncmp(name, marker, marker.GetLength()) == 0;
}

bool IsOneNameElement(const CString& value)
{
    if (!IsUtf8(value))
        return false;
    return IsLibraryListName(value) || IsOneQuotedName(value, '"') || IsPlainName(value);
}

int ResolveNameElement(const CString& name, DulVariableManager* globals, DulDataSource* source, DulString& out,
                       DulSqlError& error)
{
    out = static_cast<const char*>(name);
    const DulVariable* variable = IsVariableName(name) && globals ? globals->GetVariable(name) : nullptr;
    if (variable == nullptr)
        return 1;
    // The value's own text (a null one empty): its SQL form is a literal,
    // never a name.
    CString value;
    variable->Value(value, 0, EmptyNullValue, source);
    if (variable->GetNumberOfValues() > 0 && IsOneNameElement(value)) {
        out = static_cast<const char*>(value);
        return 1;
    }
    out.SetNull(TRUE);
    error.SetError(kTableReferenceMessage, kNoErrorSource, kNoCode, DulSqlError::SqlModelError);
    error.SetSqlText(name);
    return 0;
}
