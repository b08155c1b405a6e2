#include "KvlInfoManager.h"


IMPLEMENT_DYNAMIC(KvlInfoManager, CObject)
IMPLEMENT_DYNAMIC(KvlInfoManagerSet, CObject)

KvlInfoManagerSet* KvlInfoManagerSet::m_Self = nullptr;

KvlInfoManagerSet::KvlInfoManagerSet()
{
    m_Self = this;
}

KvlInfoManagerSet::~KvlInfoManagerSet()
{
    // A manager's destructor may still ask the set (the data sources drop
    // their lists): each leaves the array before it is deleted.
    while (m_managers.GetSize() > 0) {
        auto* manager = static_cast<KvlInfoManager*>(m_managers[0]);
        m_managers.RemoveAt(0);
        delete manager;
    }
    if (m_Self == this)
        m_Self = nullptr;
}

void KvlInfoManagerSet::AddManager(KvlInfoManager* manager)
{
    if (m_Self != nullptr)
        m_Self->AddInfoManager(manager);
}

void KvlInfoManagerSet::AddInfoManager(KvlInfoManager* manager)
{
    if (manager != nullptr)
        m_managers.Add(manager);
}

void KvlInfoManagerSet::DiscardResults(KvlConnection* connection)
{
    for (int i = 0; i < m_managers.GetSize(); ++i)
        static_cast<KvlInfoManager*>(m_managers[i])->DiscardResults(connection);
}
