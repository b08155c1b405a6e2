// QuoteAS400Name: a host object name made safe for SQL text. A name that is
// not a plain system name goes into double quotes with its own quotes
// doubled; a name that comes quoted is kept only when it is one well-formed
// quoted name, so nothing after a closing quote can reach the statement.
#include "DulDataSource.h"
#include "DulSqlObject.h"
#include "SqlNames.h"

#include <DulString.h>

namespace {

void EncloseInQuotes(CString& name)
{
    DulString quoted(name);
    quoted.AddQuotes('"');
    name = quoted;
}

bool HoldsSpecialCharacter(const CString& name)
{
    return name.FindOneOf(".;~!%^&()-{}'`\" +/|*?:,><=") != -1 || name.Find('\xA2') != -1;
}

bool BeginsLikeASystemName(const CString& name)
{
    const unsigned char c = static_cast<unsigned char>(name[0]);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80 || c == '$' || c == '#' || c == '@';
}

} // namespace

void QuoteAS400Name(CString& name, DulDataSource* dataSource)
{
    DulString::StripCharacter(name, ' ', DulString::kStripBoth);
    if (name.IsEmpty())
        return;
    if (name[0] == '"') {
        if (!IsOneQuotedName(name, '"'))
            EncloseInQuotes(name);
        return;
    }
    if (name.CompareNoCase("*LIBL") == 0 || name.CompareNoCase("*CURLIB") == 0) {
        name.MakeUpper();
        return;
    }
    if (HoldsSpecialCharacter(name) || !BeginsLikeASystemName(name)) {
        EncloseInQuotes(name);
        return;
    }
    DulSqlObject::QuoteKeyWord(name, dataSource);
}
