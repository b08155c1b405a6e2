// The data-source sheet under the offscreen platform: values in from the
// setup's keys and back out only where the user changed them, the OK rule,
// the name following the system name, the port check and Cancel.
#include "datasourcesheet.h"
#include "drivertextsource.h"
#include "kvo_texts.h"
#include "modal_answers.h"
#include "window_rules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMessageBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace dlgtest;

namespace {

// The catalogue as the setup code wants it: the unsigned id is cast for KvoTextById and the UTF-8
// text becomes a QString.
SetupText CatalogueText = [](unsigned id) { return QString::fromUtf8(KvoTextById(static_cast<int>(id))); };

QTabWidget* Tabs(QWidget* sheet) { return sheet->findChild<QTabWidget*>(); }

// A control of the page shown (every page has its own name field 1000).
template <class W>
W* Shown(QWidget* sheet, int id)
{
    // Ids repeat across pages: 1011 is a check box under Applications and a radio button under
    // Logging. The page must therefore be made current before one of its controls is looked up.
    return Tabs(sheet)->currentWidget()->findChild<W*>(QString::number(id));
}

void TypeShown(QWidget* sheet, int id, const QString& text)
{
    auto* edit = Shown<QLineEdit>(sheet, id);
    // Taking the focus also makes the field used before lose it, which matters where the sheet
    // reacts to a field being left, as it does for the system name and the log file.
    edit->setFocus();
    edit->selectAll();
    // Delete clears the selected text even when the new text is empty; keyClicks alone would then
    // type nothing and leave the old value standing.
    QTest::keyClick(edit, Qt::Key_Delete);  // as typed: the sheet follows each edit
    QTest::keyClicks(edit, text);
}

// Buttons are found by object name too: "1" is OK and "2" is Cancel, on the sheet as well as on
// the dialogs over it.
bool OkEnabled(QWidget* sheet) { return sheet->findChild<QPushButton*>("1")->isEnabled(); }

// A complete, valid data source to start from, so that a test changes just the values it is about.
// OK is enabled with these values, and the stored connection type is TCP/IP.
SetupSheetInput Warehouse()
{
    SetupSheetInput input;
    input.name = "WAREHOUSE";
    input.keys = {{493, "Warehouse reports"}, {519, "TCP/IP"},     {495, "HOSTA"},  {553, "8471"},
                  {499, "A-HOST-PROGRAM-NAME"}, {517, "Yes"},      {514, "All Messages"}, {512, "/tmp/wh.log"},
                  {504, "True"},               {556, "Yes"},        {557, "40"}};
    // The stored type is not the first offered.
    input.kinds = {{"EHNAPPC", false, true, 8, {"SYSA", "SYSB"}}, {"TCP/IP", true, false, 32, {}}};
    // Stands in for the driver's rule with a result that is easy to recognise: the name "hostb"
    // gives "/state/HOSTB.LOG".
    input.defaultLogFile = [](const QString& name) { return "/state/" + name.toUpper() + ".LOG"; };
    return input;
}

class SetupSheetTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    // Runs the sheet to its end and tells whether it was saved. Input is changed in place, so
    // tests look at it afterwards.
    bool Edit(SetupSheetInput& input, std::vector<Step> steps)
    {
        // The steps must be queued before the sheet opens, because EditInSheet returns only after
        // they have closed it.
        Answer(std::move(steps));
        return EditInSheet(input, &source, nullptr) == SheetOutcome::Saved;
    }
    // Declared before the source, which is built from it; members are initialised in the order of
    // their declaration.
    KvoDlgTexts texts = kTexts;
    DriverTextSource source{texts};
};

