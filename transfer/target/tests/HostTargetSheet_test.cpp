// The target sheet on the host stand-in: a new definition's target made in
// the wizard (collection created, columns seeded from the source, all
// privileges), an existing table kept, replaced or left, the columns of a
// kept table altered or made again, and hostile names staying one name.
#include "HostTransfer.h"
#include "ColumnDetailsDlg.h"
#include "TargetDetails.h"
#include "TargetText.h"
#include "TransferObjects.h"

#include <DulConnection.h>
#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

using Def = CTransferDefinition;

CTargetColumn Column(const char* name, short type, short precision, short scale, const char* expression) {
  CTargetColumn column;
  column.m_strName = name;
  column.m_nSqlType = type;
  column.m_nPrecision = precision;
  column.m_nScale = scale;
  column.m_nColFlags = CTargetColumn::NullableFlag;
  column.m_strSourceExpr = expression;
  return column;
}

class HostTargetSheet : public HostTransfer {
protected:
  // PLAIN reads and writes the targets as PUBLIC's privileges allow.
  static void SetUpTestSuite() { StartStandIn({"--for-tests", "--user", "PLAIN:SECRET2"}); }
  void SetUp() override {
    HostTransfer::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(StartConnected());
    // SaveTarget is given this connection, while the sheets work with the data source found below.
    m_connection = m_app->GetControlConnection();
    ASSERT_TRUE(DulSucceeded(g_pDataSourceManager->DataSource("Transfer Control", m_target)));
    // The results of both drops are ignored, because neither collection need exist. NEWLIB is not
    // made again: the wizard test depends on its absence.
    RunOnHost("DROP COLLECTION TGTLIB");
    RunOnHost("DROP COLLECTION NEWLIB");
    ASSERT_TRUE(RunOnHost("CREATE COLLECTION TGTLIB"));
    TakeMessages();
    AnswerMessages({});
  }
  // A definition read from a source of a code, an amount and a big count.
  static void Fill(Def& definition) {
    definition.m_strTgtServer = "Transfer Control";
    definition.m_nDefFlags |= Def::SourceValid;
    // Starts without any privilege, so bits found later were set by the page or by the test
    // itself.
    definition.m_nPublicPrivs = 0;
    CTargetColumnArray source;
    source.Add(Column("CODE", kTypeChar, 10, 0, "T1.CODE"));
    source.Add(Column("AMOUNT", kTypeDecimal, 9, 2, "T1.AMOUNT"));
    source.Add(Column("COUNTED", kTypeBigInt, 19, 0, "T1.COUNTED"));
    // Only the source columns are set. A test either gives the target columns itself or lets the
    // sheet seed them from these.
    definition.SetSourceColumns(source);
  }
  static void MakeExistingTable() {
    // The stamp column comes first and is not counted among the definition's columns, so a sheet
    // that keeps this table lists two, CODE and AMOUNT.
    ASSERT_TRUE(RunOnHost("CREATE TABLE TGTLIB.ORDERS (KV_TRANSFER_TIME TIMESTAMP NOT NULL, CODE CHAR(10),"
                          " AMOUNT DECIMAL(9, 2))"));
    ASSERT_TRUE(RunOnHost("INSERT INTO TGTLIB.ORDERS VALUES (CURRENT TIMESTAMP, 'A', 1.25)"));
  }

  DulConnection* m_connection = nullptr;
  DulDataSource* m_target = nullptr;
};

