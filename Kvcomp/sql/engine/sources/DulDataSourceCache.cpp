// DulDataSource: the result-set cache. Entries are found by their SQL text,
// user and transaction (ignoring case) and asynchronous flag; a failed entry
// is dropped by the lookup that finds it. A dropped entry that somebody still
// holds is only detached: its last holder's unlock frees it.
#include "DulDataSource.h"

#include "DulCacheLookup.h"
#include "DulResultSet.h"

SearchResult DulResultSetSearch(const void* element, const void* key)
{
    const auto* resultSet = static_cast<const DulResultSet*>(element);
    const auto* search = static_cast<const ResultSetSearchStruct*>(key);
    return resultSet->SqlStatement().CompareNoCase(search->sql) == 0 &&
                   resultSet->UserId().CompareNoCase(search->userId) == 0 &&
                   resultSet->TransactionId().CompareNoCase(search->transactionId) == 0 &&
                   resultSet->AsynchronousProcessing() == search->asynchronous
               ? Match
               : NoMatch;
}

DulResultSet* DulDataSource::DulResultSetExists(const CString& sql, const CString& userId,
                                                const CString& transactionId, int asynchronous, int& index) const
{
    const ResultSetSearchStruct key{sql, userId, transactionId, asynchronous};
    return FindKeptCacheEntry<DulResultSet>(m_resultSets, key, index, [this](int found) {
        const_cast<DulDataSource*>(this)->RemoveDulResultSet(found);
    });
}

void DulDataSource::AddDulResultSet(DulResultSet* resultSet)
{
    m_resultSets.Add(resultSet);
}

void DulDataSource::RemoveDulResultSet(int index)
{
    auto* resultSet = static_cast<DulResultSet*>(m_resultSets[index]);
    m_resultSets.RemoveAt(index);
    DulResultSet::ReleaseFromCache(resultSet);
}

void DulDataSource::AddDulResultSetAfterSerialize(DulResultSet* resultSet)
{
    resultSet->SetDataSource(this);
    resultSet->SetRefreshResultSetFlag(1);
    AddDulResultSet(resultSet);
}

int DulDataSource::DeleteDulResultSet(DulResultSet* resultSet)
{
    if (resultSet->LockCount() > 0)
        return 0;
    int index = -1;
    if (DulResultSetExists(resultSet->SqlStatement(), resultSet->UserId(), resultSet->TransactionId(),
                           resultSet->AsynchronousProcessing(), index) == resultSet)
        RemoveDulResultSet(index);
    return 1;
}

void DulDataSource::ReleaseResultSets()
{
    while (m_resultSets.GetSize() > 0)
        RemoveDulResultSet(m_resultSets.GetSize() - 1);
}
