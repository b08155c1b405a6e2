// Adding, editing and deleting OLAP database definitions on the host
// stand-in through the suite's driver, with the OLAP client stand-in; the
// host's tables are read back after each step. With KV_PICTURE_DIR set,
// pictures of the add and edit dialogs are saved there.
#include "OlapHost.h"

#include <CAdmOlapEditDatabaseDlg.h>
#include <CTrbMainFrame.h>
#include <KvResourceModule.h>
#include <KvWindowMessage.h>
#include <KvlDatasource.h>
#include <KvlListItemArray.h>
#include <PelEntryPoints.h>
#include <PelProfile.h>

#include <AdmOlapNotify.h>

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace {

using Strings = std::vector<std::string>;

// Sample:Basic has two alias tables, Demo:Basic has one and Sample:Interim has none, which the
// alias tests rely on. O'Hare carries an apostrophe through the SQL that inserts it.
constexpr char kOlap1[] =
    "server\t-\tdefault\n"
    "database\tSample\tBasic\t3\ndatabase\tSample\tInterim\t3\ndatabase\tDemo\tBasic\t3\n"
    "database\tO'Hare\tBasic\t3\n"
    "alias\tSample\tBasic\tDefault\nalias\tSample\tBasic\tLong Names\nalias\tDemo\tBasic\tDefault\n";

std::string Text(unsigned id) { return KvResources::LoadString(id).toStdString(); }

// Fills the first "%s" with first and the next one with second, and stops when no placeholder is
// left. The search restarts at the beginning each time, so first must not itself contain "%s".
std::string Format(unsigned id, const std::string& first, const std::string& second = "") {
  std::string text = Text(id);
  for (const std::string* argument : {&first, &second}) {
    const size_t at = text.find("%s");
    if (at == std::string::npos) break;
    text.replace(at, 2, *argument);
  }
  return text;
}

// A dialog without the list gives an empty result, the same as an empty list.
QStringList Offered(QWidget* dialog) {
  QStringList offered;
  auto* list = dialog->findChild<QListWidget*>("5500");
  for (int i = 0; list != nullptr && i < list->count(); ++i) offered << list->item(i)->text();
  return offered;
}

// Selects the named pairs in the add dialog and presses OK.
std::function<void(QWidget*)> AddPairs(QStringList& offered, const QStringList& pairs) {
  // The returned function keeps a reference to offered, which must outlive the Run call, but its
  // own copy of pairs.
  return [&offered, pairs](QWidget* dialog) {
    offered = Offered(dialog);
    SavePicture(dialog, "olap-add.png");
    auto* list = dialog->findChild<QListWidget*>("5500");
    // Sets the state of each item, so whatever the dialog had preselected is cleared and exactly
    // the named pairs go in.
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(pairs.contains(list->item(i)->text()));
    dialog->findChild<QPushButton*>("1")->click();
  };
}

// The order by name makes the row comparisons stable. OlapEdit::Definition cuts off the trailing "
// ORDER BY 1", so that text has to stay at the end.
const char kDefinitions[] = "SELECT DATABASENAME, DATABASEKIND, CONNECTINFO, MEASURESDIMENSION, ALIASTABLE FROM DBDEF"
                            " ORDER BY 1";

class OlapDefinitions : public OlapHost {
protected:
  // Only registers the server. Each test, or a derived fixture, starts the console itself, because
  // the host version, user and starting rows differ.
  void SetUp() override { m_ess.AddServer("olap1", kOlap1); }
};

TEST_F(OlapDefinitions, AddOffersThePairsNotYetDefinedAndInsertsTheChosenOnes) {
  // Of the server's four pairs only Demo:Basic is already defined under Olap1. Sample:Interim is
  // defined too, but under the name of another server, so it must not count.
  ASSERT_TRUE(Start("6.4", "DEMO", "DEMO1",
                    "INSERT INTO DBDEF VALUES ('Olap1:Demo:Basic', '0', 'x', NULL, NULL),"
                    " ('Other:Sample:Interim', '0', 'y', NULL, NULL);"));
  ASSERT_TRUE(SelectDatabases());
  QStringList offered;
  Run(15870, AddPairs(offered, {"Sample:Basic", "O'Hare:Basic"}));
  // A pair defined on another server is offered; one defined here is not.
  EXPECT_EQ(offered, QStringList({"Sample:Basic", "Sample:Interim", "O'Hare:Basic"}));
  // The connect text is server, application and database joined by the character 0x1e. The
  // literals are split before "Basic" because B is a hex digit and would otherwise be read as part
  // of the escape.
  EXPECT_EQ(Rows(kDefinitions), (Strings{"Olap1:Demo:Basic|0|x|NULL|NULL",
                                         "Olap1:O'Hare:Basic|0|Olap1\x1eO'Hare\x1e" "Basic|NULL|NULL",
                                         "Olap1:Sample:Basic|0|Olap1\x1eSample\x1e" "Basic|NULL|NULL",
                                         "Other:Sample:Interim|0|y|NULL|NULL",
                                         "SalesRel|1|KVDEMO:SALES|Amount|NULL",
                                         "Sample|0|localhost\x1eSample\x1e" "Basic|Measures|Default"}));
  // Two inserts lead to one refresh call, so the notification belongs to the whole add and not to
  // each definition.
  EXPECT_EQ(Calls("SP_REFRESH_PVX_INFO"), Strings{"SP_REFRESH_PVX_INFO('2')"});
  // The two pairs just added are no longer offered. Pressing OK with nothing selected brings up
  // neither a box nor a message list.
  Run(15870, AddPairs(offered, {}));
  EXPECT_EQ(offered, QStringList({"Sample:Interim"}));
  EXPECT_EQ(TakeBoxes(), Strings{});
  EXPECT_EQ(TakeMessageLists(), Strings{});
}

TEST_F(OlapDefinitions, AServerWithoutDatabasesOffersNothing) {
  // Registering olap1 again replaces the databases given in SetUp, leaving a server that answers
  // but has none.
  m_ess.AddServer("olap1", "server\t-\tdefault\n");
  ASSERT_TRUE(Start("6.4", "DEMO", "DEMO1"));
  ASSERT_TRUE(SelectDatabases());
  const Strings before = Rows(kDefinitions);
  // Both variables start with values the assertions reject, so the test fails if the dialog never
  // opens.
  QStringList offered{"x"};
  bool okEnabled = true;
  Run(15870, [&](QWidget* dialog) {
    offered = Offered(dialog);
    okEnabled = dialog->findChild<QPushButton*>("1")->isEnabled();
  });
  EXPECT_EQ(offered, QStringList());
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(Rows(kDefinitions), before);
}

TEST_F(OlapDefinitions, AHostOfVersionSixThreeKeepsTheColons) {
  ASSERT_TRUE(Start("6.3", "DEMO", "DEMO1"));
  ASSERT_TRUE(SelectDatabases());
  QStringList offered;
  Run(15870, AddPairs(offered, {"Sample:Basic"}));
  // On 6.4 the same pair is stored with 0x1e between its parts, so the separator depends on the
  // host's version.
  const Strings rows = Rows("SELECT CONNECTINFO FROM DBDEF WHERE DATABASENAME = 'Olap1:Sample:Basic'");
  EXPECT_EQ(rows, Strings{"Olap1:Sample:Basic"});
}

TEST_F(OlapDefinitions, AFailedInsertRollsEveryOneBackAndListsTheHostsMessage) {
  // A server name that makes the second definition's name too long for its column.
  m_ess.AddServer("olap1", std::string(kOlap1).substr(std::string(kOlap1).find('\n') + 1));
  // The olap1 text above loses its first line, the one marking it as default, so west is the
  // default server here. Its name has 24 characters: "Analysisserverofthewest1:Demo:Basic" comes
  // to 35, the longest name the edit dialog takes, while the one ending in "Sample:Interim" comes
  // to 39. The first insert therefore succeeds before the second fails, which is what gives the
  // rollback something to undo.
  m_ess.AddServer("west", "server\tAnalysisserverofthewest1\tdefault\n"
                          "database\tDemo\tBasic\t3\ndatabase\tSample\tInterim\t3\n");
  ASSERT_TRUE(Start("6.4", "DEMO", "DEMO1"));
  ASSERT_TRUE(SelectDatabases());
  const Strings before = Rows(kDefinitions);
  QStringList offered;
  bool stayedOpen = false;
  Run(15870, [&](QWidget* dialog) {
    AddPairs(offered, {"Demo:Basic", "Sample:Interim"})(dialog);
    // Read inside the callback, straight after OK was pressed, while the dialog still exists.
    stayedOpen = dialog->isVisible();
  });
  EXPECT_TRUE(stayedOpen);
  // Demo:Basic would show up here if its insert had been committed on its own.
  EXPECT_EQ(Rows(kDefinitions), before);
  // The host's word for a value too long for its column.
  EXPECT_EQ(TakeMessageLists(), Strings{"Conversion error on host variable or parameter *N."});
  // The refresh is called only after a successful change, so a failed add sends none.
  EXPECT_EQ(Calls("SP_REFRESH_PVX_INFO"), Strings{});
}

TEST_F(OlapDefinitions, APlainUsersAddIsRefusedByTheHost) {
  ASSERT_TRUE(Start("6.4", "PLAIN", "PLAIN1"));
  ASSERT_TRUE(SelectDatabases());
  const Strings before = Rows(kDefinitions);
  QStringList offered;
  Run(15870, AddPairs(offered, {"Sample:Basic"}));
  EXPECT_EQ(Rows(kDefinitions), before);
  const Strings lists = TakeMessageLists();
  // Stops the test unless there is exactly one list, since the next line reads lists[0]. Only part
  // of the text is compared, as the rest of the message is not what this test is about.
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_NE(lists[0].find("Not authorized"), std::string::npos) << lists[0];
}

TEST_F(OlapDefinitions, WithoutTheClientLibraryAddShowsTheLoadFailureAndOtherCommandsWork) {
  ASSERT_TRUE(Start("6.4", "DEMO", "DEMO1"));
  // Without ARBORPATH the OLAP client library does not load. The variable is removed before the
  // add command, which is when the library is needed.
  unsetenv("ARBORPATH");
  ASSERT_TRUE(SelectDatabases());
  // The box as the console shows it.
  ShowBoxes();
  // With real boxes switched on, the widget handed to the callback is the message box itself, so
  // its labels hold the text the user sees.
  QStringList shown;
  Run(15870, [&](QWidget* dialog) {
    SavePicture(dialog, "olap-load-failure.png");
    for (QLabel* label : dialog->findChildren<QLabel*>()) shown << label->text();
  });
  // Back to recording boxes, because the last check reads them with TakeBoxes.
  CaptureBoxes();
  // The failure text begins with the full path of the library that was tried, followed by a line
  // break and the reason. The box may hold several labels, so one match among them is enough.
  const QString path = QString::fromStdString(kvtest::ProgramFolder() + "essapin.so");
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString& text) { return text.startsWith(path + "\n"); }))
      << shown.join("|").toStdString();
  // Editing a relational definition needs no OLAP server.
  ASSERT_TRUE(SelectDatabases({"SalesRel"}));
  // For a relational definition the edit command only shows message 5010 with the connect text, so
  // no callback is needed.
  Run(15871);
  EXPECT_EQ(TakeBoxes(), Strings{Format(5010, "KVDEMO:SALES")});
}

