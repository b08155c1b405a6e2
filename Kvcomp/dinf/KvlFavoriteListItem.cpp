/*
 * Holds what favourites have in common and implements their folders. A favourite refers to its
 * data source through a connection, and GetDatasource passes on that connection's name, or an
 * empty one without a connection. A folder keeps a full dotted path but shows only the last part.
 * The path also selects its children, which KvlDataClassManager supplies, and goes back into the
 * value text from which a folder can be built again.
 */
#include "KvlFavoriteListItem.h"

#include "KvlCatalogText.h"
#include "KvlConnection.h"
#include "KvlDataClassManager.h"
#include "KvlDatasource.h"
#include "KvlSettingsFiles.h"

IMPLEMENT_DYNAMIC(KvlFavoriteListItem, KvlStringListItem)
IMPLEMENT_DYNAMIC(KvlFavoriteFolderListItem, KvlFavoriteListItem)

KvlFavoriteListItem::KvlFavoriteListItem(const char* text, UINT imageId) : KvlStringListItem(text, imageId)
{
}

void KvlFavoriteListItem::GetDatasource(KvlDatasource& datasource) const
{
    datasource.SetConnectionName(m_pConnection ? static_cast<const char*>(m_pConnection->GetConnectionName()) : "");
}

// The caller owns the returned object and must delete it.
KvlDatasource* KvlFavoriteListItem::GetDatasource() const
{
    auto* datasource = new KvlDatasource;
    GetDatasource(*datasource);
    return datasource;
}

int KvlFavoriteListItem::SetField(const char*, const char*)
{
    return 0;
}

int KvlFavoriteListItem::SetField(long, const char*)
{
    return 0;
}

BOOL KvlFavoriteListItem::GetToolTip(CString& tip) const
{
    tip.Empty();
    return TRUE;
}

// Compares with the loaded heading texts, case included, so the heading must be given as it is
// displayed. 0 means unknown; a null heading is treated as empty.
long KvlFavoriteListItem::FieldOfHeading(const char* heading)
{
    const CString name = heading ? heading : "";
    const std::pair<long, CString> headings[] = {{1, KveLoadText(16847, "Name")},
                                                 {2, KveLoadText(16845, "Type")},
                                                 {3, KveLoadText(16818, "Description")},
                                                 {4, KveLoadText(16819, "System Name")}};
    for (const auto& [field, text] : headings)
        if (text == name)
            return field;
    return 0;
}

KvlFavoriteFolderListItem::KvlFavoriteFolderListItem(const char* valueText, const char* folder,
                                                     KvlConnection* connection)
    : KvlFavoriteListItem("", kImage), m_strPath(KveSplitValueText(valueText, 2)[1])
{
    m_strFolder = folder ? folder : "";
    m_pConnection = connection;
    // "Sales.North" has its last dot at 5 and shows "North"; "Sales" has no dot and shows whole.
    const int dot = m_strPath.ReverseFind('.');
    SetString(dot < 0 ? m_strPath : m_strPath.Mid(dot + 1));
}

CString KvlFavoriteFolderListItem::GenerateValueText(const char* path)
{
    return KveJoinValueText({"FOLDER", path ? path : ""});
}

void KvlFavoriteFolderListItem::GetItemSpec(CString& valueText) const
{
    valueText = GenerateValueText(m_strPath);
}

// Columns 0 and 1 give the folder's name. Columns 2 to 4 succeed with an empty value, since a
// folder has nothing to show there, and other columns return FALSE.
BOOL KvlFavoriteFolderListItem::GetField(long column, CString& value) const
{
    value.Empty();
    if (column == 0 || column == 1) {
        GetString(value);
        return TRUE;
    }
    return column >= 2 && column <= 4;
}

// The reference points to m_strScratch, so the next call on this item overwrites the text.
const CString& KvlFavoriteFolderListItem::GetField(long column)
{
    GetField(column, m_strScratch);
    return m_strScratch;
}

BOOL KvlFavoriteFolderListItem::GetField(const char* name, CString& value) const
{
    const long field = FieldOfHeading(name);
    // Must be caught here, because column 0 would return the folder's name for an unknown heading.
    if (field == 0) {
        value.Empty();
        return FALSE;
    }
    return GetField(field, value);
}

BOOL KvlFavoriteFolderListItem::GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData*)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    return KvlDataClassManager::GetObjectA()->GetFavorites(datasource, m_strPath, array, flag, control);
}

BOOL KvlFavoriteFolderListItem::GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData*)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    return KvlDataClassManager::GetObjectA()->GetFavorites(datasource, m_strPath, array, flag, control);
}

void KvlFavoriteFolderListItem::FreeChildren(CWnd* control, int)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    KvlDataClassManager::GetObjectA()->UnregisterFavControl(datasource, control);
}

BOOL KvlFavoriteFolderListItem::GetChildColumnHeadings(KvlDisplayColumnArray& headings)
{
    return KvlDataClassManager::GetObjectA()->GetColumnHeadings(headings);
}
