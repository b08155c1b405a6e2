// DulCatalogRows: one catalog read, its lock and the filters it answered.
#include "DulCatalogRows.h"

#include "DulCatalogInfo.h"
#include "DulDataSource.h"
#include "DulStatusDialog.h"

namespace {

// The status window shows only when the catalog read takes this long.
const long kCatalogStatusDelaySeconds = 10;

bool SameFilter(const DulString& a, const DulString& b)
{
    return a.CompareWithNull(b) == 0;
}

} // namespace

bool DulCatalogRows::Filters::operator==(const Filters& other) const
{
    // Every filter takes part, so a change in just one of them, such as the table type, makes
    // Holds fail and leads to a new read.
    return kind == other.kind && SameFilter(qualifier, other.qualifier) && SameFilter(owner, other.owner) &&
           SameFilter(table, other.table) && SameFilter(member, other.member) &&
           SameFilter(column, other.column) && tableType == other.tableType;
}

DulCatalogRows::~DulCatalogRows()
{
    Hold(nullptr);
}

// The new rows are locked before the old ones are unlocked, so passing the object already held
// does not leave it unlocked in between. Null only lets go.
void DulCatalogRows::Hold(DulCatalogInfo* info)
{
    if (info)
        info->LockResultSet();
    if (m_info)
        m_info->UnlockResultSet();
    m_info = info;
}

void DulCatalogRows::Release()
{
    m_filled = false;
    Hold(nullptr);
}

DataEngineReturnStatus DulCatalogRows::Read(DulDataSource& source, const Filters& filters, QWidget* window)
{
    // Released before the read, so a failed read leaves Info null and Holds false, not the rows of
    // earlier filters.
    Release();
    const DulString& column = filters.column;
    DulCatalogInfo* info = nullptr;
    DataEngineReturnStatus status;
    // A null and an empty column pattern both count as none; only then is there a status window.
    if (column.IsNull() || column.IsEmpty()) {
        DulStatusDialog progress(window, nullptr, nullptr, nullptr, kCatalogStatusDelaySeconds, 0);
        status = source.CatalogInformation(filters.qualifier, filters.owner, filters.table, filters.tableType,
                                           filters.member, column, CString(), info, 0, -1, 50, 0, &progress);
    } else {
        status = source.CatalogInformation(filters.qualifier, filters.owner, filters.table, filters.tableType,
                                           filters.member, column, CString(), info, 0, -1, 50, 0, nullptr);
    }
    // Nothing is held on this path, even if the status is a success but no rows object came back.
    if (!(DulSucceeded(status) || status == Cancelled) || info == nullptr)
        return status;
    Hold(info);
    // A cancelled read shows what it read, and is read again next time.
    if (status == Cancelled)
        return Success;
    // Only a full read gets here. After a cancelled one m_filled is still false from Release, so
    // Holds cannot match.
    m_filters = filters;
    m_filled = true;
    return status;
}
