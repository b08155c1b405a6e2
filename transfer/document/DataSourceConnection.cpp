/*
 * Ties a data source's connection to an object's lifetime, so that leaving the scope frees it.
 */
#include "DataSourceConnection.h"

#include <DulConnection.h>
#include <DulDataSource.h>

DataSourceConnection::DataSourceConnection(DulDataSource* dataSource) : m_pDataSource(dataSource) {
  if (dataSource == nullptr) return;
  DulConnection* connection = nullptr;
  if (DulSucceeded(dataSource->AllocateConnection("", connection))) {
    m_pConnection = connection;
    m_pConnection->SetAsyncEnabled(0);
  } else if (connection != nullptr) {
    // A failed allocation can still hand back an object; the destructor would miss it because
    // m_pConnection stays null.
    dataSource->FreeConnection(connection);
  }
}

DataSourceConnection::~DataSourceConnection() {
  if (m_pConnection != nullptr) m_pDataSource->FreeConnection(m_pConnection);
}
