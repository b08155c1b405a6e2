// DulCatalogInfo: a catalog list of one data source (qualifiers, owners,
// tables, members of a host file, or columns of a table) with typed readers
// of the descriptive columns the suite's own driver adds. Data sources make
// and cache them; the most specific name given decides the kind of list.
#pragma once

#include "DulCatalogFoundRows.h"
#include "DulCatalogInfoIndex.h"
#include "DulCatalogRowNotes.h"
#include "DulCatalogTableNames.h"
#include "DulPointerArray.h"
#include "DulResultSet.h"
#include "DulStatementTypes.h"

#include <DulString.h>

// The key of a cached catalog list.
struct CatalogInfoSearchStruct {
    DulString qualifier;
    DulString owner;
    DulString table;
    TableType tableType;
    DulString member;
    DulString column;
    CString userId;
    int asynchronous;
};

class KVSQL_EXPORT DulCatalogInfo : public DulResultSet {
    DECLARE_SERIAL(DulCatalogInfo)
public:
    enum CatalogInfoType : std::int32_t { Qualifiers = 0, Owners = 1, Tables = 2, Members = 3, Columns = 4 };
    enum Alignment : std::int32_t { AlignLeft = 0, AlignRight = 2 };

    ~DulCatalogInfo() override;
    void Serialize(CArchive& ar) override;
    // Runs the list; once its first row is in, takes the system names.
    DataEngineReturnStatus ExecuteStatement() override;

    CatalogInfoType CatalogInformationType() const { return m_type; }
    int AutoLock() const { return m_autoLock; }
    TableType GetTableTypeFilter() const { return m_tableType; }
    const DulString& Qualifier() const { return m_qualifier; }
    const DulString& Owner() const { return m_owner; }
    const DulString& Table() const { return m_table; }
    const DulString& Member() const { return m_member; }
    const DulString& Column() const { return m_column; }
    const DulString& CacheHandle() const { return m_cacheHandle; }
    // Gives back the object's own hold, so that a cache dropping it leaves
    // it only to callers that still hold it.
    void ReleaseAutoLock();

    using Status = DulData::DataErrorStatus;
    Status TableQualifier(long row, int& isNull, CString& value) const;
    Status TableOwner(long row, int& isNull, CString& value) const;
    Status TableName(long row, int& isNull, CString& value) const;
    // The three above of row 0, read once while the list's cells, the data
    // source's case rule and the string table stay as they were.
    void FirstRowTableNames(DulCatalogTableNames& names) const;
    Status GetTableType(long row, int& isNull, CString& value) const;
    Status MemberName(long row, int& isNull, CString& value) const;
    Status OwnerSystemName(long row, int& isNull, CString& value) const;
    Status TableSystemName(long row, int& isNull, CString& value) const;
    Status ColumnSystemName(long row, int& isNull, CString& value) const;
    Status ActualColumnNameString(long row, int& isNull, CString& value) const;
    Status ColumnDataType(long row, int& isNull, short& value) const;
    Status ColumnDataType(long row, int& isNull, SqlDataType& value) const;
    Status ColumnDataTypeName(long row, int& isNull, CString& value) const;
    Status ColumnPrecision(long row, int& isNull, long& value) const;
    Status ColumnPrecisionString(long row, int& isNull, CString& value) const;
    Status ColumnLength(long row, int& isNull, long& value) const;
    Status ColumnLengthString(long row, int& isNull, CString& value) const;
    Status ColumnScale(long row, int& isNull, short& value) const;
    Status ColumnScaleString(long row, int& isNull, CString& value) const;
    Status ColumnRadix(long row, int& isNull, short& value) const;
    Status ColumnRadixString(long row, int& isNull, CString& value) const;
    Status ColumnNullable(long row, int& isNull, NullCapability& value) const;
    Status Remarks(long row, int& isNull, CString& value) const;
    Status ColumnAS400Type(long row, int& isNull, short& value) const;
    Status ColumnAS400Length(long row, int& isNull, short& value) const;
    Status ColumnEditCode(long row, int& isNull, CString& value) const;
    // At most 99 characters, no edit mask applied.
    Status ColumnEditWord(long row, int& isNull, CString& value) const;
    Status ColumnHeading1(long row, int& isNull, CString& value) const;
    Status ColumnHeading2(long row, int& isNull, CString& value) const;
    Status ColumnHeading3(long row, int& isNull, CString& value) const;
    Status ColumnDefaultValue(long row, int& isNull, CString& value) const;
    Status ColumnLowerLimit(long row, int& isNull, CString& value) const;
    Status ColumnUpperLimit(long row, int& isNull, CString& value) const;
    Status ColumnAlignment(long row, int& isNull, Alignment& value) const;
    Status ColumnDisplayDecimals(long row, int& isNull, short& value) const;
    Status ColumnEditRoutine(long row, int& isNull, CString& value) const;
    Status ColumnAllowedValueListAvailable(long row, int& isNull, int& value) const;
    Status ColumnAssociativeJoinLiteral(long row, int& isNull, CString& value) const;
    Status CreationTimeStamp(long row, int& isNull, CString& value) const;
    Status ColumnAllowInJoinCondition(long row, int& isNull, int& value) const;
    Status ColumnAllowListOfUniqueValues(long row, int& isNull, int& value) const;
    Status ColumnDisplaySize(long row, int& isNull, long& value) const;

