// ConfigDSN with a window: SQLConfigDataSource shows the data-source sheet
// (offscreen) and writes what it changed on OK, nothing on Cancel; an add
// over an existing data source asks before replacing it.
#include "configdsn_fixture.h"
#include "modal_answers.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using dlgtest::Answer;

namespace {

// Types into the page shown (every page has its own name and description).
void TypeShown(QWidget* sheet, int id, const QString& text)
{
    auto* edit = sheet->findChild<QTabWidget*>()->currentWidget()->findChild<QLineEdit*>(QString::number(id));
    // A fatal assertion only leaves this helper; the lambda that called it still goes on to press
    // its button.
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // The whole text is selected so that Delete empties the field; otherwise the typed text would
    // join what the sheet had loaded.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void AnswerBox(QWidget* box, QMessageBox::StandardButton button)
{
    // The box must be a message box that offers this button, as button() returns null for one it
    // does not have.
    static_cast<QMessageBox*>(box)->button(button)->click();
}

} // namespace

TEST_F(ConfigDsn, WindowedConfigureWritesWhatTheSheetChangedAndCancelNothing)
{
    dlgtest::EnsureApplication();
    ASSERT_TRUE(Config(ODBC_ADD_DSN, {"DSN=SHEETED", "System=HOSTS", "Description=Before", "LibraryPrompt=Yes"}));
    // The answers are laid down before the call, which comes back once the windows are closed. The
    // flag is false for the sheet and true for a message box.
    Answer({{false, [](QWidget* sheet) {
                 TypeShown(sheet, 1001, "After");
                 dlgtest::Press(sheet, 1);
             }}});
    ASSERT_TRUE(ConfigWithWindow(ODBC_CONFIG_DSN, {"DSN=SHEETED"}));
    EXPECT_EQ(DataSource("SHEETED")["Description"], "After");
    // Values not touched in the sheet must come out of OK as they went in.
    EXPECT_EQ(DataSource("SHEETED")["System"], "HOSTS");
    EXPECT_EQ(DataSource("SHEETED")["LibraryPrompt"], "Yes");

    Answer({{false, [](QWidget* sheet) {
                 TypeShown(sheet, 1001, "Never");
                 dlgtest::Press(sheet, 2);
             }}});
    // Control 2 is Cancel: the call still reports success, so the unchanged description is what
    // shows that nothing was written.
    ASSERT_TRUE(ConfigWithWindow(ODBC_CONFIG_DSN, {"DSN=SHEETED"}));
    EXPECT_EQ(DataSource("SHEETED")["Description"], "After");
}

TEST_F(ConfigDsn, WindowedRenameRemovesTheOldDataSource)
{
    dlgtest::EnsureApplication();
    ASSERT_TRUE(Config(ODBC_ADD_DSN, {"DSN=OLDNAME", "System=HOSTR"}));
    // An application's own settings stand in a section named after data source and application,
    // here OLDNAME;REPORTS, which a rename has to carry along.
    SQLWritePrivateProfileString("Kestrova Applications", "REPORTS", "Installed", "ODBCINST.INI");
    WriteDataSourceKey("OLDNAME;REPORTS", "UseJournals", "Yes");
    Answer({{false, [](QWidget* sheet) {
                 TypeShown(sheet, 1000, "NEWNAME");
                 dlgtest::Press(sheet, 1);
             }}});
    ASSERT_TRUE(ConfigWithWindow(ODBC_CONFIG_DSN, {"DSN=OLDNAME"}));
    auto all = DataSources();
    EXPECT_EQ(all.count("OLDNAME"), 0u);
    EXPECT_EQ(all.count("OLDNAME;REPORTS"), 0u);
    EXPECT_EQ(all["NEWNAME"]["System"], "HOSTR");
    EXPECT_EQ(all["NEWNAME;REPORTS"]["UseJournals"], "Yes") << "the application's settings follow the new name";
}

TEST_F(ConfigDsn, WindowedOkWritesTheApplicationListsBack)
{
    dlgtest::EnsureApplication();
    ASSERT_TRUE(Config(ODBC_ADD_DSN, {"DSN=APPS", "System=HOSTA", "UseJournals=Yes"}));
    SQLWritePrivateProfileString("Kestrova Applications", "REPORTS", "Installed", "ODBCINST.INI");
    SQLWritePrivateProfileString("Kestrova Applications", "LOADER", "Installed", "ODBCINST.INI");
    // Of the two applications REPORTS alone gets a section, with a value opposite to the data
    // source's Yes, so that a mix-up of the two would show.
    WriteDataSourceKey("APPS;REPORTS", "UseJournals", "No");
    Answer({{false, [](QWidget* sheet) { dlgtest::Press(sheet, 1); }}});
    ASSERT_TRUE(ConfigWithWindow(ODBC_CONFIG_DSN, {"DSN=APPS"}));
    auto all = DataSources();
    // The section held one key before; OK writes five, with CommitmentLevel present though empty.
    // Comparing the whole section also catches a key too many.
    const Section expected = {{"UseJournals", "No"},         {"CommitmentLevel", ""}, {"CommitMode", "Commit"},
                              {"CollectionRequired", "No"}, {"LibraryPrompt", "No"}};
    EXPECT_EQ(all["APPS;REPORTS"], expected);
    EXPECT_EQ(all.count("APPS;LOADER"), 0u) << "an application without settings of its own stays among the others";
    EXPECT_EQ(DriverFile("Kestrova Applications"), (Section{{"LOADER", "Installed"}, {"REPORTS", "Installed"}}));
    EXPECT_EQ(all["APPS"]["UseJournals"], "Yes");
    EXPECT_EQ(all["APPS"]["CollectionRequired"], "No");
}

TEST_F(ConfigDsn, WindowedAddOverAnExistingDataSourceAsksFirst)
{
    dlgtest::EnsureApplication();
    ASSERT_TRUE(Config(ODBC_ADD_DSN, {"DSN=TAKEN", "System=FIRST"}));
    QString question;
    // OK in the sheet brings up the question, whose text is kept for the check below before it is
    // answered No.
    Answer({{false, [](QWidget* sheet) { dlgtest::Press(sheet, 1); }},
            {true, [&](QWidget* box) {
                 question = static_cast<QMessageBox*>(box)->text();
                 AnswerBox(box, QMessageBox::No);
             }}});
    // Declining makes the call fail, unlike Cancel in the sheet of a configure, which returns
    // true.
    EXPECT_FALSE(ConfigWithWindow(ODBC_ADD_DSN, {"DSN=TAKEN", "System=SECOND"}));
    EXPECT_EQ(question, "A data source named TAKEN exists already. Replace it?");
    EXPECT_EQ(DataSource("TAKEN")["System"], "FIRST");

    Answer({{false, [](QWidget* sheet) { dlgtest::Press(sheet, 1); }},
            {true, [](QWidget* box) { AnswerBox(box, QMessageBox::Yes); }}});
    EXPECT_TRUE(ConfigWithWindow(ODBC_ADD_DSN, {"DSN=TAKEN", "System=SECOND"}));
    EXPECT_EQ(DataSource("TAKEN")["System"], "SECOND");
}

// A name the installer refuses is said so in the sheet, which stays open
// for another name; nothing is written under the refused one.
TEST_F(ConfigDsn, WindowedSaveThatFailsIsShownAndTheSheetStaysOpen)
{
    dlgtest::EnsureApplication();
    QString shown;
    // Three windows are scripted: OK with a refused name, the error box, then the sheet again with
    // a name that is accepted.
    Answer({{false, [](QWidget* sheet) {
                 TypeShown(sheet, 1000, "WARE(HOUSE)");
                 dlgtest::Press(sheet, 1);
             }},
            {true, [&](QWidget* box) { shown = dlgtest::Acknowledge(box); }},
            {false, [](QWidget* sheet) {
                 TypeShown(sheet, 1000, "WAREHOUSED");
                 dlgtest::Press(sheet, 1);
             }}});
    // Without a window an empty name is refused; here the sheet can still supply one.
    EXPECT_TRUE(ConfigWithWindow(ODBC_ADD_DSN, {"DSN=", "System=HOSTW"}));
    EXPECT_EQ(shown, "The data source cannot be written.\nThe data source name or a value of the request is not valid.");
    EXPECT_EQ(DataSources().count("WARE(HOUSE)"), 0u);
    EXPECT_EQ(DataSource("WAREHOUSED")["System"], "HOSTW");
}

// A data source without a log file key logs where the driver puts its
// default name: the sheet shows that file and OK keeps it.
TEST_F(ConfigDsn, WindowedLogFileOfADataSourceWithoutOneIsTheDriversDefault)
{
    dlgtest::EnsureApplication();
    // Written straight through the installer, so that ConfigDSN fills in no defaults and LogFile
    // is absent.
    ASSERT_TRUE(SQLWriteDSNToIni("UNLOGGED", kDriver));
    WriteDataSourceKey("UNLOGGED", "System", "HOSTU");
    QString shown;
    Answer({{false, [&](QWidget* sheet) {
                 // The edit is looked up in the page shown, so the page that holds it, index 3, is
                 // brought up first.
                 sheet->findChild<QTabWidget*>()->setCurrentIndex(3);
                 shown = sheet->findChild<QTabWidget*>()->currentWidget()->findChild<QLineEdit*>("1014")->text();
                 dlgtest::Press(sheet, 1);
             }}});
    ASSERT_TRUE(ConfigWithWindow(ODBC_CONFIG_DSN, {"DSN=UNLOGGED"}));
    EXPECT_EQ(shown.toStdString(), folder_ + "/state/kestrova/KVODBC.LOG");
    // The sheet shows the full path, but the key keeps the bare file name.
    EXPECT_EQ(DataSource("UNLOGGED")["LogFile"], "KVODBC.LOG");
}