TEST_F(SetupSheetTest, PagesShowTheKeysAndOkWritesBackOnlyWhatChanged)
{
    SetupSheetInput input = Warehouse();
    input.name = "WAREHOUSE-REPORTS-OF-THE-NORTHERN-DEPOTS";  // longer than the field takes
    // A copy from before the edit, since the sheet writes into input.keys itself.
    const SetupKeys before = input.keys;
    QStringList tabs;
    bool portShown = false, compression = false, allMessages = false, translation = false;
    QString hostProgram, shownName;
    bool ok = Edit(input, {{false, [&](QWidget* sheet) {
                                for (int i = 0; i < Tabs(sheet)->count(); ++i)
                                    tabs << Tabs(sheet)->tabText(i);
                                // Asked relative to the sheet, so the answer depends on the field
                                // and its parents up to the sheet and not on whether the sheet
                                // itself is on screen.
                                portShown = Shown<QLineEdit>(sheet, 1008)->isVisibleTo(sheet);
                                hostProgram = Shown<QLineEdit>(sheet, 1021)->text();
                                shownName = Shown<QLineEdit>(sheet, 1000)->text();
                                TypeShown(sheet, 1001, "Warehouse and stock");
                                // Each page is made current before its controls are read, because
                                // Shown searches the current page alone.
                                Tabs(sheet)->setCurrentIndex(2);
                                compression = Shown<QCheckBox>(sheet, 1017)->isChecked();
                                Tabs(sheet)->setCurrentIndex(3);
                                allMessages = Shown<QRadioButton>(sheet, 1013)->isChecked();
                                Tabs(sheet)->setCurrentIndex(4);
                                translation = Shown<QCheckBox>(sheet, 1009)->isChecked();
                                // The second of the two changes in this test. The box stands for
                                // key 517, which was loaded as "Yes" and has to come back as "No".
                                Shown<QCheckBox>(sheet, 1009)->setChecked(false);
                                Press(sheet, 1);
                            }}});
    ASSERT_TRUE(ok);
    EXPECT_EQ(tabs, QStringList({"Connection", "Applications", "Options", "Logging", "Translation"}));
    EXPECT_TRUE(portShown);
    // Three stored forms read as a set control: "True" for compression, "All Messages" for the log
    // level and "Yes" for translation.
    EXPECT_TRUE(compression && allMessages && translation);
    // A value longer than its field is shown whole and, untouched, kept whole.
    EXPECT_EQ(hostProgram, "A-HOST-PROGRAM-NAME");
    EXPECT_EQ(shownName, "WAREHOUSE-REPORTS-OF-THE-NORTHERN-DEPOTS");
    // Starting from the loaded keys makes this a check of all of them: the description and the
    // translation switch differ, and a key added, dropped or rewritten beside them fails the
    // comparison.
    SetupKeys expected = before;
    expected[493] = "Warehouse and stock";
    expected[517] = "No";
    EXPECT_EQ(input.keys, expected);
    EXPECT_EQ(input.name, "WAREHOUSE-REPORTS-OF-THE-NORTHERN-DEPOTS");
}

TEST_F(SetupSheetTest, CancelHandsNothingBack)
{
    SetupSheetInput input = Warehouse();
    const SetupKeys before = input.keys;
    // Both the name and a key are edited, so that the test covers the two ways a change could
    // reach the input despite Cancel.
    bool ok = Edit(input, {{false, [](QWidget* sheet) {
                                TypeShown(sheet, 1000, "RENAMED");
                                TypeShown(sheet, 1001, "Changed");
                                Press(sheet, 2);
                            }}});
    EXPECT_FALSE(ok);
    EXPECT_EQ(input.keys, before);
    EXPECT_EQ(input.name, "WAREHOUSE");
}

TEST_F(SetupSheetTest, OkOnlyWithAUsableNameAndASystem)
{
    // The first three cases each spoil one thing, an empty name, a name with a bracket and an
    // empty system; the last has both fields right and shows that OK comes back.
    struct Case {
        const char* name;
        const char* system;
        bool ok;
    } cases[] = {{"", "HOSTA", false}, {"A[", "HOSTA", false}, {"WH", "", false}, {"WH", "HOSTA", true}};
    for (const Case& k : cases) {
        SetupSheetInput input = Warehouse();
        bool enabled = false;
        QString shownName;
        Edit(input, {{false, [&](QWidget* sheet) {
                          // The system goes in first and the name last, so that nothing the sheet
                          // does to the name when the system changes can replace the name under
                          // test.
                          TypeShown(sheet, 1005, k.system);
                          TypeShown(sheet, 1000, k.name);
                          // Read while the sheet is still open; Cancel follows in all cases, so a
                          // disabled OK button cannot leave the sheet waiting.
                          enabled = OkEnabled(sheet);
                          shownName = Shown<QLineEdit>(sheet, 1000)->text();
                          Press(sheet, 2);
                      }}});
        EXPECT_EQ(enabled, k.ok) << k.name << "/" << k.system;
        if (std::string(k.name).find('[') != std::string::npos)
            { EXPECT_EQ(shownName, ""); }  // a name an ini file cannot hold is emptied
    }
}

