// DulStatement: one ODBC statement of a DulConnection. Each operation makes
// one ODBC call and answers a DataEngineReturnStatus, the failure kept in the
// statement's error record; execution and fetching can wait or hand back 1.
#pragma once

#include "DataEngineReturnStatus.h"
#include "DulStatementTypes.h"
#include "KvsqlExport.h"
#include "OdbcCDataType.h"
#include "SqlDataType.h"

#include <mfc/CObject.h>
#include <mfc/CString.h>

// Declares the object through which a result set runs SQL text and reads rows. The usual order is
// to set options, execute, ask for the number and attributes of the columns, bind a buffer to each
// wanted column, then fetch until NoDataFound. A failed call leaves its details in StatementError
// until another call overwrites them. Bindings are remembered beside the handle, because a fetch
// that ended badly after a wait can make the statement continue on a new one.
class DulConnection;
class DulDataEngineError;
struct DulStatementSettings;
class DulString;

// The constructor and destructor are protected, so outside code can neither create a statement on
// the stack nor delete one; DulConnection does both as a friend.
class KVSQL_EXPORT DulStatement : public CObject {
public:
    // Two copies would free the same ODBC handle and delete the same error record and settings
    // twice.
    DulStatement(const DulStatement&) = delete;
    DulStatement& operator=(const DulStatement&) = delete;

    // Execution. A non-zero returnWhileExecuting answers 1 while the driver
    // still works; zero waits, pumping messages between calls.
    DataEngineReturnStatus ExecuteDirect(const CString& text, int returnWhileExecuting);
    // There is no wait flag here or on Execute. When the answer is StillExecuting, make the same
    // call again until it changes.
    DataEngineReturnStatus Prepare(const CString& text);
    // Runs the text given to Prepare. NeedData means that a parameter still waits for its value.
    DataEngineReturnStatus Execute();
    // With an asynchronous call this only asks the driver to stop. The cancelled call must then be
    // repeated until it ends, as DulResultSet::DoExecDirect does.
    DataEngineReturnStatus CancelStatement();
    // Needed before the statement is executed again while rows are still open.
    DataEngineReturnStatus CloseCursor();
    DataEngineReturnStatus MoreResults(int& more);

    // Results.
    DataEngineReturnStatus NumberOfResultColumns(short& count);
    // Columns count from 1. Give nullable a starting value, since it is left alone when the
    // driver's code is not a known one.
    DataEngineReturnStatus ResultColumnAttributes(unsigned short column, CString& name, SqlDataType& type,
                                                  long& precision, short& scale, NullCapability& nullable);
    // The buffer and the indicator stay the caller's. The driver writes to them at each fetch, so
    // they must live until the column is unbound or the statement is gone.
    DataEngineReturnStatus BindColumn(unsigned short column, OdbcCDataType type, void* buffer, long length,
                                      long* indicator);
    // Call it before freeing bound buffers; otherwise the next fetch writes into freed memory.
    DataEngineReturnStatus UnbindAllColumns();
    // NoDataFound marks the end of the rows and is not an error. The call may replace the ODBC
    // handle.
    DataEngineReturnStatus Fetch(int returnWhileExecuting);
    // Does not wait: StillExecuting comes back to the caller, and rowCount and rowStatus must stay
    // valid until the fetch has ended. rowStatus needs one entry for each row of the rowset.
    DataEngineReturnStatus ExtendedFetch(FetchType type, long row, unsigned long* rowCount,
                                         unsigned short* rowStatus);
    DataEngineReturnStatus GetData(long column, CString& text, long length, int& isNull);
    // A null column shows in isNull, since no number could stand for it.
    DataEngineReturnStatus GetData(long column, long& value, int& isNull);
    DataEngineReturnStatus GetData(long column, short& value, int& isNull);
    DataEngineReturnStatus GetData(long column, double& value, int& isNull);

