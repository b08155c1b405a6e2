// DulOdbcDataSource: a data source over the ODBC Driver Manager. It keeps one
// connection manager per user id (the empty id is the default user's) and
// hands out their connections.
#pragma once

#include "DulDataSource.h"

#include <cstddef>
#include <initializer_list>
#include <memory>

// Passes work to connections found by user id, and answers questions about the driver, the server
// and the user's options through the default user's connection. Requests return a status and hand
// their result out through a reference parameter; a batch request that is still running is
// repeated with the same arguments until it finishes. Error details gather in one m_error, read
// through DataSourceError(), so read them before another call replaces them. The classes named
// here are declared but not defined, so code that uses their members needs their own headers.
class CStringArray;
class DulConnectionMgr;
class QueryTuner;

// The constructor is protected, so objects come from the friend DulDataSourceManager or from a
// derived class. Connections, cached results and kept answers hang together here, which makes the
// order of destruction matter.
class KVSQL_EXPORT DulOdbcDataSource : public DulDataSource {
public:
    // Defined in the .cpp, where KeptAnswers is a complete type; the unique_ptr could not delete
    // it from an inline destructor here.
    ~DulOdbcDataSource() override;

    // Sets `connection` to null, then asks the user's manager.
    DataEngineReturnStatus AllocateConnection(const CString& userId, DulConnection*& connection) override;
    // Hands the connection back to the manager that made it.
    void FreeConnection(const DulConnection* connection) override;
    // Makes sure the default user has a connection.
    DataEngineReturnStatus ConnectToDataSource() override;
    // A statement obtained here goes back through FreeStatement.
    DataEngineReturnStatus AllocateStatement(const CString& userId, DulStatement*& statement) override;
    // Also reached during destruction, when a running result set returns its statement. The
    // destructor therefore releases the caches in its own body, while this override still answers;
    // in the base destructor the call would no longer arrive here.
    void FreeStatement(DulStatement* statement) override;
    // The text, user id, transaction id and asynchronous flag are also what the cache lookup
    // takes, so repeat them unchanged to meet a pending result again.
    DataEngineReturnStatus ResultSet(const CString& sql, const CString& userId, const CString& transactionId,
                                     DulResultSet*& resultSet, int asynchronous, long initialRows,
                                     unsigned short progressInterval, unsigned long maximumRows, int forceRun,
                                     DulStatusDialog* statusDialog, DulStatement* statement) override;
    // Text, user id and transaction id are all there is to name the result set, so pass those of
    // the original request.
    DataEngineReturnStatus CancelResultSet(const CString& sql, const CString& userId,
                                           const CString& transactionId) override;
    // The DulString arguments can be null as well as empty, and the two are different values; keep
    // the distinction when passing them on.
    DataEngineReturnStatus CatalogInformation(const DulString& qualifier, const DulString& owner,
                                              const DulString& table, TableType tableType, const DulString& member,
                                              const DulString& column, const CString& userId,
                                              DulCatalogInfo*& catalogInfo, int asynchronous, long initialRows,
                                              unsigned short progressInterval, unsigned long maximumRows,
                                              DulStatusDialog* statusDialog) override;
    // Unlike CatalogInformation, the names are plain CStrings here, so a null name cannot be
    // expressed.
    DataEngineReturnStatus AllowedValues(const CString& qualifier, const CString& owner, const CString& table,
                                         const CString& member, const CString& valueColumn,
                                         const CString& descriptionColumn, const CString& userId,
                                         DulAllowedValues*& allowedValues, int asynchronous, long initialRows,
                                         unsigned short progressInterval, unsigned long maximumRows,
                                         DulStatusDialog* statusDialog, int skipCatalogLookup,
                                         AllowedValuesSortType sortType) override;
    DataEngineReturnStatus GetObjectList(const DulString& text1, const DulString& text2, const DulString& text3,
                                         const DulString& text4, const DulString& text5, const DulString& text6,
                                         const CString& userId, const CString& transactionId,
                                         DulHostObjects*& objects, int asynchronous, long initialRows,
                                         unsigned short progressInterval, unsigned long maximumRows,
                                         DulStatusDialog* statusDialog) override;
    DataEngineReturnStatus GetQueryObjectInfo(const DulString& text1, const CString& text2, const DulString& text3,
                                              const CString& userId, const CString& transactionId,
                                              DulResultSet*& resultSet, int asynchronous, long initialRows,
                                              unsigned short progressInterval, unsigned long maximumRows) override;

