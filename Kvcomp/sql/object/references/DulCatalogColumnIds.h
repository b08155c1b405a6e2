// DulCatalogColumnIds: the numbers of named columns in one catalog list,
// found by the text of their host string ids, with the positions of the
// first three columns of an ODBC list as the fallback.
#pragma once

#include "KvsqlExport.h"

class DulCatalogInfo;

class KVSQL_EXPORT DulCatalogColumnIds {
public:
    explicit DulCatalogColumnIds(const DulCatalogInfo* catalog) : m_catalog(catalog) {}
    DulCatalogColumnIds(const DulCatalogColumnIds&) = default;
    DulCatalogColumnIds& operator=(const DulCatalogColumnIds&) = default;
    virtual ~DulCatalogColumnIds() = default;

    // The column whose name is host string `id` (ignoring case); -1 when
    // there is none, except 0, 1 and 2 for the qualifier, owner and table.
    virtual int ColumnNumber(unsigned id) const;

    int Qualifier() const { return ColumnNumber(11003); }
    int Owner() const { return ColumnNumber(11004); }
    int Table() const { return ColumnNumber(11005); }
    int Member() const { return ColumnNumber(11006); }
    int Column() const { return ColumnNumber(11007); }
    int SystemColumn() const { return ColumnNumber(11040); }
    int SystemTable() const;
    int SystemOwner() const;

private:
    const DulCatalogInfo* m_catalog;
};