    // Column attributes (SQLColAttributes).
    DataEngineReturnStatus ResultColumnName(unsigned short column, CString& name);
    DataEngineReturnStatus ResultColumnSqlDataType(unsigned short column, SqlDataType& type);
    // DulResultSet limits this to the data source's maximum before it sizes a column's buffer.
    DataEngineReturnStatus ResultColumnLength(unsigned short column, long& length);
    DataEngineReturnStatus ResultColumnPrecision(unsigned short column, long& precision);
    DataEngineReturnStatus ResultColumnScale(unsigned short column, long& scale);
    // Also serves as a buffer limit for column types that have no C type of their own and are
    // fetched as text.
    DataEngineReturnStatus ResultColumnDisplaySize(unsigned short column, long& size);
    DataEngineReturnStatus ResultColumnNullCapability(unsigned short column, NullCapability& nullable);
    DataEngineReturnStatus ResultColumnUnsigned(unsigned short column, int& isUnsigned);
    DataEngineReturnStatus ResultColumnIsMoney(unsigned short column, int& isMoney);
    DataEngineReturnStatus ResultColumnUpdatable(unsigned short column, int& updatable);
    DataEngineReturnStatus ResultColumnAutoIncrementCapable(unsigned short column, int& autoIncrement);
    DataEngineReturnStatus ResultColumnCaseSensitive(unsigned short column, int& caseSensitive);
    DataEngineReturnStatus ResultColumnSearchCapability(unsigned short column, SearchCapability& searchable);
    DataEngineReturnStatus ResultColumnDataTypeName(unsigned short column, CString& name);

    // Parameters.
    DataEngineReturnStatus NumberOfParameterMarkers(short& count);
    // ODBC reads bound parameters when the statement executes, not when they are bound, so value
    // and indicator must still be valid then.
    DataEngineReturnStatus BindParameter(unsigned short parameter, OdbcCDataType cType, SqlDataType sqlType,
                                         long precision, short scale, void* value, long* indicator);
    DataEngineReturnStatus UnbindAllParameters();
    DataEngineReturnStatus ParameterSqlDataType(unsigned short parameter, SqlDataType& type);
    DataEngineReturnStatus ParameterPrecision(unsigned short parameter, unsigned long& precision);
    DataEngineReturnStatus ParameterScale(unsigned short parameter, short& scale);
    DataEngineReturnStatus ParameterNullCapability(unsigned short parameter, NullCapability& nullable);
    // Stores the driver's pointer to the value buffer of the parameter that needs data.
    DataEngineReturnStatus GetParameterInfo(void** value);
    // Belongs to the NeedData answer: GetParameterInfo tells which parameter is waiting, then this
    // sends its data.
    DataEngineReturnStatus SetParameterValue(void* value, long length);
    DataEngineReturnStatus SetMultipleParameterValues(unsigned long rows, unsigned long* row);

    // Cursors.
    DataEngineReturnStatus CursorName(CString& name);
    DataEngineReturnStatus SetCursorName(const CString& name);
    DataEngineReturnStatus SetCursorPosition(short row, int option, int lock);
    DataEngineReturnStatus SetCursorScrollOptions(Concurrency concurrency, long keyset, unsigned short rowset);

    // Statement options.
    DataEngineReturnStatus SetAsynchronousAttribute(int enabled);
    DataEngineReturnStatus AsynchronousAttribute(int& enabled);
    DataEngineReturnStatus SetExtendedFetchBindType(unsigned long type);
    DataEngineReturnStatus ExtendedFetchBindType(unsigned long& type);
    DataEngineReturnStatus SetMaximumResultColumnLength(unsigned long length);
    DataEngineReturnStatus MaximumResultColumnLength(unsigned long& length);
    DataEngineReturnStatus SetExecuteTimeOut(unsigned long seconds);
    DataEngineReturnStatus ExecuteTimeOut(unsigned long& seconds);
    // DulResultSet sets this each time it connects, on a reused statement too, so an earlier limit
    // does not linger. In ODBC 0 means no limit.
    DataEngineReturnStatus SetMaximumResultRows(unsigned long rows);
    DataEngineReturnStatus MaximumResultRows(unsigned long& rows);
    DataEngineReturnStatus SetEscapeClauseScanOption(int noScan);
    DataEngineReturnStatus EscapeClauseScanOption(int& noScan);

