// A definition's target table on the host stand-in: created with its
// library, system names and four kinds of index; made again or altered in
// place as the questions are answered; a save the host refuses half way
// leaves the table as it was and the marks to repeat it.
#include "CTransferDefinition.h"
#include "HostCatalog.h"
#include "RunLog.h"
#include "TargetText.h"
#include "TransferObjects.h"
#include "Transactions.h"

#include <DulDataSource.h>
#include <KvlMessageBox.h>
#include <DulDataSourceManager.h>
#include <sqlite3.h>

#include <QMessageBox>
#include <QPushButton>

#include <DulConnection.h>
#include <DulStatement.h>
#include <mfc/KvHooks.h>

#include <functional>
#include <sstream>

#include <sql.h>
#include <sqlext.h>

namespace {

using Def = CTransferDefinition;

// Sets only the fields the tests vary; the others keep the defaults of a new column, and Fill adds
// the default text and system name where it needs them.
CTargetColumn Column(const char* name, short type, short precision, short scale, int flags) {
  CTargetColumn column;
  column.m_strName = name;
  column.m_nSqlType = type;
  column.m_nPrecision = precision;
  column.m_nScale = scale;
  column.m_nColFlags = flags;
  return column;
}

// Builds an index on one key column. The key's name and column id are copied from the given
// column, so pass one that already belongs to the definition. A distinct count other than 0 is
// used here only for the encoded vector index.
CTargetIndex* Index(const char* name, short kind, long distinct, const CTargetColumn& key, int sort) {
  auto* index = new CTargetIndex;
  index->m_strName = name;
  index->m_nIndexType = kind;
  index->m_nDistinctValues = distinct;
  index->m_columns.Add(new CIndexColumn(key.m_strName, sort, key.m_nColumnId));
  return index;
}

// The statements of the log's ERROR lines.
std::vector<std::string> RefusedStatements(const std::string& log) {
  // The prefix is seven characters long, so the text from position 7 on is the statement. A
  // statement logged over several lines gives only its first line.
  std::vector<std::string> refused;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("ERROR: ", 0) == 0) refused.push_back(line.substr(7));
  return refused;
}

