/*
 * Keeps the one manager object for library lists and carries a renamed library into them.
 * UpdateLibraryAliases first walks the lists held in memory and changes those of the same
 * connection, noting whether the all-libraries list and the library's own list were among them.
 * One that was not held is then opened from the cache, changed and given back by UpdateCachedList.
 */
#include "KvlOwnerManager.h"

#include "KvlCatalogText.h"
#include "KvlConnection.h"
#include "KvlDisplayColumns.h"
#include "KvlOwnerList.h"

IMPLEMENT_DYNAMIC(KvlOwnerManager, KvlDataManager)

KvlOwnerManager* KvlOwnerManager::m_Self = nullptr;

KvlOwnerManager* KvlOwnerManager::GetObjectA()
{
    if (m_Self == nullptr) {
        m_Self = new KvlOwnerManager;
        KvlInfoManagerSet::AddManager(m_Self);
    }
    return m_Self;
}

KvlOwnerManager::~KvlOwnerManager()
{
    // Clearing the pointer lets a later GetObjectA make a new manager instead of returning a
    // deleted one.
    if (m_Self == this)
        m_Self = nullptr;
}

void KvlOwnerManager::GenerateListName(const char* connectionName, const char* libraryPattern, CString& name)
{
    name = connectionName ? connectionName : "";
    KveAppendParameter(name, libraryPattern);
}

int KvlOwnerManager::GetColumnHeadings(KvlDisplayColumnArray& headings) const
{
    using Heading = KvlDisplayColumnHeading;
    KvlAddColumnHeading(headings, 16817, "Library Name", KvlOwnerList::kName, Heading::kCharacter, 15, 1);
    KvlAddColumnHeading(headings, 16818, "Description", KvlOwnerList::kText, Heading::kCharacter, 25, 1);
    KvlAddColumnHeading(headings, 16819, "System Name", KvlOwnerList::kSystemName, Heading::kCharacter, 15, 1);
    KvlAddColumnHeading(headings, 16820, "Privileges", KvlOwnerList::kAuthority, Heading::kCharacter, 10, 1);
    return 1;
}

KvlObjectList* KvlOwnerManager::AllocateNewList()
{
    return new KvlOwnerList;
}

void KvlOwnerManager::UpdateLibraryAliases(KvlConnection* connection, const char* systemName, const char* alias,
                                           const char* text)
{
    if (connection == nullptr)
        return;
    CString all, own;
    GenerateListName(connection->GetConnectionName(), "%", all);
    GenerateListName(connection->GetConnectionName(), systemName, own);
    bool allHeld = false, ownHeld = false;
    for (int i = 0; i < GetCachedListCount(); ++i) {
        KvlResultData* list = GetCachedList(i);
        allHeld = allHeld || list->GetListName().CompareNoCase(all) == 0;
        ownHeld = ownHeld || list->GetListName().CompareNoCase(own) == 0;
        KvlConnection* held = list->GetConnection();
        if (held != nullptr && held->GetConnectionName().CompareNoCase(connection->GetConnectionName()) == 0 &&
            list->IsKindOf(RUNTIME_CLASS(KvlOwnerList)))
            static_cast<KvlOwnerList*>(list)->UpdateLibraryAlias(systemName, alias, text);
    }
    // With only the "%" list in memory, allHeld is true and ownHeld false, so just the own-name
    // list is looked up in the cache.
    if (!allHeld)
        UpdateCachedList(connection, all, systemName, alias, text);
    // A systemName of "%" makes both names equal; the comparison keeps the same cached list from
    // being updated twice.
    if (!ownHeld && own.CompareNoCase(all) != 0)
        UpdateCachedList(connection, own, systemName, alias, text);
}

void KvlOwnerManager::UpdateCachedList(KvlConnection* connection, const CString& listName, const char* systemName,
                                       const char* alias, const char* text)
{
    KvlObjectList* list = nullptr;
    // When the open fails there is no list to change or to free.
    if (!OpenFromCache(connection, listName, list, nullptr))
        return;
    static_cast<KvlOwnerList*>(list)->UpdateLibraryAlias(systemName, alias, text);
    // The list was opened for this update alone, so it is given back here.
    FreeResults(list, 1);
}
