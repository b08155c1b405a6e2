/*
 * Lets a tree node stand for a kind of data and fetch its children from the manager of that kind.
 * The image id selects the manager, and a list name built from the connection identifies the
 * children there. GetChildren registers interest under that name and FreeChildren gives it up
 * again, so both must arrive at the same name. Collection nodes override this path and go to the
 * owner manager with their library pattern.
 */
#include "KvlDataClassListItem.h"

#include "KvlApplicationManager.h"
#include "KvlCatalogText.h"
#include "KvlConnection.h"
#include "KvlDatasource.h"
#include "KvlFolianServerManager.h"
#include "KvlOwnerManager.h"
#include "KvlProfileManager.h"

#include <type_traits>

// The run-time class information is what IsKindOf tests on these items rely on.
IMPLEMENT_DYNAMIC(KvlDataClassListItem, KvlStringListItem)
IMPLEMENT_DYNAMIC(KvlCollectionClassListItem, KvlDataClassListItem)

KvlDataClassListItem::KvlDataClassListItem(const char* text, UINT imageId, KvlConnection* connection)
    : KvlStringListItem(text, imageId), m_pConnection(connection)
{
}

KvlDatasource* KvlDataClassListItem::GetDatasource() const
{
    auto* datasource = new KvlDatasource;
    GetDatasource(*datasource);
    return datasource;
}

void KvlDataClassListItem::GetDatasource(KvlDatasource& datasource) const
{
    // Without a connection the data source gets an empty name. The cast gives both arms of the
    // conditional the type const char*.
    datasource.SetConnectionName(m_pConnection ? static_cast<const char*>(m_pConnection->GetConnectionName()) : "");
}

// Returns TRUE for every kind; one without a text here, such as kOlapServers, leaves tip as the
// caller passed it.
BOOL KvlDataClassListItem::GetToolTip(CString& tip) const
{
    switch (GetResource()) {
    case kProfiles: tip = KveLoadText(16809, "Display user and group profiles"); break;
    case kApplications: tip = KveLoadText(16810, "Display installed applications"); break;
    case kReportServers: tip = KveLoadText(17067, "Display report servers"); break;
    default: break;
    }
    return TRUE;
}

// Builds the key under which the manager keeps the children. It depends on the connection's
// current name, so a name that changes between GetChildren and FreeChildren would lead to a
// different list.
CString KvlDataClassListItem::ChildListName() const
{
    const CString connection = m_pConnection ? m_pConnection->GetConnectionName() : CString();
    CString name;
    if (GetResource() == kProfiles)
        KvlProfileManager::GenerateListName(connection, name);
    else if (GetResource() == kApplications)
        KvlApplicationManager::GenerateListName(connection, "*ALL", "*USER", name);
    else if (GetResource() == kReportServers)
        KvlFolianServerManager::GenerateListName(connection, name);
    return name;
}

// Serves both GetChildren forms: Items is deduced as the array itself or as a pointer to one, and
// that selects the manager's overload. A kind without a manager gives FALSE.
template <class Items>
BOOL KvlDataClassListItem::ReadChildren(Items& array, CWnd* control, int flag, KvlWaitCallBackData* wait)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    switch (GetResource()) {
    case kProfiles:
        // The profile manager takes one more argument in the form that fills an array. The test
        // must be made at compile time, since in each instantiation the other call would not fit
        // the type of array.
        if constexpr (std::is_same_v<Items, KvlListItemArray>)
            return KvlProfileManager::GetObjectA()->GetListItems(datasource, nullptr, KvlProfileManager::kSpecialGroups,
                                                                 nullptr, flag, array, 2, control, wait);
        else
            return KvlProfileManager::GetObjectA()->GetListItems(datasource, nullptr, KvlProfileManager::kSpecialGroups,
                                                                 flag, array, 2, control, wait);
    case kApplications:
        return KvlApplicationManager::GetObjectA()->GetListItems(datasource, ChildListName(), nullptr, flag, array, 2,
                                                                 control, wait);
    case kReportServers:
        return KvlFolianServerManager::GetObjectA()->GetListItems(datasource, ChildListName(), flag, array, 2,
                                                                  control, wait);
    default:
        return FALSE;
    }
}

BOOL KvlDataClassListItem::GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData* wait)
{
    // Cleared first, so the caller sees null when the kind has no children to read.
    array = nullptr;
    return ReadChildren(array, control, flag, wait);
}

BOOL KvlDataClassListItem::GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait)
{
    return ReadChildren(array, control, flag, wait);
}

