// DulDataSource: the data engine's view of one ODBC data source: its identity,
// the kind of driver that serves it, its per-user connection managers and the
// questions asked of it. DulOdbcDataSource implements it over ODBC.
#pragma once

#include "DataEngineReturnStatus.h"
#include "DulDataEngineError.h"
#include "DulPointerArray.h"
#include "DulStatementTypes.h"

#include <mfc/CObject.h>
#include <mfc/CString.h>

class CArchive;
class DulAllowedValues;
class DulBatchJobStatus;
class DulHostObjects;
class DulCatalogInfo;
class DulConnection;
class DulDataSourceManager;
class DulResultSet;
class DulStatement;
class DulStatusDialog;
class DulString;

// The key of a cached result set: texts compared ignoring case.
struct ResultSetSearchStruct {
    CString sql;
    CString userId;
    CString transactionId;
    int asynchronous;
};

class KVSQL_EXPORT DulDataSource : public CObject {
public:
    // Capability answers handed on from ODBC unchanged (SQL_IC_, SQL_CB_,
    // SQL_TC_, SQL_OSC_, SQL_OAC_ values and the SQL_CONVERT_ info types).
    enum CaseSensitivity : std::int32_t { CaseUpper = 1, CaseLower = 2, CaseSensitive = 3, CaseMixed = 4 };
    enum NullConcatenateBehavior : std::int32_t { ConcatenateNull = 0, ConcatenateNonNull = 1 };
    enum CursorBehavior : std::int32_t { CursorDelete = 0, CursorClose = 1, CursorPreserve = 2 };
    enum SupportedTransactions : std::int32_t { TransactionNone = 0, TransactionDml = 1, TransactionAll = 2,
                                                TransactionDdlCommit = 3 };
    enum SqlGrammarLevel : std::int32_t { GrammarMinimum = 0, GrammarCore = 1, GrammarExtended = 2 };
    enum ApiConformanceLevel : std::int32_t { ApiNone = 0, ApiLevel1 = 1, ApiLevel2 = 2 };
    enum ConvertDataType : std::int32_t { ConvertBigint = 53, ConvertBinary = 54, ConvertBit = 55,
                                          ConvertChar = 56, ConvertDate = 57, ConvertDecimal = 58,
                                          ConvertDouble = 59, ConvertFloat = 60, ConvertInteger = 61,
                                          ConvertLongVarchar = 62, ConvertNumeric = 63, ConvertReal = 64,
                                          ConvertSmallint = 65, ConvertTime = 66, ConvertTimestamp = 67,
                                          ConvertTinyint = 68, ConvertVarbinary = 69, ConvertVarchar = 70,
                                          ConvertLongVarbinary = 71 };

    // The order of a SELECT DISTINCT list of allowed values.
    enum AllowedValuesSortType : std::int32_t { SortValueAscending = 0, SortValueDescending = 1,
                                                SortDescriptionAscending = 2, SortDescriptionDescending = 3,
                                                SortNone = 4 };

    // The query-analysis modes (SP_ANALYZE_QUERY 1, 2 and 3).
    enum AnalyzeMode : std::int32_t { AnalyzeMode1 = 0, AnalyzeMode2 = 1, AnalyzeMode3 = 2 };

    ~DulDataSource() override;

    const CString& DataSourceName() const { return m_name; }
    const CString& DataSourceDescription() const { return m_description; }
    void ApplicationName(CString& name) const { name = m_applicationName; }
    void ApplicationVersion(CString& version) const { version = m_applicationVersion; }
    void SetApplicationName(CString name) { m_applicationName = name; }
    DulDataSourceManager* DataSourceManager() const { return m_manager; }
    // The manager's longest column data length, cut to 65535.
    unsigned long DefaultMaximumResultColumnLength() const { return m_defaultMaximumLength; }

    // Driver kind, fixed when the data source is made.
    int IsKestrovaOdbcDataSource() const { return m_ownDriver; }
    int IsKestrovaOjdbcDataSource() const { return m_bridge; }
    int IsOracleOdbcDataSource() const { return m_oracle; }
    int IsLotusOdbcDataSource() const { return m_lotus; }
    int IsSensitiveDataSource() const { return m_oracle; }
    int UseCaseSensitiveCache() const { return m_lotus; }