class OlapEdit : public OlapDefinitions {
protected:
  // Seeds one definition with two format rows and a view, the dependents that a rename has to
  // carry along. The view also makes an alias change ask first. char(30) is the separator 0x1e in
  // SQL form.
  void SetUp() override {
    OlapDefinitions::SetUp();
    ASSERT_TRUE(Start("6.4", "DEMO", "DEMO1",
                      "INSERT INTO DBDEF VALUES ('Olap1:Sample:Basic', '0',"
                      " 'Olap1' || char(30) || 'Sample' || char(30) || 'Basic', 'Measures', 'Default');"
                      "INSERT INTO DBFORMAT VALUES ('Olap1:Sample:Basic', 'Default_Formatting', NULL, 0, 1, 2, 0,"
                      " NULL, NULL, 1), ('Olap1:Sample:Basic', 'Profit', NULL, 1, 1, 0, 1, NULL, NULL, 1000);"
                      "INSERT INTO VIEWTAB VALUES ('V1', 'Olap1:Sample:Basic', NULL);"));
  }
  // Opens the edit dialog on the named definition, lets fill set its
  // controls, presses OK; whether the dialog stayed open.
  bool Edit(const QString& name, const std::function<void(QWidget*)>& fill) {
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(SelectDatabases({name})) << name.toStdString();
    bool stayedOpen = false;
    Run(15871, [&](QWidget* dialog) {
      fill(dialog);
      dialog->findChild<QPushButton*>("1")->click();
      // A dialog still visible after OK has refused the input or had its question answered with
      // No. A closed one has written the change.
      stayedOpen = dialog->isVisible();
    });
    return stayedOpen;
  }
  // Overload of the dialog runner above: this one finds a line edit by its numeric id, with 5500
  // for the name and 5501 for the connect text.
  static QLineEdit* Edit(QWidget* dialog, int id) { return dialog->findChild<QLineEdit*>(QString::number(id)); }
  static void SetText(QWidget* dialog, int id, const QString& text) { Edit(dialog, id)->setText(text); }
  static void SetAlias(QWidget* dialog, const QString& alias) {
    auto* combo = dialog->findChild<QComboBox*>("5502");
    // An alias that is not in the list gives index -1, which leaves the combo without a selection.
    combo->setCurrentIndex(combo->findText(alias));
  }
  Strings Definition(const char* name) {
    // Swaps the 11 characters of " ORDER BY 1" for a WHERE clause. The name goes into the SQL as
    // it stands, so callers must double any apostrophe: A'B is passed as A''B.
    return Rows(std::string(kDefinitions).replace(std::string(kDefinitions).find(" ORDER"), 11,
                                                  std::string(" WHERE DATABASENAME = '") + name + "'"));
  }
};

