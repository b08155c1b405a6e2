// The catalog objects' load steps over any stored rows (a catalog object,
// a set's build plan, a transfer definition, the schedule reader), then
// every text their saves would send: each must parse as one statement of
// its kind. The rows are kept in a SQLite database the editor reads through
// SQLite's ODBC driver.
#include "CCatalogObject.h"
#include "CEssbaseBuildPlan.h"
#include "CTransferDefinition.h"
#include "TargetText.h"

#include <DulConnection.h>
#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <DulStatement.h>
#include <PsrNodeCodes.h>
#include <SqlPsr.h>
#include <mfc/KvHooks.h>

#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char kDsn[] = "Catalog Rows";

// The control tables as wide as the load steps read them; SQLite keeps any
// value in any column, so a row may lie about its types and lengths.
const char* const kTables[] = {
    "CREATE TABLE OBINST (OBJECTID, TYPE, OBJECTNAME, CREATIONDATE, CHANGEDATE, LIFESPAN, ENABLED, VERSION)",
    "CREATE TABLE OBORG (CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL, LAST_SUCCESS, LAST_ATTEMPT)",
    "CREATE TABLE OBATR (OBJECTID, USERID, KEYWORD, \"VALUE\")",
    "CREATE TABLE JOBSCHED (OBJECTID, SCHEDULE_ENTRY, JOB_NAME, RESERVED)",
    "CREATE TABLE EVENTS (EVENTID, OBJECTID, ASYNC)",
    ("CREATE TABLE ELRDEF (SET_ID, LOAD_SEQ, DEF_TYPE, LOAD_OLAP_APP, LOAD_OLAP_DB, ERRORTERM, DATA_OBJ_TYPE,"
     " DATA_OBJ_REF, RULE_NAME, DESCRIPTION)"),
    ("CREATE TABLE DEFCTRL (OBJECTID, SRC_SERVER, SRC_UID, SRC_PWD, SRC_TXN, SRC_KV_SERVER, TGT_SERVER, TGT_UID,"
     " TGT_PWD, TGT_TXN, TGT_KV_SERVER, TGT_OWNER, TGT_TABLE, TGT_TABLE_TYPE, PERSISTENCE, PUBLICPRIVS,"
     " STAMP_TARGET_ROWS, AUTO_INDEX_DROP, AUTO_TARGET_LOCK, IGNORE_DEC_ERRORS, ROWLIMIT)"),
    "CREATE TABLE STMTDEF (OBJECTID, STMT_NUMBER, RUNMODE, SQL_STATES, SQL_STMT)",
    ("CREATE TABLE TGTCOLS (OBJECTID, STMT_NUMBER, COLUMN_NAME, DATA_TYPE, \"PRECISION\", SCALE, NULLABLE, IS_KEY,"
     " DESCRIPTION, DEFAULT_VALUE, COLUMN_CCSID, COLUMN_HEADING1, COLUMN_HEADING2, COLUMN_HEADING3, COLUMN_NUMBER)"),
    "CREATE TABLE TGTIDX (OBJECTID, INDEX_NUMBER, INDEX_NAME, INDEX_TYPE, \"VALUES\")",
    "CREATE TABLE IDXCOLS (OBJECTID, INDEX_NUMBER, COLUMN_NUMBER, SORT_ASCENDING, KEY_COLUMN_SEQ)",
};
const char* const kTableNames[] = {"OBINST", "OBORG",   "OBATR",   "JOBSCHED", "EVENTS", "ELRDEF",
                                   "DEFCTRL", "STMTDEF", "TGTCOLS", "TGTIDX",   "IDXCOLS"};
const int kColumns[] = {8, 6, 4, 4, 3, 10, 21, 5, 15, 5, 5};