// Gives each test a connection and an empty library TGTLIB. Fill describes the target, SaveTarget
// in the tests makes it, and the other helpers read the result back or make the host refuse a
// step.
class HostTarget : public HostCatalog {
protected:
  static void SetUpTestSuite() { StartStandIn({"--user", "PLAIN:SECRET2", "--for-tests"}); }
  void SetUp() override {
    HostCatalog::SetUp();
    if (IsSkipped()) return;
    // Dropping the library also removes the tables and indexes an earlier test left there, so
    // ORDERS does not exist when a test begins.
    RunOnHost("DROP COLLECTION TGTLIB");
    ASSERT_TRUE(RunOnHost("CREATE COLLECTION TGTLIB"));
    Connect();
    // Starts without prepared answers; a test that expects a question sets its own.
    AnswerMessages({});
  }
  // A new definition's target: a keyed code, an amount with a system name
  // of its own, a time, and an index of each kind.
  static void Fill(Def& definition) {
    // The target is the same for most tests, so their row counts, index names and column positions
    // depend on it: column 0 is CODE, 1 the amount and 2 the time.
    definition.m_strTgtOwner = "TGTLIB";
    definition.m_strTgtTable = "ORDERS";
    definition.m_nPublicPrivs = 0;
    CTargetColumnArray columns;
    // The default is SQL text, so its quotes are part of it. An insert that leaves CODE out gets
    // X.
    CTargetColumn code = Column("CODE", kTypeChar, 10, 0, CTargetColumn::Key | CTargetColumn::HasDefault);
    code.m_nCcsid = 37;
    code.m_strDefault = "'X'";
    CTargetColumn amount = Column("ORDER_AMOUNT_TOTAL", kTypeDecimal, 11, 2, CTargetColumn::NullableFlag);
    amount.m_strSystemName = "ORDAMT";
    columns.Add(code);
    columns.Add(amount);
    columns.Add(Column("WHEN", kTypeTimestamp, 0, 0, CTargetColumn::NullableFlag));
    definition.SetTargetColumns(columns);
    CTargetIndexArray indexes;
    // The indexes are built from the columns as the definition holds them after SetTargetColumns,
    // so that name and id agree with the definition's own.
    const CTargetColumnArray& kept = definition.m_colsTarget;
    indexes.Add(Index("ORDIX1", CTargetIndex::Plain, 0, *kept[1], CIndexColumn::Descending));
    indexes.Add(Index("ORDIX2", CTargetIndex::Unique, 0, *kept[0], CIndexColumn::Ascending));
    indexes.Add(Index("ORDIX3", CTargetIndex::UniqueWhereNotNull, 0, *kept[2], CIndexColumn::Unspecified));
    indexes.Add(Index("ORDIX4", CTargetIndex::EncodedVector, 50, *kept[1], CIndexColumn::Ascending));
    definition.SetIndexes(indexes);
  }
  // The host's refusals the case did not expect (a missing index is dropped
  // on purpose).
  std::vector<std::string> UnexpectedRefusals() {
    // Dropping an index that is not there is logged as an error although the save goes on, so
    // those lines are passed over. What remains should be empty after a good save.
    std::vector<std::string> unexpected;
    for (const std::string& sql : RefusedStatements(Log()))
      if (sql.rfind("DROP INDEX ", 0) != 0) unexpected.push_back(sql);
    return unexpected;
  }
  // Columns of an ODBC catalog list as ADMIN, each row's values joined by "|".
  static std::vector<std::string> ListRows(const std::function<SQLRETURN(SQLHSTMT)>& list,
                                           std::initializer_list<int> columns) {
    // Opens a connection of its own with plain ODBC calls, so the list is what another program
    // would get, and not what the editor's connection knows. The caller supplies the catalog call.
    // If a step fails, the result is an empty list.
    std::vector<std::string> rows;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    SQLAllocEnv(&env);
    SQLAllocConnect(env, &dbc);
    const std::string connect = "DSN=Transfer Source;UID=ADMIN;PWD=SECRET1";
    if (SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                       SQL_DRIVER_NOPROMPT)) &&
        SQL_SUCCEEDED(SQLAllocStmt(dbc, &statement)) && SQL_SUCCEEDED(list(statement))) {
      while (SQL_SUCCEEDED(SQLFetch(statement))) {
        std::string row;
        // Column numbers are passed in rising order, because many drivers let SQLGetData go only
        // forward in a row.
        for (int column : columns) {
          // The buffer is cleared for each column, and a value of 256 characters or more is cut to
          // 255. NULL is told from empty text by the length the driver returns.
          char value[256] = {};
          SQLLEN length = 0;
          SQLGetData(statement, column, SQL_C_CHAR, value, sizeof value, &length);
          row += (row.empty() ? "" : "|") + (length == SQL_NULL_DATA ? std::string("NULL") : std::string(value));
        }
        rows.push_back(row);
      }
    }
    // The statement goes before its connection, and the connection before the environment. This
    // also runs when connecting failed.
    if (statement != SQL_NULL_HSTMT) SQLFreeStmt(statement, SQL_DROP);
    SQLDisconnect(dbc);
    SQLFreeConnect(dbc);
    SQLFreeEnv(env);
    return rows;
  }
  // Takes the grantee, the privilege and whether it may be granted on, for example
  // PUBLIC|SELECT|NO. Rows of other grantees, such as the owner, are left out.
  static std::vector<std::string> PublicPrivileges() {
    std::vector<std::string> rows;
    for (const std::string& row : ListRows([](SQLHSTMT s) {
           return SQLTablePrivileges(s, nullptr, 0, (SQLCHAR*)"TGTLIB", SQL_NTS, (SQLCHAR*)"ORDERS", SQL_NTS);
         }, {5, 6, 7}))
      if (row.rfind("PUBLIC|", 0) == 0) rows.push_back(row);
    return rows;
  }
  // Sets one refusal on the editor's connection; with ORDERS, GRANT and -551 the call reads
  // SP_REFUSE_NEXT_STATEMENT('ORDERS', 'GRANT', -551). Call it right before the save it is meant
  // for. A failed ASSERT leaves only this helper, and the test goes on.
  void RefuseNext(const char* table, const char* verb, int sqlcode) {
    DulStatement* statement = nullptr;
    ASSERT_TRUE(DulSucceeded(m_connection->AllocateStatement(statement)));
    const CString call = CString("{call SP_REFUSE_NEXT_STATEMENT('") + table + "', '" + verb + "', " +
                         CString(std::to_string(sqlcode).c_str()) + ")}";
    EXPECT_TRUE(DulSucceeded(statement->ExecuteDirect(call, 0)));
    m_connection->FreeStatement(statement);
  }
  // Runs a statement in a transaction of the editor's connection; the
  // host's message when refused.
  std::string Write(const std::string& sql) {
    // An empty result means the statement ran and was committed. Without a statement or
    // transaction the result is a text of its own, so a caller that expects an empty one fails.
    DulStatement* statement = nullptr;
    if (!DulSucceeded(m_connection->AllocateStatement(statement)) || !BeginTrans(m_connection)) return "no statement";
    CString error;
    // The message is fetched here because the error belongs to the statement, which is freed next.
    if (!DulSucceeded(statement->ExecuteDirect(sql.c_str(), 0))) statement->StatementError().Message(error);
    m_connection->FreeStatement(statement);
    if (error.IsEmpty()) CommitTrans(m_connection);
    else RollbackTrans(m_connection);
    return std::string(error);
  }
  static std::vector<std::string> Rows() {
    // CODE has a fixed length of ten and comes back padded, so it is trimmed before it is
    // compared.
    return HostRows("SELECT TRIM(CODE), ORDER_AMOUNT_TOTAL FROM TGTLIB.ORDERS ORDER BY 1");
  }
};

