/*
 * Keeps a list of mappings in memory and in step with the rows of JDBCODBC. Load copies the data
 * source that the later calls attach, so it has to run first. A change clears the old errors and
 * opens a transaction in Begin, runs its SQL, and closes in End with a commit or a rollback. The
 * list in memory is touched after the statement has succeeded, so a failed change leaves it as it
 * was. The two plain queries, for the using objects and the remote sources, attach and release
 * without a transaction.
 */
#include "PelJdbcMapping.h"

#include <KvlCatalogText.h>
#include <KvlConnection.h>
#include <KvlStatement.h>

#include <climits>

namespace {

const char kError[] = "ERROR";
constexpr int kFirstMapId = 99;

CString RightTrimmed(CString text) {
  text.TrimRight();
  return text;
}

CString Number(long long value) {
  CString text;
  text.Format("%lld", value);
  return text;
}

// A whole number of the table's text column, or nothing.
bool WholeNumber(const CString& text, long long& value) {
  CString trimmed = text;
  trimmed.TrimLeft();
  trimmed.TrimRight();
  // Eighteen digits give at most 999999999999999999, which fits a long long, so the loop below
  // cannot overflow. Signs and decimal points are refused too.
  if (trimmed.IsEmpty() || trimmed.GetLength() > 18) return false;
  value = 0;
  for (int i = 0; i < trimmed.GetLength(); ++i) {
    if (trimmed[i] < '0' || trimmed[i] > '9') return false;
    value = value * 10 + (trimmed[i] - '0');
  }
  return true;
}

// A null column and a blank one both come back as an empty string. Trailing blanks are cut so that
// values can be compared and shown without padding.
CString Field(KvlStatement& statement, long column) {
  CString value;
  int isNull = 0;
  statement.GetData(column, value, 1024, isNull);
  return isNull ? CString() : RightTrimmed(value);
}

// A row counts when the fetch succeeded and the return code is not the end-of-data one; both tests
// are needed to end the loops.
bool Rows(KvlStatement& statement) { return statement.Fetch() && statement.m_nRetCode != SQL_NO_DATA; }

}  // namespace

DataSourceMappingListItem::DataSourceMappingListItem(const CString& mapId, const CString& server)
    : KvlStringListItem(server, kImage), m_mapId(mapId) {
  m_fields[0] = server;
}

BOOL DataSourceMappingListItem::GetField(long n, CString& value) const {
  if (n < kServer || n > kRemote) {
    value = kError;
    return FALSE;
  }
  value = m_fields[n - 1];
  return TRUE;
}

// The reference points to one scratch string per item. The next call on the same item overwrites
// it, so copy the text before asking for another field.
const CString& DataSourceMappingListItem::GetField(long n) {
  GetField(n, m_scratch);
  return m_scratch;
}

// Field n is kept at index n - 1, and numbers outside 1 to 5 are ignored. The server is also the
// item's display string, so the two are changed together.
void DataSourceMappingListItem::Set(long n, const CString& value) {
  if (n < kServer || n > kRemote) return;
  m_fields[n - 1] = value;
  if (n == kServer) SetString(value);
}

bool DataSourceMappingResultData::Load(const KvlDatasource& datasource) {
  // The copy is replaced before anything is read, so after a failed Load the new data source
  // stands beside the old items.
  m_datasource = datasource;
  if (!m_datasource.Attach()) return false;
  m_datasource.ByPassODBCSecurity(1);
  bool read = false;
  std::vector<std::unique_ptr<DataSourceMappingListItem>> items;
  if (KvlDatabase* database = m_datasource.GetConnection()->GetConnectionObject()) {
    KvlStatement statement(*database);
    read = statement.AllocateStatement() &&
           statement.ExecuteDirect("SELECT MAPID, ODBCSRVR, ODBCDBN, REMOTEHOST, REMOTEPORT, REMOTEDS FROM JDBCODBC");
    // Rows of one number in a row make one mapping, with the last row's columns.
    while (read && Rows(statement)) {
      const CString mapId = Field(statement, 1);
      // Only neighbouring rows are merged, since the query has no ORDER BY. The server is taken
      // from the first row of such a run; the loop below overwrites the other four fields.
      if (items.empty() || items.back()->MapId() != mapId)
        items.push_back(std::make_unique<DataSourceMappingListItem>(mapId, Field(statement, 2)));
      // The result has the number in column 1, so field n is in column n + 1: the port, field 4,
      // is read from column 5.
      for (long n = DataSourceMappingListItem::kDatabase; n <= DataSourceMappingListItem::kRemote; ++n)
        items.back()->Set(n, Field(statement, n + 1));
    }
  }
  m_datasource.ByPassODBCSecurity(0);
  m_datasource.Release();
  // This frees the previous items, so pointers handed out before a successful reload must not be
  // used again.
  if (read) m_items = std::move(items);
  return read;
}

