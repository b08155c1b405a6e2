// The statements run before and after a transfer on the host stand-in: SQL
// kept in the driver's native form after its check (or as typed once the
// user says so), server commands wrapped and unwrapped, and the lists and
// states edited in the windows.
#include "CSqlStatementDlg.h"
#include "CTransferStatementsDlg.h"
#include "HostTransfer.h"
#include "TransferObjects.h"

#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <mfc/KvHooks.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Drives the statement editor and the pre- and post-transfer lists through their Qt widgets, which
// are found by object names that are control ids. DoModal blocks, so each test first queues its
// answers with AnswerMessages and its clicks with WhenModal, then calls DoModal, and the clicks
// run inside that call. What the user would have seen is read back with TakeMessages, and the
// outcome is read from the dialog's members or from the bound definition. An editor opened from a
// list needs its own nested WhenModal, set before the click that opens it.
const QString kNotValid = "\n\nThe above statement is not valid SQL syntax.  Would you like to ignore this warning?";

class HostStatements : public HostTransfer {
protected:
  void SetUp() override {
    HostTransfer::SetUp();
    // A skip raised in the base SetUp only returns from that function, so it has to be tested
    // again here before the server is used.
    if (IsSkipped()) return;
    ASSERT_TRUE(StartConnected());
    ASSERT_TRUE(DulSucceeded(g_pDataSourceManager->DataSource("Transfer Control", m_server)));
    // Drops whatever connecting reported, so that the message counts in the tests start from
    // nothing.
    TakeMessages();
    AnswerMessages({});
  }
  // Runs the editor on the text as SQL and presses OK once or twice (the
  // answers say how message 204 is answered).
  int Edit(CSqlStatementDlg& dialog, std::vector<int> answers) {
    AnswerMessages(answers);
    // One press for each answer: a No leaves the editor open and the next press asks again. With
    // no answers a single press must be enough.
    const size_t presses = answers.empty() ? 1 : answers.size();
    WhenModal([&dialog, presses](QWidget*) {
      for (size_t i = 0; i < presses && dialog.isVisible(); ++i) dialog.findChild<QPushButton*>("1")->click();
      // An editor still open after the last press would keep DoModal from returning, so it is
      // cancelled. With {IDNO} the one press is refused, this click closes the window and the
      // result is IDCANCEL.
      if (dialog.isVisible()) dialog.findChild<QPushButton*>("2")->click();
    });
    return static_cast<int>(dialog.DoModal());
  }

  DulDataSource* m_server = nullptr;
};

