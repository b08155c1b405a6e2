// DulDataSource: the allowed-values cache. Lists are found by their names
// (as given or as the host's), user, asynchronous flag and order; a failed
// one is dropped by the lookup that finds it, and a held one only detached.
#include "DulDataSource.h"

#include "DulAllowedValues.h"

namespace {

bool IsFailed(DataEngineReturnStatus state)
{
    return state == InvalidHandle || state == Error || state == ConnectCancelled;
}

} // namespace

DulAllowedValues* DulDataSource::DulAllowedValuesExists(const CString& qualifier, const CString& owner,
                                                        const CString& table, const CString& member,
                                                        const CString& valueColumn,
                                                        const CString& descriptionColumn, const CString& userId,
                                                        int asynchronous, int& index,
                                                        AllowedValuesSortType sortType) const
{
    const AllowedValuesSearchStruct key{qualifier, owner,  table,        member,  valueColumn,
                                        descriptionColumn, userId, asynchronous, sortType};
    const int found = m_allowedValues.Find(&key, 0);
    if (found < 0)
        return nullptr;
    auto* values = static_cast<DulAllowedValues*>(m_allowedValues[found]);
    if (IsFailed(values->ResultSetState())) {
        const_cast<DulDataSource*>(this)->RemoveDulAllowedValues(found);
        return nullptr;
    }
    index = found;
    return values;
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
