// Library and table references of stored definitions on the host stand-in:
// listed once each, rewritten one definition at a time, tested on the
// definition's server (SQLite through its mapping) and read back.
#include "HostRemap.h"
#include "MappedServer.h"
#include "ObjectReferences.h"
#include "ServerStatements.h"

#include <sqlite3.h>

namespace {

// Loads the references of stored definitions, changes some of them, applies the change and
// compares the stored statements with what was expected. Control goes from Connect to Load, Change
// and ApplySources; Change only notes the new name for one distinct reference, and ApplySources
// does the writing. Validation on a server is optional: an empty function leaves it out, while
// PrepareOnServer prepares the new text on the definition's own server. Failures appear as
// messages naming the definition, so messages and rows are checked together.
std::string Listed(const ObjectReferences& references) {
  std::string text;
  for (const auto& entry : references.DistinctReferences())
    text += "[" + std::string(entry.oldDatabase) + "|" + std::string(entry.oldLibrary) + "|" +
            std::string(entry.oldTable) + "]";
  return text;
}

// Gives the position in DistinctReferences that Change expects, or -1 if there is none. The
// comparison is exact, so KVDEMO with and without quotes are two libraries. Lists of libraries
// alone have an empty table.
int Find(const ObjectReferences& references, const char* library, const char* table) {
  const auto& entries = references.DistinctReferences();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].oldLibrary == CString(library) && entries[i].oldTable == CString(table)) return static_cast<int>(i);
  return -1;
}

class HostObjectReferences : public HostRemap {
protected:
  // Load takes this by reference and changes it: afterwards it holds one id for each loaded
  // statement.
  std::vector<long> m_ids = {60, 61, 62, 63};
};

