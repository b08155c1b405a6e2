// DulDataSource::TableExists: asks the catalog list of the table's columns,
// or of the named member of a host file, for its first row.
#include "DulDataSource.h"

#include "DulCatalogInfo.h"

#include <DulString.h>

namespace {

const char kAllColumns[] = "%";

} // namespace

int DulDataSource::TableExists(const DulString& qualifier, const DulString& owner, const DulString& table,
                               const DulString& member)
{
    const bool listsMembers = !member.IsNull() && !member.IsEmpty();
    const DulString memberArgument = listsMembers ? member : DulString();
    const DulString columnPattern = listsMembers ? DulString() : DulString(kAllColumns);
    DulCatalogInfo* info = nullptr;
    const DataEngineReturnStatus status = CatalogInformation(qualifier, owner, table, TableTypeTableView,
                                                             memberArgument, columnPattern, CString(), info, 0,
                                                             -1, 50, 0, nullptr);
    return DulSucceeded(status) && info && info->RowExists(0, 0) == RowExists ? 1 : 0;
}