    // Searches the column named by host string nameId from row on: 1 and the
    // row when found.
    int Find(const CString& value, int nameId, long& row) const;
    // 1 when every non-null cell of the column equals value ignoring case;
    // else 0 with row at the first that differs.
    virtual int IsUniqueValue(const CString& value, int column, long& row) const;

    // What a reader worked out from row, kept while the list's cells, the
    // data source's case rule and the string table stay as they were; null
    // when nothing is kept.
    const DulCatalogRowNote* KeptRowNote(long row) const;
    void KeepRowNote(long row, std::unique_ptr<const DulCatalogRowNote> note) const;

protected:
    friend class DulOdbcDataSource;
    DulCatalogInfo();
    DulCatalogInfo(DulDataSource* dataSource, const DulString& qualifier, const DulString& owner,
                   const DulString& table, TableType tableType, const DulString& member, const DulString& column,
                   const CString& userId, const DulString& cacheHandle, int asynchronous, long initialRows,
                   unsigned short progressInterval, unsigned long maximumRows, DulStatusDialog* statusDialog,
                   int autoLock);
    DulCatalogInfo(const DulCatalogInfo& source);
    CObject* VirtualCopyCtor() const override;
    void VirtualAssignOp(const void* source) override;

    DataEngineReturnStatus SetAndRunStatement(DulDataSource* dataSource, DulStatement* statement) override;
    // "sp_members table,owner,qualifier,member" and "sp_ext_columns table,
    // owner,qualifier,column,handle", each name one literal ('NULL' when null).
    void CreateSpMembersStatement(CString& sql) const;
    void CreateSpExtendedColumnsStatement(CString& sql) const;

private:
    DataEngineReturnStatus Describe(DulDataSource* dataSource, CString& word);
    void CopyFields(const DulCatalogInfo& source);
    DataEngineReturnStatus RunCatalogCall(DulStatement* statement);
    DataEngineReturnStatus CatalogCall(DulStatement* statement);
    void TakeSystemNames();
    void RunUntilSettled();
    Status Text(long row, unsigned nameId, int& isNull, CString& value) const;
    Status QuotedName(long row, unsigned nameId, int& isNull, CString& value) const;
    Status YesFlag(long row, unsigned nameId, int& isNull, int& value) const;
    int EditWordColumn() const;
    bool FindIndexed(const CString& value, int column, long& row, int& found) const;
    bool SearchIndex(const CString& value, int column, long from, const DulFindRules& rules, long& hit) const;
    long FirstChecked(const CString& value, const std::string& key, int column, long from,
                      const DulFindRules& rules) const;
    int ScanForUniqueValue(const CString& value, int column, bool sensitive, long& row, int& end) const;
    DulCatalogRowNotes::Key RowNoteKey() const;

    DulString m_qualifier;
    DulString m_owner;
    DulString m_table;
    TableType m_tableType = TableTypeNone;
    DulString m_member;
    DulString m_column;
    DulString m_cacheHandle;
    CatalogInfoType m_type = Tables;
    int m_autoLock = 1;
    int m_autoLockHeld = 0;
    int m_systemNamesPending = 0;
    DulCatalogInfoIndex m_index;
    DulCatalogFoundRows m_foundRows;
    DulUniqueValueAnswers m_uniqueAnswers;
    DulCatalogRowNotes m_rowNotes;
    DulCatalogKeptTableNames m_tableNames;
};

// Matches a cached catalog list (element) with a CatalogInfoSearchStruct (key).
KVSQL_EXPORT SearchResult DulCatalogInfoSearch(const void* catalogInfo, const void* key);
