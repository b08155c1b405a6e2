// The children of a library in the explorer's tree: its tables, read and
// cached by the table manager under the library's table list name.
#include "KvlOwnerList.h"

#include "KvlAuthority.h"
#include "KvlConnection.h"
#include "KvlDatasource.h"
#include "KvlResultData.h"
#include "KvlTableManager.h"

// Both GetChildren forms and FreeChildren build the name here; it has to come out the same on
// every call, or freeing would miss the list that reading opened.
CString KvlOwnerListItem::ChildListName() const
{
    CString systemName, name;
    GetOwnerSystemName(systemName);
    KvlConnection* connection = GetResultData()->GetConnection();
    // Without a connection the first part of the name is an empty string, so no null pointer is
    // followed.
    KvlTableManager::GenerateListName(connection ? static_cast<const char*>(connection->GetConnectionName()) : "",
                                      systemName, "%", nullptr, name);
    return name;
}

BOOL KvlOwnerListItem::GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData* wait)
{
    return GetListChildren(*KvlTableManager::GetObjectA(), ChildListName(), flag, array, control, wait);
}

BOOL KvlOwnerListItem::GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait)
{
    return GetListChildren(*KvlTableManager::GetObjectA(), ChildListName(), flag, array, control, wait);
}

void KvlOwnerListItem::FreeChildren(CWnd* control, int flag)
{
    FreeListChildren(*KvlTableManager::GetObjectA(), ChildListName(), control, flag);
}

BOOL KvlOwnerListItem::GetChildColumnHeadings(KvlDisplayColumnArray& headings)
{
    // The headings come from the table manager because the children are table rows, and asking for
    // them does not read the list.
    return KvlTableManager::GetObjectA()->GetColumnHeadings(headings);
}