    int IsMarkedDeleted() const { return m_markedDeleted; }

    // The own driver's host system name ("System" of the data source): 1;
    // any other driver: 0 and an empty answer.
    int GetKestrovaOdbcSystem(CString& system) const;
    // 1 for a file-based data source, with its file filter ("*.XLS; *.DBF")
    // and data directory; 0 otherwise.
    int IsPcDataSource(CString& extensionFilter, CString& dataDirectory) const;
    // The qualifier, owner, table and member terms as captions ("Library:"):
    // 1, or 0 with the first failure's message in errorText.
    int GetSourceTerminology(CString& qualifierTerm, CString& ownerTerm, CString& tableTerm, CString& memberTerm,
                             CString& errorText);

    // Administration options: the own driver's settings for the default
    // user, read at connect. Without a connection a flag answer is left as
    // it was and a text answer is emptied.
    virtual DataEngineReturnStatus DBMSVersion(CString& version) = 0;
    virtual DataEngineReturnStatus AdminEnabled(int& answer) = 0;
    virtual DataEngineReturnStatus AllowBatchQuery(int& answer) = 0;
    virtual DataEngineReturnStatus AllowInteractiveQuery(int& answer) = 0;
    virtual DataEngineReturnStatus RunTimeAccessOnly(int& answer) = 0;
    virtual DataEngineReturnStatus AllowViewDataSource(int& answer) = 0;
    virtual DataEngineReturnStatus AllowBatchResultsToFile(int& answer) = 0;
    virtual DataEngineReturnStatus AllowDataToBeSavedToPcFile(int& answer) = 0;
    virtual DataEngineReturnStatus AllowDataToBePrinted(int& answer) = 0;
    virtual DataEngineReturnStatus AllowViewerOfChoice(int& answer) = 0;
    virtual DataEngineReturnStatus AllowDataToBeLinked(int& answer) = 0;
    virtual DataEngineReturnStatus AllowSaveDataView(int& answer) = 0;
    virtual DataEngineReturnStatus BatchResultsCollection(CString& answer) = 0;
    virtual DataEngineReturnStatus BatchJobDescriptionObjectName(CString& answer) = 0;
    virtual DataEngineReturnStatus BatchJobDescriptionLibraryName(CString& answer) = 0;
    virtual DataEngineReturnStatus UserLanguageId(CString& answer) = 0;
    virtual DataEngineReturnStatus BatchResultsAuthority(CString& answer) = 0;
    virtual DataEngineReturnStatus HostLibrary(CString& answer) = 0;
    // 0 also when no connection can be had.
    virtual int IsErpDataSource() const = 0;

    virtual DataEngineReturnStatus AllocateConnection(const CString& userId, DulConnection*& connection) = 0;
    virtual void FreeConnection(const DulConnection* connection) = 0;
    virtual DataEngineReturnStatus ConnectToDataSource() = 0;
    // A statement on a connection of the user; the connection stays taken
    // until the statement is given back with FreeStatement.
    virtual DataEngineReturnStatus AllocateStatement(const CString& userId, DulStatement*& statement) = 0;
    virtual void FreeStatement(DulStatement* statement) = 0;

