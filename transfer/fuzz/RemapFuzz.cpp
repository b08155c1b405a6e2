// The definition manager's bulk changes over any stored rows: the reference
// and connection loaders (distinct entries, mapped servers, deciphered
// passwords), then any new names given to the references and the source
// statements rewritten. Each statement written parses again with its old
// references replaced and nothing else about them changed; a definition is
// otherwise left whole as it was. The rows sit in a SQLite database the
// editor reads through SQLite's ODBC driver, the directory in an attached
// QSYS schema.
//
// Input: lines of tab-separated fields, the first character naming the row
// (S statement, C connection, A attribute, M mapping, R directory entry,
// N new names of a listed reference, K 't' or 'l' for the kind rewritten);
// the field \N is NULL.
#include "ConnectionMap.h"
#include "ObjectReferences.h"
#include "ReferenceNames.h"

#include <DulConnection.h>
#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <DulStatement.h>
#include <KvlCipher.h>
#include <SqlPsr.h>
#include <mfc/KvHooks.h>

#include <QString>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

const char kDsn[] = "Remap Rows";

const char* const kTables[] = {
    "CREATE TABLE OBATR (OBJECTID INTEGER, USERID VARCHAR(128), KEYWORD VARCHAR(128), \"VALUE\" VARCHAR(1024))",
    ("CREATE TABLE DEFCTRL (OBJECTID INTEGER PRIMARY KEY, SRC_SERVER VARCHAR(128), SRC_UID VARCHAR(128),"
     " SRC_PWD VARCHAR(256), SRC_KV_SERVER VARCHAR(128), TGT_SERVER VARCHAR(128), TGT_UID VARCHAR(128),"
     " TGT_PWD VARCHAR(256), TGT_KV_SERVER VARCHAR(128), TGT_OWNER VARCHAR(128), TGT_TABLE VARCHAR(128))"),
    ("CREATE TABLE STMTDEF (OBJECTID INTEGER, STMT_NUMBER INTEGER, RUNMODE INTEGER, SQL_STATES VARCHAR(256),"
     " SQL_STMT VARCHAR(32000), PRIMARY KEY (OBJECTID, STMT_NUMBER))"),
    "CREATE TABLE JDBCODBC (MAPID VARCHAR(128), ODBCSRVR VARCHAR(128), ODBCDBN VARCHAR(128))",
    "CREATE TABLE QSYS.QADBXRDBD (DBXRDBN VARCHAR(128), DBXRMTN VARCHAR(128), DBXRDBT VARCHAR(128))",
};

// The insert of each row kind, with its number of fields.
const std::map<char, std::pair<const char*, int>> kInserts = {
    {'S', {"INSERT INTO STMTDEF (OBJECTID, STMT_NUMBER, RUNMODE, SQL_STMT) VALUES (?, ?, ?, ?)", 4}},
    {'C', {"INSERT INTO DEFCTRL VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", 11}},
    {'A', {"INSERT INTO OBATR (OBJECTID, KEYWORD, \"VALUE\") VALUES (?, ?, ?)", 3}},
    {'M', {"INSERT INTO JDBCODBC VALUES (?, ?, ?)", 3}},
    {'R', {"INSERT INTO QSYS.QADBXRDBD VALUES (?, ?, ?)", 3}},
};

