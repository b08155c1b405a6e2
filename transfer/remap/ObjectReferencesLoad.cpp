// Reading the references of chosen definitions and listing them once each.
#include "ObjectReferences.h"

#include "DefinitionIds.h"
#include "MappedServer.h"
#include "ReferenceNames.h"
#include "StatementExecution.h"
#include "StoredValues.h"

#include <DulConnection.h>
#include <DulStatement.h>
#include <SqlPsr.h>

namespace {

// Step ids passed to the callback given to Load. A source load reports the Statements pair, a
// target load the Targets pair, and both end with kLoadComplete.
constexpr UINT kRetrievingStatements = 343;
constexpr UINT kRetrievingTargets = 344;
constexpr UINT kParsingStatements = 345;
constexpr UINT kStoringTargets = 346;
constexpr UINT kLoadComplete = 329;

}  // namespace

// Fills the three lists in order: ReadRow adds rows and references while fetching, then
// BuildDistinct condenses the references. On return, ids holds one entry for each row read, so an
// id without a row drops out and a definition with several statements appears several times: {5,
// 7} becomes {5, 5} when 5 has two statements and 7 has none.
BOOL ObjectReferences::Load(DulConnection* connection, std::vector<long>& ids, const std::function<void(UINT)>& step) {
  m_rows.clear();
  m_references.clear();
  m_distinct.clear();
  DulStatement* statement = nullptr;
  // An empty list stops here because "in ()" is not valid SQL. The caller's ids are still
  // untouched at this point, but the earlier results are already gone.
  if (ids.empty() || !DulSucceeded(connection->AllocateStatement(statement))) return FALSE;
  const CString joined = JoinedIds(ids);
  ids.clear();
  if (step) step(m_bIsSource ? kRetrievingStatements : kRetrievingTargets);
  const CString sql = m_bIsSource ? "select T2.OBJECTID, T2.SRC_SERVER, T1.STMT_NUMBER, T1.SQL_STMT from STMTDEF T1, "
                                    "DEFCTRL T2 where (T1.OBJECTID = T2.OBJECTID) and (T1.OBJECTID in (" + joined +
                                        ") and T1.RUNMODE < 3)"
                                  : "select OBJECTID, TGT_SERVER, TGT_OWNER, TGT_TABLE from DEFCTRL where OBJECTID in (" +
                                        joined + ")";
  BOOL loaded = DulSucceeded(ExecuteSql(statement, sql));
  if (!loaded) ShowStatementError(statement->StatementError());
  if (loaded && step) step(m_bIsSource ? kParsingStatements : kStoringTargets);
  // Only NoDataFound is a normal end of the rows. Any other failing status is shown and fails the
  // load, while a row refused by ReadRow ends the loop through loaded.
  DataEngineReturnStatus status = NoDataFound;
  while (loaded && DulSucceeded(status = statement->Fetch(0))) loaded = ReadRow(statement, connection);
  if (loaded && status != NoDataFound) {
    ShowStatementError(statement->StatementError());
    loaded = FALSE;
  }
  statement->CloseCursor();
  connection->FreeStatement(statement);
  for (const Row& row : m_rows) ids.push_back(row.id);
  BuildDistinct();
  if (step) step(kLoadComplete);
  return loaded;
}

// Reads one fetched row by column number, so the order here must match the select lists in Load.
// Nothing is added to the lists until all columns have been read.
BOOL ObjectReferences::ReadRow(DulStatement* statement, DulConnection* connection) {
  Row row;
  // Until column 1 is read there is no id to name, so an error there gets this general wording;
  // later columns are reported with their OBJECTID.
  const StoredRow where{m_bIsSource ? "STMTDEF" : "DEFCTRL", "row of the chosen definitions"};
  if (!ReadStoredLong(statement, 1, where, row.id)) return FALSE;
  const StoredRow definition{where.table, "OBJECTID = " + NumberText(row.id)};
  if (!ReadStoredName(statement, 2, 128, definition, row.server)) return FALSE;
  // The long SQL_STMT is read whole; one too long to store again is refused when it is written.
  if (m_bIsSource && (!ReadStoredLong(statement, 3, definition, row.statementNumber) ||
                      !ReadStoredText(statement, 4, 32767, definition, row.statement)))
    return FALSE;
  // The size before the push is the index this row is about to get, which TargetChange later
  // compares with its row number.
  Reference target{row.id, m_rows.size(), {}, {}, {}};
  if (!m_bIsSource && (!ReadStoredName(statement, 3, 128, definition, target.library) ||
                       (m_bIsTable && !ReadStoredName(statement, 4, 128, definition, target.table))))
    return FALSE;
  if (row.server.IsEmpty()) row.server = GetMappedServer(row.id, row.databaseFilter, connection);
  // The row must be stored before its statement is parsed: ListStatementReferences sets parsed on
  // the stored copy and takes the last index as the row's own.
  m_rows.push_back(row);
  if (m_bIsSource) ListStatementReferences(m_rows.back());
  else m_references.push_back(target);
  return TRUE;
}

// A statement that does not parse keeps its row, with parsed false, and adds no references; the
// load goes on. The parser fills three parallel arrays, one position for each table reference.
void ObjectReferences::ListStatementReferences(Row& row) {
  SqlPsr parser;
  CStringArray libraries, tables, databases;
  row.parsed = parser.parseAndListTableReferences(row.statement, libraries, tables, databases) == 0;
  if (!row.parsed) return;
  for (int i = 0; i < libraries.GetSize(); ++i)
    m_references.push_back({row.id, m_rows.size() - 1, libraries[i], m_bIsTable ? tables[i] : CString(), databases[i]});
}

// Compares exactly, letter case included. New library and table start empty, which TargetChange
// takes as no change, while the new database starts as the old one.
void ObjectReferences::BuildDistinct() {
  for (const Reference& reference : m_references) {
    bool known = false;
    for (const Distinct& entry : m_distinct)
      known = known || (entry.oldLibrary == reference.library && entry.oldTable == reference.table &&
                        entry.oldDatabase == reference.database);
    if (!known)
      m_distinct.push_back({reference.library, reference.table, reference.database, "", "", reference.database});
  }
}

void ObjectReferences::Change(int row, const CString& database, const CString& library, const CString& table) {
  if (row < 0 || row >= static_cast<int>(m_distinct.size())) return;
  Distinct& entry = m_distinct[row];
  entry.newDatabase = ReferenceNames::AsStored(database);
  entry.newLibrary = ReferenceNames::AsStored(library);
  entry.newTable = ReferenceNames::AsStored(table);
}

void ObjectReferences::Reset(int row) {
  if (row < 0 || row >= static_cast<int>(m_distinct.size())) return;
  m_distinct[row].newLibrary.Empty();
  m_distinct[row].newTable.Empty();
}

// Matches by definition id and keeps overwriting found, so the last matching row wins. The pointer
// leads into m_rows and is valid only until the next Load.
const ObjectReferences::Row* ObjectReferences::ServerRowOf(const Distinct& entry) const {
  const Row* found = nullptr;
  for (const Reference& reference : m_references) {
    if (reference.library != entry.oldLibrary || reference.table != entry.oldTable ||
        reference.database != entry.oldDatabase)
      continue;
    for (const Row& row : m_rows)
      if (row.id == reference.id) found = &row;
  }
  return found;
}