    // The cached result set of the text, user, transaction and asynchronous
    // flag, run again while pending, or a new one (null when it failed).
    // forceRun replaces a cached one; a holder keeps its old one alive.
    virtual DataEngineReturnStatus ResultSet(const CString& sql, const CString& userId, const CString& transactionId,
                                             DulResultSet*& resultSet, int asynchronous, long initialRows,
                                             unsigned short progressInterval, unsigned long maximumRows, int forceRun,
                                             DulStatusDialog* statusDialog, DulStatement* statement) = 0;
    // The catalog list of the names and patterns (the most specific one
    // given decides which list), kept while somebody holds it or it runs;
    // a list read from a stored catalog is checked against the server at
    // its first use. Null when it failed.
    virtual DataEngineReturnStatus CatalogInformation(const DulString& qualifier, const DulString& owner,
                                                      const DulString& table, TableType tableType,
                                                      const DulString& member, const DulString& column,
                                                      const CString& userId, DulCatalogInfo*& catalogInfo,
                                                      int asynchronous, long initialRows,
                                                      unsigned short progressInterval, unsigned long maximumRows,
                                                      DulStatusDialog* statusDialog) = 0;
    // The values a user may pick for a column (and a description of each),
    // cached by names, user, asynchronous flag and order. Null when it failed.
    virtual DataEngineReturnStatus AllowedValues(const CString& qualifier, const CString& owner, const CString& table,
                                                 const CString& member, const CString& valueColumn,
                                                 const CString& descriptionColumn, const CString& userId,
                                                 DulAllowedValues*& allowedValues, int asynchronous,
                                                 long initialRows, unsigned short progressInterval,
                                                 unsigned long maximumRows, DulStatusDialog* statusDialog,
                                                 int skipCatalogLookup, AllowedValuesSortType sortType) = 0;
    // A list of host objects (sp_list_objects with the six texts, the third
    // first), kept in the result-set cache under its text.
    virtual DataEngineReturnStatus GetObjectList(const DulString& text1, const DulString& text2,
                                                 const DulString& text3, const DulString& text4,
                                                 const DulString& text5, const DulString& text6,
                                                 const CString& userId, const CString& transactionId,
                                                 DulHostObjects*& objects, int asynchronous, long initialRows,
                                                 unsigned short progressInterval, unsigned long maximumRows,
                                                 DulStatusDialog* statusDialog) = 0;
    // The server's information on a stored query object (sp_query_object_info).
    virtual DataEngineReturnStatus GetQueryObjectInfo(const DulString& text1, const CString& text2,
                                                      const DulString& text3, const CString& userId,
                                                      const CString& transactionId, DulResultSet*& resultSet,
                                                      int asynchronous, long initialRows,
                                                      unsigned short progressInterval,
                                                      unsigned long maximumRows) = 0;
    // Cancels the asynchronous result set of the key; none: Success.
    virtual DataEngineReturnStatus CancelResultSet(const CString& sql, const CString& userId,
                                                   const CString& transactionId) = 0;
    // The host extension's version (SELECT @@HOST_EXT_VERSION).
    virtual DataEngineReturnStatus ServerVersion(CString& version) = 0;
    // Runs SP_ANALYZE_QUERY on the statement and closes its cursor.
    virtual DataEngineReturnStatus StartAnalyzeMode(AnalyzeMode mode, DulStatement* statement) = 0;
    // A result set read from a stored document joins the cache, to be run
    // again at its next use.
    void AddDulResultSetAfterSerialize(DulResultSet* resultSet);
    // Gives a result set back to the cache: 0 while it is locked (it stays),
    // else 1 (deleted when it was cached).
    int DeleteDulResultSet(DulResultSet* resultSet);
    // 1 when the catalog lists the table's columns, or the named member of
    // the table when member is neither null nor empty.
    int TableExists(const DulString& qualifier, const DulString& owner, const DulString& table,
                    const DulString& member);
    // Writes the cached column lists: a 32-bit count, then each list.
    virtual void StoreCatalogInfo(CArchive* archive, long ignored);
    // Reads what StoreCatalogInfo wrote into the cache, each list to be
    // refreshed at its first use: 1, or 0 with nothing loaded when the store
    // is cut, altered or holds anything but column lists.
    virtual int LoadCatalogInfo(CArchive* archive, long ignored);