// Clears the errors of the previous change first, so that Errors() speaks of this one. Each true
// return must be matched by one End on whatever path the caller leaves.
bool DataSourceMappingResultData::Begin() {
  m_errors.RemoveAll();
  if (!m_datasource.Attach()) return false;
  m_datasource.EnableTransactions(1);
  m_datasource.StartTransaction();
  m_datasource.ByPassODBCSecurity(1);
  return m_datasource.GetConnection()->GetConnectionObject() != nullptr;
}

// The transaction is closed while the data source is still attached; the bypass and transaction
// modes are then switched back before the release.
void DataSourceMappingResultData::End(bool commit) {
  if (commit)
    m_datasource.Commit();
  else
    m_datasource.Rollback();
  m_datasource.ByPassODBCSecurity(0);
  m_datasource.EnableTransactions(0);
  m_datasource.Release();
}

bool DataSourceMappingResultData::AddMapping(const CString& server, const CString& database, const CString& host,
                                             int port, const CString& remote) {
  if (!Begin()) {
    m_datasource.Release();
    return false;
  }
  KvlDatabase* connection = m_datasource.GetConnection()->GetConnectionObject();
  long long mapId = kFirstMapId;
  {
    KvlStatement highest(*connection);
    // The numbers are stored as text, where '99' sorts above '100'. The cast makes MAX compare
    // them as integers.
    if (!highest.AllocateStatement() || !highest.ExecuteDirect("SELECT MAX(CAST(MAPID AS INTEGER)) FROM JDBCODBC")) {
      m_errors.Copy(highest.m_strErrors);
      End(false);
      return false;
    }
    long long maximum = 0;
    // An empty table yields a null maximum, which Field turns into an empty string and WholeNumber
    // refuses, so the number stays 99. A maximum of 120 gives 121.
    if (Rows(highest) && WholeNumber(Field(highest, 1), maximum)) mapId = maximum + 1;
  }
  // The number is written as a whole number that fits the column's integer.
  if (mapId > INT_MAX || !m_datasource.IsKestrovaDatasource()) {
    // A highest number of 2147483647 would give 2147483648, above INT_MAX, so nothing is inserted.
    // This path adds no error text.
    End(false);
    return false;
  }
  // The insert names no columns, so the values must follow the table's own order: number, host,
  // port, remote name, server, database. Load selects them in a different order.
  const CString sql = "INSERT INTO JDBCODBC VALUES(" + KveQuoteSqlText(Number(mapId)) + ", " + KveQuoteSqlText(host) +
                      ", " + KveQuoteSqlText(Number(port)) + ", " + KveQuoteSqlText(remote) + ", " +
                      KveQuoteSqlText(server) + ", " + KveQuoteSqlText(database) + ")";
  KvlStatement insert(*connection);
  const bool done = insert.AllocateStatement() && insert.ExecuteDirect(sql);
  if (!done) m_errors.Copy(insert.m_strErrors);
  End(done);
  if (!done) return false;
  auto item = std::make_unique<DataSourceMappingListItem>(Number(mapId), server);
  item->Set(DataSourceMappingListItem::kDatabase, database);
  item->Set(DataSourceMappingListItem::kHost, host);
  item->Set(DataSourceMappingListItem::kPort, Number(port));
  item->Set(DataSourceMappingListItem::kRemote, remote);
  m_items.push_back(std::move(item));
  return true;
}

// Writes the remote side only; the server and database of the mapping are not part of the
// statement. The item takes the new values after the UPDATE has run.
bool DataSourceMappingResultData::UpdateMapping(const CString& host, int port, const CString& remote,
                                                DataSourceMappingListItem* item) {
  if (!m_datasource.IsKestrovaDatasource() || !Begin()) {
    m_datasource.Release();
    return false;
  }
  const CString sql = "UPDATE JDBCODBC SET REMOTEHOST=" + KveQuoteSqlText(host) +
                      ", REMOTEPORT=" + KveQuoteSqlText(Number(port)) + ", REMOTEDS=" + KveQuoteSqlText(remote) +
                      " WHERE MAPID=" + KveQuoteSqlText(item->MapId());
  KvlStatement update(*m_datasource.GetConnection()->GetConnectionObject());
  const bool done = update.AllocateStatement() && update.ExecuteDirect(sql);
  if (!done) m_errors.Copy(update.m_strErrors);
  End(done);
  if (!done) return false;
  item->Set(DataSourceMappingListItem::kHost, host);
  item->Set(DataSourceMappingListItem::kPort, Number(port));
  item->Set(DataSourceMappingListItem::kRemote, remote);
  return true;
}