    // Host batch jobs: a submission still running answers StillExecuting
    // and is asked again with the same arguments; the job handle comes with
    // its success.
    virtual DataEngineReturnStatus SubmitBatchJobToFile(CString& jobHandle, const CString& userId, const CString& p3,
                                                        const CString& p4, const CString& p5, const CString& p6,
                                                        const CString& p7, const CString& p8, const CString& p9,
                                                        const CString& p10, const CString& p11, const DulString& p12,
                                                        const CString& p13, const CString& p14, const DulString& p15,
                                                        const DulString& p16, int asynchronous);
    // The arguments become the procedure's text, and that text with the user id finds the pending
    // submission again. Changing one of them between two calls therefore starts a second job
    // instead of asking about the first.
    virtual DataEngineReturnStatus SubmitBatchJobToSpace(CString& jobHandle, const CString& userId,
                                                         const CString& p3, const CString& p4, const CString& p5,
                                                         const CString& p6, const CString& p7, const CString& p8,
                                                         const CString& p9, const CString& p10, const DulString& p11,
                                                         int asynchronous);
    // Goes the same way as a submission, pending state included, but with no handle to fetch and
    // with 0 initial rows instead of -1.
    virtual DataEngineReturnStatus RemoveBatchJob(const CString& jobHandle, const CString& userId, int asynchronous);
    // The job's status rows, handed out as a success once; the next request
    // asks the server again.
    virtual DataEngineReturnStatus BatchJobStatus(const CString& jobHandle, const CString& userId,
                                                  DulBatchJobStatus*& status, int asynchronous, long initialRows,
                                                  unsigned short progressInterval, unsigned long maximumRows);
    // The text that reads the job's results from the result space or its file.
    virtual DataEngineReturnStatus BatchJobSql(const CString& jobHandle, CString& sql, int resultsInFile);
    virtual DataEngineReturnStatus BatchJobResultSet(const CString& jobHandle, const CString& userId,
                                                     const CString& transactionId, DulResultSet*& resultSet,
                                                     int resultsInFile, int asynchronous, long initialRows,
                                                     unsigned short progressInterval, unsigned long maximumRows);
    // The host job running an asynchronous query (sp_job_status); 14 when
    // the query is not running.
    virtual DataEngineReturnStatus GetJobStatus(const CString& sql, const CString& userId,
                                                const CString& transactionId, DulResultSet*& resultSet);
    // The batch procedures' texts; Error when a plain parameter is neither a
    // whole number nor one literal.
    DataEngineReturnStatus CreateSpBatchFileStatement(CString& sql, const CString& p3, const CString& p4,
                                                      const CString& p5, const CString& p6, const CString& p7,
                                                      const CString& p8, const CString& p9, const CString& p10,
                                                      const CString& p11, const DulString& p12, const CString& p13,
                                                      const CString& p14, const DulString& p15,
                                                      const DulString& p16);
    // p7, p9 and p10 are the plain parameters here and reach the text as given; the others are
    // quoted, and a null p11 becomes NULL. On refusal sql stays as it was.
    DataEngineReturnStatus CreateSpBatchSpaceStatement(CString& sql, const CString& p3, const CString& p4,
                                                       const CString& p5, const CString& p6, const CString& p7,
                                                       const CString& p8, const CString& p9, const CString& p10,
                                                       const DulString& p11);