struct Rows {
  std::string folder;
  sqlite3* rows = nullptr;  // the fuzzer's own connection, filling the tables
  DulDataSourceManager* manager = nullptr;
  DulStatement* held = nullptr;  // holds the editor's connection for the process
  DulConnection* connection = nullptr;
  ~Rows() {
    sqlite3_close(rows);
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
};

int NobodyThere(LPCTSTR, UINT, UINT) { return IDOK; }

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

bool MakeTables(Rows& r) {
  const std::string database = r.folder + "/control.db";
  const std::string attach = "ATTACH DATABASE '" + r.folder + "/qsys.db' AS QSYS";
  if (sqlite3_open(database.c_str(), &r.rows) != SQLITE_OK ||
      sqlite3_exec(r.rows, attach.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return false;
  for (const char* sql : kTables)
    if (sqlite3_exec(r.rows, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  const char* driver = std::getenv("KVRX32_SQLITE_DRIVER");
  std::ofstream(r.folder + "/odbcinst.ini")
      << "[SQLite3]\nDriver=" << (driver ? driver : "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so") << "\n";
  std::ofstream(r.folder + "/odbc.ini") << "[" << kDsn << "]\nDriver=SQLite3\nDatabase=" << database << "\n";
  setenv("ODBCSYSINI", r.folder.c_str(), 1);
  setenv("ODBCINI", (r.folder + "/odbc.ini").c_str(), 1);
  return true;
}

Rows* OpenRows() {
  static Rows r;
  char pattern[] = "/tmp/kvrx32-remap-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return nullptr;
  r.folder = pattern;
  KvSetMessageBoxHandler(&NobodyThere);
  if (!MakeTables(r)) return nullptr;
  r.manager = new DulDataSourceManager("Ostrane", "4.5", 0, "", 30000L, 0, "", 1);
  DulDataSource* source = nullptr;
  if (!DulSucceeded(r.manager->SetDefaultDataSource(kDsn, 0)) || !DulSucceeded(r.manager->DataSource(kDsn, source)) ||
      !DulSucceeded(source->AllocateStatement("", r.held)))
    return nullptr;
  r.connection = r.held->GetConnection();
  // The editor's connection sees the directory where the host keeps it.
  const CString attach = CString("ATTACH DATABASE '") + (r.folder + "/qsys.db").c_str() + "' AS QSYS";
  if (!DulSucceeded(r.held->ExecuteDirect(attach, 0))) return nullptr;
  r.held->CloseCursor();
  return &r;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == separator) fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

struct Input {
  std::vector<long> ids;
  std::vector<std::vector<std::string>> names;  // row, database, library, table
  bool tables = true;
};

void InsertRow(sqlite3* db, char kind, const std::vector<std::string>& fields, Input& input) {
  const auto insert = kInserts.find(kind);
  if (insert == kInserts.end()) return;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, insert->second.first, -1, &stmt, nullptr) != SQLITE_OK) return;
  for (int i = 0; i < insert->second.second; ++i) {
    const std::string value = i < static_cast<int>(fields.size()) ? fields[i] : std::string();
    if (value == "\\N") sqlite3_bind_null(stmt, i + 1);
    else sqlite3_bind_text(stmt, i + 1, value.c_str(), -1, SQLITE_TRANSIENT);
  }
  sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  const long id = fields.empty() ? 0 : std::strtol(fields[0].c_str(), nullptr, 10);
  if ((kind == 'S' || kind == 'C') && id > 0 && input.ids.size() < 6 &&
      std::find(input.ids.begin(), input.ids.end(), id) == input.ids.end())
    input.ids.push_back(id);
}

Input FillRows(sqlite3* db, const std::string& text) {
  for (const char* table : {"OBATR", "DEFCTRL", "STMTDEF", "JDBCODBC", "QSYS.QADBXRDBD"})
    sqlite3_exec(db, (std::string("DELETE FROM ") + table).c_str(), nullptr, nullptr, nullptr);
  Input input;
  for (const std::string& line : Split(text, '\n')) {
    if (line.empty()) continue;
    const std::vector<std::string> fields = Split(line.substr(1), '\t');
    if (line[0] == 'N') input.names.push_back(fields);
    else if (line[0] == 'K') input.tables = line.size() < 2 || line[1] != 'l';
    else InsertRow(db, line[0], fields, input);
  }
  if (input.ids.empty()) input.ids.push_back(1);
  return input;
}

// Every (server, user) of a row is listed once, and a password shown is
// one that enciphers back to itself.
void CheckConnections(Rows& r, const std::vector<long>& ids, bool isSource) {
  ConnectionMap map(isSource);
  std::vector<long> read = ids;
  if (!map.Load(r.connection, read)) return;
  const auto& connections = map.Connections();
  for (size_t i = 0; i < connections.size(); ++i)
    for (size_t j = i + 1; j < connections.size(); ++j)
      if (connections[i].server == connections[j].server && connections[i].userId == connections[j].userId)
        Fail("a connection listed twice: " + std::string(connections[i].server));
  for (const ConnectionMap::Row& row : map.Rows())
    if (std::none_of(connections.begin(), connections.end(), [&](const ConnectionMap::Connection& c) {
          return c.server == row.server && c.userId == row.userId;
        }))
      Fail("a definition's connection not listed");
  for (const ConnectionMap::Connection& c : connections) {
    CString again = c.password;
    if (c.password.IsEmpty()) continue;
    if (!KvlAS400Encrypt(again) || !KvlAS400Decrypt(again) || again != c.password)
      Fail("a shown password that is not the stored one: " + std::string(c.password));
  }
}

// Every reference read is one list row, and no list row twice.
void CheckListed(const ObjectReferences& references) {
  const auto& distinct = references.DistinctReferences();
  auto same = [](const ObjectReferences::Distinct& d, const CString& db, const CString& lib, const CString& tab) {
    return d.oldDatabase == db && d.oldLibrary == lib && d.oldTable == tab;
  };
  for (size_t i = 0; i < distinct.size(); ++i)
    for (size_t j = i + 1; j < distinct.size(); ++j)
      if (same(distinct[i], distinct[j].oldDatabase, distinct[j].oldLibrary, distinct[j].oldTable))
        Fail("a reference listed twice");
  for (const ObjectReferences::Reference& reference : references.References())
    if (std::none_of(distinct.begin(), distinct.end(), [&](const ObjectReferences::Distinct& d) {
          return same(d, reference.database, reference.library, reference.table);
        }))
      Fail("a reference not listed");
}

using Triple = std::tuple<std::string, std::string, std::string>;  // database, library, table

// The references of a statement; false when it does not parse.
bool ReferencesOf(const std::string& sql, std::vector<Triple>& found) {
  SqlPsr parser;
  CStringArray libraries, tables, databases;
  if (parser.parseAndListTableReferences(sql.c_str(), libraries, tables, databases) != 0) return false;
  for (int i = 0; i < libraries.GetSize(); ++i)
    found.emplace_back(std::string(databases[i]), std::string(libraries[i]), std::string(tables[i]));
  return true;
}

// The references as their list rows' new names make them: the first row
// naming a reference as it stood gives each part it has a non-empty new name.
std::vector<Triple> Mapped(const ObjectReferences& references, const std::vector<Triple>& old) {
  auto given = [](const std::string& part, const CString& name) {
    return part.empty() || name.IsEmpty() ? part : std::string(name);
  };
  std::vector<Triple> mapped = old;
  for (Triple& t : mapped)
    for (const ObjectReferences::Distinct& d : references.DistinctReferences()) {
      if (std::string(d.oldDatabase) != std::get<0>(t) || std::string(d.oldLibrary) != std::get<1>(t) ||
          (references.IsTable() && std::string(d.oldTable) != std::get<2>(t)))
        continue;
      t = {given(std::get<0>(t), d.newDatabase), given(std::get<1>(t), d.newLibrary),
           references.IsTable() ? given(std::get<2>(t), d.newTable) : std::get<2>(t)};
      break;
    }
  return mapped;
}

struct Statement {
  long id;
  bool loaded;  // a statement the source loader reads: RUNMODE below 3, with its control row
  std::string sql;
};

std::vector<Statement> StoredStatements(sqlite3* db, const std::vector<long>& ids) {
  std::vector<Statement> statements;
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT OBJECTID, RUNMODE < 3 AND OBJECTID IN (SELECT OBJECTID FROM DEFCTRL), SQL_STMT"
                     " FROM STMTDEF ORDER BY rowid",
                     -1, &stmt, nullptr);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    const long id = static_cast<long>(sqlite3_column_int64(stmt, 0));
    const bool loaded = sqlite3_column_type(stmt, 0) == SQLITE_INTEGER && sqlite3_column_int(stmt, 1) == 1 &&
                        std::find(ids.begin(), ids.end(), id) != ids.end();
    const unsigned char* text = sqlite3_column_text(stmt, 2);
    statements.push_back({id, loaded, text ? (const char*)text : ""});
  }
  sqlite3_finalize(stmt);
  return statements;
}

// A definition that changed has every statement of it written: each parses
// with its references mapped, within the statement limit.
void CheckDefinition(const ObjectReferences& references, long id, const std::vector<Statement>& before,
                     const std::vector<Statement>& after) {
  bool changed = false;
  for (size_t i = 0; i < before.size(); ++i) changed = changed || (before[i].id == id && before[i].sql != after[i].sql);
  if (!changed) return;  // refused or nothing to change: left whole
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i].id != id || !before[i].loaded) continue;
    std::vector<Triple> old, now;
    if (!ReferencesOf(before[i].sql, old)) Fail("a definition written beside a statement that does not parse");
    const std::vector<Triple> expected = Mapped(references, old);
    if (expected == old) {
      if (after[i].sql != before[i].sql) Fail("a statement rewritten with nothing to change: " + after[i].sql);
      continue;
    }
    if (!ReferencesOf(after[i].sql, now)) Fail("a rewritten statement that does not parse: " + after[i].sql);
    if (now != expected) Fail("a rewritten statement with other references: " + after[i].sql);
    if (QString::fromUtf8(after[i].sql.c_str()).size() > ObjectReferences::kMaxStatement)
      Fail("a rewritten statement past the limit");
  }
}

