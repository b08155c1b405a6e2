// DulResultSet's archive form: the container's columns and rows (without the
// break list), then the settings of the run and the data source's name.
#include "DulResultSet.h"

#include <mfc/CArchive.h>

void DulResultSet::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        DulDataContainer::Serialize(ar);
        ar << m_sql << m_userId << m_transactionId << static_cast<LONG>(m_initialRows)
           << static_cast<WORD>(m_progressInterval) << static_cast<BYTE>(m_moreRows & 0xFF)
           << static_cast<BYTE>(m_asynchronous & 0xFF) << static_cast<DWORD>(m_maximumRows) << DataSourceName();
        return;
    }
    // A loaded result set is complete and runs nothing of its own.
    ReturnStatement();
    DeleteBindInfoObjects();
    DetachStatusDialog();
    DulDataContainer::Serialize(ar);
    LONG initialRows = 0;
    WORD progressInterval = 0;
    BYTE moreRows = 0, asynchronous = 0;
    DWORD maximumRows = 0;
    CString dataSourceName;
    ar >> m_sql >> m_userId >> m_transactionId >> initialRows >> progressInterval >> moreRows >> asynchronous
       >> maximumRows >> dataSourceName;
    m_initialRows = initialRows;
    m_progressInterval = progressInterval;
    m_moreRows = moreRows;
    m_asynchronous = asynchronous;
    m_maximumRows = maximumRows;
    m_state = Success;
    m_refresh = 1;
}