TEST_F(HostTargetSheet, TheWizardMakesANewTargetWithItsCollectionColumnsAndPrivileges) {
  Def definition;
  Fill(definition);
  TargetDetails sheet(m_target, definition, nullptr);
  // Has to be set before DoModal, which then runs the pages with Next and Finish and returns
  // ID_WIZFINISH instead of IDOK.
  sheet.m_psh.dwFlags |= PSH_WIZARD;
  AnswerMessages({IDYES});
  WhenModal([&sheet](QWidget*) {
    sheet.findChild<QComboBox*>("1003")->setEditText("NEWLIB");
    sheet.findChild<QComboBox*>("1006")->setEditText("ORDERS");
    SaveWindowPicture(&sheet, "target-table");
    // Leaving the table page validates the names. NEWLIB is missing at this point, so the creation
    // question comes up here and takes the queued Yes.
    sheet.PressNext();
    SaveWindowPicture(&sheet, "target-columns");
    sheet.PressNext();
    SaveWindowPicture(&sheet, "target-indexes");
    sheet.PressNext();
    sheet.findChild<QPushButton*>("1049")->click();
    SaveWindowPicture(&sheet, "target-privileges");
    sheet.PressFinish();
  });
  ASSERT_EQ(sheet.DoModal(), ID_WIZFINISH);
  EXPECT_EQ(TakeMessages(), std::vector<QString>{"NEWLIB does not exist.  Would you like to create it now?"});
  EXPECT_EQ(definition.m_strTgtOwner, "NEWLIB");
  EXPECT_EQ(definition.m_strTgtTable, "ORDERS");
  // Three columns, although the table made below also has KV_TRANSFER_TIME: the stamp column is
  // added when the table is created and is not part of this list.
  ASSERT_EQ(definition.m_colsTarget.GetSize(), 3);
  // The big count shown and applied as the decimal the table gets.
  EXPECT_EQ(definition.m_colsTarget[2]->m_strName, "COUNTED");
  EXPECT_EQ(definition.m_nPublicPrivs & 0x7F, 0x7F);
  EXPECT_TRUE(definition.m_nDefFlags & Def::PrivilegesChanged);
  EXPECT_TRUE(definition.m_nDefFlags & Def::RecreateTarget);
  // Up to here the table exists only in the definition. The count of 0 that follows shows it was
  // created, and empty.
  ASSERT_TRUE(definition.SaveTarget(m_connection));
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM NEWLIB.ORDERS"), std::vector<std::string>{"0"});
  // The count has 20 digits and is above the largest BIGINT, 9223372036854775807, so the insert
  // succeeds only if COUNTED became a decimal.
  EXPECT_TRUE(RunOnHost("INSERT INTO NEWLIB.ORDERS (KV_TRANSFER_TIME, CODE, AMOUNT, COUNTED) VALUES "
                        "(CURRENT TIMESTAMP, 'A', 1.25, 12345678901234567890)"));
}

