// The children of a library in the explorer's tree: its tables, read and
// cached by the table manager under the library's table list name.
#include "KvlOwnerList.h"

#include "KvlAuthority.h"
#include "KvlConnection.h"
#include "KvlDatasource.h"
#include "KvlResultData.h"
#include "KvlTableManager.h"

CString KvlOwnerListItem::ChildListName() const
{
    CString systemName, name;
    GetOwnerSystemName(systemName);
    KvlConnection* connection = GetResultData()->GetConnection();
    KvlTableManager::GenerateListName(connection ? static_cast<const char*>(connection->GetConnectionName()) : "",
                                      systemName, "%", nullptr, name);
    return name;
}

BOOL KvlOwnerListItem::GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData* wait)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    return KvlTableManager::GetObjectA()->GetListItems(datasource, ChildListName(), flag, array, KVL_FILTER_READ,
                                                       control, wait);
}

BOOL KvlOwnerListItem::GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    return KvlTableManager::GetObjectA()->GetListItems(datasource, ChildListName(), flag, array, KVL_FILTER_READ,
                                                       control, wait);
}

void KvlOwnerListItem::FreeChildren(CWnd* control, int flag)
{
    const CString name = ChildListName();
    KvlTableManager::GetObjectA()->UnregisterControl(name, control);
    KvlTableManager::GetObjectA()->FreeResults(name, flag);
}

BOOL KvlOwnerListItem::GetChildColumnHeadings(KvlDisplayColumnArray& headings)
{
    return KvlTableManager::GetObjectA()->GetColumnHeadings(headings);
}