// Every page of the sheet for each kind of connection: labels name their
// fields, no mnemonic serves two controls of a page, Tab goes through the
// fields in reading order and then the buttons, and one size holds every
// page with every tab shown.
TEST_F(SetupSheetTest, PagesNameTheirFieldsTabInReadingOrderAndShareOneSize)
{
    using Walk = std::vector<std::string>;
    // The first three cases vary the connection type on the first page, where the fields depend on
    // it: 1005 and 1008 for TCP/IP, but 1006, 1007 and 1021 for EHNAPPC. The other four go through
    // the remaining pages with TCP/IP. Name and description, 1000 and 1001, lead on each page.
    struct Case {
        const char* type;
        int page;
        Walk walk;
    } cases[] = {
        {"TCP/IP", 0, {"1000", "1001", "1002", "1005", "1008", "1", "2", "QTabBar"}},
        {"EHNAPPC", 0, {"1000", "1001", "1002", "1006", "1007", "1021", "1", "2", "QTabBar"}},
        {"WinCPIC", 0, {"1000", "1001", "1002", "1005", "1021", "1", "2", "QTabBar"}},
        {"TCP/IP", 1, {"1000", "1001", "1015", "1003", "1016", "1010", "1011", "1", "2", "QTabBar"}},
        {"TCP/IP", 2, {"1000", "1001", "1017", "1018", "1020", "1", "2", "QTabBar"}},
        {"TCP/IP", 3, {"1000", "1001", "1011", "1014", "1", "2", "QTabBar"}},  // the radio buttons: one stop
        {"TCP/IP", 4, {"1000", "1001", "1009", "1", "2", "QTabBar"}},
    };
    for (const Case& c : cases) {
        SetupSheetInput input = Warehouse();
        // Warehouse offers two kinds; the third is added here so that a case can store it as its
        // type.
        input.kinds << ConnectionKind{"WinCPIC", false, false, 8, {}};
        input.keys[519] = c.type;
        std::vector<std::string> unnamed, shared;
        Walk walk;
        QSize first, shown;
        bool tabsWhole = false;
        Edit(input, {{false, [&](QWidget* sheet) {
                          // The size on opening, before a page is chosen, is the one the other
                          // pages are measured against.
                          first = sheet->size();
                          Tabs(sheet)->setCurrentIndex(c.page);
                          // Lets pending layout and resize events run, so that the size read next
                          // is the settled one.
                          QApplication::processEvents();
                          shown = sheet->size();
                          // A tab bar narrower than its size hint would have to scroll or shorten
                          // its tabs.
                          tabsWhole = Tabs(sheet)->tabBar()->width() >= Tabs(sheet)->tabBar()->sizeHint().width();
                          unnamed = kvtest::LabelsWithoutBuddy(sheet);
                          shared = kvtest::SharedMnemonics(sheet);
                          // The walk starts at the name field and is expected to pass the fields,
                          // then OK and Cancel, and to end at the tab bar.
                          walk = kvtest::TabWalk(sheet, 1000);
                          Press(sheet, 2);
                      }}});
        EXPECT_EQ(unnamed, Walk()) << c.type;
        EXPECT_EQ(shared, Walk()) << c.type << " page " << c.page;
        EXPECT_EQ(walk, c.walk) << c.type << " page " << c.page;
        EXPECT_EQ(shown, first) << c.type << " page " << c.page;
        EXPECT_TRUE(tabsWhole) << c.type;
    }
}

