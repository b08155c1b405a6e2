// Transfer definitions in the control tables of the host stand-in: saved and
// loaded back equal with enciphered passwords, statements numbered around
// the transfer statement with the reserved ones built at each save, lying
// rows that fail the load, and refusals that store nothing.
#include "CTransferDefinition.h"
#include "HostCatalog.h"
#include "RunLog.h"
#include "TargetText.h"

#include <mfc/KvHooks.h>

#include <memory>

namespace {

// Columns start out nullable; a caller wanting other flags assigns m_nColFlags afterwards, as Fill
// does for CODE.
CTargetColumn Column(const char* name, short type, short precision = 0, short scale = 0) {
  CTargetColumn column;
  column.m_strName = name;
  column.m_nSqlType = type;
  column.m_nPrecision = precision;
  column.m_nScale = scale;
  column.m_nColFlags = CTargetColumn::NullableFlag;
  return column;
}

// Takes the SQL before the states, while the constructor wants them the other way round. The
// object is made with new and handed straight to a statement list; nothing here deletes it.
CTransferStatement* Statement(int runMode, const char* sql, const char* states = "") {
  return new CTransferStatement(runMode, states, sql);
}

class HostDefinition : public HostCatalog {
protected:
  // A definition as the pages leave it: logins, target, three statements
  // before and one after the transfer, three columns and two indexes.
  static void Fill(CTransferDefinition& definition) {
    definition.m_strName = "Orders to warehouse";
    definition.m_strSrcServer = "SRCSYS";
    definition.m_strSrcUid = "SRCUSER";
    definition.m_strSrcPwd = "SECRET9";
    definition.m_strTgtServer = "TGTSYS";
    definition.m_strTgtUid = "TGTUSER";
    definition.m_strTgtPwd = "PASS2X";
    definition.m_strTgtOwner = "TGTLIB";
    definition.m_strTgtTable = "ORDERS";
    definition.m_strPersistence = "*JOB";
    definition.m_nPublicPrivs = 255;
    definition.m_nRowLimit = 5000;
    // Added to the flags already there. AutoIndexDrop and StampTargetRows are not set here, yet
    // the tests expect both in what is saved and loaded back.
    definition.m_nDefFlags |= CTransferDefinition::AutoTargetLock;
    // The semicolon inside the literal must not split the statement. Its stored description drops
    // the select list and becomes "SELECT FROM T".
    definition.m_stmtMain = CTransferStatement(CTransferStatement::Append, "01000", "SELECT A, 'x;y' FROM T");
    // The source text gets a row of its own, with run mode -1 and the number after the transfer
    // statement.
    definition.SetSourceStatementText("select a, 'x;y' from t", FALSE);
    // The doubled quote checks that the text survives being stored and read back without losing or
    // gaining one.
    definition.m_stmtsPre.Add(Statement(CTransferStatement::OnTarget, "DELETE FROM LOG WHERE K = 'It''s'"));
    // Two calls in one text stay one statement with one number. OnSource is stored as run mode 5,
    // OnTarget as 3.
    definition.m_stmtsPre.Add(Statement(CTransferStatement::OnSource, "CALL PREP(1); CALL PREP(2)", "42704"));
    definition.m_stmtsPre.Add(Statement(CTransferStatement::OnTarget, "UPDATE S SET N = 1"));
    definition.m_stmtsPost.Add(Statement(CTransferStatement::OnSource, "CALL DONE"));
    CTargetColumn code = Column("CODE", kTypeChar, 10);
    code.m_nCcsid = 37;
    code.m_strDefault = "'X'";
    code.m_strDescription = "It's the code";
    code.m_strHeading1 = "Order";
    code.m_strHeading2 = "Code";
    // Assigned rather than added, so the nullable flag from Column is dropped: the row shows
    // NULLABLE 0 and IS_KEY 1.
    code.m_nColFlags = CTargetColumn::Key | CTargetColumn::HasDefault;
    CTargetColumn amount = Column("ORDER_AMOUNT_TOTAL", kTypeDecimal, 11, 2);
    // There is no separate field for the system name in the rows checked below; it appears in
    // COLUMN_HEADING3.
    amount.m_strSystemName = "ORDAMT";
    definition.m_colsTarget.Add(code);
    definition.m_colsTarget.Add(amount);
    definition.m_colsTarget.Add(Column("WHEN", kTypeTimestamp));
    auto* byCode = new CTargetIndex;
    byCode->m_strName = "ORDIX1";
    byCode->m_nIndexType = CTargetIndex::Unique;
    // Index columns refer to a target column by its id, taken from the element in the list and not
    // from the local copy. The columns therefore have to be added before the indexes are built.
    byCode->m_columns.Add(new CIndexColumn("CODE", CIndexColumn::Ascending, definition.m_colsTarget[0]->m_nColumnId));
    auto* byAmount = new CTargetIndex;
    byAmount->m_strName = "ORDIX2";
    byAmount->m_nIndexType = CTargetIndex::EncodedVector;
    // Ends up in the VALUES column of TGTIDX and in the "WITH 100 DISTINCT VALUES" clause of the
    // create statement.
    byAmount->m_nDistinctValues = 100;
    byAmount->m_columns.Add(
        new CIndexColumn("ORDER_AMOUNT_TOTAL", CIndexColumn::Descending, definition.m_colsTarget[1]->m_nColumnId));
    definition.m_indexes.Add(byCode);
    definition.m_indexes.Add(byAmount);
  }
  // Loads the definition stored under an id. The New flag is cleared and the id set first, so that
  // the object stands for a stored definition. The caller says in whole whether the load should
  // succeed; a mismatch is reported without stopping, and the object comes back even after a
  // failed load, which the test of lying rows needs.
  std::unique_ptr<CTransferDefinition> Loaded(long id, bool whole = true) {
    auto definition = std::make_unique<CTransferDefinition>();
    definition->m_nFlags &= ~CCatalogObject::New;
    definition->m_nObjectId = id;
    EXPECT_EQ(definition->LoadDefinition(m_connection) != FALSE, whole) << Log();
    return definition;
  }
  static std::string Key(long id) { return std::to_string(id); }
};

// Follows one definition from the save through its rows to the load. The numbers run through all
// the statements: 0 to 2 from the user, 3 and 4 the drops, 5 the lock, 6 the transfer, 7 the
// source text, 8 the user's last statement, 9 and 10 the creates. A blank stands for empty SQL
// states.
TEST_F(HostDefinition, ASavedDefinitionLoadsBackEqualWithItsPasswordsNeverInClear) {
  Connect();
  CTransferDefinition definition;
  Fill(definition);
  ASSERT_TRUE(definition.SaveDefinition(m_connection)) << Log();
  EXPECT_FALSE(definition.HasUnsavedChanges());
  const std::string id = Key(definition.m_nObjectId);
  // The reserved statements: two index drops and the lock before, the two
  // creates after; gone from the lists again.
  EXPECT_EQ(HostRows("SELECT STMT_NUMBER, RUNMODE, SQL_STATES, SQL_STMT, DESCRIPTION FROM KESTROVA.STMTDEF"
                     " WHERE OBJECTID = " + id + " ORDER BY 1"),
            (std::vector<std::string>{
                "0|3| |DELETE FROM LOG WHERE K = 'It''s'|DELETE FROM LOG WHERE K = 'It''s'",
                "1|5|42704|CALL PREP(1); CALL PREP(2)|CALL PREP(1); CALL PREP(2)",
                "2|3| |UPDATE S SET N = 1|UPDATE S SET N = 1",
                "3|4|42704|DROP INDEX TGTLIB.ORDIX1|DROP INDEX TGTLIB.ORDIX1",
                "4|4|42704|DROP INDEX TGTLIB.ORDIX2|DROP INDEX TGTLIB.ORDIX2",
                "5|4| |LOCK TABLE TGTLIB.ORDERS IN SHARE MODE|LOCK TABLE TGTLIB.ORDERS IN SHARE MODE",
                "6|0|01000|SELECT A, 'x;y' FROM T|SELECT FROM T",
                "7|-1| |select a, 'x;y' from t|select a, 'x;y' from t",
                "8|5| |CALL DONE|CALL DONE",
                "9|4| |CREATE UNIQUE INDEX TGTLIB.ORDIX1 ON TGTLIB.ORDERS(CODE ASC)|CREATE UNIQUE INDEX TGTLIB.ORDIX1 ON "
                "TGTLIB.ORDERS(CODE ASC)",
                "10|4| |CREATE ENCODED VECTOR INDEX TGTLIB.ORDIX2 ON TGTLIB.ORDERS(ORDER_AMOUNT_TOTAL DESC) WITH 100 "
                "DISTINCT VALUES|CREATE ENCODED VECTOR INDEX TGTLIB.ORDIX2 ON TGTLIB.ORDERS(ORDER_AMOUNT_TOTAL DESC) "
                "WITH 100 DISTINCT VALUES"}));
  // Only the statements from Fill may remain in the lists; a reserved one left behind would be
  // written twice at the next save.
  EXPECT_EQ(definition.m_stmtsPre.GetSize(), 3);
  EXPECT_EQ(definition.m_stmtsPost.GetSize(), 1);
  // The columns are stored under statement number 6, that of the transfer statement, so both have
  // to be numbered alike. Texts that were never set come back as NULL. PRECISION is quoted because
  // it is a reserved word.
  EXPECT_EQ(HostRows("SELECT STMT_NUMBER, COLUMN_NUMBER, COLUMN_NAME, DATA_TYPE, \"PRECISION\", SCALE, NULLABLE, IS_KEY,"
                     " DESCRIPTION, DEFAULT_VALUE, COLUMN_CCSID, COLUMN_HEADING1, COLUMN_HEADING2, COLUMN_HEADING3"
                     " FROM KESTROVA.TGTCOLS WHERE OBJECTID = " + id + " ORDER BY 2"),
            (std::vector<std::string>{"6|0|CODE|1|10|0|0|1|It's the code|'X'|37|Order|Code|NULL",
                                      "6|1|ORDER_AMOUNT_TOTAL|3|11|2|1|0|NULL|NULL|0|NULL|NULL|ORDAMT",
                                      "6|2|WHEN|11|0|0|1|0|NULL|NULL|0|NULL|NULL|NULL"}));
  EXPECT_EQ(HostRows("SELECT INDEX_NUMBER, INDEX_NAME, INDEX_TYPE, \"VALUES\" FROM KESTROVA.TGTIDX WHERE OBJECTID = " +
                     id + " ORDER BY 1"),
            (std::vector<std::string>{"0|ORDIX1|1|0", "1|ORDIX2|3|100"}));
  // COLUMN_NUMBER is the position among the target columns: the second index, row "1|0|1|0", has
  // its first key on column 1, ORDER_AMOUNT_TOTAL, in descending order.
  EXPECT_EQ(HostRows("SELECT INDEX_NUMBER, KEY_COLUMN_SEQ, COLUMN_NUMBER, SORT_ASCENDING FROM KESTROVA.IDXCOLS"
                     " WHERE OBJECTID = " + id + " ORDER BY 1"),
            (std::vector<std::string>{"0|0|0|1", "1|0|1|0"}));
  const std::vector<std::string> control =
      HostRows("SELECT SRC_SERVER, SRC_UID, SRC_PWD, SRC_TXN, TGT_UID, TGT_PWD, TGT_OWNER, TGT_TABLE, TGT_TABLE_TYPE,"
               " PERSISTENCE, PUBLICPRIVS, STAMP_TARGET_ROWS, AUTO_INDEX_DROP, AUTO_TARGET_LOCK, IGNORE_DEC_ERRORS,"
               " ROWLIMIT FROM KESTROVA.DEFCTRL WHERE OBJECTID = " + id);
  // Fatal, because the next lines read element 0.
  ASSERT_EQ(control.size(), 1u);
  // "SRCSYS|SRCUSER|" is 15 characters long. The comparison stops before SRC_PWD, whose enciphered
  // text is not fixed here.
  EXPECT_EQ(control[0].substr(0, 15), "SRCSYS|SRCUSER|");
  // The part from TGT_OWNER to ROWLIMIT, after both passwords. 256 is the table type, and the 1,
  // 1, 1, 0 are the stamp, index drop and target lock flags, which are on, and the decimal error
  // flag, which is off.
  EXPECT_NE(control[0].find("|TGTLIB|ORDERS|256|*JOB|255|1|1|1|0|5000"), std::string::npos) << control[0];
  // Both the row and the run log are searched, as a password could also leak through a logged
  // statement.
  for (const char* clear : {"SECRET9", "PASS2X"}) {
    EXPECT_EQ(control[0].find(clear), std::string::npos) << control[0];
    EXPECT_EQ(Log().find(clear), std::string::npos);
  }

  const std::unique_ptr<CTransferDefinition> read = Loaded(definition.m_nObjectId);
  EXPECT_EQ(read->m_strName, definition.m_strName);
  for (const auto& [got, given] : {std::pair{read->m_strSrcPwd, definition.m_strSrcPwd},
                                   {read->m_strTgtPwd, definition.m_strTgtPwd}, {read->m_strSrcUid, definition.m_strSrcUid},
                                   {read->m_strTgtOwner, definition.m_strTgtOwner},
                                   {read->m_strPersistence, definition.m_strPersistence},
                                   {read->m_stmtMain.m_strSql, definition.m_stmtMain.m_strSql},
                                   {read->m_stmtMain.m_strSqlStates, definition.m_stmtMain.m_strSqlStates},
                                   {read->m_stmtSource.m_strSql, definition.m_stmtSource.m_strSql}})
    EXPECT_EQ(got, given);
  // The whole flag word is compared, so a flag gained or lost on the way fails here too.
  EXPECT_EQ(read->m_nDefFlags, CTransferDefinition::StampTargetRows | CTransferDefinition::AutoIndexDrop |
                                   CTransferDefinition::AutoTargetLock | CTransferDefinition::Version403);
  EXPECT_EQ(read->m_nPublicPrivs, 255);
  EXPECT_EQ(read->m_nRowLimit, 5000);
  EXPECT_EQ(read->m_stmtMain.m_nNumber, 6);
  // Of the six stored rows before the transfer statement, the load gives back only the three from
  // Fill; the drops and the lock are left out.
  ASSERT_EQ(read->m_stmtsPre.GetSize(), 3);
  EXPECT_EQ(read->m_stmtsPre[1]->m_strSql, definition.m_stmtsPre[1]->m_strSql);
  ASSERT_EQ(read->m_stmtsPost.GetSize(), 1);
  EXPECT_TRUE(read->m_colsTarget.IsEqual(definition.m_colsTarget));
  ASSERT_EQ(read->m_indexes.GetSize(), 2);
  // Compared by their text, which does not depend on the ids that the two definitions gave their
  // columns.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(GetIndexText(*read->m_indexes[i]), GetIndexText(*definition.m_indexes[i]));
  // The loaded key must point at a column of the same loaded definition. Both ids are taken from
  // it, as they need not equal those of the saved one.
  EXPECT_EQ(read->m_indexes[1]->m_columns[0]->m_nColumnId, read->m_colsTarget[1]->m_nColumnId);

  // Saved again: the rows replaced, none twice.
  ASSERT_TRUE(read->SaveDefinition(m_connection)) << Log();
  // Eleven again: seven before or at the source text and transfer, one after them from the user
  // and two creates, plus the source text itself counted once among 0 to 10.
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.STMTDEF WHERE OBJECTID = " + id), std::vector<std::string>{"11"});
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
}

// Each case changes one thing in the definition from Fill, saves it and checks a single value of
// the stored rows.
TEST_F(HostDefinition, SavesThatStoreWhatTheCaseSays) {
  Connect();
  AnswerMessages({});
  struct Case {
    const char* name;
    std::function<void(CTransferDefinition&)> change;
    bool saved;
    std::vector<QString> messages;
    const char* sql;       // a query of the saved rows, # standing for the id
    const char* expected;  // its one row
  };
  const Case cases[] = {
      {"a source mapped to a JDBC data source stores a blank server",
       [](CTransferDefinition& d) { d.m_mapAttributes.SetAt("JDBC_DATASOURCE", "JDBC1"); }, true, {},
       "SELECT '[' || SRC_SERVER || ']' FROM KESTROVA.DEFCTRL WHERE OBJECTID = #", "[ ]"},
      {"a table this editor made keeps its type", [](CTransferDefinition& d) {
         // Without this flag the type is stored as 256, as the test above shows; with it, as 0.
         d.m_nDefFlags |= CTransferDefinition::CreatedHere; }, true, {},
       "SELECT TGT_TABLE_TYPE FROM KESTROVA.DEFCTRL WHERE OBJECTID = #", "0"},
      {"an overwrite clears the file by the system names of long names",
       [](CTransferDefinition& d) {
         // An overwrite adds a statement that clears the file before the transfer. Its command
         // "CLRPFM FILE(TWELV00001/ORDERS)" has 30 characters, and that length is the second
         // argument of the call, so the two must change together.
         d.m_stmtMain.m_nRunMode = CTransferStatement::Overwrite;
         d.m_strTgtOwner = "TWELVE_CHARS";
         // The 10-character system name has to appear in the command in place of the 12-character
         // owner.
         d.m_strTgtSysOwner = "TWELV00001";
         // Drops, lock and creates are stored with run mode 4 as well. With both flags off, the
         // clear command is the only such row and the query gives one result.
         d.m_nDefFlags &= ~(CTransferDefinition::AutoIndexDrop | CTransferDefinition::AutoTargetLock);
       },
       true, {}, "SELECT SQL_STMT FROM KESTROVA.STMTDEF WHERE OBJECTID = # AND RUNMODE = 4",
       "CALL QSYS.QCMDEXC('CLRPFM FILE(TWELV00001/ORDERS)',0000000030.00000)"},
      {"a statement of 25,600 characters is stored whole",
       [](CTransferDefinition& d) { d.m_stmtsPost[0]->m_strSql = CString(std::string(25600, 'x').c_str()); }, true,
       {}, "SELECT LENGTH(SQL_STMT) FROM KESTROVA.STMTDEF WHERE OBJECTID = # AND STMT_NUMBER = 8", "25600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTransferDefinition definition;
    Fill(definition);
    c.change(definition);
    ASSERT_EQ(definition.SaveDefinition(m_connection) != FALSE, c.saved) << Log();
    EXPECT_EQ(TakeMessages(), c.messages);
    std::string sql = c.sql;
    // The id is known only after the save, so it is put into the query here. Just the first # is
    // replaced, so a query may hold one.
    sql.replace(sql.find('#'), 1, Key(definition.m_nObjectId));
    EXPECT_EQ(HostRows(sql), std::vector<std::string>{c.expected});
  }
}

// A refused save must leave no trace on the host or in the object: the row count stays, the id is
// still -1, the New flag is set, and the reserved statements are gone from the list before the
// transfer.
TEST_F(HostDefinition, RefusedSavesStoreNothingAndKeepTheDefinitionNew) {
  Connect();
  const std::vector<std::string> before = HostRows("SELECT COUNT(*) FROM KESTROVA.OBINST");
  const struct {
    const char* name;
    std::function<void(CTransferDefinition&)> change;
    std::vector<QString> messages;
  } cases[] = {
      {"a password with a hyphen", [](CTransferDefinition& d) { d.m_strTgtPwd = "PASS-2"; },
       {"The value specified for the password is invalid.\r\nPasswords must start with an alphabetic character (A-Z) "
        "followed by alphabetic characters A-Z and numbers 0-9."}},
      {"an overwrite of a library that is no system name",
       [](CTransferDefinition& d) {
         // Only an overwrite puts the library into a host command. There the blank and the
         // parentheses of this name would be read as a further parameter.
         d.m_stmtMain.m_nRunMode = CTransferStatement::Overwrite;
         d.m_strTgtOwner = "MYLIB AUT(*ALL)";
       },
       {"'MYLIB AUT(*ALL)' is not a name the host accepts in a command. Nothing was run."}},
      {"no target columns", [](CTransferDefinition& d) { d.m_colsTarget.RemoveAll(); d.m_indexes.RemoveAll(); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTransferDefinition definition;
    Fill(definition);
    c.change(definition);
    EXPECT_FALSE(definition.SaveDefinition(m_connection));
    // The definition without target columns is refused without a message, so its list is empty.
    EXPECT_EQ(TakeMessages(), c.messages);
    EXPECT_EQ(definition.m_nObjectId, -1);
    EXPECT_TRUE(definition.m_nFlags & CCatalogObject::New);
    EXPECT_EQ(definition.m_stmtsPre.GetSize(), 3);
    EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.OBINST"), before);
  }
  // The refused password must not turn up in the run log either.
  EXPECT_EQ(Log().find("PASS-2"), std::string::npos);
}

// Here it is the host that refuses, for lack of authority to OBINST. The definition stays new, and
// DEFCTRL keeps the count taken before PLAIN connected.
TEST_F(HostDefinition, APlainUsersSaveIsRefusedAndNothingIsStored) {
  const std::vector<std::string> before = HostRows("SELECT COUNT(*) FROM KESTROVA.DEFCTRL");
  Connect("PLAIN", "SECRET2");
  CTransferDefinition definition;
  Fill(definition);
  EXPECT_FALSE(definition.SaveDefinition(m_connection));
  EXPECT_TRUE(definition.m_nFlags & CCatalogObject::New);
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.DEFCTRL"), before);
  EXPECT_NE(Log().find("Not authorized to object OBINST in KESTROVA"), std::string::npos);
}

// Works in three steps on one saved definition: a stray key that is skipped, a text too long that
// fails the load, and a password that cannot be deciphered but lets the load succeed.
TEST_F(HostDefinition, LyingRowsFailTheLoadAndAPartlyReadDefinitionIsNotSavedOverThem) {
  Connect();
  CTransferDefinition definition;
  Fill(definition);
  ASSERT_TRUE(definition.SaveDefinition(m_connection)) << Log();
  const std::string id = Key(definition.m_nObjectId);
  // A key of a column the definition does not have is left out.
  ASSERT_TRUE(RunOnHost("INSERT INTO KESTROVA.IDXCOLS VALUES (" + id + ", 0, 1, 7, 1)"));
  // The added key belongs to the first index but names column 7, while the columns are numbered 0
  // to 2. The load still succeeds, and the index keeps its one real key.
  EXPECT_EQ(Loaded(definition.m_nObjectId)->m_indexes[0]->m_columns.GetSize(), 1);

  // A table wider than the editor's field, as another program may have made it.
  ASSERT_TRUE(RunOnHost("ALTER TABLE KESTROVA.STMTDEF ALTER COLUMN SQL_STMT SET DATA TYPE VARCHAR(30000)"));
  // "CALL DONE" has 9 characters, so the text becomes 9 + 25592 = 25601 long, one more than the
  // 25,600 that the earlier test stores whole.
  ASSERT_TRUE(RunOnHost("UPDATE KESTROVA.STMTDEF SET SQL_STMT = SQL_STMT || '" + std::string(25592, 'y') +
                        "' WHERE OBJECTID = " + id + " AND STMT_NUMBER = 8"));
  // The session is ended and opened again after the change to the table. Messages that arise on
  // the way are dropped, so those counted below come from the load alone.
  Exit();
  Connect();
  TakeMessages();
  // The load is expected to fail, and the partly filled object is kept to try a save with it.
  const std::unique_ptr<CTransferDefinition> partly = Loaded(definition.m_nObjectId, false);
  const std::vector<QString> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].startsWith(QString("The stored value in STMTDEF (OBJECTID = %1, STMT_NUMBER = 8), column 4, "
                                             "is longer than its field and was not loaded:\nCALL DONEyyy").arg(id.c_str())))
      << messages[0].toStdString();
  // A save replaces all the rows of a definition, so letting this one through would destroy the
  // statement that could not be read. The eleven rows must still be there afterwards.
  EXPECT_FALSE(partly->SaveDefinition(m_connection));
  EXPECT_EQ(TakeMessages(), std::vector<QString>{"Definition 'Orders to warehouse' was not read whole and is not saved "
                                                 "over its stored rows."});
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.STMTDEF WHERE OBJECTID = " + id), std::vector<std::string>{"11"});

  // A password enciphered with another key is left empty with a message.
  ASSERT_TRUE(RunOnHost("UPDATE KESTROVA.STMTDEF SET SQL_STMT = 'CALL DONE' WHERE OBJECTID = " + id +
                        " AND STMT_NUMBER = 8"));
  // Statement 8 has its short text back by now, so the password is the only thing left that the
  // load can complain about.
  ASSERT_TRUE(RunOnHost("UPDATE KESTROVA.DEFCTRL SET SRC_PWD = 'a-b' WHERE OBJECTID = " + id));
  // Loaded expects success by default: a password that cannot be deciphered costs only itself, not
  // the definition.
  EXPECT_TRUE(Loaded(definition.m_nObjectId)->m_strSrcPwd.IsEmpty());
  EXPECT_EQ(TakeMessages(), std::vector<QString>{QString("The stored password SRC_PWD of definition %1 could not be "
                                                         "deciphered and is left empty.").arg(id.c_str())});
}

}  // namespace
