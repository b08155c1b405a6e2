// DulSqlReference::QuoteIdentifier: when a table, owner or column name must
// go into double quotes. The host rules add the invariant character set of
// the host's code pages and its library list names to the general rules.
#include "DulDataSource.h"
#include "DulSqlObject.h"
#include "DulSqlReference.h"

#include <DulString.h>

#include <cstring>

namespace {

// Characters that end or split a plain name in SQL text (the blank occurs
// twice, as in the stored table).
const char kSpecialCharacters[] = ".;~!%^&()-{}'`\" +/|*?:,><=\xA2 ";
// Besides letters and digits, the characters every host code page holds at
// the same code point.
const char kInvariantPunctuation[] = "+<=>%&*\"'-_./:;?";

bool ContainsAny(const CString& name, const char* set, int setLength)
{
    for (int i = 0; i < name.GetLength(); ++i) {
        if (std::memchr(set, name[i], setLength) != nullptr)
            return true;
    }
    return false;
}

bool IsInvariant(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != 0 && std::strchr(kInvariantPunctuation, c) != nullptr);
}

bool ContainsVariantCharacter(const CString& name)
{
    for (int i = 0; i < name.GetLength(); ++i) {
        if (!IsInvariant(static_cast<unsigned char>(name[i])))
            return true;
    }
    return false;
}

bool BeginsLikeAName(const CString& name)
{
    const unsigned char c = static_cast<unsigned char>(name[0]);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80 || c == '$' || c == '#' || c == '@';
}

// One complete quoted token: `quote` at both ends and every inner `quote`
// doubled, so nothing after a closing quote can reach the statement.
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

void Enclose(DulString& name)
{
    name.AddQuotes('"');
}

// The checks only the host makes; true when they settled the name.
bool AppliedHostRules(DulString& name)
{
    if (name.CompareNoCase("*LIBL") == 0 || name.CompareNoCase("*CURLIB") == 0)
        return true;
    if (name.Find('.') != -1 || ContainsVariantCharacter(name)) {
        Enclose(name);
        return true;
    }
    return false;
}

} // namespace

int DulSqlReference::QuoteIdentifier(DulString& name, char quote, DulDataSource* dataSource) const
{
    if (name.IsEmpty() || IsOneQuotedName(name, quote))
        return name.GetLength();
    const bool hostRules = dataSource == nullptr || dataSource->IsKestrovaOdbcDataSource();
    if (hostRules && AppliedHostRules(name))
        return name.GetLength();
    if (DulSqlObject::QuoteKeyWord(name, dataSource))
        return name.GetLength();
    if (ContainsAny(name, kSpecialCharacters, sizeof kSpecialCharacters - 1) || !BeginsLikeAName(name))
        Enclose(name);
    return name.GetLength();
}
