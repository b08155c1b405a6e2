// DulDataSource: the allowed-values and batch-job-status caches. Lists are
// found by their names (as given or as the host's), user, asynchronous flag
// and order, statuses by job, user and asynchronous flag; a failed one (and a
// status handed out once) is dropped by the lookup that finds it, and a held
// one only detached.
#include "DulDataSource.h"

#include "DulCacheLookup.h"
#include "DulAllowedValues.h"
#include "DulBatchJobStatus.h"

DulAllowedValues* DulDataSource::DulAllowedValuesExists(const CString& qualifier, const CString& owner,
                                                        const CString& table, const CString& member,
                                                        const CString& valueColumn,
                                                        const CString& descriptionColumn, const CString& userId,
                                                        int asynchronous, int& index,
                                                        AllowedValuesSortType sortType) const
{
    const AllowedValuesSearchStruct key{qualifier, owner,  table,        member,  valueColumn,
                                        descriptionColumn, userId, asynchronous, sortType};
    return FindKeptCacheEntry<DulAllowedValues>(m_allowedValues, key, index, [this](int found) {
        const_cast<DulDataSource*>(this)->RemoveDulAllowedValues(found);
    });
}

void DulDataSource::AddDulAllowedValues(DulAllowedValues* allowedValues)
{
    m_allowedValues.Add(allowedValues);
}

void DulDataSource::RemoveDulAllowedValues(int index)
{
    auto* values = static_cast<DulAllowedValues*>(m_allowedValues[index]);
    m_allowedValues.RemoveAt(index);
    DulResultSet::ReleaseFromCache(values);
}

void DulDataSource::ReleaseAllowedValues()
{
    while (m_allowedValues.GetSize() > 0)
        RemoveDulAllowedValues(m_allowedValues.GetSize() - 1);
}

DulBatchJobStatus* DulDataSource::DulBatchJobStatusExists(const CString& jobHandle, const CString& userId,
                                                          int asynchronous) const
{
    const BatchJobStatusSearchStruct key{jobHandle, userId, asynchronous};
    const int found = m_batchJobStatus.Find(&key, 0);
    if (found < 0)
        return nullptr;
    auto* status = static_cast<DulBatchJobStatus*>(m_batchJobStatus[found]);
    const DataEngineReturnStatus state = status->ResultSetState();
    if (IsFailedState(state) || state == HandedOut) {
        m_batchJobStatus.RemoveAt(found);
        DulResultSet::ReleaseFromCache(status);
        return nullptr;
    }
    return status;
}

void DulDataSource::AddDulBatchJobStatus(DulBatchJobStatus* status)
{
    m_batchJobStatus.Add(status);
}

void DulDataSource::ReleaseBatchJobStatus()
{
    while (m_batchJobStatus.GetSize() > 0) {
        auto* status = static_cast<DulBatchJobStatus*>(m_batchJobStatus[m_batchJobStatus.GetSize() - 1]);
        m_batchJobStatus.RemoveAt(m_batchJobStatus.GetSize() - 1);
        DulResultSet::ReleaseFromCache(status);
    }
}
