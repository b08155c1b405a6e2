/*
 * Turns the parameters in a list name into SQL arguments and places them in a procedure call or a
 * WHERE clause.
 */
#include "KvlTableCatalogSql.h"

#include "KvlCatalogText.h"

int KveTableListArguments(const char* listName, CString arguments[3])
{
    const CString name = listName ? listName : "";
    int separators = 0;
    for (int i = 0; i < name.GetLength(); ++i)
        separators += name[i] == '\\';
    // Three separators mean four fields, the connection and three parameters. A backslash inside a
    // value raises the count, so that name is refused.
    if (separators != 3)
        return 0;
    for (int n = 1; n <= 3; ++n) {
        const CString field = KveGetStringField(name, n, '\\');
        CString value;
        if (field == "NULL")
            arguments[n - 1] = "NULL";
        else if (KveGetListParameter(name, n, value))
            arguments[n - 1] = KveQuoteSqlText(value);
        else
            return 0;
    }
    return 1;
}

// The array counts from 0, so arguments[1] is the second parameter and comes first in the call.
void KveCacheListCall(const char* procedure, const CString arguments[3], CString& sql, CString& validateSql)
{
    const CString head = CString("{CALL ") + procedure + "(" + arguments[1] + "," + arguments[0] + ",NULL," +
                         arguments[2] + ",NULL";
    sql = head + ")}";
    validateSql = head + ",'%s')}";
}

// The value must already be a quoted literal. The parentheses keep the OR from loosening earlier
// conditions.
void KveAppendDemoCondition(CString& where, const char* first, const char* second, const CString& value)
{
    if (!where.IsEmpty())
        where += " AND ";
    where += CString("(") + first + " LIKE " + value + " OR " + second + " LIKE " + value + ")";
}
