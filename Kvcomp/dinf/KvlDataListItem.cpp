/*
 * Presents one row of a KvlResultData as a list item. The text accessors first make the row
 * current in the list and then read from the list, so items of the same list move one shared
 * position with each read. The modified, added and deleted flags come straight from the row and
 * leave that position alone. The item holds plain pointers to list and row and deletes neither.
 */
#include "KvlDataListItem.h"
#include "KvlAuthority.h"
#include "KvlDataManager.h"

#include "KvlConnection.h"
#include "KvlDatasource.h"
#include "KvlResultData.h"

#include <KvlNumberText.h>

IMPLEMENT_DYNAMIC(KvlDataListItem, KvlListItem)

KvlDataListItem::KvlDataListItem(UINT imageId, long row, KvlResultData* list)
    : KvlListItem(imageId), m_pList(list), m_pRow(reinterpret_cast<KvlRowInfo*>(row))
{
}

void KvlDataListItem::MakeCurrent() const
{
    m_pList->MoveTo(m_pRow, 0);
}

const CString& KvlDataListItem::GetString() const
{
    static CString shared;
    GetString(shared);
    return shared;
}

void KvlDataListItem::GetString(CString& text) const
{
    MakeCurrent();
    text = m_pList->GetField(m_pRow, m_nDisplayColumn);
}

const CString& KvlDataListItem::GetField(long n)
{
    MakeCurrent();
    return m_pList->GetField(m_pRow, n);
}

BOOL KvlDataListItem::GetField(const char* name, CString& value) const
{
    // This lookup names no row, so it reads whichever row is current and depends on this call.
    MakeCurrent();
    return m_pList->GetField(name, value);
}

BOOL KvlDataListItem::GetField(long n, CString& value) const
{
    MakeCurrent();
    return m_pList->GetField(n, value);
}

int KvlDataListItem::ChangeField(long n, const CString& text, int apply)
{
    // Passes 1 where MakeCurrent passes 0 to leave the values unloaded.
    m_pList->MoveTo(m_pRow, 1);
    const int changed = m_pList->SetField(n, text);
    m_pList->Edit();
    // IsModified is asked after Edit, and a SetField that returns 0 never reaches ApplyChanges.
    if (changed && apply && m_pRow->IsModified())
        m_pList->ApplyChanges(reinterpret_cast<long>(m_pRow));
    return changed;
}

int KvlDataListItem::IsModified()
{
    return m_pRow->IsModified();
}

int KvlDataListItem::IsAdd()
{
    return m_pRow->IsAdd();
}

int KvlDataListItem::IsDeleted()
{
    return m_pRow->IsDelete();
}

KvlDatasource* KvlDataListItem::GetDatasource() const
{
    auto* datasource = new KvlDatasource;
    GetDatasource(*datasource);
    return datasource;
}

void KvlDataListItem::GetDatasource(KvlDatasource& datasource) const
{
    KvlConnection* connection = m_pList->GetConnection();
    // A list without a connection gives an empty name, not a failure.
    datasource.SetConnectionName(connection ? static_cast<const char*>(connection->GetConnectionName()) : "");
}

double KvlDataListItem::GetHostVersion() const
{
    CString text;
    m_pList->GetVariable("HOSTVERSION", text);
    return text.IsEmpty() ? 0.0 : KvlParseDouble(text);
}

BOOL KvlDataListItem::GetListChildren(KvlDataManager& manager, const CString& listName, int flag,
                                      KvlListItemArray*& array, CWnd* control, KvlWaitCallBackData* wait) const
{
    // Lives for this call alone and carries just the connection name, unattached.
    KvlDatasource datasource;
    GetDatasource(datasource);
    return manager.GetListItems(datasource, listName, flag, array, KVL_FILTER_READ, control, wait);
}

BOOL KvlDataListItem::GetListChildren(KvlDataManager& manager, const CString& listName, int flag,
                                      KvlListItemArray& array, CWnd* control, KvlWaitCallBackData* wait) const
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    return manager.GetListItems(datasource, listName, flag, array, KVL_FILTER_READ, control, wait);
}

void KvlDataListItem::FreeListChildren(KvlDataManager& manager, const CString& listName, CWnd* control, int flag)
{
    // Unregistering comes first because FreeResults may delete the list, after which its name
    // finds nothing to unregister from.
    manager.UnregisterControl(listName, control);
    manager.FreeResults(listName, flag);
}