TEST_F(OlapEdit, ARenameMovesTheFormatsAndViewsAndKeepsTheConnectText) {
  bool aliases = false;
  EXPECT_FALSE(Edit("Olap1:Sample:Basic", [&](QWidget* dialog) {
    SavePicture(dialog, "olap-edit.png");
    // Both alias tables of Sample:Basic must have been read from the server.
    aliases = dialog->findChild<QComboBox*>("5502")->count() == 2;
    SetText(dialog, 5500, "Sales cube");
  }));
  EXPECT_TRUE(aliases);
  // Only the name changes: the connect text still points at Sample:Basic on Olap1, because it does
  // not derive from the definition's name.
  EXPECT_EQ(Definition("Sales cube"), Strings{"Sales cube|0|Olap1\x1eSample\x1e" "Basic|Measures|Default"});
  // Leaves out the rows of Sample, which the host has from the start, so only the two seeded rows
  // remain. Rows left under the old name would show up here.
  EXPECT_EQ(Rows("SELECT DATABASENAME, MEMBERNAME FROM DBFORMAT WHERE DATABASENAME <> 'Sample' ORDER BY 2"),
            (Strings{"Sales cube|Default_Formatting", "Sales cube|Profit"}));
  EXPECT_EQ(Rows("SELECT VIEWDATABASE FROM VIEWTAB WHERE VIEWNAME = 'V1'"), Strings{"Sales cube"});
  EXPECT_EQ(Calls("SP_REFRESH_PVX_INFO"), Strings{"SP_REFRESH_PVX_INFO('3')"});
}

