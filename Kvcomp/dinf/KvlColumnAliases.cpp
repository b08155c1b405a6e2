// The column lists' alias updates: a library's, table's or column's new shown
// name written into the cached rows, in memory and in the sub-file cache.
#include "KvlColumnManager.h"

#include "KvlConnection.h"
#include "KvlTableAliasLists.h"

namespace {

// Turns null into "" so that the parameter comparisons below get a valid string.
const char* Text(const char* text)
{
    return text ? text : "";
}

} // namespace

void KvlColumnList::UpdateLibraryAlias(const char* owner, const char* name)
{
    // Rows are found by system name while the shown name is written. A rename therefore leaves the
    // search key alone, and a later rename still finds the same rows.
    KveVisitMatchingRows(*this, {kSystemLibrary}, {owner}, [&] {
        SetField(kLibrary, name);
        Edit();
    });
    KveFinishAliasUpdate(*this);
}

void KvlColumnList::UpdateTableAlias(const char* owner, const char* table, const char* name)
{
    KveVisitMatchingRows(*this, {kSystemLibrary, kSystemTable}, {owner, table}, [&] {
        SetField(kTable, name);
        Edit();
    });
    KveFinishAliasUpdate(*this);
}

void KvlColumnList::UpdateColumnAlias(const char* owner, const char* table, const char* column, const char* name,
                                      const char* text)
{
    // Null or empty text falls back to the new name: name "Quantity" with text "" writes
    // "Quantity" into both kColumn and kText.
    const char* description = text && *text ? text : name;
    KveVisitMatchingRows(*this, {kSystemLibrary, kSystemTable, kSystemColumn}, {owner, table, column}, [&] {
        SetField(kColumn, name);
        SetField(kText, description);
        Edit();
    });
    KveFinishAliasUpdate(*this);
}

void KvlColumnManager::UpdateLibraryAliases(KvlConnection* connection, const char* owner, const char* name)
{
    for (KvlObjectList* list : KveCachedObjectLists(*this)) {
        // The library parameter is compared without regard to case here, whereas the table and
        // column updates below need an exact match. The cast relies on AllocateNewList making
        // nothing but KvlColumnList objects.
        if (KveIsListOfConnection(list, connection) &&
            KveAliasListParameter(list->GetListName(), 1).CompareNoCase(Text(owner)) == 0)
            static_cast<KvlColumnList*>(list)->UpdateLibraryAlias(owner, name);
    }
}

void KvlColumnManager::UpdateTableAliases(KvlConnection* connection, const char* owner, const char* table,
                                          const char* name)
{
    for (KvlObjectList* list : KveCachedObjectLists(*this)) {
        // Only the library parameter is tested, so lists of other tables in that library are
        // visited too; the row match on kSystemTable leaves their rows unchanged.
        if (KveIsListOfConnection(list, connection) && KveAliasListParameter(list->GetListName(), 1) == Text(owner))
            static_cast<KvlColumnList*>(list)->UpdateTableAlias(owner, table, name);
    }
}

void KvlColumnManager::UpdateColumnAliases(KvlConnection* connection, const char* owner, const char* table,
                                           const char* column, const char* name, const char* text)
{
    for (KvlObjectList* list : KveCachedObjectLists(*this)) {
        const CString& listName = list->GetListName();
        // The column parameter is not tested: a list of the whole table and a list of one column
        // may both hold the row.
        if (KveIsListOfConnection(list, connection) && KveAliasListParameter(listName, 1) == Text(owner) &&
            KveAliasListParameter(listName, 2) == Text(table))
            static_cast<KvlColumnList*>(list)->UpdateColumnAlias(owner, table, column, name, text);
    }
    // The list names below start with the connection's name, so without a connection the work ends
    // with the lists in memory.
    if (connection == nullptr)
        return;
    // Two names can hold the column in the sub-file cache. For LIB, ORD and QTY they end in
    // \'LIB'\'ORD'\'%' and \'LIB'\'ORD'\'QTY'.
    CString all, one;
    GenerateListName(connection->GetConnectionName(), owner, table, "%", all);
    GenerateListName(connection->GetConnectionName(), owner, table, column, one);
    KveUpdateCacheOnlyLists(*this, connection, {all, one}, [&](KvlObjectList& list) {
        static_cast<KvlColumnList&>(list).UpdateColumnAlias(owner, table, column, name, text);
    });
}
