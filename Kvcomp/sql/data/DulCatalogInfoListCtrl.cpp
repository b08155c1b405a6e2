// DulCatalogInfoListCtrl: catalog rows read once and listed as items.
#include "DulCatalogInfoListCtrl.h"

#include "DulCatalogInfo.h"
#include "DulDataSource.h"
#include "DulStatusDialog.h"
#include "KvlCatalogListItem.h"

namespace {

// The status window shows only when the catalog read takes this long.
const long kStatusDelaySeconds = 10;
// The picture of a catalog entry.
const UINT kCatalogImage = 16909;

bool Same(const DulString& a, const DulString& b)
{
    return a.CompareWithNull(b) == 0;
}

} // namespace

DulCatalogInfoListCtrl::DulCatalogInfoListCtrl(QWidget* parent) : KvlQueryListCtrl(parent) {}

// The model is emptied here because m_items frees its items after this body has run, and the model
// must not be left pointing at them.
DulCatalogInfoListCtrl::~DulCatalogInfoListCtrl()
{
    Model()->Clear();
    Hold(nullptr);
}

// Moves the lock from the held list to the new one; nullptr only releases. The new list is locked
// first, so passing the held list again does not drop it in between.
void DulCatalogInfoListCtrl::Hold(DulCatalogInfo* info)
{
    if (info)
        info->LockResultSet();
    if (m_info)
        m_info->UnlockResultSet();
    m_info = info;
}

void DulCatalogInfoListCtrl::Initialize(DulDataSource* dataSource, DrawInfo kind, const CString& nullText,
                                        int descriptionFirst)
{
    m_dataSource = dataSource;
    m_kind = kind;
    m_nullText = nullText;
    m_descriptionFirst = descriptionFirst;
    m_filled = false;
    // Dropping is turned on for each selection mode and taken back below for single selection, so
    // the call with false has to stay last.
    RegisterDropTarget(true);
    SetDragType(ToOtherLists);
    if (selectionMode() == QAbstractItemView::SingleSelection)
        RegisterDropTarget(false);
}

// Swaps the name and description columns when descriptions come first: 0 becomes 1 and 1 becomes
// 0, while other fields pass unchanged. The setting is read at the time of the call, so Initialize
// has to run before columns are added.
void DulCatalogInfoListCtrl::AddColumnIndex(int fieldIndex)
{
    if (m_descriptionFirst && (fieldIndex == 0 || fieldIndex == 1))
        fieldIndex = 1 - fieldIndex;
    KvlQueryListCtrl::AddColumnIndex(fieldIndex);
}

// The model goes first: it was given plain pointers to the items that m_items owns, and freeing
// those earlier would leave it with dangling ones.
void DulCatalogInfoListCtrl::RemoveEntries()
{
    Model()->Clear();
    m_items.clear();
}

void DulCatalogInfoListCtrl::SetDataSource(DulDataSource* dataSource)
{
    m_dataSource = dataSource;
    ClearCatalogInfo();
}

// Empties the control but leaves the result list locked, since only Hold releases it.
void DulCatalogInfoListCtrl::ClearCatalogInfo()
{
    m_filled = false;
    RemoveEntries();
}

// Makes an item for a row counted from 1 and returns what the insertion returns. Without a held
// list, or for a number below 1, nothing is created and the result is -1.
int DulCatalogInfoListCtrl::AddItem(int rowPlusOne)
{
    if (!m_info || rowPlusOne < 1)
        return -1;
    // m_items keeps ownership and the control gets only the plain pointer, so an item lives until
    // RemoveEntries or the destruction of the control.
    m_items.push_back(
        std::make_unique<KvlCatalogListItem>(m_info, rowPlusOne - 1, m_descriptionFirst, kCatalogImage, m_kind));
    // The item goes to the position of its row if the control is that long already, else -1 is
    // passed. Row 2 with five items goes to 2; row 2 with one item, after a join row was skipped,
    // gets -1.
    const int at = rowPlusOne - 1 <= GetItemCount() ? rowPlusOne - 1 : -1;
    return KvlListInsertItem(*this, m_items.back().get(), at, UseImages());
}