    // Function and operator lists for the query builder, each emptied first;
    // a function is listed when the driver supports it. A failing question
    // ends a list with its status.
    virtual CString GetNonTransCategoryName(const CString& category);
    virtual DataEngineReturnStatus GetFunctionListForCategory(const CString& category, CStringArray& list);
    virtual DataEngineReturnStatus FunctionCategoryList(CStringArray& list);
    // The scalar functions have two kinds of entries in DulFunctionListTexts: a Function carries
    // the SQLGetInfo bit to test, while a Text has no bit, only a string id and its text.
    virtual DataEngineReturnStatus StringFunctionList(CStringArray& list);
    virtual DataEngineReturnStatus NumericFunctionList(CStringArray& list);
    virtual DataEngineReturnStatus TimeDateFunctionList(CStringArray& list);
    virtual DataEngineReturnStatus SystemFunctionList(CStringArray& list);
    virtual DataEngineReturnStatus ConversionFunctionList(CStringArray& list);
    // Set functions are SQL's aggregates, such as COUNT and SUM, which work over a group of rows
    // rather than one value.
    virtual DataEngineReturnStatus SetFunctionList(CStringArray& list);
    // The aggregates in their DISTINCT form, as in COUNT(DISTINCT x).
    virtual DataEngineReturnStatus DistinctSetFunctionList(CStringArray& list);
    virtual DataEngineReturnStatus ValueExpFunctionList(CStringArray& list);
    virtual DataEngineReturnStatus OperatorCategoryList(CStringArray& list);
    virtual DataEngineReturnStatus JoinOperatorList(CStringArray& list);
    virtual DataEngineReturnStatus PredicateOperatorList(CStringArray& list);
    virtual DataEngineReturnStatus ExpressionOperatorList(CStringArray& list);
    virtual DataEngineReturnStatus BooleanOperatorList(CStringArray& list);

    // The text in apostrophes, its own doubled (an empty text gives two).
    static void QuoteStoredProcedureParameter(const CString& text, CString& quoted);
    DataEngineReturnStatus ServerVersion(CString& version) override;
    // Keep the statement for EndAnalyzeMode, which needs the same connection that ran the query.
    DataEngineReturnStatus StartAnalyzeMode(AnalyzeMode mode, DulStatement* statement) override;
    // Reads the analysis of the query run on the statement (the same
    // connection) into the tuner; a result of an earlier analysis is replaced.
    virtual DataEngineReturnStatus EndAnalyzeMode(DulStatement* statement, QueryTuner& tuner);
    // The driver's form of an SQL text, asked on a default-user connection.
    DataEngineReturnStatus NativeSqlStatementText(const CString& sql, CString& nativeSql);
    // Hands out the member itself, not a copy: a caller's reference shows later errors too, and a
    // caller can change it even through a const data source.
    DulDataEngineError& DataSourceError() const override { return m_error; }

    // Read from the temporary connection like the administration options, and emptied when there
    // is none.
    DataEngineReturnStatus DBMSVersion(CString& version) override;
    // Written on success only, like the other int options down to AllowSaveDataView, so give the
    // variable a value before asking.
    DataEngineReturnStatus AdminEnabled(int& answer) override;
    DataEngineReturnStatus AllowBatchQuery(int& answer) override;
    DataEngineReturnStatus AllowInteractiveQuery(int& answer) override;
    DataEngineReturnStatus RunTimeAccessOnly(int& answer) override;
    DataEngineReturnStatus AllowViewDataSource(int& answer) override;
    DataEngineReturnStatus AllowBatchResultsToFile(int& answer) override;
    DataEngineReturnStatus AllowDataToBeSavedToPcFile(int& answer) override;
    DataEngineReturnStatus AllowDataToBePrinted(int& answer) override;
    DataEngineReturnStatus AllowViewerOfChoice(int& answer) override;
    DataEngineReturnStatus AllowDataToBeLinked(int& answer) override;
    DataEngineReturnStatus AllowSaveDataView(int& answer) override;
    // The text options down to HostLibrary are emptied on failure, so an empty answer needs the
    // status to tell it from an empty setting.
    DataEngineReturnStatus BatchResultsCollection(CString& answer) override;
    DataEngineReturnStatus BatchJobDescriptionObjectName(CString& answer) override;
    DataEngineReturnStatus BatchJobDescriptionLibraryName(CString& answer) override;
    DataEngineReturnStatus UserLanguageId(CString& answer) override;
    DataEngineReturnStatus BatchResultsAuthority(CString& answer) override;
    DataEngineReturnStatus HostLibrary(CString& answer) override;
    // Has no status to return: 0 means either that the connection says no or that no connection
    // could be had.
    int IsErpDataSource() const override;

