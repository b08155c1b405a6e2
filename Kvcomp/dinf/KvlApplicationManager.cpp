/*
 * Serves application lists through a single manager object. A request names a list by connection,
 * application and user; ReadList gets it from the base class, builds its items and registers the
 * window, and GetListItems then picks the array under the wanted key. After a refresh the
 * registered controls are notified, once the caller's result is already set.
 */
#include "KvlApplicationManager.h"

#include "KvlApplicationList.h"
#include "KvlCatalogText.h"
#include "KvlDisplayColumns.h"

#include <KvlWaitCallBackData.h>

IMPLEMENT_DYNAMIC(KvlApplicationManager, KvlDataManager)

KvlApplicationManager* KvlApplicationManager::m_Self = nullptr;

// The new manager also joins the manager set. Its destructor clears m_Self, so a call after its
// deletion makes a new one instead of returning a dangling pointer.
KvlApplicationManager* KvlApplicationManager::GetObjectA()
{
    if (m_Self == nullptr) {
        m_Self = new KvlApplicationManager;
        KvlInfoManagerSet::AddManager(m_Self);
    }
    return m_Self;
}

KvlApplicationManager::~KvlApplicationManager()
{
    if (m_Self == this)
        m_Self = nullptr;
}

// For a connection CONN with "*ALL" and "*USER" the name is CONN\'*ALL'\'*USER'. A null parameter
// becomes NULL without quotes, which keeps it distinct from the text 'NULL'.
void KvlApplicationManager::GenerateListName(const char* connectionName, const char* application, const char* user,
                                             CString& name)
{
    name = connectionName ? connectionName : "";
    KveAppendParameter(name, application);
    KveAppendParameter(name, user);
}

KvlApplicationList* KvlApplicationManager::ReadList(KvlDatasource& datasource, const char* listName, int refresh,
                                                   CWnd* window, KvlWaitCallBackData* wait)
{
    KvlResultData* data = GetResultData(datasource, listName, refresh, wait);
    if (data == nullptr)
        return nullptr;
    // The cast relies on AllocateNewList, which makes lists of this type only.
    auto* list = static_cast<KvlApplicationList*>(data);
    if (wait != nullptr)
        wait->SetStatus(GetItemCommentText(), 0);
    // Called for a list already held as well; without a refresh, a list that has its items is not
    // assembled again.
    list->BuildListItems(refresh);
    RegisterControl(list, window);
    return list;
}

int KvlApplicationManager::GetListItems(KvlDatasource& datasource, const char* listName, const char* parent,
                                        int refresh, KvlListItemArray& items, int /*filter*/, CWnd* window,
                                        KvlWaitCallBackData* wait)
{
    KvlApplicationList* list = ReadList(datasource, listName, refresh, window, wait);
    if (list == nullptr)
        return 0;
    // A key with no array adds nothing, yet the call still returns 1; 0 is kept for a list that
    // could not be read.
    if (const KvlListItemArray* found = list->GetApplications(parent && *parent ? parent : "*TOP"))
        items.Append(*found);
    if (refresh)
        list->NotifyControls(KVL_NOTICE_REBUILT);
    return 1;
}

// The array stays the property of the list's view and is gone once the view is reset, so callers
// must not delete it or hold it across a rebuild. On failure items is null.
int KvlApplicationManager::GetListItems(KvlDatasource& datasource, const char* listName, const char* parent,
                                        int refresh, KvlListItemArray*& items, int /*filter*/, CWnd* window,
                                        KvlWaitCallBackData* wait)
{
    items = nullptr;
    KvlApplicationList* list = ReadList(datasource, listName, refresh, window, wait);
    if (list == nullptr)
        return 0;
    items = list->GetApplications(parent && *parent ? parent : "*TOP");
    if (refresh)
        list->NotifyControls(KVL_NOTICE_REBUILT);
    return 1;
}

int KvlApplicationManager::GetColumnHeadings(KvlDisplayColumnArray& headings) const
{
    using Heading = KvlDisplayColumnHeading;
    KvlAddColumnHeading(headings, 16834, "Application Name", KvlApplicationList::kName, Heading::kCharacter, 25, 1);
    KvlAddColumnHeading(headings, 16835, "Internal Name", KvlApplicationList::kId, Heading::kCharacter, 10, 0);
    // The item's GetField turns this column into a word, so the heading stands over MANAGE, READ
    // or EXCLUDE, not the letters.
    KvlAddColumnHeading(headings, 16820, "Privileges", KvlApplicationList::kAuthority, Heading::kCharacter, 0, 1);
    return 1;
}

KvlObjectList* KvlApplicationManager::AllocateNewList()
{
    return new KvlApplicationList;
}
