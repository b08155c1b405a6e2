// DulSqlReference::QuoteIdentifier: when a table, owner or column name must
// go into double quotes. The host rules add the invariant character set of
// the host's code pages and its library list names to the general rules.
#include "DulDataSource.h"
#include "DulSqlObject.h"
#include "DulSqlReference.h"
#include "SqlNames.h"

#include <DulString.h>

namespace {

bool BeginsLikeAName(const CString& name)
{
    const unsigned char c = static_cast<unsigned char>(name[0]);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80 || c == '$' || c == '#' || c == '@';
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
    if (name.Find('.') != -1 || HasVariantCharacters(name)) {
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
    if (HasSpecialCharacters(name) || !BeginsLikeAName(name))
        Enclose(name);
    return name.GetLength();
}