// Undoes GetChildren for one control: it is unregistered, then the results are released under the
// same list name. A kind without a manager has nothing to release.
void KvlDataClassListItem::FreeChildren(CWnd* control, int flag)
{
    KvlDataManager* manager = nullptr;
    if (GetResource() == kProfiles)
        manager = KvlProfileManager::GetObjectA();
    else if (GetResource() == kApplications)
        manager = KvlApplicationManager::GetObjectA();
    else if (GetResource() == kReportServers)
        manager = KvlFolianServerManager::GetObjectA();
    if (manager == nullptr)
        return;
    const CString name = ChildListName();
    manager->UnregisterControl(name, control);
    manager->FreeResults(name, flag);
}

// Chooses by the display text and not by the image id as the other methods do. The node must
// therefore carry the same loaded text as is compared here; case does not matter.
BOOL KvlDataClassListItem::GetChildColumnHeadings(KvlDisplayColumnArray& headings)
{
    const CString text = GetString();
    if (text.CompareNoCase(KveLoadText(16806, "Profiles")) == 0)
        return KvlProfileManager::GetObjectA()->GetColumnHeadings(headings);
    if (text.CompareNoCase(KveLoadText(16807, "Applications")) == 0)
        return KvlApplicationManager::GetObjectA()->GetColumnHeadings(headings);
    if (text.CompareNoCase(KveLoadText(17066, "Report Servers")) == 0)
        return KvlFolianServerManager::GetObjectA()->GetColumnHeadings(headings);
    return FALSE;
}

BOOL KvlDataClassListItem::GetField(long column, CString& value) const
{
    // Emptied before the column is checked, so a caller that ignores FALSE does not read an old
    // value.
    value.Empty();
    if (column != 0)
        return FALSE;
    GetString(value);
    return TRUE;
}

// The reference points to a scratch member that the next call on this item overwrites; copy the
// text if it is needed longer. Columns other than 0 give an empty string.
const CString& KvlDataClassListItem::GetField(long column)
{
    GetField(column, m_strScratch);
    return m_strScratch;
}

BOOL KvlDataClassListItem::GetField(const char* name, CString& value) const
{
    // The heading must match exactly, including case, and a null name is compared as an empty one.
    // The literal is 0L because a plain 0 would convert equally well to long and to const char*,
    // making the call ambiguous.
    if (KveLoadText(16814, "Items") == (name ? name : ""))
        return GetField(0L, value);
    value.Empty();
    return FALSE;
}

KvlCollectionClassListItem::KvlCollectionClassListItem(const char* text, const char* pattern, UINT imageId,
                                                       KvlConnection* connection)
    : KvlDataClassListItem(text, imageId, connection), m_strPattern(pattern)
{
}

BOOL KvlCollectionClassListItem::GetToolTip(CString& tip) const
{
    tip = KveLoadText(16808, "Display available libraries");
    return TRUE;
}

// The pattern is part of the key, so nodes of one connection with different patterns, such as %
// and *LIBL, ask for separate lists.
CString KvlCollectionClassListItem::LibraryListName() const
{
    CString name;
    KvlOwnerManager::GenerateListName(GetConnection() ? static_cast<const char*>(GetConnection()->GetConnectionName()) : "",
                                      m_strPattern, name);
    return name;
}

BOOL KvlCollectionClassListItem::GetChildren(KvlListItemArray*& array, CWnd* control, int flag,
                                             KvlWaitCallBackData* wait)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    return KvlOwnerManager::GetObjectA()->GetListItems(datasource, LibraryListName(), flag, array, 2, control, wait);
}

BOOL KvlCollectionClassListItem::GetChildren(KvlListItemArray& array, CWnd* control, int flag,
                                             KvlWaitCallBackData* wait)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    return KvlOwnerManager::GetObjectA()->GetListItems(datasource, LibraryListName(), flag, array, 2, control, wait);
}

// The name is built once and used for both calls. Changing the pattern with SetSysName after
// GetChildren would make this address another list.
void KvlCollectionClassListItem::FreeChildren(CWnd* control, int flag)
{
    const CString name = LibraryListName();
    KvlOwnerManager::GetObjectA()->UnregisterControl(name, control);
    KvlOwnerManager::GetObjectA()->FreeResults(name, flag);
}

// Needs no comparison of texts, since the children of a collection node are libraries whatever its
// label says.
BOOL KvlCollectionClassListItem::GetChildColumnHeadings(KvlDisplayColumnArray& headings)
{
    return KvlOwnerManager::GetObjectA()->GetColumnHeadings(headings);
}