TEST_F(HostTarget, ANewTargetIsCreatedWithItsNamesKeysAndIndexes) {
  Def definition;
  Fill(definition);
  // A new definition already carries this mark, which is what makes SaveTarget create the table.
  ASSERT_TRUE(definition.m_nDefFlags & Def::RecreateTarget);
  ASSERT_TRUE(definition.SaveTarget(m_connection)) << Log();
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
  // The mask leaves only the marks about the target. RecreateTarget is gone, so a second save
  // would not make the table again.
  EXPECT_EQ(definition.m_nDefFlags & Def::kTargetMarks, Def::TargetFound | Def::CreatedHere);
  EXPECT_EQ(definition.m_strTgtSysOwner, "TGTLIB");
  EXPECT_EQ(definition.m_strTgtSysTable, "ORDERS");
  // The amount by its system name, the code by its default, the key and the
  // unique index refusing a second code.
  EXPECT_EQ(Write("INSERT INTO TGTLIB.ORDERS (KV_TRANSFER_TIME, ORDER_AMOUNT_TOTAL) VALUES (CURRENT TIMESTAMP, 1.5)"),
            "");
  // The insert gives no CODE and names KV_TRANSFER_TIME, a column the save adds although Fill does
  // not list it. Reading ORDAMT shows the system name, and the scale of 2 turns 1.5 into 1.50.
  EXPECT_EQ(HostRows("SELECT ORDAMT FROM TGTLIB.ORDERS"), std::vector<std::string>{"1.50"});
  EXPECT_NE(Write("INSERT INTO TGTLIB.ORDERS (KV_TRANSFER_TIME, CODE) VALUES (CURRENT TIMESTAMP, 'X')"), "");
  EXPECT_EQ(Rows(), std::vector<std::string>{"X|1.50"});
  // A drop succeeds only for an index that exists, so this proves that the four were made.
  for (const char* index : {"ORDIX1", "ORDIX2", "ORDIX3", "ORDIX4"})
    EXPECT_TRUE(RunOnHost(std::string("DROP INDEX TGTLIB.") + index)) << index;
  EXPECT_EQ(UnexpectedRefusals(), std::vector<std::string>{});
  EXPECT_TRUE(definition.TargetExists(m_connection));
  EXPECT_EQ(definition.m_colsTarget.m_nFlag, 1);
}

