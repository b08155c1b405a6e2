/*
 * Implements favourites for libraries, tables and columns, each kept as a row of texts in a fixed
 * order. The row is either split from a value text or picked field by field from a catalog list
 * item, and GenerateValueText joins the parts in that same order. Source translates a list column
 * into a position in the row, so the constructors, GenerateValueText, Source and the Field calls
 * must change together. Libraries list their children through the table manager and tables through
 * the column manager, both using ListChildren, FreeList and the name built by ChildListName.
 */
#include "KvlFavoriteListItem.h"

#include "KvlColumnManager.h"
#include "KvlConnection.h"
#include "KvlDataListItem.h"
#include "KvlDatasource.h"
#include "KvlSettingsFiles.h"
#include "KvlTableManager.h"

IMPLEMENT_DYNAMIC(KvlFavoriteCollectionListItem, KvlFavoriteObjectListItem)
IMPLEMENT_DYNAMIC(KvlFavoriteTableListItem, KvlFavoriteObjectListItem)
IMPLEMENT_DYNAMIC(KvlFavoriteColumnListItem, KvlFavoriteObjectListItem)

namespace {

// The qualified call bypasses overrides in derived items, so n follows the numbering of
// KvlDataListItem itself, whatever item is passed.
CString RowField(const KvlDataListItem& item, long n)
{
    CString value;
    item.KvlDataListItem::GetField(n, value);
    return value;
}

// A favourite may have no connection; its list names are then built with an empty connection name.
CString ConnectionName(KvlConnection* connection)
{
    return connection ? connection->GetConnectionName() : CString();
}

// The children of a favourite: a list of another manager, read on a data
// source named after the favourite's connection.
template <class Items>
BOOL ListChildren(KvlDataManager& manager, const KvlFavoriteListItem& item, const CString& listName, int flag,
                  Items& array, CWnd* control)
{
    // The data source lives only for this call. Items stands for either an array or an array
    // pointer, which lets both GetChildren overloads share this code.
    KvlDatasource datasource;
    item.GetDatasource(datasource);
    return manager.GetListItems(datasource, listName, flag, array, 2, control, nullptr);
}

// The list name must equal the one the children were read under. ChildListName rebuilds it from
// the connection and the row, so a change to either in between would address another list.
void FreeList(KvlDataManager& manager, const CString& listName, CWnd* control, int flag)
{
    manager.UnregisterControl(listName, control);
    manager.FreeResults(listName, flag);
}

} // namespace

// Library favourites: LIBRARY, name, system name, text.

KvlFavoriteCollectionListItem::KvlFavoriteCollectionListItem(const char* valueText, const char* folder,
                                                             KvlConnection* connection)
    : KvlFavoriteObjectListItem(kImage, KveSplitValueText(valueText, 4), 4, folder, connection)
{
    SetString(DisplayText());
}

// Fields 1, 7 and 4 of the library row become name, system name and text, the order a split value
// text has.
KvlFavoriteCollectionListItem::KvlFavoriteCollectionListItem(const KvlDataListItem& library, const char* folder)
    : KvlFavoriteObjectListItem(kImage, {"LIBRARY", RowField(library, 1), RowField(library, 7), RowField(library, 4)},
                                4, folder, ConnectionOf(library))
{
    SetString(DisplayText());
}

CString KvlFavoriteCollectionListItem::GenerateValueText(const char* name, const char* systemName, const char* text)
{
    return KveJoinValueText({"LIBRARY", name, systemName, text});
}

// Columns 0 and 1 both show the name. Column 3 is the text and column 4 the system name, the
// reverse of their order in the row. A column outside 0 to 4 gives kNotInRow.
int KvlFavoriteCollectionListItem::Source(long field) const
{
    static const int sources[] = {1, 1, kLibraryWord, 3, 2};
    return field >= 0 && field <= 4 ? sources[field] : kNotInRow;
}

// Uses the library's system name from part 2, not the name shown to the user.
CString KvlFavoriteCollectionListItem::ChildListName() const
{
    CString name;
    KvlTableManager::GenerateListName(ConnectionName(m_pConnection), Field(2), "%", nullptr, name);
    return name;
}

BOOL KvlFavoriteCollectionListItem::GetChildren(KvlListItemArray*& array, CWnd* control, int flag,
                                                KvlWaitCallBackData*)
{
    return ListChildren(*KvlTableManager::GetObjectA(), *this, ChildListName(), flag, array, control);
}

BOOL KvlFavoriteCollectionListItem::GetChildren(KvlListItemArray& array, CWnd* control, int flag,
                                                KvlWaitCallBackData*)
{
    return ListChildren(*KvlTableManager::GetObjectA(), *this, ChildListName(), flag, array, control);
}

void KvlFavoriteCollectionListItem::FreeChildren(CWnd* control, int flag)
{
    FreeList(*KvlTableManager::GetObjectA(), ChildListName(), control, flag);
}

BOOL KvlFavoriteCollectionListItem::GetChildColumnHeadings(KvlDisplayColumnArray& headings)
{
    return KvlTableManager::GetObjectA()->GetColumnHeadings(headings);
}

// Table favourites: type, name, system name, text, library, library system name.

KvlFavoriteTableListItem::KvlFavoriteTableListItem(const char* valueText, const char* folder,
                                                   KvlConnection* connection)
    : KvlFavoriteObjectListItem(0, KveSplitValueText(valueText, 6), 6, folder, connection)
{
    // The image depends on the type in part 0, which is known only after the split, so the base
    // class is given 0 first.
    SetResource(ImageOfType(Field(0), 1));
    // Set here and not in the base constructor, from where this class's DisplayText would not be
    // reached.
    SetString(DisplayText());
}