    // Capability and catalog questions: the driver's SQLGetInfo answers,
    // most of them kept for the life of the data source.
    virtual DataEngineReturnStatus MaximumNumberOfActiveConnections(short& answer) = 0;
    virtual DataEngineReturnStatus MaximumNumberOfActiveStatements(short& answer) = 0;
    virtual DataEngineReturnStatus FetchTypeSupported(long fetchType, int& answer) = 0;
    virtual DataEngineReturnStatus IdentifierQuoteCharacter(CString& answer) = 0;
    virtual DataEngineReturnStatus MaximumColumnNameLength(short& answer) = 0;
    virtual DataEngineReturnStatus MaximumCursorNameLength(short& answer) = 0;
    virtual DataEngineReturnStatus MaximumTableOwnerNameLength(short& answer) = 0;
    virtual DataEngineReturnStatus MaximumProcedureNameLength(short& answer) = 0;
    virtual DataEngineReturnStatus MaximumTableQualifierNameLength(short& answer) = 0;
    virtual DataEngineReturnStatus MaximumTableNameLength(short& answer) = 0;
    virtual DataEngineReturnStatus ExpressionsInOrderByClause(int& answer) = 0;
    virtual DataEngineReturnStatus IdentifierCaseSensitivity(CaseSensitivity& answer) = 0;
    // SQL_QUOTED_IDENTIFIER_CASE of the driver (3: quoted names keep case).
    virtual DataEngineReturnStatus QuotedIdentifierCaseSensitivity(short& answer) = 0;
    virtual DataEngineReturnStatus QualifierNameSeparatorCharacter(CString& answer) = 0;
    virtual DataEngineReturnStatus OuterJoinsSupported(int& answer) = 0;
    virtual DataEngineReturnStatus CatalogSupported(int& answer) = 0;
    virtual DataEngineReturnStatus ScalarFunctionSupported(long function, int& answer) = 0;
    virtual DataEngineReturnStatus ConversionSupported(ConvertDataType source, long targets, int& answer) = 0;
    virtual DataEngineReturnStatus ConcatenationNullBehavior(NullConcatenateBehavior& answer) = 0;
    virtual DataEngineReturnStatus CursorCommitBehavior(CursorBehavior& answer) = 0;
    virtual DataEngineReturnStatus CursorRollbackBehavior(CursorBehavior& answer) = 0;
    virtual DataEngineReturnStatus DataSourceReadOnly(int& answer) = 0;
    virtual DataEngineReturnStatus MultipleResultSets(int& answer) = 0;
    virtual DataEngineReturnStatus MultipleActiveTransactions(int& answer) = 0;
    virtual DataEngineReturnStatus ScrollableCursorConcurrencyOptions(long options, int& answer) = 0;
    virtual DataEngineReturnStatus CursorScrollOptions(long options, int& answer) = 0;
    virtual DataEngineReturnStatus TransactionLevelSupported(long levels, int& answer) = 0;
    virtual DataEngineReturnStatus TransactionSupport(SupportedTransactions& answer) = 0;
    virtual DataEngineReturnStatus RowUpdatesCanBeDetected(int& answer) = 0;
    virtual DataEngineReturnStatus TablesAccessible(int& answer) = 0;
    virtual DataEngineReturnStatus ProceduresSupported(int& answer) = 0;
    virtual DataEngineReturnStatus ProceduresAccessible(int& answer) = 0;
    virtual DataEngineReturnStatus SagCliCompliant(int& answer) = 0;
    virtual DataEngineReturnStatus ServerName(CString& answer) = 0;
    virtual DataEngineReturnStatus CurrentDatabaseName(CString& answer) = 0;
    virtual DataEngineReturnStatus DbmsProductName(CString& answer) = 0;
    virtual DataEngineReturnStatus DbmsProductVersion(CString& answer) = 0;
    virtual DataEngineReturnStatus OwnerTerminology(CString& answer) = 0;
    virtual DataEngineReturnStatus ProcedureTerminology(CString& answer) = 0;
    virtual DataEngineReturnStatus QualifierTerminology(CString& answer) = 0;
    virtual DataEngineReturnStatus TableTerminology(CString& answer) = 0;
    virtual DataEngineReturnStatus EscapeCharacter(CString& answer) = 0;
    virtual DataEngineReturnStatus DataSourceDriverName(CString& answer) = 0;
    virtual DataEngineReturnStatus DataSourceDriverVersion(CString& answer) = 0;

