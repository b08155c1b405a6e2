// DulConnection: one open ODBC connection of a connection manager. For the
// suite's own driver it reads the user's server-side settings once, at
// connect, and answers the permission questions of the suite from them.
#pragma once

#include "DataEngineReturnStatus.h"
#include "DulDataEngineError.h"

#include <mfc/CObject.h>
#include <mfc/CString.h>

class DulConnectionMgr;
class DulStatement;

// Owns one connection handle from construction to destruction. The constructor sets defaults,
// Initialize sets the driver options and may replace the defaults with the user's settings, and
// the inline getters then answer from the stored fields without asking the server. Calls that
// reach ODBC leave their outcome in m_error.
class KVSQL_EXPORT DulConnection : public CObject {
public:
    // Values of SQL_ACCESS_MODE and SQL_TXN_ISOLATION.
    enum AccessMode : std::int32_t { ReadWrite = 0, ReadOnly = 1 };
    // The levels are single bits, as in ODBC, and go to the driver unchanged; they are not
    // consecutive numbers.
    enum TransactionIsolationLevel : std::int32_t {
        ReadUncommitted = 1, ReadCommitted = 2, RepeatableRead = 4, Serializable = 8
    };

    // ownDriver only picks the starting permissions here; no option is set and nothing is read
    // until Initialize.
    DulConnection(DulConnectionMgr& manager, void* hdbc, int ownDriver);
    // A copy would disconnect and free the same handle a second time.
    DulConnection(const DulConnection&) = delete;
    DulConnection& operator=(const DulConnection&) = delete;
    // Disconnects and frees the handle.
    ~DulConnection() override;

    // A new statement on this connection (null and the status on failure).
    DataEngineReturnStatus AllocateStatement(DulStatement*& statement);
    // Frees the statement's ODBC handle and the statement (null allowed).
    void FreeStatement(DulStatement* statement);

    // Initialize turns autocommit on, so Commit and Rollback matter only after
    // SetAutoCommitMode(0).
    DataEngineReturnStatus Commit();
    DataEngineReturnStatus Rollback();
    DataEngineReturnStatus SetConnectOption(unsigned short option, unsigned long value);
    DataEngineReturnStatus GetConnectionOption(unsigned short option, void* value);
    // length is the size of buffer in bytes; outLength receives the length the driver reports.
    DataEngineReturnStatus GetInfo(unsigned short type, void* buffer, short length, short* outLength);
    DataEngineReturnStatus SetAsyncEnabled(int enabled);
    DataEngineReturnStatus SetAccessMode(AccessMode mode);
    DataEngineReturnStatus SetAutoCommitMode(int autoCommit);
    DataEngineReturnStatus SetIsolationLevel(TransactionIsolationLevel level);
    DataEngineReturnStatus SetMaximumDataLength(unsigned long length);
    DataEngineReturnStatus GetNativeSql(const CString& text, CString& nativeText);
    // Asks the driver on each call, which also passes through m_error.
    int IsLotusDataSource();
    DataEngineReturnStatus DBMSName(CString& name);

    // Values of the manager's connect string; false when the key is absent.
    bool UserId(CString& value) const;
    bool UserName(CString& value) const;
    bool Password(CString& value) const;
    bool LibraryList(CString& value) const;

    // Returns the SECURITYTYPE number as read, not a plain 0 or 1.
    short AdminEnabled() const { return m_securityType; }
    // The stored value names the one kind allowed: 1 is interactive only, 2 is batch only, and
    // others such as 0 allow both. With 2, this gives 1 and AllowInteractiveQuery gives 0.
    int AllowBatchQuery() const { return m_queryTypesAllowed != 1; }
    int AllowInteractiveQuery() const { return m_queryTypesAllowed != 2; }
    short RunTimeAccessOnly() const { return m_runTimeAccessOnly; }
    short AllowBatchResultsToFile() const { return m_batchResultsToFile; }
    short AllowDataToBeSavedToPcFile() const { return m_saveToPcFile; }
    short AllowDataToBePrinted() const { return m_print; }
    short AllowViewDataSource() const { return m_viewDataSource; }
    short AllowViewerOfChoice() const { return m_viewerOfChoice; }
    short AllowDataToBeLinked() const { return m_link; }
    // Comes from the SAVE_DATAVIEW column, or is 1 when the special authority begins with "Y".
    short AllowSaveDataView() const { return m_saveDataView; }
    int IsErpDataSource() const { return m_erpEnvironment; }
    // The text getters return references to members, which are valid only while the connection
    // lives.
    const CString& BatchResultsCollection() const { return m_batchResultsCollection; }
    const CString& BatchJobDescriptionObjectName() const { return m_batchJobDescription; }
    const CString& BatchJobDescriptionLibraryName() const { return m_batchJobDescriptionLibrary; }
    const CString& UserLanguageId() const { return m_userLanguageId; }
    const CString& BatchResultsAuthority() const { return m_batchResultsAuthority; }
    const CString& HostLibrary() const { return m_hostLibrary; }
    const CString& JobName() const { return m_jobName; }
    const CString& DBMSVersion() const { return m_dbmsVersion; }
    short CodePage() const { return m_codePage; }
    short ChrId() const { return m_chrId; }
    // Later calls on the connection reuse this object, so read it before making another one.
    DulDataEngineError& Error() { return m_error; }
    // The handle stays owned by the connection; callers must not free it.
    void* Handle() const { return m_hdbc; }

protected:
    friend class DulConnectionMgr;
    friend class DulOdbcDataSource;
    // Sets the connection options; for the own driver reads the attributes.
    DataEngineReturnStatus Initialize(int ownDriver, unsigned long maximumLength);
    DulConnectionMgr& GetConnectionMgr() const { return m_manager; }

private:
    bool ExtractConnectStringValue(const char* key, CString& value) const;
    DataEngineReturnStatus ReadAttributes();
    // Runs the query on a statement that the overload above allocates and frees.
    DataEngineReturnStatus ReadAttributes(DulStatement& statement);

    // Held by reference, so the manager must outlive the connection; the connect string is read
    // through it.
    DulConnectionMgr& m_manager;
    void* m_hdbc;
    DulDataEngineError m_error;
    // The short fields are bound directly as two-byte ODBC targets, so changing their type means
    // changing the binding in ReadAttributes too.
    short m_securityType = 0;
    short m_queryTypesAllowed;
    short m_runTimeAccessOnly = 0;
    short m_batchResultsToFile;
    // Starts at 1, so saving is allowed where no attribute list is read; printing, linking, the
    // viewer choice and viewing the data source start the same way.
    short m_saveToPcFile = 1;
    short m_print = 1;
    short m_viewerOfChoice = 1;
    short m_link = 1;
    short m_saveDataView = 0;
    // Not bound to a column: it becomes 1 when the result merely has the ERP column.
    int m_erpEnvironment = 0;
    // The text fields are filled from temporary buffers after the fetch and stay empty for other
    // drivers.
    CString m_batchResultsCollection;
    CString m_batchJobDescription;
    CString m_batchJobDescriptionLibrary;
    CString m_userLanguageId;
    CString m_batchResultsAuthority;
    CString m_hostLibrary;
    CString m_jobName;
    CString m_dbmsVersion;
    // Stays -1 when no code page was read; m_chrId works the same way.
    short m_codePage = -1;
    short m_chrId = -1;
    short m_viewDataSource = 1;
};