struct Catalog {
  std::string folder;
  sqlite3* rows = nullptr;  // the fuzzer's own connection, filling the tables
  // The editor's side, kept for the process: its statement holds the connection.
  DulDataSourceManager* manager = nullptr;
  DulStatement* held = nullptr;
  DulConnection* connection = nullptr;
  ~Catalog() {
    sqlite3_close(rows);
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
};

// A message box answers at once, as nobody is there to press a button.
int NobodyThere(LPCTSTR, UINT, UINT) { return IDOK; }

bool MakeTables(Catalog& c) {
  const std::string database = c.folder + "/catalog.db";
  if (sqlite3_open(database.c_str(), &c.rows) != SQLITE_OK) return false;
  for (const char* sql : kTables)
    if (sqlite3_exec(c.rows, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  const char* driver = std::getenv("KVRX32_SQLITE_DRIVER");
  std::ofstream(c.folder + "/odbcinst.ini")
      << "[SQLite3]\nDriver=" << (driver ? driver : "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so") << "\n";
  std::ofstream(c.folder + "/odbc.ini") << "[" << kDsn << "]\nDriver=SQLite3\nDatabase=" << database << "\n";
  setenv("ODBCSYSINI", c.folder.c_str(), 1);
  setenv("ODBCINI", (c.folder + "/odbc.ini").c_str(), 1);
  return true;
}

Catalog* OpenCatalog() {
  static Catalog c;
  char pattern[] = "/tmp/kvrx32-catalog-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return nullptr;
  c.folder = pattern;
  KvSetMessageBoxHandler(&NobodyThere);
  // The ini files are in place before the first ODBC call reads them.
  if (!MakeTables(c)) return nullptr;
  c.manager = new DulDataSourceManager("Ostrane", "4.5", 0, "", 30000L, 0, "", 1);
  DulDataSource* source = nullptr;
  if (!DulSucceeded(c.manager->SetDefaultDataSource(kDsn, 0)) || !DulSucceeded(c.manager->DataSource(kDsn, source)) ||
      !DulSucceeded(source->AllocateStatement("", c.held)))
    return nullptr;
  c.connection = c.held->GetConnection();
  return &c;
}

std::string Text(FuzzedDataProvider& input, size_t most) { return input.ConsumeRandomLengthString(most).c_str(); }

// One value of a row: null, a small id, any number or any text.
void Bind(FuzzedDataProvider& input, sqlite3_stmt* stmt, int column) {
  switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0: sqlite3_bind_null(stmt, column); break;
    case 1: sqlite3_bind_int(stmt, column, input.ConsumeIntegralInRange(0, 3)); break;
    case 2: sqlite3_bind_int64(stmt, column, input.ConsumeIntegral<int64_t>()); break;
    case 3: sqlite3_bind_double(stmt, column, input.ConsumeFloatingPoint<double>()); break;
    default: {
      const std::string text = Text(input, 1100);
      sqlite3_bind_text(stmt, column, text.c_str(), -1, SQLITE_TRANSIENT);
    }
  }
}

void FillRows(FuzzedDataProvider& input, sqlite3* db) {
  for (const char* table : kTableNames) sqlite3_exec(db, (std::string("DELETE FROM ") + table).c_str(), nullptr, nullptr, nullptr);
  for (int rows = input.ConsumeIntegralInRange(0, 12); rows > 0; --rows) {
    const size_t t = input.ConsumeIntegralInRange<size_t>(0, std::size(kTableNames) - 1);
    std::string sql = std::string("INSERT INTO ") + kTableNames[t] + " VALUES (?";
    for (int i = 1; i < kColumns[t]; ++i) sql += ", ?";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, (sql + ")").c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
      for (int i = 1; i <= kColumns[t]; ++i) Bind(input, stmt, i);
      sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
  }
}

// The text is one statement of the kind; the ODBC call escape around a CALL
// is the driver's, not the statement's.
void CheckStatement(const CString& text, int kind) {
  std::string sql = (LPCTSTR)text;
  if (kind == rxpsr::CallStatement && sql.size() >= 2 && sql.front() == '{' && sql.back() == '}')
    sql = sql.substr(1, sql.size() - 2);
  SqlPsr parser;
  parser.setBuffer(sql.c_str(), static_cast<unsigned>(sql.size()));
  if (parser.inError() || parser.numStmts() != 1 || parser.getStmtType(0) != kind) {
    std::fprintf(stderr, "not one statement of kind %d: %s\n", kind, sql.c_str());
    std::abort();
  }
}

void CheckObjectTexts(CCatalogObject& object, const CString& host, const CalendarDay& today) {
  CheckStatement(object.NewInstanceText(), rxpsr::InsertStatement);
  CheckStatement(object.NewSetText(), rxpsr::InsertStatement);
  CheckStatement(object.InstanceText(), rxpsr::UpdateStatement);
  CheckStatement(object.JobDeleteText(), rxpsr::DeleteStatement);
  CheckStatement(object.JobInsertText(), rxpsr::InsertStatement);
  CheckStatement(object.AttributeDeleteText(), rxpsr::DeleteStatement);
  POSITION position = object.m_mapAttributes.GetStartPosition();
  while (position != nullptr) {
    CString keyword, value;
    object.m_mapAttributes.GetNextAssoc(position, keyword, value);
    CheckStatement(object.AttributeInsertText(keyword, value), rxpsr::InsertStatement);
  }
  CString call;
  if (object.ScheduleCallText(host, today, call)) CheckStatement(call, rxpsr::CallStatement);
  if (CCatalogObject::SubmitText(host, object, call)) CheckStatement(call, rxpsr::CallStatement);
  CheckStatement(CCatalogObject::RemoveScheduleText(object.m_strScheduleEntry, object.m_strJobName),
                 rxpsr::CallStatement);
}

void CheckPlanTexts(CEssbaseBuildPlan& plan, const CString& host, const CalendarDay& today) {
  CheckObjectTexts(plan, host, today);
  const std::vector<CString> events = plan.EventTexts();
  for (size_t i = 0; i < events.size(); ++i)
    CheckStatement(events[i], i < 2 ? rxpsr::DeleteStatement : rxpsr::InsertStatement);
  std::vector<CString> logins, hidden;
  if (plan.LoginTexts(logins, hidden))
    for (size_t i = 0; i < logins.size(); ++i)
      CheckStatement(logins[i], i == 0 ? rxpsr::DeleteStatement : rxpsr::InsertStatement);
  const std::vector<CString> steps = plan.StepTexts();
  for (size_t i = 0; i < steps.size(); ++i)
    CheckStatement(steps[i], i == 0 ? rxpsr::DeleteStatement : rxpsr::InsertStatement);
}

// A definition read whole keeps its statements within their limit; the
// names, system names and defaults it read make DDL that is one statement
// of its kind. Types come from stored numbers the host checks, so the
// columns are given one plain type first; a nameless table, column or index
// is the host's to refuse too.
void CheckDefinition(CTransferDefinition& definition, BOOL loaded) {
  if (loaded && definition.m_stmtMain.m_strSql.GetLength() > 25600) {
    std::fprintf(stderr, "a loaded main statement past its limit\n");
    std::abort();
  }
  CString message;
  if (!definition.ValidateTargetNames(message) || definition.m_colsTarget.GetSize() == 0) return;
  CTargetColumnArray columns = definition.m_colsTarget;
  for (int i = 0; i < columns.GetSize(); ++i) {
    if (columns[i]->m_strName.IsEmpty()) return;
    columns[i]->m_nSqlType = kTypeVarChar;
    columns[i]->m_nPrecision = 10;
    columns[i]->m_nScale = 0;
    columns[i]->m_nCcsid = 37;
  }
  const CString target = definition.TargetName();
  const bool stamped = (definition.m_nDefFlags & CTransferDefinition::StampTargetRows) != 0;
  CString create;
  if (CreateTableText(columns, stamped, target, create)) CheckStatement(create, rxpsr::CreateTable);
  for (int i = 0; i < definition.m_indexes.GetSize(); ++i) {
    const CTargetIndex& index = *definition.m_indexes[i];
    if (index.m_columns.GetSize() > 0 && !index.m_strName.IsEmpty())
      CheckStatement(GetCreateIndex(index, target, definition.m_strTgtOwner), rxpsr::CreateIndex);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Catalog* const catalog = OpenCatalog();
  if (catalog == nullptr) std::abort();
  FuzzedDataProvider input(data, size);
  FillRows(input, catalog->rows);
  const CString host = Text(input, 12).c_str();
  const CalendarDay today{input.ConsumeIntegralInRange(1990, 2100), input.ConsumeIntegralInRange(1, 12),
                          input.ConsumeIntegralInRange(1, 28)};

  CCatalogObject object;
  object.m_nObjectId = input.ConsumeIntegralInRange(1, 3);
  object.m_nFlags &= ~CCatalogObject::New;
  object.Load(catalog->connection);
  const std::string frequency = Text(input, 20), date = Text(input, 20), days = Text(input, 80), time = Text(input, 20);
  object.ReadScheduleRow(frequency.c_str(), date.c_str(), days.c_str(), time.c_str());
  CheckObjectTexts(object, host, today);

  CEssbaseBuildPlan plan;
  plan.m_nEventId = input.ConsumeIntegralInRange(1, 3);
  plan.LoadBuildPlan(catalog->connection);
  CheckPlanTexts(plan, host, today);

  CTransferDefinition definition;
  definition.m_nObjectId = input.ConsumeIntegralInRange(1, 3);
  definition.m_nFlags &= ~CCatalogObject::New;
  CheckDefinition(definition, definition.LoadDefinition(catalog->connection));
  return 0;
}
