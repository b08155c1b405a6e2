// The table lists' alias updates: a library's or a table's new shown name
// written into the cached rows, in memory and in the sub-file cache.
#include "KvlTableManager.h"

#include "KvlConnection.h"
#include "KvlTableAliasLists.h"

// Rows are matched on the system library, which the edit leaves alone, so a library that already
// shows another alias is still found.
void KvlTableList::UpdateLibraryAlias(const char* owner, const char* name)
{
    KveVisitMatchingRows(*this, {kSystemLibrary}, {owner}, [&] {
        SetField(kLibrary, name);
        Edit();
    });
    KveFinishAliasUpdate(*this);
}

void KvlTableList::UpdateTableAlias(const char* owner, const char* table, const char* name, const char* text)
{
    // Without a text, null or empty, the new name also serves as the description.
    const char* description = text && *text ? text : name;
    KveVisitMatchingRows(*this, {kSystemLibrary, kSystemTable}, {owner, table}, [&] {
        SetField(kTable, name);
        SetField(kText, description);
        Edit();
    });
    KveFinishAliasUpdate(*this);
}

// The cast relies on this manager's cached object lists being table lists.
void KvlTableManager::UpdateLibraryAliases(KvlConnection* connection, const char* owner, const char* name)
{
    for (KvlObjectList* list : KveCachedObjectLists(*this)) {
        if (KveIsListOfConnection(list, connection) &&
            KveAliasListParameter(list->GetListName(), 1).CompareNoCase(owner ? owner : "") == 0)
            static_cast<KvlTableList*>(list)->UpdateLibraryAlias(owner, name);
    }
}

// Lists in memory come first, then those only in the cache.
void KvlTableManager::UpdateTableAliases(KvlConnection* connection, const char* owner, const char* table,
                                         const char* name, const char* text)
{
    for (KvlObjectList* list : KveCachedObjectLists(*this)) {
        if (KveIsListOfConnection(list, connection) && KveAliasListParameter(list->GetListName(), 1) == (owner ? owner : ""))
            static_cast<KvlTableList*>(list)->UpdateTableAlias(owner, table, name, text);
    }
    if (connection == nullptr)
        return;
    CString all, one;
    // Only two names are tried in the cache: the library's list of all tables and the list of this
    // one table. A list with another pattern, such as "ORD%", is updated only while it is in
    // memory.
    GenerateListName(connection->GetConnectionName(), owner, "%", nullptr, all);
    GenerateListName(connection->GetConnectionName(), owner, table, nullptr, one);
    KveUpdateCacheOnlyLists(*this, connection, {all, one}, [&](KvlObjectList& list) {
        static_cast<KvlTableList&>(list).UpdateTableAlias(owner, table, name, text);
    });
}