TEST_F(HostTarget, AMissingLibraryIsCreatedOnlyWhenTheUserSaysSoAndOnlyUnderASystemName) {
  // The three cases are a library made on Yes, one declined with No, and a name with a command
  // option behind it. For the last the user says Yes, but the name is refused before a command is
  // built from it.
  const struct {
    const char* library;
    int answer;
    bool saved;
    std::vector<QString> messages;
  } cases[] = {
      {"NEWLIB", IDYES, true, {"NEWLIB does not exist.  Would you like to create it now?"}},
      {"NOLIB", IDNO, false,
       {"NOLIB does not exist.  Would you like to create it now?",
        "You must select a valid Collection for this Distribution."}},
      {"MYLIB AUT(*ALL)", IDYES, false,
       {"MYLIB AUT(*ALL) does not exist.  Would you like to create it now?",
        "'MYLIB AUT(*ALL)' is not a name the host accepts in a command. Nothing was run.",
        "You must select a valid Collection for this Distribution."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    // A library left by an earlier run would bring no question, so it is removed first.
    RunOnHost(std::string("DROP COLLECTION ") + c.library);
    Def definition;
    Fill(definition);
    definition.m_strTgtOwner = c.library;
    AnswerMessages({c.answer});
    EXPECT_EQ(definition.SaveTarget(m_connection) != FALSE, c.saved) << Log();
    EXPECT_EQ(TakeMessages(), c.messages);
    // A failed save keeps the mark, so the next save still knows that the table has to be made.
    EXPECT_EQ(definition.m_nDefFlags & Def::RecreateTarget, c.saved ? 0 : Def::RecreateTarget);
  }
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM NEWLIB.ORDERS"), std::vector<std::string>{"0"});
  // Both searches give the same position only if the first mention of the name in the log is the
  // refusal, or if there is none. A command logged with the name before it would come first and
  // break the equality.
  EXPECT_EQ(Log().find("MYLIB AUT"), Log().find("MYLIB AUT(*ALL)' is not"));
}

TEST_F(HostTarget, AnExistingTableIsMadeAgainOnlyAfterTheUserAccepted) {
  Def definition;
  Fill(definition);
  ASSERT_TRUE(definition.SaveTarget(m_connection)) << Log();
  // This row shows whether the table was replaced: it is still there after No and gone after Yes.
  ASSERT_TRUE(RunOnHost("INSERT INTO TGTLIB.ORDERS (KV_TRANSFER_TIME, CODE) VALUES (CURRENT TIMESTAMP, 'A')"));
  const QString question = "Changes to the target table require a DROP and CREATE to be executed.\r\nThis will cause "
                           "existing data to be removed from the table.\r\n\r\nSelect YES to continue or NO to return "
                           "to the definition dialog.";
  // The mark on a table that already exists, with no column to alter, is what brings up the
  // question.
  definition.m_nDefFlags |= Def::RecreateTarget;
  AnswerMessages({IDNO});
  EXPECT_FALSE(definition.SaveTarget(m_connection));
  EXPECT_EQ(TakeMessages(), std::vector<QString>{question});
  EXPECT_EQ(Rows(), std::vector<std::string>{"A|NULL"});
  // Declining leaves the mark set, which is why the second save asks again without setting it
  // anew.
  EXPECT_TRUE(definition.m_nDefFlags & Def::RecreateTarget);
  AnswerMessages({IDYES});
  EXPECT_TRUE(definition.SaveTarget(m_connection)) << Log();
  EXPECT_EQ(TakeMessages(), std::vector<QString>{question});
  EXPECT_EQ(Rows(), std::vector<std::string>{});
  EXPECT_EQ(UnexpectedRefusals(), std::vector<std::string>{});
}

TEST_F(HostTarget, ColumnsAreAlteredInPlaceKeepingTheRowsOrAfterARefusalAsTheUserSays) {
  Def definition;
  Fill(definition);
  ASSERT_TRUE(definition.SaveTarget(m_connection)) << Log();
  ASSERT_EQ(Write("INSERT INTO TGTLIB.ORDERS (KV_TRANSFER_TIME, CODE, ORDER_AMOUNT_TOTAL) VALUES (CURRENT TIMESTAMP, 'A',"
                  " 2)"), "");
  // The change is described by a copy of the column in the list of alterations. The marks say
  // which parts of it are to be sent, here the length, raised from 11 to 13, and the default.
  CTargetColumn* wider = new CTargetColumn(*definition.m_colsTarget[1]);
  wider->m_nPrecision = 13;
  wider->m_strDefault = "1.5";
  wider->SetAlterMark(CTargetColumn::LengthRaised);
  wider->SetAlterMark(CTargetColumn::DefaultSet);
  definition.AddAlterColumn(wider);
  // With this mark the save tries to alter the columns in place, so RecreateTarget alone no longer
  // leads to the drop question, and no message is expected.
  definition.SetAlterMark(1);
  definition.m_nDefFlags |= Def::RecreateTarget;
  ASSERT_TRUE(definition.SaveTarget(m_connection)) << Log();
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
  // Row A keeps its 2.00, which shows that the table was not made again, and row B takes the new
  // default of 1.5.
  ASSERT_TRUE(RunOnHost("INSERT INTO TGTLIB.ORDERS (KV_TRANSFER_TIME, CODE) VALUES (CURRENT TIMESTAMP, 'B')"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A|2.00", "B|1.50"}));

  // Fewer digits: the host refuses, and the user chooses.
  definition.RemoveAlterColumn(0);
  CTargetColumn* narrower = new CTargetColumn(*definition.m_colsTarget[1]);
  narrower->m_nPrecision = 3;
  narrower->SetAlterMark(CTargetColumn::LengthRaised);
  definition.AddAlterColumn(narrower);
  definition.m_nDefFlags |= Def::RecreateTarget;
  // No comes first because Yes empties the table. After No the alteration and the mark remain, so
  // the second round meets the same refusal; the rows go from 2 to 0 only then.
  for (int answer : {IDNO, IDYES}) {
    AnswerMessages({answer});
    EXPECT_EQ(definition.SaveTarget(m_connection) != FALSE, answer == IDYES) << Log();
    const std::vector<QString> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith("The following error occurred attempting an ALTER COLUMN to "
                                       "ORDER_AMOUNT_TOTAL:\r\n\r\n[Kestrova][KVODBC][Host]"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith("\r\n\r\nYES to accept error and execute DROP/CREATE of table (existing data is "
                                     "lost).\r\nNO to cancel SAVE and work with definition."));
    EXPECT_EQ(Rows().size(), answer == IDYES ? 0u : 2u);
  }
}

// The table is created earlier in the same save, so a refusal at the grant or at the third index
// must also undo that creation.
TEST_F(HostTarget, ARefusalHalfWayLeavesTheTableAsItWasAndTheMarksToRepeatTheSave) {
  const struct {
    const char* object;
    const char* verb;
    const char* message;  // how the refusal shows
  } cases[] = {
      {"ORDERS", "GRANT", "Unable to set the privileges on target table <TGTLIB.ORDERS> due to the following error."
                          "\n\n[Kestrova][KVODBC][Host]Refused for a test on ORDERS."},
      {"ORDIX3", "CREATE", "[Kestrova][KVODBC][Host]Refused for a test on ORDIX3."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.verb);
    RunOnHost("DROP TABLE TGTLIB.ORDERS");
    Def definition;
    Fill(definition);
    // With 0 there would be nothing to grant and the first case would never meet its refusal; 32
    // gives SELECT to PUBLIC.
    definition.m_nPublicPrivs = 32;
    // Taken before the save, to compare with what the failed one leaves.
    const int marks = definition.m_nDefFlags & Def::kTargetMarks;
    RefuseNext(c.object, c.verb, -551);
    EXPECT_FALSE(definition.SaveTarget(m_connection));
    const std::vector<QString> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(c.message)) << messages[0].toStdString();
    // The select has to fail: the table made before the refusal is gone again.
    EXPECT_FALSE(RunOnHost("SELECT * FROM TGTLIB.ORDERS"));
    EXPECT_EQ(definition.m_nDefFlags & Def::kTargetMarks, marks);
    // The refusal counted for one statement only, so the same definition now saves without being
    // changed or marked again.
    EXPECT_TRUE(definition.SaveTarget(m_connection)) << Log();
    EXPECT_EQ(PublicPrivileges(), std::vector<std::string>{"PUBLIC|SELECT|NO"});
  }
}

TEST_F(HostTarget, ColumnTextsHeadingsAndPublicPrivilegesShowInTheCatalogLists) {
  Def definition;
  Fill(definition);
  CTargetColumnArray columns = definition.m_colsTarget;
  // The text and the second heading hold a single quote, which has to be doubled in the statement
  // and come back single in the list.
  columns[0]->m_strDescription = "It's the code";
  columns[0]->m_strHeading1 = "Order";
  columns[0]->m_strHeading2 = "Code's";
  definition.SetTargetColumns(columns);
  definition.m_nPublicPrivs = 32;
  ASSERT_TRUE(definition.SaveTarget(m_connection)) << Log();
  EXPECT_EQ(UnexpectedRefusals(), std::vector<std::string>{});
  // Column 4 is the name, 12 the remarks and 19 the driver's own heading. The two heading parts
  // come back joined by a space, and a column without a heading shows its name.
  EXPECT_EQ(ListRows([](SQLHSTMT s) {
              return SQLColumns(s, nullptr, 0, (SQLCHAR*)"TGTLIB", SQL_NTS, (SQLCHAR*)"ORDERS", SQL_NTS, nullptr, 0);
            }, {4, 12, 19}),
            (std::vector<std::string>{"KV_TRANSFER_TIME|NULL|KV_TRANSFER_TIME", "CODE|It's the code|Order Code's",
                                      "ORDER_AMOUNT_TOTAL|NULL|ORDER_AMOUNT_TOTAL", "WHEN|NULL|WHEN"}));
  // The first case follows the save with 32 above, so it shows that SELECT is taken away again.
  // From 127 to 255 only the bit 128 is added: the same seven privileges are listed, now with YES
  // for granting on.
  const struct {
    int privileges;
    std::vector<std::string> listed;
  } cases[] = {
      {0, {}},
      {32, {"PUBLIC|SELECT|NO"}},
      {127, {"PUBLIC|ALTER|NO", "PUBLIC|DELETE|NO", "PUBLIC|INDEX|NO", "PUBLIC|INSERT|NO", "PUBLIC|REFERENCES|NO",
             "PUBLIC|SELECT|NO", "PUBLIC|UPDATE|NO"}},
      {255, {"PUBLIC|ALTER|YES", "PUBLIC|DELETE|YES", "PUBLIC|INDEX|YES", "PUBLIC|INSERT|YES", "PUBLIC|REFERENCES|YES",
             "PUBLIC|SELECT|YES", "PUBLIC|UPDATE|YES"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.privileges);
    definition.m_nPublicPrivs = static_cast<short>(c.privileges);
    // This mark alone makes the save renew the privileges. The table stays and no question is
    // expected; a save that succeeds clears the mark.
    definition.m_nDefFlags |= Def::PrivilegesChanged;
    ASSERT_TRUE(definition.SaveTarget(m_connection)) << Log();
    EXPECT_EQ(PublicPrivileges(), c.listed);
    EXPECT_FALSE(definition.m_nDefFlags & Def::PrivilegesChanged);
  }
  EXPECT_EQ(UnexpectedRefusals(), std::vector<std::string>{});
}

// Names, texts and headings that hold quotes, keywords and statement ends
// each stay one name or one text; a default that is more than one value
// stops the save before anything runs.
TEST_F(HostTarget, HostileNamesAndTextsStayWhatTheyAre) {
  // The hostile texts are saved and then read back from the catalog, which shows each of them as
  // one whole name or text.
  Def definition;
  definition.m_strTgtOwner = "TGTLIB";
  definition.m_strTgtTable = "x'; DROP TABLE OBINST --";
  definition.m_nPublicPrivs = 0;
  CTargetColumnArray columns;
  // Without a doubled inner quote the first name would become two columns. SELECT is a keyword,
  // and a.b would read as a qualified name if it were not quoted.
  for (const char* name : {"A\" INT, B INT", "SELECT", "a.b"})
    columns.Add(Column(name, kTypeInteger, 0, 0, CTargetColumn::NullableFlag));
  columns[0]->m_strDescription = "a'); DROP TABLE T --";
  // The heading has twenty characters with the quote last. Doubled it has twenty-one, so cutting
  // the finished text at twenty would split the pair and leave the literal open.
  columns[1]->m_strHeading1 = "abcdefghijklmnopqrs'";
  definition.SetTargetColumns(columns);
  ASSERT_TRUE(definition.SaveTarget(m_connection)) << Log();
  EXPECT_EQ(UnexpectedRefusals(), std::vector<std::string>{});
  EXPECT_EQ(ListRows([](SQLHSTMT s) {
              return SQLColumns(s, nullptr, 0, (SQLCHAR*)"TGTLIB", SQL_NTS, (SQLCHAR*)"x'; DROP TABLE OBINST --",
                                SQL_NTS, nullptr, 0);
            }, {4, 12, 19}),
            (std::vector<std::string>{"KV_TRANSFER_TIME|NULL|KV_TRANSFER_TIME",
                                      "A\" INT, B INT|a'); DROP TABLE T --|A\" INT, B INT", "SELECT|NULL|abcdefghijklmnopqrs'",
                                      "a.b|NULL|a.b"}));
  // One row comes back only while the table still exists; if the DROP inside the name had run,
  // there would be none.
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.OBINST").size(), 1u);

  Def refused;
  Fill(refused);
  // Put into the CREATE as it stands, this default would end after the 0 and add a column X.
  refused.m_colsTarget[1]->m_strDefault = "0, X INT";
  EXPECT_FALSE(refused.SaveTarget(m_connection));
  EXPECT_EQ(TakeMessages(), std::vector<QString>{"The default of column ORDER_AMOUNT_TOTAL must be one literal, NULL or "
                                                 "a special register:\n0, X INT"});
  EXPECT_FALSE(RunOnHost("SELECT * FROM TGTLIB.ORDERS"));
}

// The target commits first: a catalog refused half way leaves the new table,
// stores no row of the definition and keeps it new; the next save writes it.
TEST_F(HostTarget, ACatalogRefusedAfterTheTargetKeepsTheTableAndTheNextSaveWritesTheRows) {
  // Target and catalog are saved in two steps, and the second one is made to fail.
  Def definition;
  Fill(definition);
  definition.m_strName = "Half way";
  // The target is saved alone first, so the refusal set next can only meet the writing of the
  // catalog rows.
  ASSERT_TRUE(definition.SaveTarget(m_connection)) << Log();
  RefuseNext("TGTCOLS", "INSERT", -551);
  EXPECT_FALSE(definition.SaveDefinition(m_connection));
  // The id stays at -1 and the object stays new, so the next save inserts it instead of updating
  // rows that do not exist.
  EXPECT_EQ(definition.m_nObjectId, -1);
  EXPECT_TRUE(definition.m_nFlags & CCatalogObject::New);
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.OBINST WHERE OBJECTNAME = 'Half way'"),
            std::vector<std::string>{"0"});
  // Looks for index statements whose definition is not in OBINST: rows written before the refusal
  // must not stay behind without their owner.
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.STMTDEF WHERE SQL_STMT LIKE '%ORDIX1%' AND OBJECTID NOT IN"
                     " (SELECT OBJECTID FROM KESTROVA.OBINST)"),
            std::vector<std::string>{"0"});
  EXPECT_EQ(Rows(), std::vector<std::string>{});
  EXPECT_NE(Log().find("Refused for a test on TGTCOLS."), std::string::npos);

  ASSERT_TRUE(definition.SaveDefinition(m_connection)) << Log();
  const std::string id = std::to_string(definition.m_nObjectId);
  // The three columns of Fill are stored; KV_TRANSFER_TIME, which the save adds to the table, is
  // not among them.
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.TGTCOLS WHERE OBJECTID = " + id), std::vector<std::string>{"3"});
  EXPECT_EQ(definition.m_colsTarget.m_nFlag, 1);
}

// The questions as the user sees them, for pictures: the missing library
// (answered Yes), the drop and create (No) and the refused ALTER COLUMN (No).
TEST_F(HostTarget, ItsQuestionsShowInBoxes) {
  RunOnHost("DROP COLLECTION PICLIB");
  // The other tests answer messages without a window; here the real boxes are shown, and the
  // earlier handler is kept to be put back.
  const KvMessageBoxHandler previous = KvSetMessageBoxHandler(&KvlShowMessageBox);
  std::vector<QString> shown;
  // Runs for each modal window while the save waits for it. Windows that are not message boxes are
  // left alone. The first three boxes are pictured, and one beyond them would still get No, so the
  // save is not left waiting.
  ModalAnswers answer([&shown](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    if (box == nullptr) return;
    shown.push_back(box->text());
    const char* names[] = {"message_285", "message_61454", "message_61484"};
    if (shown.size() <= 3) SaveWindowPicture(box, names[shown.size() - 1]);
    box->button(shown.size() == 1 ? QMessageBox::Yes : QMessageBox::No)->click();
  });
  Def definition;
  Fill(definition);
  definition.m_strTgtOwner = "PICLIB";
  EXPECT_TRUE(definition.SaveTarget(m_connection)) << Log();
  definition.m_nDefFlags |= Def::RecreateTarget;
  EXPECT_FALSE(definition.SaveTarget(m_connection));
  // The mark for the drop is still set from the save just declined, so only the alteration has to
  // be added to get the third question.
  CTargetColumn* narrower = new CTargetColumn(*definition.m_colsTarget[1]);
  narrower->m_nPrecision = 3;
  narrower->SetAlterMark(CTargetColumn::LengthRaised);
  definition.AddAlterColumn(narrower);
  definition.SetAlterMark(1);
  EXPECT_FALSE(definition.SaveTarget(m_connection));
  // Done before the ASSERT that follows, which would leave the function on failure and keep the
  // boxes on for later tests.
  KvSetMessageBoxHandler(previous);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "PICLIB does not exist.  Would you like to create it now?");
  EXPECT_TRUE(shown[1].startsWith("Changes to the target table require a DROP and CREATE")) << shown[1].toStdString();
  EXPECT_TRUE(shown[2].startsWith("The following error occurred attempting an ALTER COLUMN to ORDER_AMOUNT_TOTAL"))
      << shown[2].toStdString();
}