bool DataSourceMappingResultData::DeleteMapping(DataSourceMappingListItem* item) {
  // Reset before Begin, so that a delete that fails to start does not report the count of an
  // earlier one.
  m_usingCount = 0;
  if (!Begin()) {
    m_datasource.Release();
    return false;
  }
  KvlDatabase* connection = m_datasource.GetConnection()->GetConnectionObject();
  const CString id = KveQuoteSqlText(item->MapId());
  // VALUE is a word of the driver's SQL: the column goes delimited.
  {
    KvlStatement count(*connection);
    if (count.AllocateStatement() &&
        count.ExecuteDirect("SELECT COUNT(*) FROM OBATR WHERE OBATR.KEYWORD='JDBC_DATASOURCE' AND OBATR.\"VALUE\"=" + id)) {
      long long used = 0;
      // A long may have 32 bits, so a larger count is capped at LONG_MAX instead of wrapping to a
      // negative number.
      if (Rows(count) && WholeNumber(Field(count, 1), used)) m_usingCount = used > LONG_MAX ? LONG_MAX : static_cast<long>(used);
    } else {
      // A count that cannot be read lets the delete go ahead as for none.
      m_errors.Copy(count.m_strErrors);
      m_usingCount = -1;
    }
  }
  // The rollback ends the transaction with nothing changed, and the item stays valid for
  // ObjectsUsing.
  if (m_usingCount > 0) {
    End(false);
    return false;
  }
  KvlStatement remove(*connection);
  const bool done = remove.AllocateStatement() && remove.ExecuteDirect("DELETE FROM JDBCODBC WHERE MAPID=" + id);
  if (!done) m_errors.Copy(remove.m_strErrors);
  End(done);
  if (!done) return false;
  for (auto it = m_items.begin(); it != m_items.end(); ++it)
    if (it->get() == item) {
      // The list owns the item, so erasing it frees it. After a true return the caller's pointer
      // is dead.
      m_items.erase(it);
      break;
    }
  return true;
}

// Adds to names without clearing it, and cuts a name after 128 characters. The result tells
// whether the query ran, so true with no names means that no object uses the mapping.
bool DataSourceMappingResultData::ObjectsUsing(DataSourceMappingListItem* item, CStringArray& names) {
  if (!m_datasource.Attach()) return false;
  bool read = false;
  if (KvlDatabase* connection = m_datasource.GetConnection()->GetConnectionObject()) {
    KvlStatement objects(*connection);
    read = objects.AllocateStatement() &&
           objects.ExecuteDirect("SELECT OBJECTNAME FROM OBATR, OBINST WHERE OBATR.OBJECTID=OBINST.OBJECTID AND "
                                 "KEYWORD='JDBC_DATASOURCE' AND \"VALUE\"=" + KveQuoteSqlText(item->MapId()));
    while (read && Rows(objects)) names.Add(Field(objects, 1).Left(128));
  }
  m_datasource.Release();
  return read;
}

bool DataSourceMappingResultData::GetRemoteDataSources(const CString& host, const CString& port,
                                                       std::vector<std::pair<CString, CString>>& sources) {
  const CString sql = "{CALL SP_NDB2_STN(" + KveQuoteSqlText(host) + ", " + KveQuoteSqlText(port) + ")}";
  // A data source that is already attached is refused, so the Release at the end undoes this
  // method's own Attach.
  if (m_datasource.IsAttached() || !m_datasource.Attach()) return false;
  bool ran = false;
  if (KvlDatabase* connection = m_datasource.GetConnection()->GetConnectionObject()) {
    KvlStatement call(*connection);
    ran = call.AllocateStatement() && call.ExecuteDirect(sql);
    if (!ran) m_errors.Copy(call.m_strErrors);
    while (ran && Rows(call)) {
      CString name, properties;
      int isNull = 0;
      call.GetData(1, name, 1024, isNull);
      std::string longText;
      call.GetLongData(2, longText, 1 << 20);
      properties = longText.c_str();
      sources.emplace_back(RightTrimmed(name), RightTrimmed(properties));
    }
  }
  m_datasource.Release();
  return ran;
}
