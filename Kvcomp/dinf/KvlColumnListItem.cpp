/*
 * Gives one cached column row its names, type text, tool tip and authority answers. The members
 * read raw values through Field, while callers of the public GetField get authority and missing
 * scale as display text. Read and exclude checks use the column's own authority string. The manage
 * check instead looks up the column's table in the table manager's cached lists, and reads a list
 * from the data source when neither possible one is cached.
 */
#include "KvlColumnListItem.h"

#include "KvlAuthority.h"
#include "KvlColumnManager.h"
#include "KvlConnection.h"
#include "KvlDatasource.h"
#include "KvlResultData.h"
#include "KvlTableManager.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(KvlColumnListItem, KvlDataListItem)

namespace {

// The scale the host reports for a column that has none.
constexpr long kNoScale = 32484;

// Empty text, or text that does not begin with a number, counts as 0.
long Number(const CString& text)
{
    return std::strtol(text, nullptr, 10);
}

} // namespace

KvlColumnListItem::KvlColumnListItem(UINT imageId, long row, KvlResultData* list)
    : KvlDataListItem(imageId, row, list)
{
    SetDisplayColumn(KvlColumnList::kColumn);
}

// The qualified call bypasses this class's GetField override. The authority checks and type text
// need the stored values, not display words such as "N/A".
CString KvlColumnListItem::Field(long n) const
{
    CString value;
    KvlDataListItem::GetField(n, value);
    return value;
}

void KvlColumnListItem::GetOwnerSystemName(CString& name) const
{
    name = Field(KvlColumnList::kSystemLibrary);
}

void KvlColumnListItem::GetTableSystemName(CString& name) const
{
    name = Field(KvlColumnList::kSystemTable);
}

void KvlColumnListItem::GetColumnSystemName(CString& name) const
{
    name = Field(KvlColumnList::kSystemColumn);
}

void KvlColumnListItem::GetFullName(CString& name) const
{
    name = Field(KvlColumnList::kLibrary) + "/" + Field(KvlColumnList::kTable) + "/" + Field(KvlColumnList::kColumn);
}

void KvlColumnListItem::GetFullSystemName(CString& name) const
{
    name = Field(KvlColumnList::kSystemLibrary) + "/" + Field(KvlColumnList::kSystemTable) + "/" +
           Field(KvlColumnList::kSystemColumn);
}

// Appends without clearing, which GetToolTip depends on; a caller that wants the type alone must
// pass an empty string.
void KvlColumnListItem::GetDataTypeInfo(CString& info) const
{
    info += Field(KvlColumnList::kTypeName);
    // The type code decides what follows the name: length, precision with scale, precision alone,
    // or nothing for other codes.
    switch (Number(Field(KvlColumnList::kTypeCode))) {
    case 1: case 12: case -1: case -4:
        info += "(" + Field(KvlColumnList::kLength) + ")";
        break;
    case 2: case 3: {
        CString scale = Field(KvlColumnList::kScale);
        const CString second = Field(KvlColumnList::kSecondScale);
        // The second scale stands in when the first is empty or 0 and the second is not. Type name
        // DECIMAL, precision 9, scale 0 and second scale 2 give "DECIMAL(9,2)".
        if (Number(scale) == 0 && Number(second) != 0)
            scale = second;
        info += "(" + Field(KvlColumnList::kPrecision) + "," + scale + ")";
        break;
    }
    case -2: case -3:
        info += "(" + Field(KvlColumnList::kPrecision) + ")";
        break;
    default:
        break;
    }
}

BOOL KvlColumnListItem::GetToolTip(CString& tip) const
{
    // With a column text the tip reads like "Quantity - DECIMAL(9,2) - (QTY)"; without one it
    // starts at the type name.
    tip = Field(KvlColumnList::kText);
    if (!tip.IsEmpty())
        tip += " - ";
    GetDataTypeInfo(tip);
    tip += " - (" + Field(KvlColumnList::kSystemColumn) + ")";
    return TRUE;
}

BOOL KvlColumnListItem::GetField(long n, CString& value) const
{
    const BOOL result = KvlDataListItem::GetField(n, value);
    // The replacements happen after the base read, and the base's result is returned unchanged.
    // For the no-scale value, LoadString puts the resource text into value itself, so "N/A" is
    // used only when that load fails.
    if (n == KvlColumnList::kAuthority)
        KveTransformAuthorityString(value);
    else if (n == KvlColumnList::kScale && !value.IsEmpty() && Number(value) == kNoScale && !value.LoadString(17027))
        value = "N/A";
    return result;
}

int KvlColumnListItem::IsReadAllowed() const
{
    return KvlIsReadAllowed(Field(KvlColumnList::kAuthority));
}

int KvlColumnListItem::IsExcluded() const
{
    return KvlIsExcluded(Field(KvlColumnList::kAuthority));
}

int KvlColumnListItem::IsManageAllowed() const
{
    return KvlIsManageAllowed(TableAuthority());
}

// Finds the table's row by system names and returns its authority string, or an empty string when
// no list could be had or no row matches.
CString KvlColumnListItem::TableAuthority() const
{
    const CString library = Field(KvlColumnList::kSystemLibrary);
    const CString table = Field(KvlColumnList::kSystemTable);
    KvlDatasource datasource;
    GetDatasource(datasource);
    KvlTableManager* manager = KvlTableManager::GetObjectA();
    CString allTables, oneTable;
    KvlTableManager::GenerateListName(datasource.GetConnectionName(), library, "%", nullptr, allTables);
    KvlTableManager::GenerateListName(datasource.GetConnectionName(), library, table, nullptr, oneTable);
    // The list of all the library's tables is tried first, then that of this table alone, so a
    // query runs only when neither is cached.
    KvlResultData* list = manager->FindResults(allTables);
    if (list == nullptr)
        list = manager->FindResults(oneTable);
    // Read once; the list stays cached for the next column of the table.
    if (list == nullptr)
        list = manager->GetResultData(datasource, oneTable, 0, nullptr);
    for (int i = 0; list != nullptr && i < list->GetRecordCount(); ++i) {
        // GetField reads the current row, so the list must be moved before each comparison; on a
        // match it stays at that row.
        list->MoveTo(i, 0);
        // Matched on the system names: the shown name may be an alias.
        if (list->GetField(static_cast<long>(KvlTableList::kSystemTable)).CompareNoCase(table) == 0 &&
            list->GetField(static_cast<long>(KvlTableList::kSystemLibrary)).CompareNoCase(library) == 0)
            return list->GetField(static_cast<long>(KvlTableList::kAuthority));
    }
    return CString();
}
