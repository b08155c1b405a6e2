// The open, save-as and delete dialogs over the stand-in's definitions and sets,
// driven offscreen.
#include "CDeleteDefinitionsDlg.h"
#include "COpenDefinitionDlg.h"
#include "CSaveAsDefinitionDlg.h"
#include "HostContainers.h"

#include <KvlListCtrl.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the open, save-as and delete dialogs through their real modal loops. Prepare or Setup
// loads the sets and definitions, WhenModal leaves a function to run once the dialog is up, and
// DoModal then blocks until that function ends the dialog with OnCommand. Replies for message
// boxes are queued beforehand with AnswerMessages, so both calls must come before DoModal. Results
// are read from the dialog's members afterwards, and from the host where rows should have changed.
// List rows are compared as name and id, such as "beta 31".
QStringList DefinitionRowTexts(const KvlListCtrl& list) {
  QStringList rows;
  for (int row = 0; row < list.GetItemCount(); ++row) {
    CString id;
    list.GetListItem(row)->GetField(1, id);
    rows << QString(list.GetListItem(row)->GetString()) + " " + QString(id);
  }
  return rows;
}

// Adds nothing to its base; it gives these tests a suite name of their own over the same
// connection and rows.
class HostDefinitionDialogs : public HostContainers {};

TEST_F(HostDefinitionDialogs, TheOpenDialogPreselectsASetByItsWholeTextInAnyCase) {
  Connect();
  // The text has to match a whole entry, id included: "daily (12)" finds Daily in spite of its
  // case, but "Daily" alone matches nothing and falls back to All Definitions.
  const struct {
    const char* given;
    const char* shown;
    QStringList rows;
  } cases[] = {
      {"daily (12)", "Daily (12)", {"Alpha 30", "beta 31"}},
      {"Daily", "All Definitions", {"Alpha 30", "beta 31", "Delta 33", "Gamma 32"}},
      {"not contained", "Not Contained", {"Delta 33", "Gamma 32"}},
  };
  for (const auto& c : cases) {
    COpenDefinitionDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Prepare(m_connection, c.given));
    WhenModal([&](QWidget* window) {
      EXPECT_EQ(Entries(*dialog.Sets()), (QStringList{"All Definitions", "Not Contained", "Daily (12)",
                                                      "O'Brien's (21)", "Weekly (20)"}));
      EXPECT_EQ(dialog.Sets()->currentText(), c.shown);
      EXPECT_EQ(DefinitionRowTexts(*dialog.List()), c.rows);
      // Row 0 is current but not selected, and OK goes by the selection, so the first OK below is
      // refused.
      EXPECT_EQ(dialog.List()->currentIndex().row(), 0);
      if (std::string(c.given) == "daily (12)") SaveWindowPicture(window, "open_definition");
      dialog.OnCommand(IDOK, 0);  // nothing selected: stays open
      EXPECT_TRUE(dialog.isVisible());
      KvlListSelectItem(*dialog.List(), 1);
      dialog.OnCommand(IDOK, 0);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strSetName, CString(c.shown));
    // The expected id is the part after the space in the second row, so "beta 31" gives 31.
    EXPECT_EQ(dialog.m_nDefinitionId, QString(c.rows[1]).section(' ', 1).toLong());
  }
}