TEST_F(SetupSheetTest, AddApplicationNamesItsFieldAndTabsThroughItThenTheButtons)
{
    SetupSheetInput input = Warehouse();
    // The list holds the defaults entry alone, with EXCEL known but not configured, so the Add
    // dialog has a name to offer.
    input.applications = {{{"", {true, false, false}}}, {"EXCEL"}};
    // Seeded with a text that cannot pass: if the Add dialog never appears, the comparison with an
    // empty list fails instead of succeeding by accident.
    std::vector<std::string> unnamed{"not shown"}, walk;
    QString caption;
    Edit(input, {{false, [](QWidget* sheet) {
                      Tabs(sheet)->setCurrentIndex(1);
                      // Opens the Add dialog, whose own event loop runs inside this call. The
                      // second step is answered there, and the third meets the sheet again once
                      // Add is cancelled.
                      Press(sheet, 1003);
                  }},
                 {false, [&](QWidget* add) {
                      caption = add->windowTitle();
                      unnamed = kvtest::LabelsWithoutBuddy(add);
                      walk = kvtest::TabWalk(add, 1004);
                      Press(add, 2);
                  }},
                 {false, [](QWidget* sheet) { Press(sheet, 2); }}});
    EXPECT_EQ(caption, "Add Application");
    EXPECT_EQ(unnamed, std::vector<std::string>());
    EXPECT_EQ(walk, std::vector<std::string>({"1004", "1", "2"}));
}

// The limit applies to typing: of 40 characters 32 stay. A stored name of 40 characters is still
// shown whole, as the first test of the sheet checks.
TEST_F(SetupSheetTest, ATypedNameHoldsThirtyTwoCharacters)
{
    SetupSheetInput input = Warehouse();
    input.name.clear();
    QString typed;
    Edit(input, {{false, [&](QWidget* sheet) {
                      TypeShown(sheet, 1000, QString(40, 'N'));
                      typed = Shown<QLineEdit>(sheet, 1000)->text();
                      Press(sheet, 2);
                  }}});
    EXPECT_EQ(typed, QString(32, 'N'));
}

// A save that fails is shown and the sheet stays open for another try.
TEST_F(SetupSheetTest, FailedSaveIsShownAndKeepsTheSheetOpen)
{
    SetupSheetInput input = Warehouse();
    QStringList tried;
    // Refuses the name BAD and accepts others. The error text is set in both cases, so the test
    // also shows that it appears for the failed outcome: a box after the good save would find no
    // step to answer it.
    input.save = [&tried](const SetupSheetInput& edited, QString& error) {
        tried << edited.name;
        error = "The data source cannot be written.";
        return edited.name == "BAD" ? SheetOutcome::Failed : SheetOutcome::Saved;
    };
    QString shown;
    // BAD is typed and OK pressed, the message box is acknowledged, and the third step needs the
    // sheet to be open still, with a name that can be corrected.
    Answer({{false, [](QWidget* sheet) {
                 TypeShown(sheet, 1000, "BAD");
                 Press(sheet, 1);
             }},
            {true, [&](QWidget* box) { shown = Acknowledge(box); }},
            {false, [](QWidget* sheet) {
                 TypeShown(sheet, 1000, "GOOD");
                 Press(sheet, 1);
             }}});
    EXPECT_EQ(EditInSheet(input, &source, nullptr), SheetOutcome::Saved);
    EXPECT_EQ(shown, "The data source cannot be written.");
    // Both attempts reach the callback, in order and with the edited name, not the one the sheet
    // was opened with.
    EXPECT_EQ(tried, QStringList({"BAD", "GOOD"}));
    EXPECT_EQ(input.name, "GOOD");
}

TEST_F(SetupSheetTest, NewNameFollowsTheSystemUntilItDiffers)
{
    SetupSheetInput input = Warehouse();
    // With no name, no system and no log file the sheet opens as for a new data source, so each of
    // the three can be seen being filled in.
    input.name.clear();
    input.keys.erase(495);
    input.keys[512] = "";
    QString followed, leftAlone, logFile;
    bool ok = Edit(input, {{false, [&](QWidget* sheet) {
                                // The name is still empty, so it takes over what is typed here and
                                // becomes HOSTB.
                                TypeShown(sheet, 1005, "HOSTB");
                                followed = Shown<QLineEdit>(sheet, 1000)->text();
                                // Moves the focus off the system field, which derives the log file
                                // while the name is still HOSTB, and then makes the name differ
                                // from the system.
                                TypeShown(sheet, 1000, "MINE");
                                // Name and system no longer agree, MINE against HOSTB, so the name
                                // stays. Leaving this field later does not derive the log file
                                // again, because there already is one.
                                TypeShown(sheet, 1005, "HOSTC");
                                leftAlone = Shown<QLineEdit>(sheet, 1000)->text();
                                Tabs(sheet)->setCurrentIndex(3);
                                logFile = Shown<QLineEdit>(sheet, 1014)->text();
                                Press(sheet, 1);
                            }}});
    ASSERT_TRUE(ok);
    EXPECT_EQ(followed, "HOSTB");
    EXPECT_EQ(leftAlone, "MINE");
    // Leaving the system field with no log file derived one from the name then.
    EXPECT_EQ(logFile, "/state/HOSTB.LOG");
    EXPECT_EQ(input.name, "MINE");
    EXPECT_EQ(input.keys[495], "HOSTC");
    EXPECT_EQ(input.keys[512], "/state/HOSTB.LOG");
}

