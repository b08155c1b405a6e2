// The data-source option sheet offscreen: stored values pick the controls,
// opening, cancelling and confirming untouched pages write nothing, and a
// change writes its key in the form the driver reads.
#include "kvodbctcsheets.h"
#include "sheet_fixture.h"

#include "KvWinTypes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace sheettest;

namespace {

// The handler has to be set before the sheet opens, because RunPropEd32 returns only when the
// sheet is closed. So act must end by pressing a button that closes it; the result is that
// button's id, such as IDOK.
int RunSheet(const char* source, std::function<void(QWidget*)> act)
{
    OnModal(IsSheet, std::move(act));
    return RunPropEd32(source, nullptr);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class OptionSheet : public SheetTest {};

// The stored values are ones the controls cannot show as they stand: "maybe" is neither yes nor
// no, and level 7 has no button of its own. If OK wrote back what the controls show, these values
// would be replaced and the test would fail.
TEST_F(OptionSheet, OpeningCancellingOrConfirmingUntouchedPagesWritesNothing)
{
    // Far longer than any fixed buffer of the installer calls.
    const std::string longPath = "/srv/warehouse/" + std::string(600, 'n') + "/startup.dat";
    Put("UNTOUCHED", "LoginRequired", "maybe", "ODBC.INI");
    Put("UNTOUCHED", "HostLogLevel", "7", "ODBC.INI");
    Put("UNTOUCHED", "SQLOptimizationLevel", "7", "ODBC.INI");
    Put("UNTOUCHED", "OptimizedConnectionLimit", "5", "ODBC.INI");
    Put("UNTOUCHED", "InitializationFile", longPath.c_str(), "ODBC.INI");
    // Comparing the raw bytes also catches a key that is moved or spelled anew with the same
    // meaning.
    const std::string before = Bytes(OdbcIni());

    QString shown;
    EXPECT_EQ(RunSheet("UNTOUCHED", [&](QWidget* sheet) {
                  VisitEveryPage(sheet);
                  // Read while the sheet is still open. The path has 15 + 600 + 12 = 627
                  // characters, and all of them must arrive in the edit.
                  shown = Control<QLineEdit>(sheet, 169)->text();
                  Press(sheet, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(shown.toStdString(), longPath);
    EXPECT_EQ(Bytes(OdbcIni()), before);

    // The same section is opened again, this time closed with OK, which must write as little as
    // Cancel did.
    EXPECT_EQ(RunSheet("UNTOUCHED", [](QWidget* sheet) {
                  VisitEveryPage(sheet);
                  Press(sheet, IDOK);
              }),
              IDOK);
    EXPECT_EQ(Bytes(OdbcIni()), before);
}

struct Shown {
    const char* key;
    const char* stored;
    int control;  // the button that must be ticked, or a check box left clear when negative
};

// Switches are read without regard to case: "yes", "On" and "1" tick a box, "maybe" and "off"
// leave it clear. Where a group has several buttons, an unknown or missing value falls back to one
// of them: HostLogLevel "x" gives 182, a missing SQLOptimizationLevel gives 162.
TEST_F(OptionSheet, StoredValuesPickTheControls)
{
    const Shown cases[] = {
        {"LoginRequired", "yes", 165},
        {"CollectionRequired", "On", 166},
        {"StmtCurlibPrompt", "1", 167},
        {"AvoidAliasNames", "maybe", -163},
        {"Compression", "ON", 170},
        {"UseJournals", "off", -132},
        {"AsyncStmts", "ignore", 188},
        {"AsyncStmts", "no", 187},
        {"AsyncStmts", "", 186},
        {"LogLevel", "warnings and errors", 147},
        {"LogLevel", "", 146},
        {"HostLogLevel", "2", 183},
        {"HostLogLevel", "x", 182},
        {"SQLOptimizationLevel", "-1", 222},
        {"SQLOptimizationLevel", "2", 161},
        {"SQLOptimizationLevel", "7", 162},
        {"SQLOptimizationLevel", "", 162},
        {"DMLOptimizationCount", "5", 220},
        {"DALOptimizationCount", "0", -220},
    };
    int n = 0;
    for (const Shown& c : cases) {
        // A section of its own for each case (CASE1, CASE2 and so on) keeps a value of one case
        // from showing in the next.
        const std::string source = "CASE" + std::to_string(++n);
        // An empty string in the table means that the key is not written at all, so these rows
        // test the missing key.
        if (*c.stored != '\0')
            Put(source.c_str(), c.key, c.stored, "ODBC.INI");
        bool ticked = false;
        RunSheet(source.c_str(), [&](QWidget* sheet) {
            VisitEveryPage(sheet);
            // The sign carries the expected state, so it is removed to get the id. QAbstractButton
            // covers both check boxes and radio buttons.
            ticked = Control<QAbstractButton>(sheet, std::abs(c.control))->isChecked();
            Press(sheet, IDCANCEL);
        });
        EXPECT_EQ(ticked, c.control > 0) << c.key << "=" << c.stored;
    }
}

// The starting values show which keys a change touches. CollectionRequired keeps its spelling
// "YES" because its box is left alone, while LoginRequired goes from "yes" to "No" in the driver's
// form.
TEST_F(OptionSheet, ChangesAreWrittenInTheDriversFormsAndNothingElse)
{
    Put("CHANGED", "LoginRequired", "yes", "ODBC.INI");
    Put("CHANGED", "CollectionRequired", "YES", "ODBC.INI");
    Put("CHANGED", "Compression", "off", "ODBC.INI");
    Put("CHANGED", "DALOptimizationCount", "0", "ODBC.INI");
    Put("CHANGED", "DMLOptimizationCount", "5", "ODBC.INI");
    Put("CHANGED", "OptimizedConnectionLimit", "5", "ODBC.INI");
    const QString initFile = "/srv/warehouse/initialisation/files/for/the/southern/depots/startup.dat";
    RunSheet("CHANGED", [&](QWidget* sheet) {
        Click(sheet, 165);
        auto* edit = Control<QLineEdit>(sheet, 169);
        // With the old text selected, the typed path replaces it instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, initFile);
        Click(sheet, 147);
        Click(sheet, 181);
        Click(sheet, 170);
        // The count of 5 had this box ticked, so the click clears it and DMLOptimizationCount
        // becomes 0.
        Click(sheet, 220);
        Click(sheet, 222);
        Press(sheet, IDOK);
    });
    // The whole section is compared, so a key written without need fails the test just as a wrong
    // value does.
    const Section expected = {
        {"LoginRequired", "No"},
        {"CollectionRequired", "YES"},
        {"InitializationFile", initFile.toStdString()},
        {"LogLevel", "Warnings and Errors"},
        {"HostLogLevel", "1"},
        {"Compression", "On"},
        {"DALOptimizationCount", "0"},
        {"DMLOptimizationCount", "0"},
        {"OptimizedConnectionLimit", "5"},
        {"SQLOptimizationLevel", "-1"},
    };
    EXPECT_EQ(ReadIni(OdbcIni())["CHANGED"], expected);
}

// The Debugging page shows the file the driver writes, and writes nothing
// while it is left alone.
TEST_F(OptionSheet, TheLogFileShownIsTheOneTheDriverWrites)
{
    // A bare file name is taken to lie in this folder, while a full path is shown unchanged.
    const std::string state = Folder() + "/state/kestrova/";
    const std::pair<const char*, std::string> cases[] = {
        {nullptr, state + "KVODBC.LOG"},  // no LogFile key: the driver's default name
        {"PAYROLL.LOG", state + "PAYROLL.LOG"},
        {"/var/log/payroll.log", "/var/log/payroll.log"},
        {"", ""},  // an empty key: no log
    };
    for (const auto& [stored, expected] : cases) {
        // The cases share one section, so each Put of LogFile replaces what the case before it
        // left.
        Put("PAYROLL DATA", "LogLevel", "All Messages", "ODBC.INI");
        Put("PAYROLL DATA", "LogFile", stored, "ODBC.INI");
        // Taken after the test's own writes, so that a difference can come only from the sheet.
        const std::string before = Bytes(OdbcIni());
        QString shown;
        RunSheet("PAYROLL DATA", [&](QWidget* sheet) {
            VisitEveryPage(sheet);
            shown = Control<QLineEdit>(sheet, 144)->text();
            Press(sheet, IDOK);
        });
        EXPECT_EQ(shown.toStdString(), expected) << (stored ? stored : "no key");
        EXPECT_EQ(Bytes(OdbcIni()), before) << (stored ? stored : "no key");
    }
}

}  // namespace