TEST_F(HostStatements, SqlIsKeptInNativeFormOrAsTypedOnlyWhenTheUserSaysSo) {
  const struct {
    const char* typed;
    int type;
    std::vector<int> answers;
    int result;
    // Compared only when the result is IDOK, so the refused case leaves it empty.
    const char* kept;
    bool asked;
  } cases[] = {
      {"select a, b from lib.t x where a = 1", CSqlStatementDlg::SqlStatement, {}, IDOK,
       "SELECT A, B FROM LIB.T X WHERE A = 1 FOR FETCH ONLY", false},
      {"SELECT {fn SUBSTR(a, 1, 2)} FROM T", CSqlStatementDlg::SqlStatement, {IDNO}, IDCANCEL, "", true},
      {"SELECT {fn SUBSTR(a, 1, 2)} FROM T", CSqlStatementDlg::SqlStatement, {IDYES}, IDOK,
       "SELECT {fn SUBSTR(a, 1, 2)} FROM T", true},
      // A server command is never sent for checking.
      {"SNDMSG MSG('It''s') {fn", CSqlStatementDlg::ServerCommand, {}, IDOK, "SNDMSG MSG('It''s') {fn", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CSqlStatementDlg dialog(m_server, m_server, nullptr);
    dialog.m_strStatement = c.typed;
    dialog.m_nType = c.type;
    EXPECT_EQ(Edit(dialog, c.answers), c.result);
    const std::vector<QString> asked = TakeMessages();
    EXPECT_EQ(asked.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      // The warning quotes the text exactly as typed, ahead of the fixed question.
      EXPECT_EQ(asked[0], QString(c.typed) + kNotValid);
    }
    if (c.result == IDOK) {
      EXPECT_EQ(std::string(dialog.m_strStatement), c.kept);
    }
  }
}

// The DELETE itself is well formed: the next test closes with the same text and no prepared
// answer. Here only the null sources bring up the warning, and No then leaves the editor open for
// Edit to cancel.
TEST_F(HostStatements, WithoutAServerToAskTheStatementIsCheckedLikeAnInvalidOne) {
  CSqlStatementDlg dialog(nullptr, nullptr, nullptr);
  dialog.m_strStatement = "DELETE FROM T";
  EXPECT_EQ(Edit(dialog, {IDNO}), IDCANCEL);
  EXPECT_EQ(TakeMessages(), std::vector<QString>{"DELETE FROM T" + kNotValid});
}

TEST_F(HostStatements, TenStatesFillTheListAndRemovingSelectsTheNextOne) {
  CSqlStatementDlg dialog(m_server, m_server, nullptr);
  dialog.m_strStatement = "DELETE FROM T";
  // States are stored as five characters each without separators. The first five here are blanks
  // and give no entry, so the list starts with 01000 alone.
  dialog.m_strSqlStates = "     01000";
  WhenModal([&dialog](QWidget*) {
    auto* state = dialog.findChild<QLineEdit*>("1043");
    auto* add = dialog.findChild<QPushButton*>("1027");
    auto* remove = dialog.findChild<QPushButton*>("1018");
    auto* list = dialog.findChild<QListWidget*>("1046");
    EXPECT_EQ(list->count(), 1);
    // Nothing is selected yet, so there is nothing to remove.
    EXPECT_FALSE(remove->isEnabled());
    // Adds 42700 to 42708, which with 01000 makes ten, the count at which adding is switched off.
    for (int i = 0; i < 9; ++i) {
      state->setText(QString("4270%1").arg(i));
      add->click();
    }
    EXPECT_EQ(list->count(), 10);
    EXPECT_FALSE(add->isEnabled());
    // The last row has no following one, so after its removal the selection falls back from row 9
    // to row 8.
    list->setCurrentRow(9);
    remove->click();
    EXPECT_EQ(list->currentRow(), 8);
    EXPECT_TRUE(add->isEnabled());
    SaveWindowPicture(&dialog, "sql-statement");
    dialog.findChild<QPlainTextEdit*>("1029")->clear();
    EXPECT_FALSE(dialog.findChild<QPushButton*>("1")->isEnabled());
    // The text has to come back before OK is pressed: click() does nothing on a disabled button,
    // and the window would stay open.
    dialog.findChild<QPlainTextEdit*>("1029")->setPlainText("DELETE FROM T");
    dialog.findChild<QPushButton*>("1")->click();
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // Nine states of five characters, 45 in all: 01000, then 42700 to 42707. The removed 42708 is
  // gone and the blank slot is not written back.
  EXPECT_EQ(std::string(dialog.m_strSqlStates), "010004270042701427024270342704427054270642707");
}

TEST_F(HostStatements, ServerCommandsAreWrappedAndUnwrappedAndOtherTextsEditedAsSql) {
  CTransferDefinition definition;
  // Stored with a slash between library and program. The editor shows only the inner command, and
  // its OK wraps that again with a dot, so the stored text changes form although nobody edited it.
  definition.m_stmtsPre.Add(CTransferStatement(CTransferStatement::OnTarget, "",
                                               "CALL QSYS/QCMDEXC('CLRPFM TGTLIB/LOG',0000000017.00000)"));
  // The call appears only inside a string literal, so this text must stay SQL and reach the editor
  // whole.
  definition.m_stmtsPre.Add(CTransferStatement(CTransferStatement::OnSource, "",
                                               "DELETE FROM T WHERE A = 'CALL QSYS.QCMDEXC('"));
  CTransferStatementsDlg dialog(nullptr);
  // The last argument chooses the list: true binds m_stmtsPre, false m_stmtsPost.
  dialog.Bind(&definition, m_server, m_server, true);
  std::vector<QString> editorTexts;
  WhenModal([&](QWidget*) {
    auto* list = dialog.findChild<QListWidget*>("1028");
    // A new command, run on the source.
    WhenModal(&dialog, [&](QWidget* editor) {
      editor->findChild<QRadioButton*>("1066")->click();
      editor->findChild<QRadioButton*>("1262")->click();
      editor->findChild<QPlainTextEdit*>("1029")->setPlainText("CRTLIB LIB1A");
      editor->findChild<QPushButton*>("1")->click();
    });
    // This click returns only once the editor has closed, so the new statement is already in the
    // list when the loop below selects rows.
    dialog.findChild<QPushButton*>("1027")->click();
    // Each stored statement as the editor shows it.
    for (int row : {0, 1}) {
      list->setCurrentRow(row);
      WhenModal(&dialog, [&](QWidget* editor) {
        editorTexts.push_back(editor->findChild<QPlainTextEdit*>("1029")->toPlainText());
        editor->findChild<QPushButton*>("1")->click();
      });
      dialog.findChild<QPushButton*>("1023")->click();
    }
    list->setCurrentRow(2);
    SaveWindowPicture(&dialog, "pre-transfer-sql");
    dialog.findChild<QPushButton*>("1")->click();
  });
  // Queued ahead of DoModal, because any warning from an editor comes up while that call is
  // running.
  AnswerMessages({IDYES});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // Two texts only, since the handler for the new command records none.
  EXPECT_EQ(editorTexts, (std::vector<QString>{"CLRPFM TGTLIB/LOG", "DELETE FROM T WHERE A = 'CALL QSYS.QCMDEXC('"}));
  ASSERT_EQ(definition.m_stmtsPre.GetSize(), 3);
  EXPECT_EQ(std::string(definition.m_stmtsPre[0]->m_strSql), "CALL QSYS.QCMDEXC('CLRPFM TGTLIB/LOG',0000000017.00000)");
  EXPECT_EQ(definition.m_stmtsPre[0]->m_nRunMode, CTransferStatement::OnTarget);
  EXPECT_EQ(definition.m_stmtsPre[1]->m_nRunMode, CTransferStatement::OnSource);
  // The number is the command's length with ten digits before the point and five after: CRTLIB
  // LIB1A has 12 characters, as CLRPFM TGTLIB/LOG above has 17.
  EXPECT_EQ(std::string(definition.m_stmtsPre[2]->m_strSql), "CALL QSYS.QCMDEXC('CRTLIB LIB1A',0000000012.00000)");
  EXPECT_EQ(definition.m_stmtsPre[2]->m_nRunMode, CTransferStatement::OnSource);
  EXPECT_TRUE(definition.m_nDefFlags & CTransferDefinition::StatementsChanged);
}

TEST_F(HostStatements, TheListButtonsFollowTheSelection) {
  CTransferDefinition definition;
  for (const char* sql : {"DELETE FROM A", "DELETE FROM B"})
    definition.m_stmtsPost.Add(CTransferStatement(CTransferStatement::OnTarget, "", sql));
  CTransferStatementsDlg dialog(nullptr);
  dialog.Bind(&definition, m_server, m_server, false);
  WhenModal([&dialog](QWidget*) {
    auto* list = dialog.findChild<QListWidget*>("1028");
    auto enabled = [&dialog](const char* id) { return dialog.findChild<QToolButton*>(id)->isEnabled(); };
    EXPECT_EQ(dialog.windowTitle(), "Post-Transfer SQL");
    // No row is selected when the window opens, so there is no statement to edit.
    EXPECT_FALSE(dialog.findChild<QPushButton*>("1023")->isEnabled());
    list->setCurrentRow(0);
    // On the first of two rows only 1020, the move down, is possible; 1019 would have nowhere to
    // go.
    EXPECT_TRUE(enabled("1020"));
    EXPECT_FALSE(enabled("1019"));
    dialog.OnCommand(CTransferStatementsDlg::ID_DOWN, 0);
    // The selection travels with the moved statement, so the following remove takes DELETE FROM A
    // and not its neighbour.
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->item(1)->text(), "DELETE FROM A");
    EXPECT_FALSE(enabled("1020"));
    dialog.OnCommand(CTransferStatementsDlg::ID_REMOVE, 0);
    // One statement is left, first and last at once, so it can move neither way.
    EXPECT_FALSE(enabled("1019"));
    EXPECT_FALSE(enabled("1020"));
    dialog.OnCommand(CTransferStatementsDlg::ID_REMOVE, 0);
    EXPECT_FALSE(enabled("1018"));
    EXPECT_FALSE(dialog.findChild<QPushButton*>("1023")->isEnabled());
    dialog.findChild<QPushButton*>("2")->click();
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // Both removals touched only the window's own list. The definition takes the changes over on OK,
  // so Cancel leaves its two statements.
  EXPECT_EQ(definition.m_stmtsPost.GetSize(), 2);
}

}  // namespace
