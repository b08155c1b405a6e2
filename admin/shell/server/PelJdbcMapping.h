#pragma once
// The ODBC-to-JDBC data-source mappings of a data source (the server table
// JDBCODBC): read, added, changed and deleted in transactions with the
// driver's security check off, and the data sources a bridge server reports.
// Every text goes into SQL as one literal with its apostrophes doubled.
#include "PelExport.h"

#include <KvlDatasource.h>
#include <KvlStringListItem.h>
#include <mfc/Arrays.h>

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class PEL_EXPORT DataSourceMappingListItem : public KvlStringListItem {
public:
  enum : UINT { kImage = 3030 };
  enum : long { kServer = 1, kDatabase = 2, kHost = 3, kPort = 4, kRemote = 5 };
  DataSourceMappingListItem(const CString& mapId, const CString& server);
  // Fields 1 to 5; any other yields "ERROR" (and FALSE from this form).
  BOOL GetField(long n, CString& value) const override;
  const CString& GetField(long n) override;
  using KvlStringListItem::GetField;
  const CString& MapId() const { return m_mapId; }
  void Set(long n, const CString& value);

private:
  CString m_mapId;
  CString m_fields[5];
  CString m_scratch;
};

class PEL_EXPORT DataSourceMappingResultData {
public:
  // Copies the data source and reads its mappings: true when the table was read.
  bool Load(const KvlDatasource& datasource);
  const std::vector<std::unique_ptr<DataSourceMappingListItem>>& GetItems() const { return m_items; }
  // port 1 to 65535; the new mapping is numbered 99, or the highest + 1.
  bool AddMapping(const CString& server, const CString& database, const CString& host, int port,
                  const CString& remote);
  bool UpdateMapping(const CString& host, int port, const CString& remote, DataSourceMappingListItem* item);
  // False without deleting when objects use the mapping: UsingCount() then
  // tells how many (below 1 otherwise).
  bool DeleteMapping(DataSourceMappingListItem* item);
  long UsingCount() const { return m_usingCount; }
  // The names of the warehouse objects that use the mapping.
  bool ObjectsUsing(DataSourceMappingListItem* item, CStringArray& names);
  // Appends (name, properties) per data source the bridge server reports;
  // false when the call did not run.
  bool GetRemoteDataSources(const CString& host, const CString& port,
                            std::vector<std::pair<CString, CString>>& sources);
  // The host's messages of the last change that failed.
  const CStringArray& Errors() const { return m_errors; }
  KvlDatasource& Datasource() { return m_datasource; }

private:
  bool Begin();
  void End(bool commit);

  KvlDatasource m_datasource;
  std::vector<std::unique_ptr<DataSourceMappingListItem>> m_items;
  CStringArray m_errors;
  long m_usingCount = 0;
};
