// DulBatchJobStatus: the status rows of host batch jobs as the server's
// sp_batch_status gives them, with the job's state as a sentence; and
// DulHostObjects: a list of host objects (sp_list_objects) read by position.
#pragma once

#include "DulPointerArray.h"
#include "DulResultSet.h"

// The key of a cached batch-job status.
struct BatchJobStatusSearchStruct {
    // Compared with InputBatchJobId(), the id the list was asked for, ignoring case.
    CString jobHandle;
    CString userId;
    // Compared as an integer, so two different nonzero values don't match.
    int asynchronous;
};

// Holds one job id on top of the base result set. The readers share one pattern: the returned
// status tells whether the read worked, and isNull whether the cell had a value. Constructors are
// protected, so objects come from the friend data source, from an archive or from copying.
class KVSQL_EXPORT DulBatchJobStatus : public DulResultSet {
    DECLARE_SERIAL(DulBatchJobStatus)
public:
    using Status = DulData::DataErrorStatus;

    void Serialize(CArchive& ar) override;
    // The id as the caller gave it, possibly empty, and available before any row has arrived.
    const CString& InputBatchJobId() const { return m_jobId; }

    // The id found in the row, as opposed to InputBatchJobId(), which is the one asked for.
    Status BatchJobId(long row, int& isNull, CString& value) const;
    Status JobName(long row, int& isNull, CString& value) const;
    // The state as a sentence; a failed job's sentence ends with its message.
    Status JobState(long row, int& isNull, CString& value) const;
    Status Description(long row, int& isNull, CString& value) const;
    Status TableName(long row, int& isNull, CString& value) const;
    Status TableOwner(long row, int& isNull, CString& value) const;
    Status SqlCode(long row, int& isNull, CString& value) const;
    Status SqlState(long row, int& isNull, CString& value) const;
    Status MessageId(long row, int& isNull, CString& value) const;
    // The same column that JobState puts in place of %1.
    Status MessageText(long row, int& isNull, CString& value) const;
    Status MessageHelp(long row, int& isNull, CString& value) const;
    Status ResultRowCount(long row, int& isNull, CString& value) const;
    // Reads the same column as the text overload, as a number.
    Status ResultRowCount(long row, int& isNull, long& value) const;
    Status StartTime(long row, int& isNull, CString& value) const;
    Status CompletionTime(long row, int& isNull, CString& value) const;
    Status CpuUsed(long row, int& isNull, CString& value) const;
    Status TableCreationOption(long row, int& isNull, CString& value) const;
    Status Authority(long row, int& isNull, CString& value) const;
    Status IsolationLevel(long row, int& isNull, short& value) const;
    Status MaximumRowCount(long row, int& isNull, long& value) const;
    // A separate column from Description, so the two can differ.
    Status JobDescription(long row, int& isNull, CString& value) const;
    // Date and time are two columns; each has its own null flag.
    Status ScheduledStartDate(long row, int& isNull, CString& value) const;
    Status ScheduledStartTime(long row, int& isNull, CString& value) const;
    Status SelectStatement(long row, int& isNull, CString& value) const;

protected:
    friend class DulOdbcDataSource;
    // Needed by the serial macros, which create an empty object and let Serialize fill in the job
    // id.
    DulBatchJobStatus();
    // With asynchronous 0 the statement has been executed once on return; otherwise the first
    // ExecuteStatement is left to the user.
    DulBatchJobStatus(DulDataSource* dataSource, const CString& batchJobId, const CString& userId, int asynchronous,
                      long initialRows, unsigned short progressInterval, unsigned long maximumRows);
    // Executes again, so copying costs a server call.
    DulBatchJobStatus(const DulBatchJobStatus& source);
    CObject* VirtualCopyCtor() const override;
    void VirtualAssignOp(const void* source) override;
    DataEngineReturnStatus SetAndRunStatement(DulDataSource* dataSource, DulStatement* statement) override;
    // "sp_batch_status 'J1'", or the call escape on the bridge driver.
    CString StatusStatement(DulDataSource* dataSource) const;

private:
    // Blocks until the statement neither waits nor has rows left; copying and assigning use it.
    void RunUntilSettled();

    // Kept unquoted; StatusStatement quotes a copy of it.
    CString m_jobId;
};

// Adds no fields of its own, so the base class's archive form is enough and Serialize is not
// overridden.
class KVSQL_EXPORT DulHostObjects : public DulResultSet {
    DECLARE_SERIAL(DulHostObjects)
public:
    using Status = DulData::DataErrorStatus;
    // These positions must follow the column order of the list. Nothing checks them against column
    // names, so a column inserted in the middle would shift the meaning of those after it.
    static constexpr short kQualifierColumn = 0;
    static constexpr short kOwnerColumn = 1;
    static constexpr short kNameColumn = 2;
    static constexpr short kTypeColumn = 3;
    static constexpr short kSubtypeColumn = 4;
    static constexpr short kRemarksColumn = 5;
    // The seventh column: in a list with only six, LibraryChangeInfo reads as null instead of
    // failing.
    static constexpr short kLibraryChangeInfoColumn = 6;

    Status Qualifier(long row, int& isNull, CString& value) const { return Cell(kQualifierColumn, row, isNull, value); }
    Status Owner(long row, int& isNull, CString& value) const { return Cell(kOwnerColumn, row, isNull, value); }
    Status Name(long row, int& isNull, CString& value) const { return Cell(kNameColumn, row, isNull, value); }
    Status Type(long row, int& isNull, CString& value) const { return Cell(kTypeColumn, row, isNull, value); }
    Status Subtype(long row, int& isNull, CString& value) const { return Cell(kSubtypeColumn, row, isNull, value); }
    Status Remarks(long row, int& isNull, CString& value) const { return Cell(kRemarksColumn, row, isNull, value); }
    Status LibraryChangeInfo(long row, int& isNull, CString& value) const
    {
        return Cell(kLibraryChangeInfoColumn, row, isNull, value);
    }

protected:
    friend class DulOdbcDataSource;
    DulHostObjects();
    // sql is the whole statement text; no procedure call is assembled in this class.
    DulHostObjects(DulDataSource* dataSource, const CString& sql, const CString& userId, const CString& transactionId,
                   int asynchronous, long initialRows, unsigned short progressInterval, unsigned long maximumRows,
                   DulStatusDialog* statusDialog);

private:
    // A position the list does not have reads as null.
    Status Cell(short column, long row, int& isNull, CString& value) const;
};

// Matches a cached batch-job status (element) with a BatchJobStatusSearchStruct (key).
KVSQL_EXPORT SearchResult DulBatchJobStatusSearch(const void* status, const void* key);
