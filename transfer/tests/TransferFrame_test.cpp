// The frame of an open definition: its enable rules over the definition's
// state, the panes' starting sizes, and a frame opened by the template on a
// SQLite source with its sample rows refreshed.
#include "CGridView.h"
#include "CSampleGridWnd.h"
#include "FrameFixture.h"

#include <CSplitterWnd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The states are built by copying: each one adds a fact or two to an earlier state, so two rows
// with the same command show which fact switches it. A row expects 1 for enabled, 0 for disabled
// and -1 for the last id, which gets neither answer.
TEST(FrameCommands, EachCommandIsEnabledByItsOwnPartOfTheDefinitionsState) {
  FrameState sourceReady;
  sourceReady.hasSource = sourceReady.selectReady = true;
  FrameState tables = sourceReady;
  tables.firstQueryHasTable = true;
  FrameState columns = tables;
  columns.firstQueryHasColumn = true;
  columns.sourceTextEmpty = false;
  FrameState target;
  target.hasTarget = true;
  FrameState named = target;
  named.targetTableEmpty = false;
  named.targetColumns = 2;
  FrameState library = named;
  library.targetLibraryEmpty = false;
  // Columns without a table name, to part the two conditions: this state enables the privileges
  // and the SQL run before the transfer, while the target columns stay disabled until the table is
  // named as well.
  FrameState unnamedWithColumns = target;
  unnamedWithColumns.targetColumns = 1;
  FrameState noHistory;
  noHistory.statisticsOff = true;
  // Differs from sourceReady only in isNew. That alone turns the source tables command from 0 to
  // 1, although the definition's text is still empty.
  FrameState newOne = sourceReady;
  newOne.isNew = true;
  const FrameState none;
  const struct {
    UINT id;
    // A reference, so the states above must be declared before the table and outlive it.
    const FrameState& state;
    int enabled;
  } cases[] = {
      {ID_SOURCE_TABLES, sourceReady, 0},  // stored, its text empty
      {ID_SOURCE_TABLES, newOne, 1},       {ID_SOURCE_TABLES, columns, 1},
      {ID_SOURCE_COLUMNS, sourceReady, 0}, {ID_SOURCE_COLUMNS, tables, 1},
      {ID_SOURCE_CONDITIONS, tables, 0},   {ID_SOURCE_SORTING, columns, 1},
      {ID_SOURCE_SERVER, none, 1},         {ID_TARGET_SERVER, none, 1},
      {ID_QUERY_EDITOR, none, 0},          {ID_QUERY_EDITOR, sourceReady, 1},
      {ID_REFRESH_SAMPLE, sourceReady, 0}, {ID_REFRESH_SAMPLE, columns, 1},
      {ID_TARGET_TABLE, none, 0},          {ID_TARGET_TABLE, target, 1},
      {ID_TARGET_COLUMNS, target, 0},      {ID_TARGET_COLUMNS, unnamedWithColumns, 0},
      {ID_TARGET_COLUMNS, named, 1},       {ID_TARGET_INDEXES, named, 0},
      {ID_TARGET_INDEXES, library, 1},     {ID_TARGET_PRIVILEGES, target, 0},
      {ID_TARGET_PRIVILEGES, unnamedWithColumns, 1},
      {ID_PRE_TRANSFER_SQL, unnamedWithColumns, 1},
      {ID_POST_TRANSFER_SQL, target, 0},   {ID_EXECUTION_STATISTICS, none, 1},
      {ID_EXECUTION_STATISTICS, noHistory, 0},
      {ID_IMPORT_QUERY_OBJECT, sourceReady, 1},
      {57603, columns, -1},
  };
  // A failed row does not stop the loop, and the streamed id tells which command it was.
  for (const auto& c : cases) EXPECT_EQ(FrameCommandEnabled(c.id, c.state), c.enabled) << c.id;
}

// The heights come from whole sixths: 605 holds six parts of 100 with 5 left over, so the
// definition gets two parts (200) and the grid four (400). Dividing 605 by three directly would
// give 201 and fail here.
TEST(FrameCommands, TheDefinitionPaneStartsAtAThirdCountedInSixths) {
  EXPECT_EQ(DefinitionPaneHeight(600), 200);
  EXPECT_EQ(DefinitionPaneHeight(605), 200);
  EXPECT_EQ(GridPaneHeight(605), 400);
}

using TransferFrame = FrameFixture;

// Follows one definition from opening to refreshed rows. The order matters: the panes and commands
// are checked first, then counting is switched on, and only then is the refresh sent.
TEST_F(TransferFrame, ADefinitionOpensWithItsTextAboveItsSampleRowsAndRefreshesThem) {
  CTransferFrame* frame = OpenFrame("SELECT id, name FROM items");
  // Stops the test on a null frame, since every later line goes through it.
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Splitter()->GetPane(0, 0), frame->DefinitionView());
  EXPECT_EQ(frame->Splitter()->GetPane(1, 0), frame->GridView());
  EXPECT_EQ(frame->GetActiveView(), frame->DefinitionView());
  EXPECT_EQ(frame->Views().size(), 2u);  // no third view of the template's class
  EXPECT_TRUE(frame->DefinitionView()->Text()->toPlainText().contains("items", Qt::CaseInsensitive));

  EXPECT_EQ(frame->OnUpdateCommand(ID_TARGET_TABLE), 0);  // no target yet
  EXPECT_EQ(frame->OnUpdateCommand(ID_SOURCE_SERVER), 1);
  EXPECT_FALSE(frame->OnCommand(ID_TARGET_TABLE));
  // Child controls are found by their control id written as a decimal object name. The click comes
  // before the refresh because the count checked below belongs to that refresh.
  frame->GridView()->findChild<QCheckBox*>(QString::number(CGridView::IDC_COUNT_ALL))->click();
  ASSERT_EQ(frame->OnUpdateCommand(ID_REFRESH_SAMPLE), 1);
  // Sent through the main window rather than to the frame, so the routing to the open frame is
  // tested too. The results are read straight afterwards, without waiting, so the refresh has to
  // be complete when this returns.
  EXPECT_TRUE(m_main->RouteCommand(ID_REFRESH_SAMPLE));
  EXPECT_FALSE(frame->IsBusy());
  // The grid is expected to hold 50 rows while the count reads 60, so the count must not be taken
  // from the number of rows fetched.
  EXPECT_EQ(frame->GridView()->Grid()->rowCount(), 50);
  EXPECT_EQ(frame->GridView()->RowCount()->text(), "60");
  EXPECT_EQ(frame->GridView()->Grid()->Cell(2, 2), "item 2");
  EXPECT_TRUE(TakeMessages().empty());
  SaveWindowPicture(m_main, "definition_frame");
}

}  // namespace
