// Who may use the analysis server's databases, on the host stand-in: the
// host's profiles, or the OLAP server's users and groups when the analysis
// server does not check users against profiles. With KV_PICTURE_DIR set,
// pictures of the dialog in both modes are saved there.
#include "OlapHost.h"

#include <KvResourceModule.h>
#include <KvlListCtrl.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using Strings = std::vector<std::string>;

// One tab-separated entry a line, the kind first and then the name. The mixed case matters: byte
// order would put Zed before admin, so the expected candidate order shows a sort that ignores
// case.
constexpr char kServer[] = "server\t-\tdefault\nuser\tZed\nuser\tadmin\ngroup\tanalysts\n";
// Sorted by the second column, WIREDID, so expected rows are listed in number order.
constexpr char kPermissions[] = "SELECT WIREDNAME, WIREDID, LONGNAME, ACCESS, FLAGS, NOTE FROM USRPERM ORDER BY 2";

// Expected texts come from the same resources the console loads, so rewording a string does not
// break a test.
std::string Text(unsigned id) { return KvResources::LoadString(id).toStdString(); }

// These finders return null when the dialog has no such child. The tests rely on that: a dialog
// without the allowed list is not the access dialog.
KvlListCtrl* Candidates(QWidget* dialog) { return dialog->findChild<KvlListCtrl*>("5528"); }
QListWidget* Allowed(QWidget* dialog) { return dialog->findChild<QListWidget*>("5534"); }
QPushButton* Button(QWidget* dialog, int id) { return dialog->findChild<QPushButton*>(QString::number(id)); }

// Keeps the order of the list on screen, so a test can check the sorting too.
QStringList CandidateNames(QWidget* dialog) {
  QStringList names;
  for (int r = 0; r < Candidates(dialog)->GetItemCount(); ++r)
    names << QString::fromUtf8(static_cast<const char*>(Candidates(dialog)->GetListItem(r)->GetString()));
  return names;
}

// Replaces the current selection. A name that is not in the list is passed over silently and shows
// up only in the test's later expectations.
void SelectCandidates(QWidget* dialog, const QStringList& names) {
  KvlListCtrl* list = Candidates(dialog);
  list->selectionModel()->clearSelection();
  for (int r = 0; r < list->GetItemCount(); ++r)
    if (names.contains(QString::fromUtf8(static_cast<const char*>(list->GetListItem(r)->GetString()))))
      KvlListSelectItem(*list, r);
}

// Adds to the selection and does not clear it first.
void SelectAllowed(QWidget* dialog, const QString& name) {
  for (QListWidgetItem* item : Allowed(dialog)->findItems(name, Qt::MatchExactly)) item->setSelected(true);
}

class OlapUserAccess : public OlapHost {
protected:
  // Runs before the test body, so the server is known by the time Start opens the console.
  void SetUp() override { m_ess.AddServer("olap1", kServer); }
  // Runs the dialog; fill works on it, then OK.
  void Access(const std::function<void(QWidget*)>& fill) {
    // The handler is called for each dialog of the command. One without the allowed list is left
    // alone, and OnModal then closes it with Escape.
    Run(15878, [&](QWidget* dialog) {
      if (Allowed(dialog) == nullptr) return;  // a sheet opened over it
      fill(dialog);
      Button(dialog, 1)->click();
    });
  }
};

// DEMO is stored as 100, then removed and added again before OK, and must keep its number in a
// single row. ANNA is new and takes 101. Access is not used here because the test counts the
// property sheets itself.
TEST_F(OlapUserAccess, ProfilesModeRemovingAndAddingAgainKeepsOneRowAndNewNamesTakeTheNextNumber) {
  ASSERT_TRUE(Start("6.4", "DEMO", "DEMO1", "INSERT INTO USRPERM VALUES ('DEMO', 100, 'Demo user', 100, 0, NULL);"));
  ASSERT_TRUE(SelectDatabases());
  std::string label;
  QStringList allowed;
  int sheets = 0;
  Run(15878, [&](QWidget* dialog) {
    // Reached from inside the click on 5531 below: the sheet is modal, so this handler runs a
    // second time before the first call goes on. Returning lets the sheet be closed with Escape.
    if (Allowed(dialog) == nullptr) {
      ++sheets;
      return;
    }
    label = dialog->findChild<QLabel*>("5546")->text().toStdString();
    for (int i = 0; i < Allowed(dialog)->count(); ++i) allowed << Allowed(dialog)->item(i)->text();
    SavePicture(dialog, "olap-users-profiles.png");
    SelectAllowed(dialog, "DEMO");
    Button(dialog, 5536)->click();
    SelectCandidates(dialog, {"DEMO"});
    Button(dialog, 5537)->click();
    // The filter selects the first name it begins.
    QTest::keyClicks(dialog->findChild<QLineEdit*>("5529"), "an");
    // Typing "an" has selected ANNA, so the properties button is enabled and the following add
    // takes her.
    EXPECT_TRUE(Button(dialog, 5531)->isEnabled());
    Button(dialog, 5531)->click();
    Button(dialog, 5537)->click();
    Button(dialog, 1)->click();
  });
  EXPECT_EQ(label, Text(5013));
  EXPECT_EQ(allowed, QStringList({"DEMO"}));
  EXPECT_EQ(sheets, 1);
  EXPECT_EQ(Rows(kPermissions), (Strings{"DEMO|100|Demo user|100|0|NULL", "ANNA|101|Anna in sales|100|0|NULL"}));
}