TEST_F(HostObjectReferences, EachDistinctReferenceIsListedOnceAndMappedServersAreFound) {
  Connect();
  ObjectReferences libraries(false, true);
  std::vector<UINT> steps;
  ASSERT_TRUE(libraries.Load(m_connection, m_ids, [&](UINT step) { steps.push_back(step); })) << Log();
  EXPECT_EQ(steps, (std::vector<UINT>{343, 345, 329}));
  // KVDEMO comes from 60, the quoted form from 61 and the empty library from 62, whose table has
  // no qualifier. 63 does not parse and adds nothing.
  EXPECT_EQ(Listed(libraries), "[|KVDEMO|][|\"KVDEMO\"|][||]");
  // 60 appears twice for its two statements. 61 appears once because its DELETE, stored with run
  // mode 3, is not loaded.
  EXPECT_EQ(m_ids, (std::vector<long>{60, 60, 61, 62, 63}));
  // Row 3 belongs to 62. Its SRC_SERVER is NULL, so the name comes from its attribute M1 and the
  // mapping row with that id.
  EXPECT_EQ(libraries.Rows()[3].server, CString("SQLITESRV"));
  EXPECT_EQ(libraries.Rows()[0].server, CString("KVHOST"));

  ObjectReferences tables(true, true);
  std::vector<long> ids = {60};
  ASSERT_TRUE(tables.Load(m_connection, ids));
  EXPECT_EQ(Listed(tables), "[|KVDEMO|CUSTOMERS][|KVDEMO|ORDERS]");

  ObjectReferences targets(false, false);
  ids = {60, 61};
  ASSERT_TRUE(targets.Load(m_connection, ids));
  EXPECT_EQ(Listed(targets), "[|KVDEMO|][|kvdemo|]");  // letter case tells them apart
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(HostObjectReferences, ARemappedLibraryRewritesEveryStatementNamingItAndNothingElse) {
  Connect();
  ObjectReferences references(false, true);
  ASSERT_TRUE(references.Load(m_connection, m_ids));
  // The unquoted kvcopy is stored as KVCOPY. 61 keeps its quoted library, a separate reference,
  // and its DELETE, which was not loaded. 62 keeps its lower case because an unchanged statement
  // is not written again.
  references.Change(Find(references, "KVDEMO", ""), "", "kvcopy", "");
  references.ApplySources(m_connection, {});
  EXPECT_EQ(Statements(),
            (std::vector<std::string>{
                "60|1|SELECT C.NAME, O.QTY FROM KVCOPY.CUSTOMERS C JOIN KVCOPY.ORDERS O ON C.CUSTNO = O.CUSTNO",
                "60|2|SELECT NAME FROM KVCOPY.CUSTOMERS WHERE CUSTNO IN ( SELECT CUSTNO FROM KVCOPY.ORDERS )",
                "61|1|SELECT * FROM \"KVDEMO\".\"ORDERS\" WHERE QTY > 1", "61|2|DELETE FROM KVDEMO.ORDERS",
                "62|1|SELECT id FROM items", "63|1|SELEC garbage FROM"}));
  // The statement that does not parse is named; the others said nothing.
  EXPECT_EQ(TakeMessages(),
            std::vector<QString>{"Error in validation of changes to Definition 63, update was not performed."});
}

TEST_F(HostObjectReferences, ValidationPreparesOnTheMappedServerAndAFailureWritesNothing) {
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(s_sqlite.c_str(), &database), SQLITE_OK);
  // IF NOT EXISTS lets this succeed when the file already has the table.
  sqlite3_exec(database, "CREATE TABLE IF NOT EXISTS stock (id INTEGER)", nullptr, nullptr, nullptr);
  sqlite3_close(database);
  Connect();
  // The order matters: the failing case runs first and must leave ITEMS in place, because the
  // second case looks for ITEMS again before turning it into STOCK.
  const struct {
    const char* table;
    const char* written;
    std::vector<QString> messages;
  } cases[] = {
      {"nosuch", "62|1|SELECT id FROM items",
       {"[SQLite]no such table: NOSUCH (1)",
        "Error in validation of changes to Definition 62, update was not performed."}},
      {"stock", "62|1|SELECT ID FROM STOCK", {}},
  };
  for (const auto& c : cases) {
    ObjectReferences references(true, true);
    std::vector<long> ids = {62};
    ASSERT_TRUE(references.Load(m_connection, ids));
    references.Change(Find(references, "", "ITEMS"), "", "", c.table);
    references.ApplySources(m_connection, PrepareOnServer);
    const std::vector<QString> messages = TakeMessages();
    ASSERT_EQ(messages.size(), c.messages.size()) << c.table;
    for (size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(messages[i].trimmed(), c.messages[i]);
    // Index 4 is the statement of 62: two of 60 and two of 61 come before it.
    EXPECT_EQ(Statements()[4], c.written);
  }
  // Without its mapping the definition's server cannot be reached.
  ASSERT_TRUE(RunOnHost("DELETE FROM KESTROVA.JDBCODBC"));
  // Loading still works without the mapping, but the row's server is empty. Validation then fails,
  // and the STOCK written by the second case stays.
  ObjectReferences unmapped(true, true);
  std::vector<long> ids = {62};
  ASSERT_TRUE(unmapped.Load(m_connection, ids));
  EXPECT_TRUE(unmapped.Rows()[0].server.IsEmpty());
  unmapped.Change(Find(unmapped, "", "STOCK"), "", "", "ITEMS");
  unmapped.ApplySources(m_connection, PrepareOnServer);
  EXPECT_EQ(TakeMessages(),
            std::vector<QString>{"Error in validation of changes to Definition 62, update was not performed."});
  EXPECT_EQ(Statements()[4], "62|1|SELECT ID FROM STOCK");
}

TEST_F(HostObjectReferences, ADefinitionIsWrittenWholeOrNotAtAll) {
  // 61's statement grows past what a definition holds once KVDEMO is longer.
  const std::string padding(25600 - 46, 'x');
  // The stored text has 25599 characters: 45 around 25554 x's. KVDEMO_LONGER has seven characters
  // more than KVDEMO, which takes the statement past 25600.
  ASSERT_TRUE(RunOnHost("UPDATE KESTROVA.STMTDEF SET SQL_STMT = 'SELECT * FROM \"KVDEMO\".\"ORDERS\" WHERE ''" +
                        padding + "'' = ''''' WHERE OBJECTID = 61 AND STMT_NUMBER = 1"));
  // This short statement would fit after the change, yet it must stay as it was because statement
  // 1 of the same definition does not fit.
  ASSERT_TRUE(RunOnHost("INSERT INTO KESTROVA.STMTDEF (OBJECTID, STMT_NUMBER, RUNMODE, SQL_STMT) VALUES (61, 3, 1,"
                        " 'SELECT NAME FROM \"KVDEMO\".CUSTOMERS')"));
  Connect();
  const std::vector<std::string> before = Statements();
  ObjectReferences references(false, true);
  std::vector<long> ids = {61, 60};
  ASSERT_TRUE(references.Load(m_connection, ids));
  references.Change(Find(references, "\"KVDEMO\"", ""), "", "\"KVDEMO_LONGER\"", "");
  references.Change(Find(references, "KVDEMO", ""), "", "NEWLIB", "");
  // 60's first statement is refused by the host: its second is not kept either.
  DulStatement* statement = nullptr;
  ASSERT_TRUE(DulSucceeded(m_connection->AllocateStatement(statement)));
  // Makes the host refuse the next UPDATE of STMTDEF, so it comes after all other preparation,
  // right before ApplySources.
  ASSERT_TRUE(DulSucceeded(statement->ExecuteDirect("{call SP_REFUSE_NEXT_STATEMENT('STMTDEF', 'UPDATE', -913)}", 0)));
  m_connection->FreeStatement(statement);
  references.ApplySources(m_connection, {});
  EXPECT_EQ(Statements(), before);
  // Only 60 brings a host diagnostic; 61 is turned down for its length without one. The messages
  // come for 60 first although the ids were given as 61, 60.
  EXPECT_EQ(TakeMessages(), (std::vector<QString>{
                                "[Kestrova][KVODBC][Host]Refused for a test on STMTDEF.\r\r",
                                "Error in validation of changes to Definition 60, update was not performed.",
                                "Error in validation of changes to Definition 61, update was not performed."}));
}

TEST_F(HostObjectReferences, NothingChangedWritesNothingEvenForAUserWhoMayNot) {
  Connect("PLAIN", "SECRET2");
  ObjectReferences references(false, true);
  ASSERT_TRUE(references.Load(m_connection, m_ids));
  // Replacing a name by itself is no change, so nothing is written and the user's missing rights
  // do not show. 63 is still reported, since it fails to parse.
  references.Change(Find(references, "KVDEMO", ""), "", "KVDEMO", "");
  references.ApplySources(m_connection, {});
  EXPECT_EQ(TakeMessages(),
            std::vector<QString>{"Error in validation of changes to Definition 63, update was not performed."});
  references.Change(Find(references, "KVDEMO", ""), "", "OTHER", "");
  const std::vector<std::string> before = Statements();
  references.ApplySources(m_connection, {});
  EXPECT_EQ(Statements(), before);
  EXPECT_EQ(TakeMessages().size(), 3u);  // 60 refused (SQL0551 and 349), 63 not parsed
}

TEST_F(HostObjectReferences, MappedServersAreReadWholeAndTheMappingIdIsOneValue) {
  // Both names have 128 characters, 36 + 7 + 85 and 36 + 6 + 86, and agree in the first 37, so a
  // name cut off there could not tell them apart.
  const std::string longA = std::string(36, 'S') + "-ALPHA-" + std::string(85, 'A');
  const std::string longB = std::string(36, 'S') + "-BETA-" + std::string(86, 'B');
  for (const std::string& sql :
       {"INSERT INTO KESTROVA.JDBCODBC (MAPID, ODBCSRVR, ODBCDBN) VALUES ('M2', '" + longA + "', 'DBA')",
        "INSERT INTO KESTROVA.JDBCODBC (MAPID, ODBCSRVR, ODBCDBN) VALUES ('M3', '" + longB + "', 'DBB')",
        std::string("INSERT INTO KESTROVA.OBATR (OBJECTID, KEYWORD, \"VALUE\") VALUES (63, 'JDBC_DATASOURCE', 'M3')"),
        std::string("INSERT INTO KESTROVA.OBATR (OBJECTID, KEYWORD, \"VALUE\") VALUES (61, 'JDBC_DATASOURCE',"
                    " 'A'' OR ''1''=''1')")})
    ASSERT_TRUE(RunOnHost(sql)) << sql;
  Connect();
  CString database;
  EXPECT_EQ(GetMappedServer(63, database, m_connection), CString(longB.c_str()));
  EXPECT_EQ(database, CString("DBB"));
  // Emptied so that DBB from the call before cannot be mistaken for a result of the next one.
  database.Empty();
  // The mapping id of 61 contains quotes and an OR. Taken as one value it matches no MAPID; as
  // part of the query text it would match every row.
  EXPECT_TRUE(GetMappedServer(61, database, m_connection).IsEmpty());
  EXPECT_TRUE(database.IsEmpty());
  EXPECT_TRUE(GetMappedServer(60, database, m_connection).IsEmpty());
  EXPECT_EQ(GetMappedServer(62, database, m_connection), CString("SQLITESRV"));
}

}  // namespace
