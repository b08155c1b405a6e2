/*
 * Keeps lists in m_lists from the first request until the last reference is freed, the connection
 * is discarded or the manager goes. A request looks the name up, requeries or reads the list,
 * counts one reference, then hands out the items and registers the window. Each successful
 * GetResultData or OpenFromCache therefore needs one FreeResults. Derived managers supply the kind
 * of list through AllocateNewList.
 */
#include "KvlDataManager.h"

#include "KvlObjectList.h"

#include <KvlWaitCallBackData.h>

#include <QApplication>
#include <QCursor>

#include <algorithm>

IMPLEMENT_DYNAMIC(KvlDataManager, KvlInfoManager)

namespace {

// The application's wait cursor for the length of a call (none without windows).
class WaitCursor {
public:
    // The cast gives null when there is no application object or it has no GUI, where an override
    // cursor cannot be set.
    WaitCursor() : m_on(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
    }
    // Qt stacks override cursors, so a copy would restore once more than was set.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_on;
};

} // namespace

KvlDataManager::~KvlDataManager()
{
    for (KvlResultData* list : m_lists)
        delete list;
}

// With this default, GetResultData can return cached lists but cannot read new ones.
KvlObjectList* KvlDataManager::AllocateNewList() { return nullptr; }
UINT KvlDataManager::GetItemCommentText() { return 17005; }
UINT KvlDataManager::GetQueryCommentText() { return 17007; }

KvlResultData* KvlDataManager::FindResults(KvlResultData* list)
{
    // Compares addresses without following the pointer, so the methods below can use it as a
    // membership test, null included.
    return std::find(m_lists.begin(), m_lists.end(), list) != m_lists.end() ? list : nullptr;
}

KvlResultData* KvlDataManager::FindResults(const char* listName)
{
    for (KvlResultData* list : m_lists)
        if (list->GetListName() == listName)
            return list;
    return nullptr;
}

KvlResultData* KvlDataManager::GetResultData(KvlDatasource& datasource, const char* listName, int refresh,
                                             KvlWaitCallBackData* wait)
{
    if (wait != nullptr)
        wait->SetComment(GetQueryCommentText(), 0);
    if (KvlResultData* found = FindResults(listName)) {
        if (refresh) {
            if (!found->IsLocked())
                found->NotifyControls(KVL_NOTICE_REQUERY);
            // After a failed requery the list stays cached and its count is unchanged, so the
            // caller has no reference to free.
            if (!found->Requery())
                return nullptr;
        }
        found->IncrementUseCount();
        return found;
    }
    KvlObjectList* list = AllocateNewList();
    if (list == nullptr)
        return nullptr;
    // A list enters the cache after Query succeeds, so a failed one is deleted here and is never
    // found by name.
    if (!list->Query(datasource, listName)) {
        delete list;
        return nullptr;
    }
    list->IncrementUseCount();
    m_lists.push_back(list);
    return list;
}

template <class Items>
int KvlDataManager::ReadListItems(KvlDatasource& datasource, const char* listName, int refresh, Items& items,
                                  int filter, CWnd* window, KvlWaitCallBackData* wait)
{
    WaitCursor cursor;
    KvlResultData* data = GetResultData(datasource, listName, refresh, wait);
    if (data == nullptr || !data->IsKindOf(RUNTIME_CLASS(KvlObjectList)))
        return 0;
    auto* list = static_cast<KvlObjectList*>(data);
    if (wait != nullptr)
        wait->SetStatus(GetItemCommentText(), 0);
    // The items are built before the notice goes out, so windows that read them on
    // KVL_NOTICE_REBUILT find the new ones.
    const int result = list->GetListItems(items, filter, refresh);
    if (refresh)
        list->NotifyControls(KVL_NOTICE_REBUILT);
    // Coming after the notice, this spares a newly added window the message for its own request.
    list->RegisterControl(window);
    return result;
}

int KvlDataManager::GetListItems(KvlDatasource& datasource, const char* listName, int refresh,
                                 KvlListItemArray*& items, int filter, CWnd* window, KvlWaitCallBackData* wait)
{
    // Set first so that a failed read leaves the caller with null.
    items = nullptr;
    return ReadListItems(datasource, listName, refresh, items, filter, window, wait);
}

int KvlDataManager::GetListItems(KvlDatasource& datasource, const char* listName, int refresh,
                                 KvlListItemArray& items, int filter, CWnd* window, KvlWaitCallBackData* wait)
{
    return ReadListItems(datasource, listName, refresh, items, filter, window, wait);
}

int KvlDataManager::OpenFromCache(KvlConnection* connection, const char* listName, KvlObjectList*& list,
                                  KvlWaitCallBackData* wait)
{
    WaitCursor cursor;
    if (wait != nullptr)
        wait->SetStatus(GetItemCommentText(), 0);
    list = AllocateNewList();
    if (list == nullptr)
        return 0;
    if (!list->OpenFromCache(connection, listName)) {
        delete list;
        list = nullptr;
        return 0;
    }
    list->IncrementUseCount();
    m_lists.push_back(list);
    return 1;
}

void KvlDataManager::FreeResults(const char* listName, int free)
{
    FreeResults(FindResults(listName), free);
}

void KvlDataManager::FreeResults(KvlResultData* list, int free)
{
    if (FindResults(list) == nullptr)
        return;
    // The count before the call decides. With free set, a count of 2 drops to 1 and the list
    // stays; the next call sees 1, drops it to 0 and deletes the list. With free 0 the list stays
    // cached at 0, and a later request finds it by name.
    const int before = list->GetUseCount();
    if (before > 0)
        list->DecrementUseCount();
    if (free && before <= 1) {
        RemoveResults(list);
        delete list;
    }
}

void KvlDataManager::RemoveResults(KvlResultData* list)
{
    m_lists.erase(std::remove(m_lists.begin(), m_lists.end(), list), m_lists.end());
}

void KvlDataManager::RegisterControl(KvlResultData* list, CWnd* window)
{
    if (FindResults(list) != nullptr)
        list->RegisterControl(window);
}

void KvlDataManager::RegisterControl(const char* listName, CWnd* window)
{
    RegisterControl(FindResults(listName), window);
}

void KvlDataManager::UnregisterControl(KvlResultData* list, CWnd* window)
{
    if (FindResults(list) != nullptr)
        list->UnregisterControl(window);
}

void KvlDataManager::UnregisterControl(const char* listName, CWnd* window)
{
    UnregisterControl(FindResults(listName), window);
}

void KvlDataManager::UnregisterControl(CWnd* window)
{
    for (KvlResultData* list : m_lists)
        list->UnregisterControl(window);
}

void KvlDataManager::DiscardResults(KvlConnection* connection)
{
    // Runs backwards so that an erase does not shift entries still to be visited; with three lists
    // i takes 2, 1 and 0, and testing before the decrement ends the loop at 0.
    for (size_t i = m_lists.size(); i-- > 0;) {
        KvlResultData* list = m_lists[i];
        if (list->GetConnection() != connection)
            continue;
        m_lists.erase(m_lists.begin() + static_cast<long>(i));
        if (list->IsKindOf(RUNTIME_CLASS(KvlObjectList)))
            static_cast<KvlObjectList*>(list)->CleanupList();
        list->PurgeResults();
        delete list;
    }
}