// The same saves on SQLite's driver, which has no libraries, column texts or
// privileges and no ALTER COLUMN.
class SqliteTarget : public HostTarget {
protected:
  // The host connection of the base class stays open beside the SQLite one, and the tests pass
  // m_sqlite to SaveTarget.
  void SetUp() override {
    HostTarget::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(DulSucceeded(g_pDataSourceManager->DataSource("Transfer Sqlite", m_source)));
    ASSERT_TRUE(DulSucceeded(m_source->AllocateConnection("", m_sqlite)));
    m_sqlite->SetAsyncEnabled(0);
    // The file outlasts a single test, so a table from the test before is removed; SQLite drops
    // its indexes with it.
    SqliteRun("DROP TABLE IF EXISTS ORDERS");
  }
  // Runs after a skipped or failed SetUp too, when there may be no connection to free. It is given
  // back to its source before the base class cleans up.
  void TearDown() override {
    if (m_sqlite) m_source->FreeConnection(m_sqlite);
    HostTarget::TearDown();
  }
  // Starts from the host's definition and takes out the library, the Ccsid, the system name and
  // two of the four indexes. The plain and the unique one remain.
  static void FillForSqlite(Def& definition) {
    Fill(definition);
    // The host's words SQLite does not take.
    definition.m_strTgtOwner.Empty();
    definition.m_colsTarget[0]->m_nCcsid = 0;
    definition.m_colsTarget[1]->m_strSystemName.Empty();
    CTargetIndexArray indexes;
    indexes.Add(*definition.m_indexes[0]);
    indexes.Add(*definition.m_indexes[1]);
    definition.SetIndexes(indexes);
  }
  // The rows of a query on the SQLite file, values joined by "|".
  static std::vector<std::string> SqliteRows(const std::string& sql) {
    // Reads the file directly, in the same form as HostRows, so expected rows are written alike
    // for both. A query that cannot be prepared gives no rows.
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open(s_sqlite.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
          // SQLite returns a null pointer for NULL, and its text is valid only until the next
          // step, so it is copied into the row at once.
          const unsigned char* text = sqlite3_column_text(statement, i);
          row += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
        }
        rows.push_back(row);
      }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
  }
  static void SqliteRun(const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(s_sqlite.c_str(), &db) == SQLITE_OK) sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  // In sqlite_master an index carries the name of its table in tbl_name, so the list holds the
  // table and its indexes together.
  static std::vector<std::string> Tables() {
    return SqliteRows("SELECT name FROM sqlite_master WHERE tbl_name = 'ORDERS' ORDER BY name");
  }

  DulDataSource* m_source = nullptr;
  DulConnection* m_sqlite = nullptr;
};