TEST_F(HostDefinitionDialogs, AnotherSetIsChosenAndAnEmptyOneCanOnlyBeCancelled) {
  Connect();
  COpenDefinitionDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Prepare(m_connection, ""));
  WhenModal([&](QWidget*) {
    // Indexes follow the entries of the combo box: 4 is Weekly and 3 is O'Brien's, which has no
    // definitions. Going from 4 to 3 also shows that the old rows are cleared.
    dialog.Sets()->setCurrentIndex(4);
    EXPECT_EQ(DefinitionRowTexts(*dialog.List()), (QStringList{"Alpha 30"}));
    dialog.Sets()->setCurrentIndex(3);
    EXPECT_EQ(DefinitionRowTexts(*dialog.List()), QStringList{});
    dialog.OnCommand(IDOK, 0);
    EXPECT_TRUE(dialog.isVisible());
    dialog.OnCommand(IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // Cancelling leaves -1, so a caller can tell that no definition was chosen.
  EXPECT_EQ(dialog.m_nDefinitionId, -1);
}

TEST_F(HostDefinitionDialogs, SaveAsAsksBeforeReplacingANameOfAnyCase) {
  Connect();
  CSaveAsDefinitionDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Prepare(m_connection, "New one"));
  // Each OK on a name in use takes one reply, in order: No for the first, Yes for the second.
  AnswerMessages({IDNO, IDYES});
  WhenModal([&](QWidget* window) {
    auto* name = dialog.findChild<QLineEdit*>(QString::number(CSaveAsDefinitionDlg::IDC_NAME));
    auto* save = dialog.findChild<QPushButton*>(QString::number(IDOK));
    EXPECT_EQ(DefinitionRowTexts(*dialog.List()), (QStringList{"Alpha 30", "beta 31", "Delta 33", "Gamma 32"}));
    EXPECT_EQ(name->text(), "New one");
    EXPECT_TRUE(save->isEnabled());
    SaveWindowPicture(window, "save_as_definition");
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    EXPECT_FALSE(save->isEnabled());
    // Selecting a row copies its name into the field, which makes replacing a definition possible
    // without typing.
    KvlListSelectItem(*dialog.List(), 1);
    EXPECT_EQ(name->text(), "beta");
    // Differs from the stored "beta" only in case, and must still count as the same name.
    name->setText("BETA");
    dialog.OnCommand(IDOK, 0);  // No: the name stays, all of it selected
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(name->selectedText(), "BETA");
    dialog.OnCommand(IDOK, 0);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(TakeMessages(), (std::vector<QString>{"BETA already exists.  Do you want to replace it?",
                                                  "BETA already exists.  Do you want to replace it?"}));
  EXPECT_TRUE(dialog.m_bReplace);
  // The id is that of the stored beta, while the name is kept as typed, so replacing can also
  // change the case of a name.
  EXPECT_EQ(dialog.m_nReplacedId, 31);
  EXPECT_EQ(dialog.m_strName, CString("BETA"));
}

TEST_F(HostDefinitionDialogs, SaveAsTakesANewNameAsTypedUpToItsLength) {
  Connect();
  CSaveAsDefinitionDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Prepare(m_connection, ""));
  WhenModal([&](QWidget*) {
    auto* name = dialog.findChild<QLineEdit*>(QString::number(CSaveAsDefinitionDlg::IDC_NAME));
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QString::number(IDOK))->isEnabled());
    // One character over the limit: setting 129 leaves 128.
    name->setText(QString(129, 'n'));
    EXPECT_EQ(name->text().size(), 128);
    // The tab and the apostrophe must come through unchanged, and as no definition has this name,
    // no question is asked.
    name->setText("Tab\there's");
    dialog.OnCommand(IDOK, 0);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_FALSE(dialog.m_bReplace);
  EXPECT_EQ(dialog.m_strName, CString("Tab\there's"));
}

TEST_F(HostDefinitionDialogs, AFailedLoadStillOpensTheDialogsEmpty) {
  Connect();
  // 40000 is over the 32767 of the sequence field, so the load fails at Alpha's rows.
  ASSERT_TRUE(RunOnHost("UPDATE KESTROVA.OBORG SET SEQUENCE = 40000 WHERE OBJECTID = 30"));
  COpenDefinitionDlg open(nullptr);
  // Prepare reports the failure, but the dialog can still be shown, with just the two pseudo
  // containers and no rows. The only message is the one from the load; opening the dialog adds
  // none.
  EXPECT_FALSE(open.Prepare(m_connection, "Daily (12)"));
  WhenModal([&](QWidget*) {
    EXPECT_EQ(Entries(*open.Sets()), (QStringList{"All Definitions", "Not Contained"}));
    EXPECT_EQ(open.List()->GetItemCount(), 0);
    open.OnCommand(IDCANCEL, 0);
  });
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  EXPECT_EQ(TakeMessages().size(), 1u);
}

TEST_F(HostDefinitionDialogs, DeletingADefinitionOfTwoSetsNamesItTwiceAndRemovesEveryMembership) {
  Connect();
  const long ids[] = {30, 31};
  // No has to run first: it changes nothing, so the Yes pass still finds both definitions.
  for (int answer : {IDNO, IDYES}) {
    CDeleteDefinitionsDlg dialog(nullptr);
    std::vector<long> deleted;
    dialog.SetOnDeleted([&](long id) { deleted.push_back(id); });
    // Here the beginning of a name in any case is enough to preselect a set, where the open dialog
    // wants the whole entry.
    ASSERT_TRUE(dialog.Setup(m_connection, "dai"));
    AnswerMessages({answer});
    WhenModal([&](QWidget* window) {
      EXPECT_EQ(window->windowTitle(), "Delete Definition");
      EXPECT_EQ(dialog.Sets()->currentText(), "Daily (12)");
      EXPECT_EQ(DefinitionRowTexts(*dialog.List()), (QStringList{"Alpha 30", "beta 31"}));
      // This must not use up the queued reply, which is meant for the Delete after Select All. The
      // single message expected below confirms it.
      dialog.OnCommand(CDeleteDefinitionsDlg::IDC_DELETE, 0);  // nothing selected: no question
      dialog.OnCommand(CDeleteDefinitionsDlg::IDC_SELECT_ALL, 0);
      if (answer == IDYES) SaveWindowPicture(window, "delete_definitions");
      dialog.OnCommand(CDeleteDefinitionsDlg::IDC_DELETE, 0);
      EXPECT_EQ(DefinitionRowTexts(*dialog.List()),
                answer == IDYES ? QStringList{} : (QStringList{"Alpha 30", "beta 31"}));
      dialog.Sets()->setCurrentIndex(4);  // Weekly (20) held Alpha too
      EXPECT_EQ(DefinitionRowTexts(*dialog.List()), answer == IDYES ? QStringList{} : QStringList{"Alpha 30"});
      dialog.OnCommand(IDOK, 0);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(TakeMessages(), std::vector<QString>{"Are you sure you want to delete the following definition(s)?\n"
                                                   "Alpha, beta\n\nOf the above definitions, the following are "
                                                   "contained in multiple sets.  If you choose to delete them, all "
                                                   "occurrences of the definition(s) will also be deleted.\nAlpha"});
    // The dialog hands back the set shown last, not the one it opened with.
    EXPECT_EQ(dialog.m_strSetName, CString("Weekly (20)"));
    for (long id : ids) EXPECT_EQ(RowsOf(id).empty(), answer == IDYES) << id;
    // The callback gets 31 before 30: rows are deleted from the bottom of the list up. After No it
    // is not called.
    EXPECT_EQ(deleted, answer == IDYES ? (std::vector<long>{31, 30}) : std::vector<long>{});
  }
  // Delta has no membership row, so Gamma's is the only one left once Alpha's two and beta's one
  // are gone.
  EXPECT_EQ(Memberships(), std::vector<std::string>{"NULL|32|NULL|Y"});  // Gamma, in no set
}

TEST_F(HostDefinitionDialogs, ADeleteTheHostRefusesKeepsItsRowAndMemberships) {
  Connect("PLAIN", "SECRET2");
  CDeleteDefinitionsDlg dialog(nullptr);
  bool told = false;
  dialog.SetOnDeleted([&](long) { told = true; });
  ASSERT_TRUE(dialog.Setup(m_connection, "Not Contained"));
  AnswerMessages({IDYES});
  WhenModal([&](QWidget*) {
    // Row 1 of this set is Gamma, after Delta.
    KvlListSelectItem(*dialog.List(), 1);
    dialog.OnCommand(CDeleteDefinitionsDlg::IDC_DELETE, 0);
    EXPECT_EQ(DefinitionRowTexts(*dialog.List()), (QStringList{"Delta 33", "Gamma 32"}));
    dialog.OnCommand(IDOK, 0);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // The question comes first and the notice last; what the host reports in between is left open.
  const std::vector<QString> messages = TakeMessages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front(), "Are you sure you want to delete the following definition(s)?\nGamma");
  EXPECT_EQ(messages.back(), "The definition Gamma (32) could not be deleted; it stays listed.");
  EXPECT_FALSE(told);
  // Neither the definition nor its membership row may go alone: both are still there after the
  // refusal.
  EXPECT_EQ(RowsOf(32), (std::vector<std::string>{"OBINST|Gamma", "OBORG|Y"}));
}

}  // namespace