TEST_F(SetupSheetTest, PortOutsideItsRangeIsRefusedWithTheRangeMessage)
{
    SetupSheetInput input = Warehouse();
    QString shown;
    bool ok = Edit(input, {{false, [](QWidget* sheet) {
                                // 80 lies below the lowest port allowed, 5000. OK is pressed
                                // nevertheless: the range is checked then, and not by disabling
                                // the button.
                                TypeShown(sheet, 1008, "80");
                                Press(sheet, 1);
                            }},
                           {true, [&](QWidget* box) { shown = Acknowledge(box); }},
                           {false, [](QWidget* sheet) {
                                // The sheet must have stayed open after the message for this step
                                // to run. 5001 is inside the range, so the second OK saves it.
                                TypeShown(sheet, 1008, "5001");
                                Press(sheet, 1);
                            }}});
    ASSERT_TRUE(ok);
    EXPECT_EQ(shown, "Please enter an integer between 5000 and 65535.");
    EXPECT_EQ(input.keys[553], "5001");
}

// A changed logging setting offers to delete the old log file when the
// logging page is left; only Yes deletes it.
TEST_F(SetupSheetTest, ChangedLoggingOffersToDeleteTheOldLogFile)
{
    // A folder of this run's own: with a shared name, another run of these
    // tests removed the file and its sheet never asked.
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // No comes first and must leave the file alone; Yes then runs with a new sheet and a newly
    // created file.
    for (bool yes : {false, true}) {
        const QString path = folder.filePath("kvodbcdlg_old_log.log");
        // Creates an empty file; the temporary QFile closes it at the end of the statement, before
        // the sheet looks for it.
        QFile(path).open(QIODevice::WriteOnly);
        SetupSheetInput input = Warehouse();
        input.keys[512] = path;
        QString asked, title;
        Edit(input, {{false, [](QWidget* sheet) {
                          Tabs(sheet)->setCurrentIndex(3);
                          // Warehouse stores "All Messages", which is button 1013, so choosing
                          // 1011 is a real change of the logging setting.
                          Shown<QRadioButton>(sheet, 1011)->click();
                          // The question opens inside this call, and the next step answers it
                          // before the page change returns.
                          Tabs(sheet)->setCurrentIndex(4);  // leaving the page asks
                      }},
                     {true, [&](QWidget* box) {
                          auto* question = static_cast<QMessageBox*>(box);
                          asked = question->text();
                          title = question->windowTitle();
                          question->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
                      }},
                     {false, [](QWidget* sheet) { Press(sheet, 2); }}});
        EXPECT_EQ(asked, "Delete the log file " + path + " ?");
        EXPECT_EQ(title, "Kestrova ODBC");
        // The sheet was cancelled, yet the file is gone after Yes: the deletion happens with the
        // answer and does not wait for OK.
        EXPECT_EQ(QFile::exists(path), !yes) << yes;
        QFile::remove(path);
    }
}

// The data source's defaults, one configured application, two others known.
ApplicationLists SomeApplications()
{
    return {{{"", {true, false, false}}, {"REPORTS", {false, true, true}}}, {"EXCEL", "QUERY"}};
}

// Reads the switches in the order in which an application stores them: 1016, 1010, 1011. The
// Applications page must be the current one, since other pages use 1011 for something else.
std::array<bool, 3> Switches(QWidget* sheet)
{
    return {Shown<QCheckBox>(sheet, 1016)->isChecked(), Shown<QCheckBox>(sheet, 1010)->isChecked(),
            Shown<QCheckBox>(sheet, 1011)->isChecked()};
}

