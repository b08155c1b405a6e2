// The server dialogs on the connected editor: the servers dialog's
// preselection and tests, the server choice's strict and lenient checks,
// and the connection test with its host library, diagnostics and hostile
// user ids; windows driven offscreen to their end.
#include "CChangeConnectionDlg.h"
#include "CServerChoiceDlg.h"
#include "CServersDlg.h"
#include "HostTransfer.h"

#include <KvlListCtrl.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Opens the server dialogs against the host, presses their buttons from a callback and checks what
// they leave in their members, the data source table and the message list. The fixture empties the
// mapping table and connects before a test starts, so a test that needs a mapping writes it first.
// A callback is registered before DoModal, which does not return until the window has closed.
// TakeMessages drains the shown messages, so where it is called decides which step a message
// belongs to.
QStringList Rows(const KvlListCtrl& list) {
  QStringList rows;
  for (int row = 0; row < list.GetItemCount(); ++row) rows << QString(list.GetListItem(row)->GetString());
  return rows;
}

// An empty string stands for no selection: KvlListGetCurSel gives a negative row then, and there
// is no item to read.
QString Selected(const KvlListCtrl& list) {
  const int row = KvlListGetCurSel(list);
  return row < 0 ? QString() : QString(list.GetListItem(row)->GetString());
}

// The FALSE lets a name match whatever its letter case: "transfer source" finds the row "Transfer
// Source".
void Choose(KvlListCtrl& list, const char* name) { KvlListSelectItem(list, KvlListFindStr(list, name, -1, FALSE)); }

// The data engine gives a data source's database name in upper case.
std::string Upper(const std::string& text) { return QString::fromStdString(text).toUpper().toStdString(); }

// Controls carry their numeric id as object name, so IDOK is looked up as "1". findChild gives
// null for an id the window lacks, so pass only ids the dialog has.
QPushButton* Button(QWidget* window, int id) { return window->findChild<QPushButton*>(QString::number(id)); }

// Shown when the test of Transfer Sqlite finds no mapping for it; it is compared exactly, down to
// the line break.
const QString kNoMapping =
    "There is no entry for Transfer Sqlite in the data source mapping table.\r\nUse the Data Source Mapping function "
    "in Halvery Client to configure this source.";

class HostDialogs : public HostTransfer {
protected:
  void SetUp() override {
    HostTransfer::SetUp();
    // A skip raised in the base SetUp ends only that function, so this one has to stop by itself.
    if (IsSkipped()) return;
    ASSERT_TRUE(RunOnHost("DELETE FROM KESTROVA.JDBCODBC"));
    ASSERT_TRUE(StartConnected());
    // Messages from connecting are dropped here, so a test sees only its own.
    TakeMessages();
  }
};