TEST_F(OlapEdit, AnAliasChangeAsksWhenAViewUsesTheDatabaseAndRewritesTheConnectText) {
  AnswerQuestions(IDNO);
  // Answering No leaves the dialog open and the row as it was, and the next Edit starts again from
  // the stored alias.
  EXPECT_TRUE(Edit("Olap1:Sample:Basic", [](QWidget* dialog) { SetAlias(dialog, "Long Names"); }));
  EXPECT_EQ(TakeBoxes(), Strings{Text(5000)});
  EXPECT_EQ(Definition("Olap1:Sample:Basic"), Strings{"Olap1:Sample:Basic|0|Olap1\x1eSample\x1e" "Basic|Measures|Default"});
  AnswerQuestions(IDYES);
  EXPECT_FALSE(Edit("Olap1:Sample:Basic", [](QWidget* dialog) { SetAlias(dialog, "Long Names"); }));
  EXPECT_EQ(TakeBoxes(), Strings{Text(5000)});
  EXPECT_EQ(Definition("Olap1:Sample:Basic"),
            Strings{"Olap1:Sample:Basic|0|Olap1\x1eSample\x1e" "Basic|Measures|Long Names"});
  // An alias the new connection lacks keeps the dialog open.
  EXPECT_TRUE(Edit("Olap1:Sample:Basic", [](QWidget* dialog) {
    // The text is typed with a small o, yet the message below says "Olap1", so the server's
    // spelling is adopted before the alias is looked up. Interim has no alias tables, which makes
    // "Default" missing there. Message 5004 is the only box, so this refusal comes before the
    // question about the view.
    SetText(dialog, 5501, "olap1:Sample:Interim");
    SetAlias(dialog, "Default");
  }));
  EXPECT_EQ(TakeBoxes(), Strings{Format(5004, "Default", "Olap1:Sample:Interim")});
  // A new connect text takes the server's own spelling.
  EXPECT_FALSE(Edit("Olap1:Sample:Basic", [](QWidget* dialog) { SetText(dialog, 5501, "OLAP1:Demo:Basic"); }));
  EXPECT_EQ(Definition("Olap1:Sample:Basic"),
            Strings{"Olap1:Sample:Basic|0|Olap1\x1e" "Demo\x1e" "Basic|Measures|Long Names"});
}