void RewriteSources(Rows& r, const Input& input) {
  ObjectReferences references(input.tables, true);
  std::vector<long> ids = input.ids;
  if (!references.Load(r.connection, ids)) return;
  CheckListed(references);
  for (const std::vector<std::string>& names : input.names) {
    if (names.size() < 4) continue;
    const CString database = names[1].c_str(), library = names[2].c_str(), table = names[3].c_str();
    // The change dialog takes only one name in each box.
    if (!ReferenceNames::IsOneName(database) || !ReferenceNames::IsOneName(library) ||
        !ReferenceNames::IsOneName(table))
      continue;
    references.Change(std::atoi(names[0].c_str()), database, library, table);
  }
  const std::vector<Statement> before = StoredStatements(r.rows, input.ids);
  references.ApplySources(r.connection, {});
  const std::vector<Statement> after = StoredStatements(r.rows, input.ids);
  if (after.size() != before.size()) Fail("statements added or removed");
  for (size_t i = 0; i < before.size(); ++i)
    if (!before[i].loaded && before[i].sql != after[i].sql) Fail("a statement not read was written");
  for (long id : input.ids) CheckDefinition(references, id, before, after);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Rows* const rows = OpenRows();
  if (rows == nullptr) std::abort();
  const Input input = FillRows(rows->rows, std::string(reinterpret_cast<const char*>(data), size));
  CheckConnections(*rows, input.ids, true);
  CheckConnections(*rows, input.ids, false);
  ObjectReferences targets(input.tables, false);
  std::vector<long> ids = input.ids;
  if (targets.Load(rows->connection, ids)) CheckListed(targets);
  RewriteSources(*rows, input);
  return 0;
}