KvlFavoriteTableListItem::KvlFavoriteTableListItem(const KvlDataListItem& table, const char* folder)
    : KvlFavoriteObjectListItem(0,
                                {RowField(table, 3), RowField(table, 2), RowField(table, 6), RowField(table, 4),
                                 RowField(table, 1), RowField(table, 7)},
                                6, folder, ConnectionOf(table))
{
    SetResource(ImageOfType(Field(0), 0));
    SetString(DisplayText());
}

CString KvlFavoriteTableListItem::GenerateValueText(const char* type, const char* name, const char* systemName,
                                                    const char* text, const char* library,
                                                    const char* librarySystemName)
{
    return KveJoinValueText({type, name, systemName, text, library, librarySystemName});
}

// Case is ignored, so "VIEW" gives 16937. "Logical File" gets 16957 only with fromFile set, as for
// a value text; from a catalog row it falls to 16936, as do null and unknown types.
UINT KvlFavoriteTableListItem::ImageOfType(const char* type, int fromFile)
{
    const CString kind = type ? type : "";
    if (kind.CompareNoCase("Table") == 0)
        return 16935;
    if (kind.CompareNoCase("View") == 0)
        return 16937;
    return fromFile && kind.CompareNoCase("Logical File") == 0 ? 16957 : 16936;
}

// Column 2, the type, is part 0 of the row, and columns 5 and 6 are the library and its system
// name in parts 4 and 5.
int KvlFavoriteTableListItem::Source(long field) const
{
    static const int sources[] = {1, 1, 0, 3, 2, 4, 5};
    return field >= 0 && field <= 6 ? sources[field] : kNotInRow;
}

// Library SALES and table ORDERS give "SALES.ORDERS".
CString KvlFavoriteTableListItem::DisplayText() const
{
    return Field(4) + "." + Field(1);
}

void KvlFavoriteTableListItem::GetTableSystemName(CString& name) const
{
    name = Field(2);
}

// Both the library (part 5) and the table (part 2) go in by system name, while DisplayText uses
// parts 4 and 1.
CString KvlFavoriteTableListItem::ChildListName() const
{
    CString name;
    KvlColumnManager::GenerateListName(ConnectionName(m_pConnection), Field(5), Field(2), "%", name);
    return name;
}

BOOL KvlFavoriteTableListItem::GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData*)
{
    return ListChildren(*KvlColumnManager::GetObjectA(), *this, ChildListName(), flag, array, control);
}

BOOL KvlFavoriteTableListItem::GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData*)
{
    return ListChildren(*KvlColumnManager::GetObjectA(), *this, ChildListName(), flag, array, control);
}

void KvlFavoriteTableListItem::FreeChildren(CWnd* control, int flag)
{
    FreeList(*KvlColumnManager::GetObjectA(), ChildListName(), control, flag);
}

BOOL KvlFavoriteTableListItem::GetChildColumnHeadings(KvlDisplayColumnArray& headings)
{
    return KvlColumnManager::GetObjectA()->GetColumnHeadings(headings);
}

// Column favourites: COLUMN, name, system name, text, table, table system
// name, library, library system name, then three texts of the console's own.

KvlFavoriteColumnListItem::KvlFavoriteColumnListItem(const char* valueText, const char* folder,
                                                     KvlConnection* connection)
    : KvlFavoriteObjectListItem(kImage, KveSplitValueText(valueText, 8), 8, folder, connection)
{
    // The value text holds 8 parts but Source refers to parts up to 10. The three added ones start
    // empty, as they do in the constructor that takes a catalog item.
    m_fields.resize(11);
    SetString(DisplayText());
}

KvlFavoriteColumnListItem::KvlFavoriteColumnListItem(const KvlDataListItem& column, const char* folder)
    : KvlFavoriteObjectListItem(kImage,
                                {"COLUMN", RowField(column, 3), RowField(column, 31), RowField(column, 11),
                                 RowField(column, 2), RowField(column, 30), RowField(column, 1), RowField(column, 29),
                                 "", "", ""},
                                8, folder, ConnectionOf(column))
{
    SetString(DisplayText());
}

CString KvlFavoriteColumnListItem::GenerateValueText(const char* name, const char* systemName, const char* text,
                                                     const char* table, const char* tableSystemName,
                                                     const char* library, const char* librarySystemName)
{
    return KveJoinValueText({"COLUMN", name, systemName, text, table, tableSystemName, library, librarySystemName});
}

// The columns put the library before the table, the row the other way round: columns 5 and 6 read
// parts 6 and 7, columns 7 and 8 read parts 4 and 5. Column 2 has no part and gives kEmpty.
int KvlFavoriteColumnListItem::Source(long field) const
{
    static const int sources[] = {1, 1, kEmpty, 3, 2, 6, 7, 4, 5, 8, 9, 10};
    return field >= 0 && field <= 11 ? sources[field] : kNotInRow;
}

// Joins library, table and column, as in "SALES.ORDERS.AMOUNT".
CString KvlFavoriteColumnListItem::DisplayText() const
{
    return Field(6) + "." + Field(4) + "." + Field(1);
}

void KvlFavoriteColumnListItem::GetTableSystemName(CString& name) const
{
    name = Field(5);
}

void KvlFavoriteColumnListItem::GetColumnSystemName(CString& name) const
{
    name = Field(2);
}