// Maps Transfer Sqlite first, then picks it as the source. The accepted source leaves its mapping
// id and remote database name in the application's table, where the test reads them.
TEST_F(HostDialogs, TheServersDialogPreselectsTheControlServerAndTestsANewSource) {
  ASSERT_TRUE(RunOnHost(MappingRow("M6", s_sqlite, Upper(s_sqlite))));
  CServersDlg dialog(nullptr);
  WhenModal([&](QWidget* window) {
    EXPECT_EQ(Rows(*dialog.SourceList()),
              (QStringList{"Long Sqlite", "Quote Sqlite", "Transfer Control", "Transfer Source", "Transfer Sqlite"}));
    // The SQLite data sources are offered as sources only; the target list leaves them out.
    EXPECT_EQ(Rows(*dialog.TargetList()), (QStringList{"Transfer Control", "Transfer Source"}));
    EXPECT_EQ(Selected(*dialog.SourceList()), "Transfer Control");
    EXPECT_EQ(Selected(*dialog.TargetList()), "Transfer Control");
    EXPECT_TRUE(Button(window, IDOK)->isEnabled());
    Choose(*dialog.SourceList(), "Transfer Sqlite");
    QTest::mouseClick(Button(window, IDOK), Qt::LeftButton);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_strSource, "Transfer Sqlite");
  EXPECT_EQ(dialog.m_strTarget, "Transfer Control");
  // The flags are relative to the preselected Transfer Control: the source moved to Transfer
  // Sqlite, the target stayed.
  EXPECT_TRUE(dialog.m_bSourceChanged);
  EXPECT_FALSE(dialog.m_bTargetChanged);
  const DataSourceTable& table = m_app->GetDataSourceTable();
  const int row = table.FindByName("Transfer Sqlite");
  EXPECT_EQ(table.MappingId(row), "M6");
  EXPECT_EQ(table.RemoteDatabaseName(row), CString(s_sqlite.c_str()));
  EXPECT_TRUE(TakeMessages().empty());
}

// No mapping is written here, so testing the source fails with kNoMapping and the dialog stays
// open for another choice.
TEST_F(HostDialogs, AFailedServerTestKeepsTheServersDialogOpen) {
  CServersDlg dialog(nullptr);
  WhenModal([&](QWidget* window) {
    Choose(*dialog.SourceList(), "Transfer Sqlite");
    QTest::mouseClick(Button(window, IDOK), Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(TakeMessages(), std::vector<QString>{kNoMapping});
    // OK follows the selection: with no source row selected it is disabled, and Cancel is what
    // ends DoModal.
    dialog.SourceList()->clearSelection();
    EXPECT_FALSE(Button(window, IDOK)->isEnabled());
    QTest::mouseClick(Button(window, IDCANCEL), Qt::LeftButton);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(HostDialogs, OkWaitsForASourceTheListsShow) {
  CServersDlg dialog(nullptr);
  // A name the list does not hold selects nothing; it does not fall back to the control server as
  // an unset name does.
  dialog.m_strSource = "Gone";
  WhenModal([&](QWidget* window) {
    EXPECT_EQ(Selected(*dialog.SourceList()), "");
    EXPECT_FALSE(Button(window, IDOK)->isEnabled());
    Choose(*dialog.SourceList(), "transfer source");
    EXPECT_TRUE(Button(window, IDOK)->isEnabled());
    QTest::mouseClick(Button(window, IDCANCEL), Qt::LeftButton);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The same mismatch is put to both checks: ELSEWHERE is asked for, while the remote name of
// Transfer Sqlite is the SQLite path. The strict check refuses outright; the lenient one asks, and
// the answer decides.
TEST_F(HostDialogs, AStrictChoiceRefusesAnotherRemoteNameAndALenientOneAsks) {
  const QString found = QString::fromStdString(s_sqlite);
  CServerChoiceDlg strict(nullptr);
  strict.Setup("Transfer Sqlite", "ELSEWHERE", TRUE, TRUE);
  WhenModal([&](QWidget* window) {
    EXPECT_EQ(window->windowTitle(), "Source Server");
    EXPECT_EQ(Selected(*strict.List()), "Transfer Sqlite");
    SaveWindowPicture(window, "server_choice_source");
    QTest::mouseClick(Button(window, IDOK), Qt::LeftButton);
    // No mapping exists yet, and still the mismatch is the only message: the names are compared
    // before a missing mapping is reported.
    EXPECT_EQ(TakeMessages(), std::vector<QString>{QString("Transfer Sqlite (%1) does not match the associated remote "
                                                           "database name for the definition (ELSEWHERE).  To open "
                                                           "this definition you must have matching remote database "
                                                           "names.")
                                                       .arg(found)});
    QTest::mouseClick(Button(window, IDCANCEL), Qt::LeftButton);
  });
  EXPECT_EQ(strict.DoModal(), IDCANCEL);

  ASSERT_TRUE(RunOnHost(MappingRow("M7", s_sqlite, Upper(s_sqlite))));
  CServerChoiceDlg lenient(nullptr);
  lenient.Setup("Transfer Sqlite", "ELSEWHERE", TRUE, FALSE);
  // The answers are used in order: No to the first OK leaves the window open, Yes to the second
  // lets it close with IDOK. The question is therefore recorded twice.
  AnswerMessages({IDNO, IDYES});
  WhenModal([&](QWidget* window) {
    QTest::mouseClick(Button(window, IDOK), Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    QTest::mouseClick(Button(window, IDOK), Qt::LeftButton);
  });
  ASSERT_EQ(lenient.DoModal(), IDOK);
  const QString question = QString("Transfer Sqlite has a Remote Database Name of %1.  This is not the same as "
                                   "ELSEWHERE.  Do you want to use Transfer Sqlite?")
                               .arg(found);
  EXPECT_EQ(TakeMessages(), (std::vector<QString>{question, question}));
  EXPECT_EQ(lenient.m_strServer, "Transfer Sqlite");
  EXPECT_EQ(m_app->GetDataSourceTable().MappingId(m_app->GetDataSourceTable().FindByName("Transfer Sqlite")), "M7");
}

// An empty name preselects the control server, and accepting it brings up no message. The first
// FALSE makes this the target choice, with its own title, label and shorter list.
TEST_F(HostDialogs, ATargetIsChosenAmongTheOwnDriversSourcesAndTheControlServerPassesUnchecked) {
  CServerChoiceDlg dialog(nullptr);
  dialog.Setup("", "", FALSE, FALSE);
  WhenModal([&](QWidget* window) {
    EXPECT_EQ(window->windowTitle(), "Target Server");
    EXPECT_EQ(Rows(*dialog.List()), (QStringList{"Transfer Control", "Transfer Source"}));
    EXPECT_EQ(Selected(*dialog.List()), "Transfer Control");
    SaveWindowPicture(window, "server_choice_target");
    QTest::mouseClick(Button(window, IDOK), Qt::LeftButton);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_strServer, "Transfer Control");
  EXPECT_EQ(dialog.m_strRemoteLabel, "Target Remote Database Name:");
  EXPECT_TRUE(TakeMessages().empty());
}

class ChangeConnection : public HostDialogs {
protected:
  // Runs the dialog on KVHOST with the user and password typed; the result.
  int Run(const QString& user, const QString& password, bool validate = true) {
    CChangeConnectionDlg dialog(TRUE, validate ? TRUE : FALSE, nullptr);
    dialog.m_servers.Add("KVHOST");
    // Not a full name: "kv" still makes KVHOST the current item, which the callback checks.
    dialog.m_strServer = "kv";
    // A marker: it is still there afterwards if the dialog did not read the library from the host.
    dialog.m_strHostLibrary = "PRESET";
    // The driver's further connect windows (the current collection) take their defaults.
    ModalAnswers answers([&](QWidget* window) {
      if (window != &dialog) {
        Button(window, IDOK)->click();
        return;
      }
      EXPECT_EQ(window->windowTitle(), "Change Source Connection");
      EXPECT_EQ(window->findChild<QListWidget*>("1009")->currentItem()->text(), "KVHOST");
      window->findChild<QLineEdit*>("1034")->setText(user);
      window->findChild<QLineEdit*>("1037")->setText(password);
      QTest::mouseClick(Button(window, IDOK), Qt::LeftButton);
      // A refused connection leaves the dialog open, so it is cancelled and Run returns IDCANCEL.
      // After a success it is already hidden and the result is IDOK.
      if (window->isVisible()) QTest::mouseClick(Button(window, IDCANCEL), Qt::LeftButton);
    });
    const int result = static_cast<int>(dialog.DoModal());
    // Copied out because the dialog is gone once Run returns.
    m_hostLibrary = dialog.m_strHostLibrary;
    return result;
  }
  // The data source the server's row of the table names.
  QString DataSource() {
    const DataSourceTable& table = m_app->GetDataSourceTable();
    return QString(table.DataSourceName(table.FindByRemoteAndDatabase("KVHOST", "", -1)));
  }
  CString m_hostLibrary;
};

// Only a validated connection reads the library: the right password turns PRESET into KESTROVA,
// while a wrong one passes with validation off and leaves PRESET. An empty password is refused
// with a message of its own.
TEST_F(ChangeConnection, TheRightPasswordConnectsAndReadsTheHostLibrary) {
  EXPECT_EQ(Run("ADMIN", "SECRET1"), IDOK);
  EXPECT_EQ(m_hostLibrary, "KESTROVA");
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Run("ADMIN", "WRONG", false), IDOK);
  EXPECT_EQ(m_hostLibrary, "PRESET");
  EXPECT_EQ(Run("ADMIN", ""), IDCANCEL);
  EXPECT_EQ(TakeMessages(), std::vector<QString>{"Server, User ID and Password must all be specified"});
}

TEST_F(ChangeConnection, ARefusedConnectionShowsEachDiagnosticThenSaysSo) {
  const QString password = "WRONG9";
  // User ids that are awkward in a connection string: a semicolon separates attributes, braces
  // quote a value, 40 letters are long and \x01 is a control character. The last literal is split
  // before B because "\x01B" would be read as the single character 0x1B.
  for (const QString& user : {QString("ADMIN"), QString("a;DSN=other"), QString("}{"), QString(40, 'U'),
                              QString("A\x01" "B")}) {
    EXPECT_EQ(Run(user, password), IDCANCEL) << user.toStdString();
    const std::vector<QString> shown = TakeMessages();
    ASSERT_GE(shown.size(), 2u) << user.toStdString();
    // The data source name is escaped because it is plain text and not a pattern. After the line
    // break come a five-character state in brackets and the diagnostic's text.
    const QRegularExpression diagnostic("^KVHOST \\(" + QRegularExpression::escape(DataSource()) +
                                        "\\)\r\n\\[[0-9A-Z]{5}\\] .+");
    // Stops one short of the end, as the last message is the closing sentence and not a
    // diagnostic. Neither the password nor the "other" of the second user id may appear in a
    // diagnostic.
    for (size_t i = 0; i + 1 < shown.size(); ++i) {
      EXPECT_TRUE(diagnostic.match(shown[i]).hasMatch()) << shown[i].toStdString();
      EXPECT_FALSE(shown[i].contains(password)) << shown[i].toStdString();
      EXPECT_FALSE(shown[i].contains("other")) << shown[i].toStdString();
    }
    EXPECT_EQ(shown.back(), "A connection could not be made to the selected Server");
  }
}

}  // namespace