TEST_F(SetupSheetTest, ApplicationsAreAddedChosenAndRemovedButNeverTheDefaults)
{
    SetupSheetInput input = Warehouse();
    input.applications = SomeApplications();
    bool defaultRemovable = true;
    std::array<bool, 3> reports{}, added{};
    int countAfterRetyped = 0;
    QString chosenAfterRetyped;
    auto list = [](QWidget* sheet) { return Shown<QComboBox>(sheet, 1015); };
    bool ok = Edit(input, {{false, [&](QWidget* sheet) {
                                Tabs(sheet)->setCurrentIndex(1);
                                // The list opens on the defaults, and the Remove button is
                                // disabled for them.
                                defaultRemovable = Shown<QPushButton>(sheet, 1002)->isEnabled();
                                list(sheet)->setCurrentIndex(1);
                                // QComboBox sends activated for a user's choice but not for
                                // setCurrentIndex, so the signal is sent by hand to make the sheet
                                // load the switches of REPORTS.
                                emit list(sheet)->activated(1);
                                reports = Switches(sheet);
                                Press(sheet, 1003);
                            }},
                           {false, [](QWidget* add) { Press(add, 1); }},  // the first other: EXCEL
                           {false, [&](QWidget* sheet) {
                                added = Switches(sheet);
                                Press(sheet, 1003);
                            }},
                           {false, [](QWidget* add) {
                                // Lower case on purpose: it has to match the configured REPORTS
                                // instead of adding a fourth entry.
                                Type(add, 1004, "reports");
                                Press(add, 1);
                            }},
                           {false, [&](QWidget* sheet) {
                                countAfterRetyped = list(sheet)->count();
                                chosenAfterRetyped = list(sheet)->currentText();
                                Press(sheet, 1002);  // REPORTS goes back to the others
                                // With REPORTS removed from defaults, REPORTS and EXCEL, the
                                // choice falls on EXCEL. The click therefore turns on the third
                                // switch of EXCEL, from true, false, false to true, false, true.
                                Shown<QCheckBox>(sheet, 1011)->click();
                                Press(sheet, 1);
                            }}});
    ASSERT_TRUE(ok);
    EXPECT_FALSE(defaultRemovable);
    EXPECT_EQ(reports, (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(added, (std::array<bool, 3>{true, false, false}));  // a new entry takes the defaults' switches
    EXPECT_EQ(countAfterRetyped, 3);  // a configured name typed again is chosen, not added
    EXPECT_EQ(chosenAfterRetyped, "REPORTS");
    // EXCEL has moved from the known names to the configured ones and REPORTS the other way, while
    // the defaults keep their switches.
    const ApplicationLists expected = {{{"", {true, false, false}}, {"EXCEL", {true, false, true}}}, {"QUERY", "REPORTS"}};
    EXPECT_EQ(input.applications, expected);
}

TEST(ApplicationLists, RemoveKeepsTheDefaultsAndChoosesANeighbour)
{
    // Starting from two entries: removing 0, the defaults, changes nothing; removing 1 leaves the
    // defaults and chooses them; 5 is past the end, so it is handed back and both entries stay.
    struct Case {
        int removed;
        int chosen;
        int configuredLeft;
    } cases[] = {{0, 0, 2}, {1, 0, 1}, {5, 5, 2}};  // one left: the defaults
    for (const Case& k : cases) {
        ApplicationLists lists = SomeApplications();
        EXPECT_EQ(lists.Remove(k.removed), k.chosen) << k.removed;
        EXPECT_EQ(lists.configured.size(), k.configuredLeft) << k.removed;
    }
}

TEST(SetupFields, ChangedFieldsSetTheirKeysInTheStoredForm)
{
    SetupKeys keys = {{557, "40"}, {514, "No Logging"}, {504, "False"}};
    // The loaded fields are the baseline: KeysFromFields writes a key where edited and loaded
    // differ, so both have to come from the same keys.
    const SetupFields loaded = FieldsFromKeys("DS", keys, CatalogueText);
    SetupFields edited = loaded;
    edited.yearWindow = 123;  // two digits are kept
    edited.logLevel = 1;
    edited.compression = true;
    KeysFromFields(edited, loaded, keys, CatalogueText);
    // 123 is stored as 23, its last two digits, and the list index 1 as the text of that log
    // level.
    EXPECT_EQ(keys[557], "23");
    EXPECT_EQ(keys[514], "Warnings and Errors");
    EXPECT_EQ(keys[504], "True");
    EXPECT_EQ(keys.count(493), 0u);  // unchanged: not written
}

} // namespace