    // In ODBC a reported limit of 0 means no limit or an unknown one, not that nothing is allowed.
    DataEngineReturnStatus MaximumNumberOfActiveConnections(short& answer) override;
    DataEngineReturnStatus MaximumNumberOfActiveStatements(short& answer) override;
    DataEngineReturnStatus FetchTypeSupported(long fetchType, int& answer) override;
    // ODBC drivers without quoted identifiers report a blank here, so check for it before wrapping
    // names.
    DataEngineReturnStatus IdentifierQuoteCharacter(CString& answer) override;
    DataEngineReturnStatus MaximumColumnNameLength(short& answer) override;
    DataEngineReturnStatus MaximumCursorNameLength(short& answer) override;
    DataEngineReturnStatus MaximumTableOwnerNameLength(short& answer) override;
    DataEngineReturnStatus MaximumProcedureNameLength(short& answer) override;
    DataEngineReturnStatus MaximumTableQualifierNameLength(short& answer) override;
    DataEngineReturnStatus MaximumTableNameLength(short& answer) override;
    DataEngineReturnStatus ExpressionsInOrderByClause(int& answer) override;
    DataEngineReturnStatus IdentifierCaseSensitivity(CaseSensitivity& answer) override;
    DataEngineReturnStatus QuotedIdentifierCaseSensitivity(short& answer) override;
    DataEngineReturnStatus QualifierNameSeparatorCharacter(CString& answer) override;
    DataEngineReturnStatus OuterJoinsSupported(int& answer) override;
    DataEngineReturnStatus CatalogSupported(int& answer) override;
    DataEngineReturnStatus ScalarFunctionSupported(long function, int& answer) override;
    DataEngineReturnStatus ConversionSupported(ConvertDataType source, long targets, int& answer) override;
    DataEngineReturnStatus ConcatenationNullBehavior(NullConcatenateBehavior& answer) override;
    // Tells whether open cursors outlive a commit; code that commits while still fetching depends
    // on it. CursorRollbackBehavior is the same question for a rollback.
    DataEngineReturnStatus CursorCommitBehavior(CursorBehavior& answer) override;
    DataEngineReturnStatus CursorRollbackBehavior(CursorBehavior& answer) override;
    DataEngineReturnStatus DataSourceReadOnly(int& answer) override;
    DataEngineReturnStatus MultipleResultSets(int& answer) override;
    DataEngineReturnStatus MultipleActiveTransactions(int& answer) override;
    DataEngineReturnStatus ScrollableCursorConcurrencyOptions(long options, int& answer) override;
    DataEngineReturnStatus CursorScrollOptions(long options, int& answer) override;
    DataEngineReturnStatus TransactionLevelSupported(long levels, int& answer) override;
    DataEngineReturnStatus TransactionSupport(SupportedTransactions& answer) override;
    DataEngineReturnStatus RowUpdatesCanBeDetected(int& answer) override;
    DataEngineReturnStatus TablesAccessible(int& answer) override;
    DataEngineReturnStatus ProceduresSupported(int& answer) override;
    DataEngineReturnStatus ProceduresAccessible(int& answer) override;
    DataEngineReturnStatus SagCliCompliant(int& answer) override;
    DataEngineReturnStatus ServerName(CString& answer) override;
    DataEngineReturnStatus CurrentDatabaseName(CString& answer) override;
    DataEngineReturnStatus DbmsProductName(CString& answer) override;
    DataEngineReturnStatus DbmsProductVersion(CString& answer) override;
    DataEngineReturnStatus OwnerTerminology(CString& answer) override;
    DataEngineReturnStatus ProcedureTerminology(CString& answer) override;
    DataEngineReturnStatus QualifierTerminology(CString& answer) override;
    DataEngineReturnStatus TableTerminology(CString& answer) override;
    DataEngineReturnStatus EscapeCharacter(CString& answer) override;
    DataEngineReturnStatus DataSourceDriverName(CString& answer) override;
    DataEngineReturnStatus DataSourceDriverVersion(CString& answer) override;