// The refusals here are logged without a message to the user, and the save still succeeds.
TEST_F(SqliteTarget, TextsAndTheRevokeTheDriverRefusesAreLoggedAndTheSaveGoesOn) {
  Def definition;
  FillForSqlite(definition);
  ASSERT_TRUE(definition.SaveTarget(m_sqlite)) << Log();
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
  // The last name is the index SQLite makes by itself for the key; small letters sort behind
  // capitals.
  EXPECT_EQ(Tables(), (std::vector<std::string>{"ORDERS", "ORDIX1", "ORDIX2", "sqlite_autoindex_ORDERS_1"}));
  EXPECT_TRUE(definition.m_nDefFlags & Def::TargetFound);
  const std::string log = Log();
  const std::vector<std::string> refused = RefusedStatements(log);
  // The positions show the order of the work: the column texts come first, then the revoke, then
  // the drop of an old index before it is made.
  ASSERT_EQ(refused.size(), 5u) << log;
  EXPECT_EQ(refused[0].rfind("LABEL ON COLUMN ORDERS(CODE TEXT IS ''", 0), 0u);
  EXPECT_EQ(refused[2], "REVOKE ALL ON ORDERS FROM PUBLIC");
  EXPECT_NE(log.find("Error revoking privileges from target table.\n"), std::string::npos);
  EXPECT_EQ(refused[3], "DROP INDEX ORDIX1");
}