    virtual DulDataEngineError& DataSourceError() const = 0;

protected:
    friend class DulDataSourceManager;
    DulDataSource(const CString& name, const CString& description, const CString& applicationName,
                  DulDataSourceManager* manager, long defaultMaximumLength, const CString& applicationVersion);
    // Gives up every cached result object; the derived data source calls it
    // first, while the objects can still hand back their statements.
    void ReleaseCaches();
    // A data source that left the ODBC list keeps its place, marked.
    void MarkDeleted() { m_markedDeleted = 1; }
    DulPointerArray& ConnectionMgrArray() const { return m_connectionManagers; }

    // The result-set cache. A lookup that finds a failed entry drops it and
    // answers null; a dropped entry still held is freed by its last holder.
    virtual DulResultSet* DulResultSetExists(const CString& sql, const CString& userId,
                                             const CString& transactionId, int asynchronous, int& index) const;
    virtual void AddDulResultSet(DulResultSet* resultSet);
    virtual void RemoveDulResultSet(int index);

    // The catalog-list cache, under the same rules; a list keeps one hold of
    // its own, so it is detached only while a caller holds it besides.
    virtual DulCatalogInfo* DulCatalogInfoExists(const DulString& qualifier, const DulString& owner,
                                                 const DulString& table, TableType tableType,
                                                 const DulString& member, const DulString& column,
                                                 const CString& userId, int asynchronous, int& index) const;
    virtual void AddDulCatalogInfo(DulCatalogInfo* catalogInfo);
    DulCatalogInfo* CatalogInfoAt(int index) const;

    // The allowed-values cache, under the same rules.
    virtual DulAllowedValues* DulAllowedValuesExists(const CString& qualifier, const CString& owner,
                                                     const CString& table, const CString& member,
                                                     const CString& valueColumn, const CString& descriptionColumn,
                                                     const CString& userId, int asynchronous, int& index,
                                                     AllowedValuesSortType sortType) const;
    virtual void AddDulAllowedValues(DulAllowedValues* allowedValues);
    virtual void RemoveDulAllowedValues(int index);

    // The batch-job-status cache: a lookup also drops a status that was
    // handed out once (state 12); a dropped one still held is only detached.
    virtual DulBatchJobStatus* DulBatchJobStatusExists(const CString& jobHandle, const CString& userId,
                                                       int asynchronous) const;
    virtual void AddDulBatchJobStatus(DulBatchJobStatus* status);
    virtual void RemoveDulCatalogInfo(int index);

private:
    void DetectDriverKind();

    void ReleaseResultSets();
    void ReleaseCatalogInfos();
    void ReleaseAllowedValues();
    void ReleaseBatchJobStatus();

    mutable DulPointerArray m_catalogInfos;
    mutable DulPointerArray m_allowedValues;
    mutable DulPointerArray m_batchJobStatus;
    mutable DulPointerArray m_resultSets;
    mutable DulPointerArray m_connectionManagers;
    CString m_name;
    CString m_description;
    CString m_applicationName;
    CString m_applicationVersion;
    int m_ownDriver = 0;
    int m_bridge = 0;
    int m_oracle = 0;
    int m_lotus = 0;
    DulDataSourceManager* m_manager;
    unsigned long m_defaultMaximumLength;
    int m_markedDeleted = 0;
};

// Matches a cached result set (element) with a ResultSetSearchStruct (key).
KVSQL_EXPORT SearchResult DulResultSetSearch(const void* resultSet, const void* key);

// The source in lower case with its first character upper-cased and a colon
// after it (LIBRARY gives Library:); an empty source leaves caption as it is.
KVSQL_EXPORT void MakeCaptionString(const CString& source, CString& caption);

// Makes a host object name safe for SQL text: blanks around it go, *LIBL and
// *CURLIB are upper-cased, a name that is not a plain system name is enclosed
// in double quotes (its own doubled), a reserved word is quoted as a name.
KVSQL_EXPORT void QuoteAS400Name(CString& name, DulDataSource* dataSource);