TEST_F(OlapEdit, AConnectTextThatCannotBeReachedIsKeptOnlyWhenTheUserSaysSo) {
  AnswerQuestions(IDNO);
  // The boxes are listed in the order they appear: first the client library's own error, then
  // question 5005 about keeping the text. For "nosuch:App:Db" the library is given just the server
  // part, whereas ":::" reaches it whole as the server name. The overlong server name brings up
  // the question alone.
  const struct {
    const char* connect;
    Strings boxes;
  } cases[] = {
      {"nosuch:App:Db", {"OLAP stand-in\nCannot connect to server [nosuch]", Format(5005, "nosuch:App:Db")}},
      {":::", {"OLAP stand-in\nCannot connect to server [:::]", Format(5005, ":::")}},
      // Too long for the library's buffer: refused before any call.
      {"ssssssssssssssssssssssssssssssssssssssss:Sample:Basic",
       {Format(5005, "ssssssssssssssssssssssssssssssssssssssss:Sample:Basic")}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Edit("Olap1:Sample:Basic", [&](QWidget* dialog) { SetText(dialog, 5501, c.connect); })) << c.connect;
    EXPECT_EQ(TakeBoxes(), c.boxes) << c.connect;
  }
  // After three answers of No the stored row must be unchanged.
  EXPECT_EQ(Definition("Olap1:Sample:Basic"), Strings{"Olap1:Sample:Basic|0|Olap1\x1eSample\x1e" "Basic|Measures|Default"});
  AnswerQuestions(IDYES);
  EXPECT_FALSE(Edit("Olap1:Sample:Basic", [](QWidget* dialog) { SetText(dialog, 5501, "nosuch:App:Db"); }));
  // The same two boxes appear as in the first case, so only the answer decides the outcome.
  EXPECT_EQ(TakeBoxes(), cases[0].boxes);
  // Even a text that no server confirmed is stored with 0x1e in place of its colons, and the alias
  // stays as it was.
  EXPECT_EQ(Definition("Olap1:Sample:Basic"), Strings{"Olap1:Sample:Basic|0|nosuch\x1e" "App\x1e" "Db|Measures|Default"});
}

TEST_F(OlapEdit, TypedAndPastedNamesGoInAsTheyAre) {
  // The apostrophe key is refused; a 36th character does not fit.
  QString typed, longName;
  EXPECT_TRUE(Edit("Olap1:Sample:Basic", [&](QWidget* dialog) {
    Edit(dialog, 5500)->clear();
    // Key clicks pass through the field's key handling, which drops the apostrophe. SetText
    // bypasses it and stands for pasting.
    QTest::keyClicks(Edit(dialog, 5500), "A'B");
    typed = Edit(dialog, 5500)->text();
    Edit(dialog, 5500)->clear();
    QTest::keyClicks(Edit(dialog, 5500), QString(36, 'n'));
    longName = Edit(dialog, 5500)->text();
    // Ends the callback with an empty name, which OK does not accept, so Edit returns true and
    // nothing is renamed.
    SetText(dialog, 5500, "");
  }));
  EXPECT_EQ(typed, "AB");
  EXPECT_EQ(longName, QString(35, 'n'));
  // If the apostrophe were pasted into a statement unquoted, it would end the string literal and
  // the rest would run as SQL. The definition, its view and the table itself are all read back
  // afterwards.
  const char* hostile = "x'; DROP TABLE DBDEF --";
  EXPECT_FALSE(Edit("Olap1:Sample:Basic", [&](QWidget* dialog) { SetText(dialog, 5500, hostile); }));
  EXPECT_EQ(Definition("x''; DROP TABLE DBDEF --"), Strings{std::string(hostile) + "|0|Olap1\x1eSample\x1e" "Basic|Measures|Default"});
  EXPECT_EQ(Rows("SELECT VIEWDATABASE FROM VIEWTAB WHERE VIEWNAME = 'V1'"), Strings{hostile});
  // Opening the definition under its odd name checks that the lookup quotes it as well. The new
  // name adds a tab, which has to be stored unchanged.
  EXPECT_FALSE(Edit(hostile, [&](QWidget* dialog) { SetText(dialog, 5500, "A'B\tC"); }));
  EXPECT_EQ(Definition("A''B\tC"), Strings{"A'B\tC|0|Olap1\x1eSample\x1e" "Basic|Measures|Default"});
  EXPECT_EQ(TakeBoxes(), Strings{});
}

