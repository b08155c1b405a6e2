// One data source's own connection and statement for changes to the host's
// catalog: a transaction with the driver options a change needs, restored
// afterwards, and statements run asynchronously under a status window, so
// that it can cancel them.
#pragma once

#include <DataEngineReturnStatus.h>
#include <mfc/CString.h>

class DulConnection;
class DulDataSource;
class DulResultSet;
class DulStatement;
class DulStatusDialog;

class KvlSqlConnectionHolder {
public:
    explicit KvlSqlConnectionHolder(DulDataSource* dataSource) : m_pDataSource(dataSource) {}
    ~KvlSqlConnectionHolder() { Close(); }
    KvlSqlConnectionHolder(const KvlSqlConnectionHolder&) = delete;
    KvlSqlConnectionHolder& operator=(const KvlSqlConnectionHolder&) = delete;

    // A connection of the data source's default user and a statement on it;
    // 4 when already open. Any failure closes the holder.
    DataEngineReturnStatus Open();
    // Restores the options and gives the connection back.
    void Close();
    // Read-write, the driver's change flags, no autocommit, read committed;
    // false at the first option refused.
    bool BeginChange(bool keepOption1604);
    bool Commit();
    bool Rollback();
    void RestoreOptions();
    // Switches only the client's object-security rewriting; the host still
    // decides what the user may read or change.
    void SetSecurityBypass(bool on);
    // Runs one statement: 18 when the status window was or is cancelled.
    DataEngineReturnStatus Execute(const CString& sql, DulStatusDialog* status, bool bypass);
    DataEngineReturnStatus ResultSet(const CString& sql, DulResultSet*& result, DulStatusDialog* status, bool bypass);
    bool IsFor(const DulDataSource* dataSource) const { return m_pDataSource == dataSource; }
    // The message of the statement's last failure.
    CString StatementMessage() const;
    // Its native error code (the host's SQL code).
    long NativeError() const;
    // Its SQLSTATE text.
    CString ErrorState() const;

private:
    // The statement polls (asynchronous) only while a status window can cancel it.
    void PollOnlyUnder(const DulStatusDialog* status);

    DulDataSource* m_pDataSource;
    DulConnection* m_pConnection = nullptr;
    DulStatement* m_pStatement = nullptr;
    int m_cancel = 0;
};