// With ValidateUser=0 the candidates are the server's own users and groups. USRPERM starts empty,
// so numbering begins at 100, and the names are stored in upper case with an empty long name.
TEST_F(OlapUserAccess, OlapUserModeListsTheServersUsersAndGroupsAndNumbersFromOneHundred) {
  ASSERT_TRUE(Start("6.4", "DEMO", "DEMO1", "UPDATE CFG SET SRCDTA = 'ValidateUser=0';"));
  ASSERT_TRUE(SelectDatabases());
  std::string label;
  QStringList candidates;
  // Starts with the value the test does not expect, so a dialog that never opened can't pass.
  bool properties = true;
  int allowedAfter = 0;
  Access([&](QWidget* dialog) {
    label = dialog->findChild<QLabel*>("5546")->text().toStdString();
    candidates = CandidateNames(dialog);
    SelectCandidates(dialog, {"admin", "analysts"});
    properties = Button(dialog, 5531)->isEnabled();
    SavePicture(dialog, "olap-users-olap.png");
    Button(dialog, 5537)->click();
    allowedAfter = Allowed(dialog)->count();
  });
  EXPECT_EQ(allowedAfter, 2);
  EXPECT_EQ(TakeBoxes(), Strings{});
  EXPECT_EQ(TakeMessageLists(), Strings{});
  EXPECT_EQ(label, Text(5014));
  EXPECT_EQ(candidates, QStringList({"admin", "analysts", "Zed"}));
  EXPECT_FALSE(properties);
  EXPECT_EQ(Rows(kPermissions), (Strings{"ADMIN|100||100|0|NULL", "ANALYSTS|101||100|0|NULL"}));
}

// PLAIN can open the dialog and move names; the refusal comes on OK, as one message list.
TEST_F(OlapUserAccess, APlainUsersChangesAreRefusedAndNothingIsStored) {
  ASSERT_TRUE(Start("6.4", "PLAIN", "PLAIN1"));
  ASSERT_TRUE(SelectDatabases());
  QStringList candidates;
  Access([&](QWidget* dialog) {
    candidates = CandidateNames(dialog);
    SelectCandidates(dialog, {"PLAIN"});
    Button(dialog, 5537)->click();
  });
  EXPECT_TRUE(candidates.contains("PLAIN")) << candidates.join(",").toStdString();
  const Strings lists = TakeMessageLists();
  // An assertion that ends the test, since the next line reads lists[0].
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_NE(lists[0].find("Not authorized"), std::string::npos) << lists[0];
  EXPECT_EQ(Rows(kPermissions), Strings{});
}

// The doubled apostrophes in the set-up SQL store O'Brien's. The name must come back unchanged
// from USRPERM after the console has put it into its own statement.
TEST_F(OlapUserAccess, TextsFromTheHostGoInAsLiterals) {
  HostSetUp setUp;
  setUp.profileSql = "UPDATE profile_groups SET text = 'O''Brien''s' WHERE name = 'ANNA';";
  ASSERT_TRUE(Start("6.4", "DEMO", "DEMO1", setUp));
  ASSERT_TRUE(SelectDatabases());
  Access([](QWidget* dialog) {
    SelectCandidates(dialog, {"ANNA"});
    Button(dialog, 5537)->click();
  });
  EXPECT_EQ(Rows(kPermissions), Strings{"ANNA|100|O'Brien's|100|0|NULL"});
}

// The library name holds an apostrophe and a slash. Although ValidateUser=0 is stored, the label
// must be the profile mode's, and the message must name the library.
TEST_F(OlapUserAccess, AHostLibraryThatIsNotASystemNameIsNamedAndProfilesApply) {
  HostSetUp setUp;
  setUp.sql = "UPDATE CFG SET SRCDTA = 'ValidateUser=0';";
  setUp.args = {"--host-library", "KV'X/Y"};
  ASSERT_TRUE(Start("6.4", "DEMO", "DEMO1", setUp));
  ASSERT_TRUE(SelectDatabases());
  std::string label;
  Access([&](QWidget* dialog) { label = dialog->findChild<QLabel*>("5546")->text().toStdString(); });
  EXPECT_EQ(label, Text(5013));
  std::string named = Text(5018);
  // Puts the library in place of the two characters %s, as the console's message does.
  named.replace(named.find("%s"), 2, "KV'X/Y");
  EXPECT_EQ(TakeMessageLists(), Strings{named});
}

}  // namespace