class OlapDelete : public OlapDefinitions {
protected:
  // X'Y and A/B contain characters that a system name may not have, and SALESRLEXTRA is longer
  // than the ten characters allowed. The row with 2 in its first column names SALESRL, the same
  // user space SalesRel uses, and deleting Rel2 must not touch that space.
  void SetUp() override {
    OlapDefinitions::SetUp();
    ASSERT_TRUE(Start("6.4", "DEMO", "DEMO1",
                      "INSERT INTO DBDEF VALUES ('Olap1:Sample:Basic', '0', 'a', NULL, NULL),"
                      " ('Olap1:Demo:Basic', '0', 'b', NULL, NULL), ('Rel2', '1', 'KVDEMO:OTHER', NULL, NULL);"
                      "INSERT INTO DBFORMAT VALUES ('Olap1:Sample:Basic', 'Default_Formatting', NULL, 0, 1, 2, 0,"
                      " NULL, NULL, 1);"
                      "INSERT INTO RELATAB VALUES (1, 'Rel2', 'X''Y'), (1, 'Rel2', 'A/B'),"
                      " (1, 'Rel2', 'SALESRLEXTRA'), (2, 'Rel2', 'SALESRL');"));
  }
  // Calls the delete entry point directly with the selected list items, instead of running a menu
  // command with a dialog.
  void Delete(const QStringList& names) {
    ASSERT_TRUE(SelectDatabases(names));
    KvlListItemArray items;
    SelectedItems(items);
    // Guards against a name missing from the list, which would otherwise be silently left out of
    // the deletion.
    ASSERT_EQ(items.GetSize(), names.size());
    PelEntries().olapDeleteDatabases(static_cast<CTrbMainFrame*>(m_app->m_pNewMainFrame), &items, nullptr);
  }
};

TEST_F(OlapDelete, DeletesEveryNameFromEachTableAndTheRelationalDatabasesUserSpaces) {
  AnswerQuestions(IDNO);
  // One question covers all three names, and No leaves all five definitions in place.
  Delete({"Olap1:Sample:Basic", "Olap1:Demo:Basic", "SalesRel"});
  EXPECT_EQ(TakeBoxes(), Strings{Text(5003)});
  EXPECT_EQ(Rows("SELECT DATABASENAME FROM DBDEF ORDER BY 1"),
            (Strings{"Olap1:Demo:Basic", "Olap1:Sample:Basic", "Rel2", "SalesRel", "Sample"}));
  AnswerQuestions(IDYES);
  Delete({"Olap1:Sample:Basic", "Olap1:Demo:Basic", "SalesRel"});
  EXPECT_EQ(TakeBoxes(), Strings{Text(5003)});
  EXPECT_EQ(Rows("SELECT DATABASENAME FROM DBDEF ORDER BY 1"), (Strings{"Rel2", "Sample"}));
  EXPECT_EQ(Rows("SELECT DISTINCT DATABASENAME FROM DBFORMAT"), Strings{"Sample"});
  // Rel2 keeps its four rows, including the one that also names SALESRL: rows are removed by
  // database name, not by the user space they mention.
  EXPECT_EQ(Rows("SELECT OBJECTNAME, OBJECTDATA FROM RELATAB ORDER BY 2"),
            (Strings{"Rel2|A/B", "Rel2|SALESRL", "Rel2|SALESRLEXTRA", "Rel2|X'Y"}));
  EXPECT_FALSE(UserSpaceExists("KESTROVA.SALESRL"));
  // Only SalesRel is relational, so just one command is sent for the three deleted databases.
  EXPECT_EQ(Calls("SP_EXECUTE_COMMAND"), Strings{"SP_EXECUTE_COMMAND('DLTUSRSPC USRSPC(KESTROVA/SALESRL)')"});
  EXPECT_EQ(Calls("SP_REFRESH_PVX_INFO"), Strings{"SP_REFRESH_PVX_INFO('3')"});
  EXPECT_EQ(TakeMessageLists(), Strings{});
}