    virtual DataEngineReturnStatus OuterJoinCapabilities(long& answer);
    virtual DataEngineReturnStatus CrossJoinsSupported(int& answer);
    virtual DataEngineReturnStatus ColumnAliasSupported(int& answer);
    virtual DataEngineReturnStatus OdbcSqlGrammarLevel(SqlGrammarLevel& answer);
    virtual DataEngineReturnStatus OdbcApiConformanceLevel(ApiConformanceLevel& answer);
    virtual DataEngineReturnStatus OdbcIntegrityEnhancementFacility(int& answer);
    virtual DataEngineReturnStatus OdbcVersion(CString& answer);

    // The default user's connect string (completed by the driver once
    // connected; it may hold the password, so it is never logged).
    const CString& GetConnectionString() const;
    // The handle given to the constructor, passed on as it is.
    virtual void* OdbcEnvironmentHandle() const { return m_environment; }
    // The data-source manager's flag: catalog lists made here lock themselves.
    int DataSourceFlag() const { return m_dataSourceFlag; }

    // Release tests: for the own driver by the host's version and release
    // (an unreadable release counts as new), else by the driver's answers.
    int MultipleOperatorsInOuterJoins();
    int SupportsCase();
    int ExpressionsInGroupBy();
    int IsV4R4();

protected:
    friend class DulDataSourceManager;
    // Also creates the default user's connection manager, but opens no connection itself;
    // ConnectToDataSource does that.
    DulOdbcDataSource(const CString& name, const CString& description, void* environmentHandle,
                      const CString& applicationName, DulDataSourceManager* manager,
                      long defaultMaximumResultColumnLength, const CString& applicationVersion, int dataSourceFlag);

    // "sp_list_objects" with the third, second, first, fourth, fifth and
    // sixth text, and "sp_query_object_info" with text2, text1 and text3:
    // each one literal, a null one NULL.
    static void CreateSpListObjectsStatement(CString& sql, const DulString& text1, const DulString& text2,
                                             const DulString& text3, const DulString& text4,
                                             const DulString& text5, const DulString& text6);
    // The order differs from the parameters: with A, B and C as text1, text2 and text3, the
    // procedure gets B, A, C. text2 is a CString and so cannot become NULL.
    static void CreateSpGetQueryObjectInfo(CString& sql, const DulString& text1, const CString& text2,
                                           const DulString& text3);

    // Adds without looking for an existing entry; call it for an id known to be absent, as
    // GetUserConnection does.
    DulConnectionMgr* AddConnectionMgr(const CString& userId) const;
    // Finds the manager or makes it; an empty id gives the default one without a search.
    DulConnectionMgr* GetUserConnection(const CString& userId) const;
    // Uses the default user's manager whatever user the caller serves. The connection may be used
    // only when the status is a success.
    DataEngineReturnStatus GetTemporaryConnection(DulConnection*& connection);

    // SQLGetInfo through a connection of the default user; a failure leaves
    // the answer as it was and the connection's error in DataSourceError().
    DataEngineReturnStatus GetStringInfo(unsigned short infoType, CString& answer);
    // SQLGetInfo answers some info types with 16 bits and others with 32. The info type decides
    // between this method and GetLongInfo; the wrong one would misread the value.
    DataEngineReturnStatus GetIntegerInfo(unsigned short infoType, short& answer);
    DataEngineReturnStatus GetLongInfo(unsigned short infoType, long& answer);
    // The host's version and release from the DBMS version text (04.04.0000
    // gives 4 and 4); both 0 when it cannot be read.
    DataEngineReturnStatus GetKestrovaOdbcHostVersion(int& version, int& release);

