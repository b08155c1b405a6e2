// DulCatalogInfoListCtrl: catalog rows read once and listed as items.
#include "DulCatalogInfoListCtrl.h"

#include "DulCatalogInfo.h"
#include "KvlCatalogListItem.h"

namespace {

// The picture of a catalog entry.
const UINT kCatalogImage = 16909;

} // namespace

DulCatalogInfoListCtrl::DulCatalogInfoListCtrl(QWidget* parent) : KvlQueryListCtrl(parent) {}

DulCatalogInfoListCtrl::~DulCatalogInfoListCtrl()
{
    // The model was handed raw pointers to the items in m_items, which are destroyed right after
    // this body, so it has to let go of them first.
    Model()->Clear();
}

void DulCatalogInfoListCtrl::Initialize(DulDataSource* dataSource, DrawInfo kind, const CString& nullText,
                                        int descriptionFirst)
{
    m_dataSource = dataSource;
    m_kind = kind;
    m_nullText = nullText;
    m_descriptionFirst = descriptionFirst;
    // Only the filters are forgotten; items already listed stay until the next refresh or clear.
    m_rows.Forget();
    RegisterDropTarget(true);
    SetDragType(ToOtherLists);
    // Single selection takes back the drop registration made above, while the drag type stays set.
    if (selectionMode() == QAbstractItemView::SingleSelection)
        RegisterDropTarget(false);
}

void DulCatalogInfoListCtrl::AddColumnIndex(int fieldIndex)
{
    // Swaps the first two fields when the description leads: 0 becomes 1, 1 becomes 0, and 2 and
    // up stay as they are.
    if (m_descriptionFirst && (fieldIndex == 0 || fieldIndex == 1))
        fieldIndex = 1 - fieldIndex;
    KvlQueryListCtrl::AddColumnIndex(fieldIndex);
}

void DulCatalogInfoListCtrl::RemoveEntries()
{
    // The model goes first because it refers to the items that the next line destroys.
    Model()->Clear();
    m_items.clear();
}

void DulCatalogInfoListCtrl::SetDataSource(DulDataSource* dataSource)
{
    m_dataSource = dataSource;
    // Equal filters would otherwise match the rows of the previous source, as the filters do not
    // include it.
    ClearCatalogInfo();
}

void DulCatalogInfoListCtrl::ClearCatalogInfo()
{
    m_rows.Forget();
    RemoveEntries();
}

// Takes the row number plus one, so row 0 is passed as 1 and anything below 1 is refused with -1.
// The new item is owned by m_items and points into the held rows, so it must be removed before
// those rows are replaced.
int DulCatalogInfoListCtrl::AddItem(int rowPlusOne)
{
    if (!m_rows.Info() || rowPlusOne < 1)
        return -1;
    m_items.push_back(
        std::make_unique<KvlCatalogListItem>(m_rows.Info(), rowPlusOne - 1, m_descriptionFirst, kCatalogImage, m_kind));
    // A row is inserted at its own number unless that lies past the end: with rows 0 and 1 listed
    // and row 2 left out, row 3 exceeds the count of 2 and is passed as -1.
    const int at = rowPlusOne - 1 <= GetItemCount() ? rowPlusOne - 1 : -1;
    return KvlListInsertItem(*this, m_items.back().get(), at, UseImages());
}

DataEngineReturnStatus DulCatalogInfoListCtrl::RefreshCatalogInfo(const DulString& qualifier, const DulString& owner,
                                                                  const DulString& table, const DulString& member,
                                                                  const DulString& column, DrawInfo kind,
                                                                  TableType tableType)
{
    const DulCatalogRows::Filters filters{qualifier, owner, table, member, column, kind, tableType};
    if (m_rows.Holds(filters))
        return Success;
    if (!m_dataSource)
        return Error;
    setUpdatesEnabled(false);
    // Items point to the held rows, so they are removed before Read brings in new ones.
    ClearCatalogInfo();
    const DataEngineReturnStatus status = m_rows.Read(*m_dataSource, filters, window());
    if (const DulCatalogInfo* info = m_rows.Info()) {
        for (long row = 0; info->RowExists(row, 0) == DataEngineReturnStatus::RowExists; ++row) {
            if (m_kind == DulCatalogRowText::JoinColumns && !DulCatalogRowText::JoinAllowed(*info, row))
                continue;
            // A failed insertion ends the listing; the items added so far stay, and the status of
            // the read is still returned.
            if (AddItem(static_cast<int>(row) + 1) < 0)
                break;
        }
    }
    setUpdatesEnabled(true);
    viewport()->update();
    return status;
}

long DulCatalogInfoListCtrl::RowAt(int index) const
{
    // The cast yields null for a missing item or one of another class, and both give -1.
    const auto* item = dynamic_cast<const KvlCatalogListItem*>(GetListItem(index));
    return item != nullptr && m_rows.Info() != nullptr ? item->Row() : -1;
}

int DulCatalogInfoListCtrl::FindItem(const void* key, int after) const
{
    const DulCatalogInfo* info = m_rows.Info();
    if (!info)
        return -1;
    const CString& wanted = *static_cast<const CString*>(key);
    // Walks the held rows, not the items, so after and the result are row numbers and rows left
    // out of the list are searched too.
    for (long row = std::max(after + 1, 0); info->RowExists(row, 0) == DataEngineReturnStatus::RowExists; ++row)
        if (DulCatalogRowText::Name(*info, row, m_kind, m_nullText) == wanted)
            return static_cast<int>(row);
    return -1;
}

void DulCatalogInfoListCtrl::GetNameAt(int index, CString& name) const
{
    const long row = RowAt(index);
    // An index without a row clears the caller's text.
    name = row >= 0 ? DulCatalogRowText::Name(*m_rows.Info(), row, m_kind, m_nullText) : CString();
}

void DulCatalogInfoListCtrl::GetDescriptionAt(int index, CString& description) const
{
    const long row = RowAt(index);
    description = row >= 0 ? DulCatalogRowText::Description(*m_rows.Info(), row, m_kind, m_nullText) : CString();
}

SqlDataType DulCatalogInfoListCtrl::ResultType(int index) const
{
    const long row = RowAt(index);
    return row < 0 ? SqlChar : DulCatalogRowText::ResultType(*m_rows.Info(), row, m_kind);
}