TEST_F(OlapDefinitions, AHostLibraryThatIsNotASystemNameDeletesNoUserSpace) {
  HostSetUp setUp;
  // The library name would end up inside the DLTUSRSPC command, where the apostrophe and the slash
  // would change its meaning.
  setUp.args = {"--host-library", "KV'X/Y"};
  ASSERT_TRUE(Start("6.4", "DEMO", "DEMO1", setUp));
  ASSERT_TRUE(SelectDatabases({"SalesRel"}));
  KvlListItemArray items;
  SelectedItems(items);
  PelEntries().olapDeleteDatabases(static_cast<CTrbMainFrame*>(m_app->m_pNewMainFrame), &items, nullptr);
  // The message names the library and no command is sent, but the definition itself is still
  // deleted.
  EXPECT_EQ(TakeMessageLists(), Strings{Format(5018, "KV'X/Y")});
  EXPECT_EQ(Calls("SP_EXECUTE_COMMAND"), Strings{});
  EXPECT_TRUE(UserSpaceExists("KESTROVA.SALESRL"));
  EXPECT_EQ(Rows("SELECT DATABASENAME FROM DBDEF"), Strings{"Sample"});
}

TEST_F(OlapDelete, UserSpacesWithoutSystemNamesAreListedNotDeleted) {
  Delete({"Rel2"});
  // Each unusable name gets its own line in a single list, in the order the rows were inserted.
  EXPECT_EQ(TakeMessageLists(), Strings{Format(5017, "X'Y") + "\n" + Format(5017, "A/B") + "\n" +
                                        Format(5017, "SALESRLEXTRA")});
  EXPECT_EQ(Calls("SP_EXECUTE_COMMAND"), Strings{});
  EXPECT_TRUE(UserSpaceExists("KESTROVA.SALESRL"));
  // The rows of Rel2 go even though no user space was deleted for them.
  EXPECT_EQ(Rows("SELECT OBJECTNAME FROM RELATAB"), Strings{"SalesRel"});
}

// A top-level window of the console that counts the refresh broadcasts.
class BroadcastListener : public QWidget {
public:
  // The message number is obtained by registering this text, so the sender has to register the
  // same text to be heard.
  unsigned message = KvRegisterWindowMessage("KestrovaRefreshPVXInfo");
  int heard = 0;

protected:
  bool event(QEvent* event) override {
    // From gives null for events that are not window messages. Every event still goes on to
    // QWidget, so the window behaves normally.
    if (KvWindowMessage* m = KvWindowMessage::From(event); m != nullptr && m->Message() == message) ++heard;
    return QWidget::event(event);
  }
};

TEST_F(OlapDefinitions, TheAnalysisServerIsToldByBroadcastOrAskedToRestart) {
  ASSERT_TRUE(Start("6.4", "DEMO", "DEMO1"));
  BroadcastListener listener;
  // A source that is neither the suite's driver nor the demo.
  KvlDatasource other("Other Source;TRBMGR;1;USER");
  // With the preference at "0" the user gets box 5016, the request to restart, and nothing is
  // broadcast.
  m_app->WriteProfileString(kPelPreferences, "NotifyPVX", "0");
  AdmOlapNotifyChange(other, kAdmOlapChanged);
  EXPECT_EQ(TakeBoxes(), Strings{Text(5016)});
  // Delivers anything still queued first, since a broadcast waiting in the event queue would make
  // the zero below meaningless.
  QCoreApplication::processEvents();
  EXPECT_EQ(listener.heard, 0);
  m_app->WriteProfileString(kPelPreferences, "NotifyPVX", "1");
  AdmOlapNotifyChange(other, kAdmOlapChanged);
  // The broadcast arrives through the event loop, so this waits for it: up to 200 rounds of at
  // most 10 ms, about two seconds, ending early once it is heard.
  for (int i = 0; i < 200 && listener.heard == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(listener.heard, 1);
  EXPECT_EQ(TakeBoxes(), Strings{});
  // The stored procedure is kept for the sources that support it, so neither setting calls it for
  // this one.
  EXPECT_EQ(Calls("SP_REFRESH_PVX_INFO"), Strings{});
}

}  // namespace