    // An administration option of the default user's temporary connection.
    template <class Flag>
    DataEngineReturnStatus AdminBoolOption(Flag (DulConnection::*accessor)() const, int& answer);
    // Copies the text out of the connection, so the answer does not depend on how long the
    // connection lives. Unlike AdminBoolOption it clears the answer on failure.
    DataEngineReturnStatus AdminStringOption(const CString& (DulConnection::*accessor)() const, CString& answer);

private:
    // The arguments of one CatalogInformation request.
    struct CatalogRequest {
        // The names and the user id are references to the caller's arguments, so a request is good
        // only during the call that built it and must not be stored.
        const DulString& qualifier;
        const DulString& owner;
        const DulString& table;
        TableType tableType;
        const DulString& member;
        const DulString& column;
        const CString& userId;
        int asynchronous;
        long initialRows;
        unsigned short progressInterval;
        unsigned long maximumRows;
        DulStatusDialog* statusDialog;
    };
    bool KeepsCachedList(const DulCatalogInfo& info) const;
    // stringId names the text in the hosting program and text is its English form, the same pair
    // that the DulFunctionListTexts entries hold.
    DataEngineReturnStatus AddFunctionToList(CStringArray& list, long identifier, unsigned stringId,
                                             const char* text);
    // The table comes untyped, so the compiler cannot check its element type; the caller must pass
    // the right kind of table together with that table's own count.
    DataEngineReturnStatus AddSupportedFunctions(CStringArray& list, const void* table, std::size_t count);
    DataEngineReturnStatus AddLocate(CStringArray& list);
    // Stops at the first parameter that is neither a whole number nor one literal, puts it into
    // the message in m_error and returns Error; an empty text is refused unless quoting leaves it
    // unchanged.
    DataEngineReturnStatus RefusePlainParameters(std::initializer_list<CString> parameters);
    // Polls the cached submission with this text and user id, or starts one if there is none. Pass
    // a null jobHandle when the procedure returns no handle; the handle is written only after a
    // success.
    DataEngineReturnStatus RunBatchProcedure(const CString& sql, const CString& userId, int asynchronous,
                                             long initialRows, CString* jobHandle);
    // Leaves the handle alone when it is null, or when the first row or its first column is
    // missing or null.
    static void TakeJobHandle(const DulResultSet& submission, CString* jobHandle);
    DataEngineReturnStatus BatchJobError(const CString& text, long nativeCode);
    DataEngineReturnStatus MakeCatalogInfo(const CatalogRequest& request, const DulString& cacheHandle,
                                           DulCatalogInfo*& catalogInfo);
    DulCatalogInfo* NewCatalogInfo(const CatalogRequest& request, const DulString& cacheHandle);
    // index is the entry's place in a cache, so it holds only until entries are added or removed.
    DataEngineReturnStatus RefreshCatalogInfo(const CatalogRequest& request, int index,
                                              DulCatalogInfo*& catalogInfo);

    // Only declared here, which keeps its contents out of this header; DulOdbcDataSource.cpp
    // includes the definition for the constructor and destructor.
    struct KeptAnswers;
    // The Kept methods answer from m_kept, so a repeated question need not go to the driver.
    DataEngineReturnStatus KeptText(unsigned short infoType, CString& answer);
    // A term the driver does not use is answered empty once and kept so.
    DataEngineReturnStatus KeptTerm(unsigned short infoType, CString& answer);
    DataEngineReturnStatus KeptShort(unsigned short infoType, short& answer);
    DataEngineReturnStatus KeptMask(unsigned short infoType, long& answer);
    // ODBC answers its yes/no questions with the text Y or N, which becomes an int here.
    DataEngineReturnStatus KeptYesTest(unsigned short infoType, int& answer);
    DataEngineReturnStatus KeptMaskTest(unsigned short infoType, long bits, int& answer);
    // A template without a body here, so it can be used only where its definition is visible.
    template <class Answer>
    DataEngineReturnStatus KeptWidened(unsigned short infoType, Answer& answer);
    DataEngineReturnStatus FunctionMask(unsigned long category, long& mask);
    DataEngineReturnStatus ConversionFunctionMask(long& mask);
    DataEngineReturnStatus ValueExpressionMask(long& mask);
    // The host release as 100 * version + release.
    DataEngineReturnStatus HostRelease(int& release);

    // Points to the manager made in the constructor, which also sits in the base class's array;
    // GetUserConnection and GetTemporaryConnection use it without a null test.
    DulConnectionMgr* m_defaultManager;
    // Received from outside; the destructor does not free it.
    void* m_environment;
    // Mutable because const methods need it: DataSourceError() returns it as a changeable
    // reference.
    mutable DulDataEngineError m_error;
    int m_dataSourceFlag;
    // Made in the constructor and so present for the object's whole life.
    std::unique_ptr<KeptAnswers> m_kept;
};
