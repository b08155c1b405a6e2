/*
 * Presents one row of a table list as an item whose children are the table's columns. Names shown
 * to the user come from the library and table fields, while the lists of columns and members are
 * looked up by the system names. The children calls and the members call pass a generated list
 * name to the column or member manager, which supplies the items.
 */
#include "KvlTableListItem.h"

#include "KvlAuthority.h"
#include "KvlColumnManager.h"
#include "KvlConnection.h"
#include "KvlDatasource.h"
#include "KvlMemberManager.h"
#include "KvlResultData.h"
#include "KvlTableManager.h"

IMPLEMENT_DYNAMIC(KvlTableListItem, KvlDataListItem)

KvlTableListItem::KvlTableListItem(UINT imageId, long row, KvlResultData* list) : KvlDataListItem(imageId, row, list)
{
    SetDisplayColumn(KvlTableList::kTable);
}

// Calls the base class by name to get the stored value. The override in this class would turn the
// authority string into its display word, which the authority checks below cannot use.
CString KvlTableListItem::Field(long n) const
{
    CString value;
    KvlDataListItem::GetField(n, value);
    return value;
}

void KvlTableListItem::GetOwnerSystemName(CString& name) const
{
    name = Field(KvlTableList::kSystemLibrary);
}

void KvlTableListItem::GetTableSystemName(CString& name) const
{
    name = Field(KvlTableList::kSystemTable);
}

void KvlTableListItem::GetFullName(CString& name) const
{
    name = Field(KvlTableList::kLibrary) + "/" + Field(KvlTableList::kTable);
}

void KvlTableListItem::GetFullSystemName(CString& name) const
{
    name = Field(KvlTableList::kSystemLibrary) + "/" + Field(KvlTableList::kSystemTable);
}

// With text "Orders" and system table ORD01 the tip reads "Orders - (ORD01)"; without text it is
// "(ORD01)".
BOOL KvlTableListItem::GetToolTip(CString& tip) const
{
    tip = Field(KvlTableList::kText);
    if (!tip.IsEmpty())
        tip += " - ";
    tip += "(" + Field(KvlTableList::kSystemTable) + ")";
    return TRUE;
}

BOOL KvlTableListItem::GetField(long n, CString& value) const
{
    const BOOL result = KvlDataListItem::GetField(n, value);
    if (n == KvlTableList::kAuthority)
        KveTransformAuthorityString(value);
    return result;
}

// Built from system names, so a new alias does not change it. GetChildren and FreeChildren both
// use it and so address the same list. An item without a connection gets an empty connection name.
CString KvlTableListItem::ColumnListName() const
{
    KvlConnection* connection = GetResultData()->GetConnection();
    CString name;
    KvlColumnManager::GenerateListName(connection ? static_cast<const char*>(connection->GetConnectionName()) : "",
                                       Field(KvlTableList::kSystemLibrary), Field(KvlTableList::kSystemTable), "%",
                                       name);
    return name;
}

BOOL KvlTableListItem::GetChildren(KvlListItemArray*& items, CWnd* window, int flag, KvlWaitCallBackData* wait)
{
    return GetListChildren(*KvlColumnManager::GetObjectA(), ColumnListName(), flag, items, window, wait);
}

BOOL KvlTableListItem::GetChildren(KvlListItemArray& items, CWnd* window, int flag, KvlWaitCallBackData* wait)
{
    return GetListChildren(*KvlColumnManager::GetObjectA(), ColumnListName(), flag, items, window, wait);
}

void KvlTableListItem::FreeChildren(CWnd* window, int flag)
{
    FreeListChildren(*KvlColumnManager::GetObjectA(), ColumnListName(), window, flag);
}

BOOL KvlTableListItem::GetChildColumnHeadings(KvlDisplayColumnArray& headings)
{
    return KvlColumnManager::GetObjectA()->GetColumnHeadings(headings);
}

// This and the next two checks read the stored authority string through Field.
int KvlTableListItem::IsReadAllowed() const
{
    return KvlIsReadAllowed(Field(KvlTableList::kAuthority));
}

int KvlTableListItem::IsManageAllowed() const
{
    return KvlIsManageAllowed(Field(KvlTableList::kAuthority));
}

int KvlTableListItem::IsExcluded() const
{
    return KvlIsExcluded(Field(KvlTableList::kAuthority));
}

// The data source is filled from this item first, because the list name needs its connection name.
// The "%" stands for all members.
int KvlTableListItem::GetMembers(KvlListItemArray& items, CWnd* window, int flag, KvlWaitCallBackData* wait)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    CString name;
    KvlMemberManager::GenerateListName(datasource.GetConnectionName(), Field(KvlTableList::kSystemLibrary),
                                       Field(KvlTableList::kSystemTable), "%", name);
    return KvlMemberManager::GetObjectA()->GetListItems(datasource, name, flag, items, KVL_FILTER_READ, window, wait);
}