// Reuses the items when the last complete read had the same filters, else reads and fills again.
// Without a data source it returns Error with the old items still in place.
DataEngineReturnStatus DulCatalogInfoListCtrl::RefreshCatalogInfo(const DulString& qualifier, const DulString& owner,
                                                                  const DulString& table, const DulString& member,
                                                                  const DulString& column, DrawInfo kind,
                                                                  TableType tableType)
{
    if (m_filled && kind == m_filledKind && Same(qualifier, m_qualifier) && Same(owner, m_owner) &&
        Same(table, m_table) && Same(member, m_member) && Same(column, m_column) && tableType == m_tableType)
        return Success;
    if (!m_dataSource)
        return Error;
    // Repaints stay off during the fill, so an early return added before they are turned on again
    // would freeze the control's display.
    setUpdatesEnabled(false);
    // The items were built on the held list, so they are removed before its lock is given up.
    ClearCatalogInfo();
    Hold(nullptr);
    DulCatalogInfo* info = nullptr;
    DataEngineReturnStatus status;
    if (column.IsNull() || column.IsEmpty()) {
        DulStatusDialog progress(window(), nullptr, nullptr, nullptr, kStatusDelaySeconds, 0);
        status = m_dataSource->CatalogInformation(qualifier, owner, table, tableType, member, column, CString(), info,
                                                  0, -1, 50, 0, &progress);
    } else {
        status = m_dataSource->CatalogInformation(qualifier, owner, table, tableType, member, column, CString(), info,
                                                  0, -1, 50, 0, nullptr);
    }
    if ((DulSucceeded(status) || status == Cancelled) && info != nullptr) {
        Hold(info);
        for (long row = 0; m_info->RowExists(row, 0) == DataEngineReturnStatus::RowExists; ++row) {
            // Skipped join rows leave gaps between item positions and row numbers, so code that
            // has a position must go through RowAt.
            if (m_kind == DulCatalogRowText::JoinColumns && !DulCatalogRowText::JoinAllowed(*m_info, row))
                continue;
            if (AddItem(static_cast<int>(row) + 1) < 0)
                break;
        }
        // A cancelled read lists what it read, and is read again next time.
        if (status == Cancelled) {
            status = Success;
        } else {
            // Stored only for a complete read; these values and m_filled let the next call with
            // equal filters return without reading.
            m_qualifier = qualifier;
            m_owner = owner;
            m_table = table;
            m_member = member;
            m_column = column;
            m_tableType = tableType;
            m_filledKind = kind;
            m_filled = true;
        }
    }
    setUpdatesEnabled(true);
    viewport()->update();
    return status;
}

// Asks the item itself for its row. No item at the index, an item of another class or no held list
// gives -1; callers rely on this to know that m_info may be used.
long DulCatalogInfoListCtrl::RowAt(int index) const
{
    const auto* item = dynamic_cast<const KvlCatalogListItem*>(GetListItem(index));
    return item != nullptr && m_info != nullptr ? item->Row() : -1;
}

// The key must point to a CString. The search runs over the rows of the held list, starting behind
// after, and returns a row number, not an item position; a null name is compared as m_nullText.
int DulCatalogInfoListCtrl::FindItem(const void* key, int after) const
{
    if (!m_info)
        return -1;
    const CString& wanted = *static_cast<const CString*>(key);
    for (long row = std::max(after + 1, 0); m_info->RowExists(row, 0) == DataEngineReturnStatus::RowExists; ++row)
        if (DulCatalogRowText::Name(*m_info, row, m_kind, m_nullText) == wanted)
            return static_cast<int>(row);
    return -1;
}

void DulCatalogInfoListCtrl::GetNameAt(int index, CString& name) const
{
    const long row = RowAt(index);
    name = row >= 0 ? DulCatalogRowText::Name(*m_info, row, m_kind, m_nullText) : CString();
}

void DulCatalogInfoListCtrl::GetDescriptionAt(int index, CString& description) const
{
    const long row = RowAt(index);
    description = row >= 0 ? DulCatalogRowText::Description(*m_info, row, m_kind, m_nullText) : CString();
}

// An index without a row gives SqlChar instead of an error.
SqlDataType DulCatalogInfoListCtrl::ResultType(int index) const
{
    const long row = RowAt(index);
    return row < 0 ? SqlChar : DulCatalogRowText::ResultType(*m_info, row, m_kind);
}
