// DulSqlObject::QuoteKeyWord: a name that the parser would read as a reserved
// word goes into double quotes, so it stays a name in generated SQL.
#include "DulDataSource.h"
#include "DulSqlObject.h"
#include "DulSqlParser.h"
#include "SqlNames.h"

#include <DulString.h>

namespace {

bool KeepsQuotedCase(DulDataSource* dataSource)
{
    short value = 0;
    return dataSource && dataSource->QuotedIdentifierCaseSensitivity(value) == Success && value == 3;
}

} // namespace

int DulSqlObject::QuoteKeyWord(CString& name, DulDataSource* dataSource)
{
    if (name.IsEmpty() || IsOneQuotedName(name, '"'))
        return 0;
    if (!DulSqlParser::IsKeyWord(name, name.GetLength(), 27))
        return 0;
    if (!KeepsQuotedCase(dataSource))
        name.MakeUpper();
    DulString::QuoteString(name, '"');
    return 1;
}
