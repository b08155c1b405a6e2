// DulAllowedValues: the values a user may pick for one column of one table,
// each optionally with a description. The own driver's server lists them
// (sp_column_values) when the column's catalog row says it keeps a list;
// other columns are listed by a SELECT DISTINCT of the column.
#pragma once

#include "DulDataSource.h"
#include "DulPointerArray.h"
#include "DulResultSet.h"

#include <DulString.h>

class DulEditMask;

// The key of a cached list of allowed values.
struct AllowedValuesSearchStruct {
    CString qualifier;
    CString owner;
    CString table;
    CString member;
    CString valueColumn;
    CString descriptionColumn;
    CString userId;
    int asynchronous;
    DulDataSource::AllowedValuesSortType sortType;
};

class KVSQL_EXPORT DulAllowedValues : public DulResultSet {
    DECLARE_SERIAL(DulAllowedValues)
public:
    using Status = DulData::DataErrorStatus;

    void Serialize(CArchive& ar) override;

    const CString& Qualifier() const { return m_qualifier; }
    const CString& Owner() const { return m_owner; }
    const CString& Table() const { return m_table; }
    const CString& Member() const { return m_member; }
    const CString& ValueColumn() const { return m_valueColumn; }
    const CString& DescriptionColumn() const { return m_descriptionColumn; }
    const DulString& HostOwner() const { return m_hostOwner; }
    const DulString& HostTable() const { return m_hostTable; }
    const DulString& HostValueColumn() const { return m_hostValueColumn; }
    const DulString& HostDescriptionColumn() const { return m_hostDescriptionColumn; }
    int FromProcedure() const { return m_fromProcedure; }
    DulDataSource::AllowedValuesSortType SortType() const { return m_sortType; }

    // The server's columns; a SELECT DISTINCT list leaves the text as it is.
    Status TableQualifier(long row, int& isNull, CString& value) const;
    Status TableOwner(long row, int& isNull, CString& value) const;
    Status TableName(long row, int& isNull, CString& value) const;
    Status ColumnName(long row, int& isNull, CString& value) const;
    Status AllowedValue(long row, int& isNull, CString& value, DulEditMask* mask, short option) const;
    Status ValueDescription1(long row, int& isNull, CString& value) const;
    Status ValueDescription2(long row, int& isNull, CString& value) const;

protected:
    friend class DulOdbcDataSource;
    DulAllowedValues();
    DulAllowedValues(DulDataSource* dataSource, const CString& qualifier, const CString& owner, const CString& table,
                     const CString& member, const CString& valueColumn, const CString& descriptionColumn,
                     const CString& userId, int asynchronous, long initialRows, unsigned short progressInterval,
                     unsigned long maximumRows, DulStatusDialog* statusDialog, int skipCatalogLookup,
                     DulDataSource::AllowedValuesSortType sortType);
    DulAllowedValues(const DulAllowedValues& source);
    CObject* VirtualCopyCtor() const override;
    void VirtualAssignOp(const void* source) override;

    DataEngineReturnStatus SetAndRunStatement(DulDataSource* dataSource, DulStatement* statement) override;
    // "sp_column_values table,owner,qualifier,column": an empty name is '',
    // any other one literal.
    void CreateSpColumnValuesStatement(CString& sql) const;
    // "SELECT DISTINCT value[, description] FROM table[ ORDER BY name[ DESC]]"
    // with every name through QuoteAS400Name; the qualifier and owner only
    // where the data source has them.
    DataEngineReturnStatus CreateSelectDistinctStatement(DulDataSource* dataSource, CString& sql);

private:
    void LookUpHostNames(DulDataSource* dataSource);
    bool TableText(DulDataSource* dataSource, CString& text) const;
    DataEngineReturnStatus RefuseList(unsigned id, const char* fallback);
    void TakeHostNames(const class DulCatalogInfo& columns);
    void CopyGivenNames(const DulAllowedValues& source);
    void RunUntilSettled();
    Status Unchanged(int& isNull) const;

    CString m_qualifier;
    DulString m_hostQualifier;
    CString m_owner;
    DulString m_hostOwner;
    CString m_table;
    DulString m_hostTable;
    CString m_member;
    DulString m_hostMember;
    CString m_valueColumn;
    DulString m_hostValueColumn;
    CString m_descriptionColumn;
    DulString m_hostDescriptionColumn;
    int m_fromProcedure = 1;
    // The catalog row of the value column forbids a list of its unique values.
    int m_uniqueValuesRefused = 0;
    DulDataSource::AllowedValuesSortType m_sortType = DulDataSource::SortValueAscending;
};

// Matches a cached list (element) with an AllowedValuesSearchStruct (key).
KVSQL_EXPORT SearchResult DulAllowedValuesSearch(const void* allowedValues, const void* key);