// Another user may do on the target what PUBLIC's privileges allow, after
// each save of the privileges page's changes.
TEST_F(HostTargetSheet, PrivilegesTakenAwayOnThePageAreRevokedOnTheHostBySave) {
  // Signs on as PLAIN, who has only what PUBLIC is granted, so success or failure shows the grants
  // really in force on the host.
  const auto plainMay = [](const char* sql) { return RunOnHost(sql, "PLAIN", "SECRET2"); };
  const char* read = "SELECT COUNT(*) FROM TGTLIB.ORDERS";
  const char* write = "INSERT INTO TGTLIB.ORDERS (KV_TRANSFER_TIME, CODE) VALUES (CURRENT TIMESTAMP, 'P')";
  Def definition;
  Fill(definition);
  definition.m_strTgtOwner = "TGTLIB";
  definition.m_strTgtTable = "ORDERS";
  definition.m_nPublicPrivs = 0x7F;
  CTargetColumnArray columns = definition.m_colsSource;
  definition.SetTargetColumns(columns);
  // The first save creates the table with every privilege granted, which gives the steps below
  // something to revoke.
  definition.m_nDefFlags |= Def::RecreateTarget;
  ASSERT_TRUE(definition.SaveTarget(m_connection));
  ASSERT_TRUE(plainMay(read));
  ASSERT_TRUE(plainMay(write));
  const struct {
    int control;  // the check box or button pressed; 0 none
    int privileges;
    // The steps build on one another through the same definition. Unchecking SELECT clears bit
    // 0x20, so 0x7F becomes 0x5F; the same box pressed again restores 0x7F.
    bool written, reads, writes;
  } steps[] = {
      {0, 0x7F, false, true, true},
      {1095, 0x5F, true, false, true},  // SELECT unchecked
      {1095, 0x7F, true, true, true},
      {1050, 0x00, true, false, false},  // Exclude All
  };
  for (const auto& step : steps) {
    TargetDetails sheet(m_target, definition, nullptr);
    WhenModal([&](QWidget*) {
      // Pages count from 0 in the wizard's order: table, columns, indexes, privileges.
      sheet.SetActivePage(3);
      if (step.control != 0) sheet.findChild<QAbstractButton*>(QString::number(step.control))->click();
      sheet.PressOK();
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(definition.m_nPublicPrivs, step.privileges) << step.control;
    // The flag marks a real change. OK on an untouched page leaves it clear, so the first step has
    // nothing to write.
    EXPECT_EQ((definition.m_nDefFlags & Def::PrivilegesChanged) != 0, step.written) << step.control;
    EXPECT_FALSE(definition.m_nDefFlags & Def::RecreateTarget);  // the table and its grants stay
    ASSERT_TRUE(definition.SaveTarget(m_connection));
    EXPECT_EQ(plainMay(read), step.reads) << step.control;
    // Checked apart from reading, because taking SELECT away must leave inserting allowed.
    EXPECT_EQ(plainMay(write), step.writes) << step.control;
  }
  TakeMessages();
}

TEST_F(HostTargetSheet, AnExistingTableIsKeptReplacedOrLeftAsTheUserAnswers) {
  MakeExistingTable();
  const struct {
    int answer;
    bool valid, kept, stampColumn;
    // A kept table brings its own two columns, CODE and AMOUNT; a replaced one gets the three of
    // the source.
    int columns;
  } cases[] = {{IDNO, true, true, true, 2}, {IDYES, true, false, false, 3}, {IDCANCEL, false, false, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Def definition;
    Fill(definition);
    // With the definition's own stamping off, a set stamp box can only come from the kept table
    // having the column.
    definition.m_nDefFlags &= ~Def::StampTargetRows;
    TargetDetails sheet(m_target, definition, nullptr);
    sheet.m_table.m_strCollection = "TGTLIB";
    // Typed in lower case, yet the question about the existing table must still come up, so the
    // name has to match ORDERS.
    sheet.m_table.m_strTable = "orders";
    AnswerMessages({c.answer});
    EXPECT_EQ(sheet.m_table.ValidateTarget() != FALSE, c.valid);
    EXPECT_EQ(TakeMessages(), std::vector<QString>{"The selected Target Table already exists.\r\n\r\nReplace "
                                                   "existing table definition and data?"});
    // A cancelled question leaves the page invalid, so there is nothing to apply or compare.
    if (!c.valid) continue;
    EXPECT_EQ(sheet.m_table.m_bKeepTable != FALSE, c.kept);
    EXPECT_EQ(definition.m_colsTarget.m_nFlag != 0, c.kept);
    EXPECT_EQ(definition.m_bDropTarget != FALSE, !c.kept);
    // The stamp column is the table's own, never one of its columns; a kept
    // table is stamped when it has one.
    EXPECT_EQ(sheet.m_table.m_bTimestamp != FALSE, c.stampColumn);
    EXPECT_EQ(sheet.findChild<QCheckBox*>("1031")->isEnabled(), !c.kept);
    ASSERT_TRUE(sheet.m_table.OnApply());
    ASSERT_EQ(definition.m_colsTarget.GetSize(), c.columns);
    EXPECT_EQ(definition.m_colsTarget[0]->m_strName, "CODE");
  }
  // Yes only marks the table for dropping. SaveTarget is not called here, so the row is still
  // there after all three answers.
  EXPECT_EQ(HostRows("SELECT TRIM(CODE), AMOUNT FROM TGTLIB.ORDERS"), std::vector<std::string>{"A|1.25"});
}

TEST_F(HostTargetSheet, HostileNamesAreRefusedOrStayOneName) {
  // The first case names T in its DROP TABLE. This table is there to be lost if that text ever ran
  // as a statement of its own.
  ASSERT_TRUE(RunOnHost("CREATE TABLE TGTLIB.T (A INTEGER)"));
  const struct {
    const char* collection;
    // A string and not a char pointer, so that one case can hold 129 letters, one more than the
    // 128 an identifier may have.
    std::string table;
    int answer;
    bool valid;
    std::vector<QString> messages;
  } cases[] = {
      {"x'); DROP TABLE T; --", "ORDERS", IDYES, false,
       {"\"x'); DROP TABLE T; --\" does not exist.  Would you like to create it now?",
        "'\"x'); DROP TABLE T; --\"' is not a name the host accepts in a command. Nothing was run.",
        "You must select a valid Collection for this Distribution."}},
      {"TGTLIB", std::string(129, 'T'), IDYES, false,
       {QString("The identifier %1 has too many characters.").arg(QString(129, 'T'))}},
      {"TGTLIB", "\"A\"; DROP TABLE X; --\"", IDYES, true, {}},
      {"TGTLIB", "O'Brien", IDYES, true, {}},
      {"", "ORDERS", IDYES, false, {"Target Owner and Target Table must be specified before saving a definition!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    Def definition;
    Fill(definition);
    TargetDetails sheet(m_target, definition, nullptr);
    sheet.m_table.m_strCollection = c.collection;
    sheet.m_table.m_strTable = c.table.c_str();
    AnswerMessages({c.answer});
    EXPECT_EQ(sheet.m_table.ValidateTarget() != FALSE, c.valid);
    EXPECT_EQ(TakeMessages(), c.messages);
    if (c.valid) {
      // An accepted name is put back into the field in the form SqlName gives it, so later
      // statements carry it as one identifier.
      EXPECT_EQ(sheet.m_table.m_strTable, SqlName(c.table.c_str()));
    }
  }
  // T can still be read and is empty, so none of the embedded statements took effect.
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM TGTLIB.T"), std::vector<std::string>{"0"});
}

TEST_F(HostTargetSheet, AKeptTableIsAlteredWhenWidenedAndMadeAgainOnlyWhenTheUserAgrees) {
  MakeExistingTable();
  Def definition;
  Fill(definition);
  definition.m_strTgtOwner = "TGTLIB";
  definition.m_strTgtTable = "ORDERS";
  {
    // The first sheet only reads the existing table's columns into the definition. The block ends
    // it before a second sheet opens on the same definition.
    TargetDetails reading(m_target, definition, nullptr);
    reading.m_table.m_strCollection = "TGTLIB";
    reading.m_table.m_strTable = "ORDERS";
    AnswerMessages({IDNO});
    ASSERT_TRUE(reading.m_table.ValidateTarget());
    ASSERT_TRUE(reading.m_table.OnApply());
  }
  ASSERT_EQ(definition.m_colsTarget.GetSize(), 2);
  // Takes COUNTED out of the source, leaving CODE and AMOUNT on both sides, so the widened length
  // is the only difference left to save.
  definition.m_colsSource.RemoveAt(2);
  definition.m_bRetainData = TRUE;
  // Keeping the table left this flag nonzero; it goes back to 0 before the second sheet is built.
  definition.m_colsTarget.m_nFlag = 0;
  // Removes the question about the existing table, so the empty list expected after Apply speaks
  // for Apply alone.
  TakeMessages();
  TargetDetails sheet(m_target, definition, nullptr);
  std::vector<QString> narrowed;
  WhenModal([&](QWidget*) {
    sheet.SetActivePage(1);
    auto* list = sheet.findChild<QTreeWidget*>("1030");
    list->setCurrentItem(list->topLevelItem(1));
    auto* length = sheet.findChild<QLineEdit*>("1072");
    EXPECT_EQ(length->text(), "9");
    length->setText("11");
    // setText does not emit textEdited as typing does, so the page is marked as changed by hand.
    sheet.m_columns.SetModified();
    EXPECT_TRUE(sheet.PressApply());
    EXPECT_EQ(TakeMessages(), std::vector<QString>{});
    length->setText("5");
    AnswerMessages({IDNO});
    // Narrowing cannot be done by altering, so the page asks. No keeps the page active and
    // restores 11, the length already applied, not the 9 it had at the start.
    EXPECT_FALSE(sheet.m_columns.OnKillActive());
    narrowed = TakeMessages();
    EXPECT_EQ(length->text(), "11");
    SaveWindowPicture(&sheet, "target-columns-kept");
    sheet.PressOK();
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  ASSERT_EQ(narrowed.size(), 1u);
  EXPECT_TRUE(narrowed[0].startsWith("The Change to Precision requires a DROP and CREATE"));
  // Only AMOUNT is listed for altering. The refused 5 left neither an entry nor a drop mark.
  ASSERT_EQ(definition.m_colsAlter.GetSize(), 1);
  EXPECT_TRUE(definition.m_colsAlter[0]->HasAlterMark(CTargetColumn::LengthRaised));
  EXPECT_FALSE(definition.m_bDropTarget);
  ASSERT_TRUE(definition.SaveTarget(m_connection));
  EXPECT_EQ(HostRows("SELECT TRIM(CODE), AMOUNT FROM TGTLIB.ORDERS"), std::vector<std::string>{"A|1.25"});
  // The amount has nine digits before the point and two after, eleven in all. It fits DECIMAL(11,
  // 2), while the old DECIMAL(9, 2) has room for only seven before the point.
  EXPECT_TRUE(RunOnHost("INSERT INTO TGTLIB.ORDERS VALUES (CURRENT TIMESTAMP, 'B', 123456789.25)"));
}

TEST_F(HostTargetSheet, ColumnDetailsAskBeforeARenameAndKeepASystemNameTheHostWouldQuotePastTen) {
  const QString recreate = "Changes to the target table require a DROP and CREATE to be executed.\r\nThis will cause "
                           "existing data to be removed from the table.\r\n\r\nSelect YES to continue or NO to return "
                           "to the definition dialog.";
  const struct {
    const char* name;
    const char* systemName;
    std::vector<int> answers;
    const char* kept;
    bool recreated;
    std::vector<QString> messages;
  } cases[] = {
      {"AMOUNT", "AMT", {}, "AMT", false, {}},  // only the texts change: nothing asked
      {"AMOUNT", "A INT,B", {IDYES}, "A INT,B", true, {recreate}},
      {"AMOUNT", "ab cdefgh", {IDYES}, "AMT", true,
       {recreate, "Your system name contains one or more characters that cause Ostrane to\nwrap the name in quotes.  "
                  "This causes the length to be greater than 10 characters. \n\nPlease choose a new system name."}},
      {"TOTAL", "AMT", {IDNO, IDYES}, "AMT", true, {recreate, recreate}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.systemName);
    Def definition;
    CTargetColumn column = Column("AMOUNT", kTypeDecimal, 9, 2, "");
    column.m_strSystemName = "AMT";
    ColumnDetailsDlg dialog(nullptr);
    // The dialog works on the caller's objects through these pointers and writes the accepted
    // texts straight into them, which is why the checks below read the local column.
    dialog.m_pColumn = &column;
    dialog.m_pDefinition = &definition;
    AnswerMessages(c.answers);
    WhenModal([&c](QWidget* window) {
      window->findChild<QLineEdit*>("1070")->setText(c.name);
      window->findChild<QLineEdit*>("1179")->setText(c.systemName);
      window->findChild<QLineEdit*>("1180")->setText("It's the amount");
      window->findChild<QPushButton*>("1")->click();
      // After a No the fields are the column's again: type the change once more.
      if (window->isVisible()) {
        window->findChild<QLineEdit*>("1070")->setText(c.name);
        window->findChild<QLineEdit*>("1180")->setText("It's the amount");
        window->findChild<QPushButton*>("1")->click();
      }
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(TakeMessages(), c.messages);
    EXPECT_EQ(std::string(column.m_strSystemName), c.kept);
    EXPECT_EQ(std::string(column.m_strName), c.name);
    EXPECT_EQ(std::string(column.m_strDescription), "It's the amount");
    // Still set in the refused-name case, because the Yes to the recreate question came before the
    // name was turned down.
    EXPECT_EQ(definition.m_bDropTarget != FALSE, c.recreated);
  }
}

TEST_F(HostTargetSheet, IndexesAreProposedByTableAndEncodedVectorOnlyFrom403) {
  for (const bool v403 : {false, true}) {
    SCOPED_TRACE(v403);
    Def definition;
    Fill(definition);
    definition.m_strTgtOwner = "TGTLIB";
    definition.m_strTgtTable = "ORDERS";
    // The flag is set or cleared explicitly, so the result does not hang on what a new definition
    // starts with.
    definition.m_nDefFlags = v403 ? (definition.m_nDefFlags | Def::Version403) : (definition.m_nDefFlags & ~Def::Version403);
    CTargetColumnArray columns;
    columns.Add(Column("CODE", kTypeChar, 10, 0, ""));
    definition.SetTargetColumns(columns);
    CTargetIndexArray indexes;
    indexes.Add(new CTargetIndex);
    indexes[0]->m_strName = "I_ORDERS";
    definition.SetIndexes(indexes);
    TargetDetails sheet(m_target, definition, nullptr);
    std::vector<QString> proposed;
    // Starts as the opposite of what is expected, so the check fails if the index window never
    // opens.
    bool vectorOffered = !v403;
    WhenModal([&](QWidget*) {
      sheet.SetActivePage(2);
      // Queued before the click on 1098, which opens the index window and returns only when that
      // window closes.
      WhenModal(&sheet, [&](QWidget* window) {
        proposed.push_back(window->findChild<QLineEdit*>("1011")->text());
        vectorOffered = window->findChild<QRadioButton*>("1258")->isEnabled();
        window->findChild<QLineEdit*>("1011")->setText("I1 ON T(A); DROP TABLE T");
        // An index needs a column: CODE is selected and added before OK.
        window->findChild<QTreeWidget*>("1013")->topLevelItem(0)->setSelected(true);
        window->findChild<QPushButton*>("1027")->click();
        window->findChild<QPushButton*>("1")->click();
      });
      sheet.findChild<QPushButton*>("1098")->click();
      SaveWindowPicture(&sheet, "target-indexes-listed");
      sheet.PressOK();
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    // I_ORDERS is already taken by the index set above, so the proposal gets a 2. The single entry
    // also shows the window opened just once.
    EXPECT_EQ(proposed, std::vector<QString>{"I_ORDERS2"});
    EXPECT_EQ(vectorOffered, v403);
    ASSERT_EQ(definition.m_indexes.GetSize(), 2);
    // The typed name is one identifier of the statements that carry it.
    EXPECT_EQ(std::string(definition.m_indexes[1]->m_strName), "\"I1 ON T(A); DROP TABLE T\"");
    EXPECT_TRUE(definition.m_nDefFlags & Def::IndexesChanged);
  }
}

TEST_F(HostTargetSheet, TheReservedNameIsReplacedAndCancelLeavesTheDefinitionAsItWas) {
  Def definition;
  Fill(definition);
  CTargetColumnArray columns = definition.m_colsSource;
  definition.SetTargetColumns(columns);
  {
    // A column named as the stamp column is renamed, and the user told.
    TargetDetails sheet(m_target, definition, nullptr);
    TargetColumns& page = sheet.m_columns;
    page.m_strName = kStampColumn;
    page.m_nTypeIndex = 0;
    page.m_nLength = 10;
    // Called directly on column 0, without a window. It succeeds in spite of the reserved name,
    // because the page puts COLUMN1 in its place.
    EXPECT_TRUE(page.ApplyColumn(0));
    EXPECT_EQ(TakeMessages(), std::vector<QString>{"Column KV_TRANSFER_TIME is reserved for Kestrova Talverin. \nThe "
                                                   "following column name(s) have been created:\n   COLUMN1 \nTo "
                                                   "rename a column, Use Columns... from the Target menu. "});
    EXPECT_EQ(page.m_strName, "COLUMN1");
  }
  // A narrowed amount of a kept table, made again after Yes; Cancel takes it back.
  definition.m_bRetainData = TRUE;
  TargetDetails sheet(m_target, definition, nullptr);
  TargetColumns& page = sheet.m_columns;
  page.m_strName = "AMOUNT";
  page.m_nTypeIndex = 6;
  // The source amount has precision 9. Going down to 5 on a table whose data is retained raises
  // the recreate question, which the queued Yes accepts.
  page.m_nLength = 5;
  page.m_nScale = 2;
  page.m_bNullable = TRUE;
  AnswerMessages({IDYES});
  EXPECT_TRUE(page.ApplyColumn(1));
  EXPECT_TRUE(definition.m_bDropTarget);
  TakeMessages();
  // Has to undo what ApplyColumn already put into the definition: the drop mark and the recreate
  // choice are cleared, and the precision goes from 5 back to 9.
  page.OnCancel();
  EXPECT_FALSE(definition.m_bDropTarget);
  EXPECT_FALSE(definition.m_bRecreateChosen);
  EXPECT_TRUE(definition.m_bRetainData);
  EXPECT_EQ(definition.m_colsTarget[1]->m_nPrecision, 9);
  // Fill gives the source columns only the nullable flag, so a default mark here would mean that
  // an edit of the target had reached the source.
  EXPECT_EQ(definition.m_colsSource[1]->m_nColFlags & CTargetColumn::HasDefault, 0);
}

}  // namespace
