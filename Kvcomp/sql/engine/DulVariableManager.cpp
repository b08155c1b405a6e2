// DulVariableManager: an empty variable set bound to its data-source manager.
#include "DulVariableManager.h"

DulVariableManager::DulVariableManager(DulDataSourceManager* dataSourceManager)
    : m_dataSourceManager(dataSourceManager)
{
}

DulVariableManager::~DulVariableManager() = default;
