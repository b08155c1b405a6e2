/*
 * Serves a favourite's field reads, field writes and tooltip from one vector of strings. A heading
 * becomes a field number, and the derived kind's Source turns that number into a vector index or a
 * negative marker, so reading and writing share one mapping. The first m_nValueTextFields strings
 * are joined again into the value text; strings after them stay out of it.
 */
#include "KvlFavoriteListItem.h"

#include "KvlCatalogText.h"
#include "KvlDataListItem.h"
#include "KvlResultData.h"
#include "KvlSettingsFiles.h"

IMPLEMENT_DYNAMIC(KvlFavoriteObjectListItem, KvlFavoriteListItem)

KvlFavoriteObjectListItem::KvlFavoriteObjectListItem(UINT imageId, std::vector<CString> fields, int valueTextFields,
                                                     const char* folder, KvlConnection* connection)
    : KvlFavoriteListItem("", imageId), m_fields(std::move(fields)), m_nValueTextFields(valueTextFields)
{
    m_strFolder = folder ? folder : "";
    m_pConnection = connection;
}

KvlConnection* KvlFavoriteObjectListItem::ConnectionOf(const KvlDataListItem& item)
{
    return item.GetResultData() ? item.GetResultData()->GetConnection() : nullptr;
}

void KvlFavoriteObjectListItem::GetItemSpec(CString& valueText) const
{
    valueText = KveJoinValueText({m_fields.begin(), m_fields.begin() + m_nValueTextFields});
}

BOOL KvlFavoriteObjectListItem::GetField(long column, CString& value) const
{
    value.Empty();
    const int source = Source(column);
    // kNotInRow makes the read fail, while kEmpty succeeds with an empty value, so a caller can
    // tell a missing field from a blank one.
    if (source == kNotInRow)
        return FALSE;
    if (source == kLibraryWord)
        value = KveLoadText(16846, "LIBRARY");
    else if (source >= 0)
        value = Field(source);
    return TRUE;
}

const CString& KvlFavoriteObjectListItem::GetField(long column)
{
    GetField(column, m_strScratch);
    // The reference points at one scratch string per item: the next call on the same item
    // overwrites it, so copy the value to keep it.
    return m_strScratch;
}

BOOL KvlFavoriteObjectListItem::GetField(const char* name, CString& value) const
{
    const long field = FieldOfHeading(name);
    if (field == 0) {
        value.Empty();
        return FALSE;
    }
    return GetField(field, value);
}

int KvlFavoriteObjectListItem::SetField(long field, const char* text)
{
    const int source = Source(field);
    // The markers are all negative, so a field without a stored string is refused before the index
    // is used.
    if (source < 0)
        return 0;
    m_fields[static_cast<size_t>(source)] = text ? text : "";
    // The list shows the item's own string, which must follow the fields it is built from.
    SetString(DisplayText());
    return 1;
}

int KvlFavoriteObjectListItem::SetField(const char* heading, const char* text)
{
    const long field = FieldOfHeading(heading);
    return field == 0 ? 0 : SetField(field, text);
}

BOOL KvlFavoriteObjectListItem::GetToolTip(CString& tip) const
{
    CString text, systemName;
    GetField(3, text);
    GetField(4, systemName);
    tip = text.IsEmpty() ? CString() : text + " - ";
    tip += "(" + systemName + ")";
    return TRUE;
}

void KvlFavoriteObjectListItem::GetOwnerSystemName(CString& name) const
{
    // The library's system name is field 4 of a library, field 6 of the others.
    GetField(IsKindOf(RUNTIME_CLASS(KvlFavoriteCollectionListItem)) ? 4 : 6, name);
}
