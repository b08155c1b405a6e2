// DulCatalogColumnIds: column numbers of a catalog list by host string id.
#include "DulCatalogColumnIds.h"

#include <DulCatalogInfo.h>

namespace {

const unsigned kQualifierId = 11003;
const unsigned kTableId = 11005;

} // namespace

int DulCatalogColumnIds::ColumnNumber(unsigned id) const
{
    if (m_catalog == nullptr)
        return -1;
    const int column = m_catalog->ColumnByNameId(id);
    // A column found by name wins; an id outside 11003 to 11005 returns the failed lookup's
    // negative result unchanged.
    if (column >= 0 || id < kQualifierId || id > kTableId)
        return column;
    // The ids follow the column order: 11004 - 11003 gives 1, the owner.
    return static_cast<int>(id - kQualifierId);
}

int DulCatalogColumnIds::SystemTable() const
{
    // A null catalog takes the 11043 branch, and ColumnNumber then returns -1.
    const bool columns = m_catalog != nullptr && m_catalog->CatalogInformationType() == DulCatalogInfo::Columns;
    return ColumnNumber(columns ? 11039 : 11043);
}

int DulCatalogColumnIds::SystemOwner() const
{
    const bool columns = m_catalog != nullptr && m_catalog->CatalogInformationType() == DulCatalogInfo::Columns;
    return ColumnNumber(columns ? 11038 : 11044);
}
