/*
 * Turns the backslash-separated fields of a list name into SQL arguments.
 */
#include "KvlListParameters.h"

#include "KvlCatalogText.h"

CString KveSqlParameter(const char* listName, int n)
{
    if (KveIsNullParameter(listName, n))
        return CString("NULL");
    CString value;
    if (!KveGetListParameter(listName, n, value))
        value = KveGetStringField(listName, n, '\\');
    return KveQuoteSqlText(value);
}

int KveIsNullParameter(const char* listName, int n)
{
    // An empty field and the bare word NULL count alike, so KveSqlParameter returns an unquoted
    // NULL for both.
    const CString field = KveGetStringField(listName, n, '\\');
    return field.IsEmpty() || field == "NULL";
}