    // Catalog functions; a null DulString is passed as a null pointer.
    DataEngineReturnStatus Tables(const DulString& qualifier, const DulString& owner, const DulString& name,
                                  TableType type);
    // Like the other catalog functions it leaves its answer as a result set on this statement, to
    // be bound and fetched like a query's.
    DataEngineReturnStatus Columns(const DulString& qualifier, const DulString& owner, const DulString& table,
                                   const DulString& column);
    DataEngineReturnStatus DataType(SqlDataType type);
    DataEngineReturnStatus PrimaryKeys(const DulString& qualifier, const DulString& owner, const DulString& table);
    DataEngineReturnStatus ForeignKeys(const DulString& pkQualifier, const DulString& pkOwner,
                                       const DulString& pkTable, const DulString& fkQualifier,
                                       const DulString& fkOwner, const DulString& fkTable);
    DataEngineReturnStatus Procedures(const DulString& qualifier, const DulString& owner,
                                      const DulString& procedure);
    DataEngineReturnStatus ProcedureColumns(const DulString& qualifier, const DulString& owner,
                                            const DulString& procedure, const DulString& column);
    DataEngineReturnStatus SpecialColumns(ColumnType type, const DulString& qualifier, const DulString& owner,
                                          const DulString& table, RowIdScope scope, NullCapability nullable);
    DataEngineReturnStatus Statistics(const DulString& qualifier, const DulString& owner, const DulString& table,
                                      IndexType unique, Accuracy accuracy);
    DataEngineReturnStatus TablePrivileges(const DulString& qualifier, const DulString& owner,
                                           const DulString& table);
    DataEngineReturnStatus ColumnPrivileges(const DulString& qualifier, const DulString& owner,
                                            const DulString& table, const DulString& column);

    // Gives an empty name when the statement has no connection.
    void GetJobName(CString& name) const;
    DulConnection* GetConnection() const { return m_connection; }
    // Refers to the record the statement owns. Copy it if it must outlast the statement or its
    // next call, as DulResultSet::Failed does before it cleans up.
    DulDataEngineError& StatementError() const { return *m_error; }
    // Do not keep this value across fetches, because a fetch can put another handle in its place.
    void* Handle() const { return m_hstmt; }

    static short SqlDataTypeToOdbcDataType(SqlDataType type);
    // Takes the scale beside the ODBC type; ResultColumnAttributes passes the digits the driver
    // reported.
    static SqlDataType OdbcDataTypeToSqlDataType(short odbcType, short scale);
    static short ConvertToOdbcCDataType(OdbcCDataType type);
    // The table-type list SQLTables gets; false for all types.
    static bool TableTypeList(TableType type, CString& list);

protected:
    // Gives the connection access to the protected constructor and destructor.
    friend class DulConnection;
    DulStatement(DulConnection* connection, void* hstmt);
    // Frees the ODBC statement.
    ~DulStatement() override;

    DataEngineReturnStatus GetData(long column, short cType, void* buffer, long length, int& isNull);
    DataEngineReturnStatus IntegralColumnAttribute(unsigned short column, int descriptor, long& value);
    DataEngineReturnStatus StringColumnAttribute(unsigned short column, int descriptor, CString& text);
    static const char* NullCheck(const DulString& text);

private:
    // The ODBC code through the error record with the call's cause.
    DataEngineReturnStatus Status(short code, int cause);
    // As Status, but a still-executing code answers 1 and leaves the record.
    DataEngineReturnStatus StatusOrStill(short code, int cause);
    DataEngineReturnStatus SetOption(unsigned short option, unsigned long value);
    DataEngineReturnStatus GetOption(unsigned short option, unsigned long& value);
    DataEngineReturnStatus DescribeParameter(unsigned short parameter, short& type, unsigned long& size,
                                             short& digits, short& nullable);
    // Follows a fetch's last code: once a fetch that answered
    // SQL_STILL_EXECUTING (now, `waited`, or on an earlier call) ends in a
    // code that `strands` the handle in the Driver Manager, the statement
    // goes on on a fresh handle with the same settings.
    void FetchEnded(short code, bool waited, bool strands);
    // What the new handle needs comes from m_settings, so a binding or option set on the handle
    // without being noted there would be lost.
    void RenewHandle();

    // Held as void* so that users of this header need no ODBC headers; the source file casts it to
    // SQLHSTMT.
    void* m_hstmt;
    // Borrowed: the destructor leaves it alone, and GetJobName allows for null.
    DulConnection* m_connection;
    // Owned, created with the statement and deleted with it, so StatementError can return a
    // reference without a test.
    DulDataEngineError* m_error;
    DulStatementSettings* m_settings;
    // Carries the wait from one call to the next, for a fetch that answered SQL_STILL_EXECUTING
    // and ends in a later call.
    bool m_fetchPending = false;
};
