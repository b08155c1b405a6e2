// The run history's dialogs on the stand-in, driven offscreen: a set's and
// a definition's runs by topic, name and start time, the values and
// buttons each shows, clearing a set's finished runs, and the job messages
// of every topic combination compared with the host's rows.
#include "CExecutionStatisticsDlg.h"
#include "CMessagesDisplayDlg.h"
#include "HostRunHistory.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <tuple>

namespace {

// End, status, elapsed, fetched, inserted and note, joined by "|".
QString Values(CExecutionStatisticsDlg& dialog) {
  QStringList values;
  for (int id : CExecutionStatisticsDlg::kValueIds) {
    QWidget* control = dialog.GetDlgItem(id);
    auto* edit = qobject_cast<QLineEdit*>(control);
    // A value control is either a line edit or a plain text edit. The second cast is not checked,
    // so a new id in kValueIds must be one of these two kinds.
    values << (edit != nullptr ? edit->text() : qobject_cast<QPlainTextEdit*>(control)->toPlainText());
  }
  return values.join('|');
}

// Which of Sets, Definitions, Operations, Messages and Clear History are
// enabled ("1"), and whether Clear History shows.
QString Buttons(CExecutionStatisticsDlg& dialog) {
  QString states;
  for (int id : {CExecutionStatisticsDlg::IDC_SETS, CExecutionStatisticsDlg::IDC_DEFINITIONS,
                 CExecutionStatisticsDlg::IDC_OPERATIONS, CExecutionStatisticsDlg::IDC_MESSAGES,
                 CExecutionStatisticsDlg::IDC_CLEAR})
    states += dialog.GetDlgItem(id)->isEnabled() ? '1' : '0';
  // isVisibleTo asks whether the button would show if the dialog did, so the answer reflects the
  // button's own state even when the window is not on screen.
  return states + (dialog.GetDlgItem(CExecutionStatisticsDlg::IDC_CLEAR)->isVisibleTo(&dialog) ? " shown" : " hidden");
}

// Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is sent by
// hand to reach the dialog's handler.
void Choose(QComboBox& box, int index) {
  box.setCurrentIndex(index);
  emit box.activated(index);
}

class HostRunHistoryDialogs : public HostRunHistory {
protected:
  // Runs the dialog from start to end. init must load the topic before DoModal, and body is
  // registered beforehand because DoModal does not return until the dialog closes. The cancel
  // follows body even when an ASSERT in it fails, since that leaves body alone.
  void RunStatistics(const std::function<void(CExecutionStatisticsDlg&)>& init,
                     const std::function<void(CExecutionStatisticsDlg&)>& body) {
    CExecutionStatisticsDlg dialog(nullptr);
    init(dialog);
    WhenModal([&](QWidget*) {
      body(dialog);
      dialog.OnCommand(IDCANCEL, 0);
    });
    dialog.DoModal();
  }
  QString Label(CExecutionStatisticsDlg& dialog) {
    return dialog.GetDlgItem<QLabel>(CExecutionStatisticsDlg::IDC_NAME_LABEL)->text();
  }
};

// The newest start comes first and is preselected, here the pending run, whose end, elapsed time
// and counts stay empty. The button of the topic being shown is disabled, hence the leading 0 in
// "01011".
TEST_F(HostRunHistoryDialogs, ASetsRunsAreShownByStartTimeWithTheirValues) {
  Connect();
  RunStatistics([&](CExecutionStatisticsDlg& d) { d.InitForSet(m_connection, 12); }, [&](CExecutionStatisticsDlg& d) {
    EXPECT_EQ(Label(d), "Ostrane Sets:");
    EXPECT_EQ(Entries(*d.Names()), (QStringList{"Daily", "O'Brien's", "Weekly"}));
    EXPECT_EQ(d.Names()->currentText(), "Daily");
    EXPECT_EQ(Entries(*d.Times()), (QStringList{"2026-06-03 09:00:00", "2026-06-01 10:00:00"}));
    EXPECT_EQ(d.Times()->currentIndex(), 0);
    EXPECT_EQ(Values(d), "|Pending||||Running");
    EXPECT_EQ(Buttons(d), "01011 shown");
    Choose(*d.Times(), 1);
    // From 1 June 10:00:00 to 2 June 12:03:04 is one day, 2 hours, 3 minutes and 4 seconds,
    // written without zero padding as "1 2:3:4". The counts are summed over the run's operations;
    // the build plan's row adds 0 to both.
    EXPECT_EQ(Values(d), "2026-06-02 12:03:04|Success|1 2:3:4|16|14|It's done:\ttab\nline");
    // The list shows whole seconds, while the run keeps the fraction of its start time.
    EXPECT_EQ(d.Run().start, "2026-06-01 10:00:00.000000");
    SaveWindowPicture(&d, "execution_statistics");
    Choose(*d.Names(), 1);  // never run
    // A set without runs gets a placeholder entry rather than an empty list, and no button can be
    // used.
    EXPECT_EQ(Entries(*d.Times()), QStringList{"No recorded status"});
    EXPECT_EQ(Values(d), "|||||");
    EXPECT_EQ(Buttons(d), "00000 hidden");
  });
}

// Walks down from a set's run to its definitions and their operations and back up. The finished
// run is chosen first, so the lower topics describe that run and offer one start time per object.
TEST_F(HostRunHistoryDialogs, TopicsShowTheRunsDefinitionsAndTheirOperations) {
  Connect();
  RunStatistics([&](CExecutionStatisticsDlg& d) { d.InitForSet(m_connection, 12); }, [&](CExecutionStatisticsDlg& d) {
    Choose(*d.Times(), 1);
    d.OnCommand(CExecutionStatisticsDlg::IDC_DEFINITIONS, 0);
    EXPECT_EQ(Label(d), "Definitions:");
    EXPECT_EQ(Entries(*d.Names()), (QStringList{"Alpha", "beta", "Plan A"}));
    EXPECT_EQ(Entries(*d.Times()), QStringList{"2026-06-01 10:00:01"});
    // Under a day, the day count is left out but its separating blank stays, which gives " 0:5:0".
    // The result code -1 reads as Error.
    EXPECT_EQ(Values(d), "2026-06-01 10:05:01|Error| 0:5:0|16|14|Alpha failed");
    EXPECT_EQ(Buttons(d), "10110 hidden");
    // Code 2 reads as Success with Info and code 3 as Error. Definition 31 has no operation rows,
    // so its counts are empty, while plan 40 has one row with zeros and shows 0. The half second
    // definition 31 took is dropped from the elapsed time.
    const struct {
      int name;
      const char* values;
    } objects[] = {{1, "2026-06-01 10:05:02|Success with Info| 0:0:0|||"},
                   {2, "2026-06-01 10:07:00|Error| 0:1:0|0|0|Plan"}};
    for (const auto& c : objects) {
      Choose(*d.Names(), c.name);
      EXPECT_EQ(Values(d), c.values);
    }
    // The build plan is still selected here, so the operation's name comes from its ELRDEF
    // description and not from a statement.
    d.OnCommand(CExecutionStatisticsDlg::IDC_OPERATIONS, 0);
    EXPECT_EQ(Entries(*d.Names()), QStringList{"App.Db Calc Script(c)"});
    d.OnCommand(CExecutionStatisticsDlg::IDC_DEFINITIONS, 0);
    Choose(*d.Names(), 0);
    d.OnCommand(CExecutionStatisticsDlg::IDC_OPERATIONS, 0);
    EXPECT_EQ(Label(d), "Operations:");
    // The third statement, with run mode -1, is not listed although it has a trace row.
    EXPECT_EQ(Entries(*d.Names()), (QStringList{"SELECT A FROM T", "DELETE FROM U"}));
    EXPECT_EQ(Values(d), "2026-06-01 10:02:00|Success| 0:1:59|10|9|first");
    EXPECT_EQ(Buttons(d), "11010 hidden");
    Choose(*d.Names(), 1);
    EXPECT_EQ(Values(d), "2026-06-01 10:05:01|Error| 0:3:1|5|4|second");
    // The handler is registered before the command, because the messages dialog is modal too and
    // the command returns after it has closed. Opened from the operations topic, it asks for
    // operation messages alone.
    WhenModal(&d, [](QWidget* window) {
      auto* messages = dynamic_cast<CMessagesDisplayDlg*>(window);
      ASSERT_NE(messages, nullptr);
      EXPECT_EQ(std::make_tuple(messages->m_bSets, messages->m_bDefinitions, messages->m_bOperations),
                std::make_tuple(FALSE, FALSE, TRUE));
      EXPECT_EQ(messages->Summaries()->item(0)->text(), "[KVR0003] Statement 2 failed");
      messages->OnCommand(IDCANCEL, 0);
    });
    d.OnCommand(CExecutionStatisticsDlg::IDC_MESSAGES, 0);
    // Going back to the sets returns to the finished run chosen at the start, not to the newest
    // one.
    d.OnCommand(CExecutionStatisticsDlg::IDC_SETS, 0);
    EXPECT_EQ(d.Names()->currentText(), "Daily");
    EXPECT_EQ(Values(d), "2026-06-02 12:03:04|Success|1 2:3:4|16|14|It's done:\ttab\nline");
  });
}

// Without a set's run to narrow the list, both runs of the definition are offered. The Sets and
// Definitions buttons are disabled, as there is no set to go back to.
TEST_F(HostRunHistoryDialogs, ADefinitionOpenedAloneListsAllItsRunsAndHasNoSets) {
  Connect();
  RunStatistics([&](CExecutionStatisticsDlg& d) { d.InitForDefinition(m_connection, 30); },
                [&](CExecutionStatisticsDlg& d) {
                  EXPECT_EQ(Entries(*d.Names()), QStringList{"Alpha"});
                  EXPECT_EQ(Entries(*d.Times()), (QStringList{"2026-06-03 09:00:01", "2026-06-01 10:00:01"}));
                  // This row's result code is 0, which reads as Success on a finished run; the
                  // missing end time takes precedence.
                  EXPECT_EQ(Values(d), "|Pending||||");
                  EXPECT_EQ(Buttons(d), "00110 hidden");
                  Choose(*d.Times(), 1);
                  EXPECT_EQ(Values(d), "2026-06-01 10:05:01|Error| 0:5:0|16|14|Alpha failed");
                  EXPECT_EQ(Entries(*d.Names()), QStringList{"Alpha"});
                });
}

TEST_F(HostRunHistoryDialogs, ClearHistoryDeletesOnlyTheSetsFinishedRuns) {
  Connect();
  RunStatistics([&](CExecutionStatisticsDlg& d) { d.InitForSet(m_connection, 12); }, [&](CExecutionStatisticsDlg& d) {
    d.OnCommand(CExecutionStatisticsDlg::IDC_CLEAR, 0);
    EXPECT_EQ(d.Names()->currentText(), "Daily");
  });
  // Two rows must survive: the set's pending run, and set 20's finished run, which has the same
  // run id as the deleted row.
  EXPECT_EQ(HostRows("SELECT HEX(JOB_INSTANCE), OBJECTID FROM KESTROVA.TRACE1 ORDER BY 2"),
            (std::vector<std::string>{std::string(kPending) + "|12", std::string(kFinished) + "|20"}));
  EXPECT_EQ(AccessMode(), 1);
}

TEST_F(HostRunHistoryDialogs, MessagesOfEveryTopicCombinationAreTheHostsRows) {
  Connect();
  // A message with a SEQ_NUMBER counts as an operation's, even under the set's own id, as KVR0004
  // does. Sets alone therefore yields KVR0001, definitions alone KVR0002, and operations alone
  // KVR0003 and KVR0004. Choosing no topic filters nothing and gives the same four rows as
  // choosing all three.
  const struct {
    bool sets, definitions, operations;
    const char* condition;
  } cases[] = {
      {true, false, false, "OBJECTID = 12 AND SEQ_NUMBER IS NULL"},
      {true, true, false, "SEQ_NUMBER IS NULL"},
      {true, false, true, "(OBJECTID = 12 OR SEQ_NUMBER IS NOT NULL)"},
      {true, true, true, "1 = 1"},
      {false, true, false, "OBJECTID <> 12 AND SEQ_NUMBER IS NULL"},
      {false, false, true, "SEQ_NUMBER IS NOT NULL"},
      {false, true, true, "(OBJECTID <> 12 OR SEQ_NUMBER IS NOT NULL)"},
      {false, false, false, "1 = 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition);
    CMessagesDisplayDlg dialog(nullptr);
    dialog.m_connection = m_connection;
    dialog.m_strJobInstance = kFinished;
    dialog.m_nSetId = 12;
    dialog.m_bSets = c.sets;
    dialog.m_bDefinitions = c.definitions;
    dialog.m_bOperations = c.operations;
    std::vector<std::string> shown;
    // The rows are copied while the dialog is open and compared after it has closed.
    WhenModal([&](QWidget*) {
      for (int row = 0; row < dialog.Summaries()->count(); ++row)
        shown.push_back(dialog.Summaries()->item(row)->text().toStdString());
      if (c.sets && c.definitions && c.operations) SaveWindowPicture(&dialog, "messages_display");
      dialog.OnCommand(IDCANCEL, 0);
    });
    dialog.DoModal();
    std::vector<std::string> expected;
    // HostRows joins columns with "|". Splitting at the first bar leaves a message text that
    // contains bars whole.
    for (const std::string& row : HostRows("SELECT MSG_ID, MSG_TEXT FROM KESTROVA.JOBMSGS WHERE JOB_INSTANCE = X'" +
                                           std::string(kFinished) + "' AND " + c.condition +
                                           " ORDER BY DATETIMESTAMP"))
      expected.push_back("[" + row.substr(0, row.find('|')) + "] " + row.substr(row.find('|') + 1));
    EXPECT_EQ(shown, expected);
  }
}

TEST_F(HostRunHistoryDialogs, TheDetailIsTheHelpCutAtThirtyThousandCharacters) {
  // The two bytes C3 A9 are one character, the 30000th. A cut counted in bytes would end in the
  // middle of it, and the 1000 letters after it must not appear.
  const std::string help = std::string(29999, 'a') + "\xC3\xA9" + std::string(1000, 'b');
  ASSERT_TRUE(RunOnHost("UPDATE KESTROVA.JOBMSGS SET MSG_HELP = '" + help + "' WHERE MSG_ID = 'KVR0003'"));
  Connect();
  CMessagesDisplayDlg dialog(nullptr);
  dialog.m_connection = m_connection;
  dialog.m_strJobInstance = kFinished;
  dialog.m_nSetId = 12;
  dialog.m_bOperations = TRUE;
  WhenModal([&](QWidget*) {
    // The first row's detail is there without a selection being made. With operations as the
    // topic, row 0 is KVR0003 and row 1 is KVR0004.
    EXPECT_EQ(dialog.Detail()->toPlainText().toStdString(),
              "[2026-06-01 10:02:00.000000]\n" + std::string(29999, 'a') + "\xC3\xA9");
    dialog.Summaries()->setCurrentRow(1);
    EXPECT_EQ(dialog.Detail()->toPlainText().toStdString(), "[2026-06-01 10:06:00.000000]\nStep help");
    dialog.OnCommand(IDCANCEL, 0);
  });
  dialog.DoModal();
  CMessagesDisplayDlg none(nullptr);
  none.m_connection = m_connection;
  // No run has this id, so the list holds a single explanatory row instead of being empty.
  none.m_strJobInstance = "ABCD";
  WhenModal([&](QWidget*) {
    EXPECT_EQ(none.Summaries()->item(0)->text(), "There are no messages available for these topics");
    none.OnCommand(IDCANCEL, 0);
  });
  none.DoModal();
}

}  // namespace