// A refused REVOKE is only logged, but a refused GRANT ends the save. The definition asked for a
// privilege that cannot be given, so the table is undone and the marks are as before.
TEST_F(SqliteTarget, ARefusedGrantTakesTheNewTableBack) {
  Def definition;
  FillForSqlite(definition);
  definition.m_nPublicPrivs = 32;
  EXPECT_FALSE(definition.SaveTarget(m_sqlite));
  const std::vector<QString> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].startsWith("Unable to set the privileges on target table <ORDERS> due to the following "
                                     "error.\n\n"))
      << messages[0].toStdString();
  EXPECT_EQ(Tables(), std::vector<std::string>{});
  EXPECT_TRUE(definition.m_nDefFlags & Def::RecreateTarget);
  EXPECT_FALSE(definition.m_nDefFlags & Def::TargetFound);
}

TEST_F(SqliteTarget, AnAlterColumnTheDriverRefusesLeadsToTheDropAndCreateQuestion) {
  Def definition;
  FillForSqlite(definition);
  ASSERT_TRUE(definition.SaveTarget(m_sqlite)) << Log();
  // The row goes in past the driver, and its loss at the end shows that the table was made again.
  SqliteRun("INSERT INTO ORDERS (KV_TRANSFER_TIME, CODE) VALUES ('2026-01-01 00:00:00', 'A')");
  CTargetColumn* wider = new CTargetColumn(*definition.m_colsTarget[0]);
  wider->m_nPrecision = 20;
  wider->SetAlterMark(CTargetColumn::LengthRaised);
  definition.AddAlterColumn(wider);
  definition.SetAlterMark(1);
  definition.m_nDefFlags |= Def::RecreateTarget;
  // One answer is enough: the question about the refused alteration already covers the drop, so
  // the general one does not follow.
  AnswerMessages({IDYES});
  EXPECT_TRUE(definition.SaveTarget(m_sqlite)) << Log();
  const std::vector<QString> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].startsWith("The following error occurred attempting an ALTER COLUMN to CODE:\r\n\r\n"))
      << messages[0].toStdString();
  // A count of 0 means a new, empty table; without a table there would be no row to compare.
  EXPECT_EQ(SqliteRows("SELECT COUNT(*) FROM ORDERS"), std::vector<std::string>{"0"});
}

}  // namespace
