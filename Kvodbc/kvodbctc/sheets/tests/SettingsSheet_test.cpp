// The driver-wide settings sheet offscreen: the catalog size rules, the
// Driver Manager's trace settings in odbcinst.ini, the versions, the
// double-byte page, and nothing written on opening, Cancel or an untouched OK.
#include "kvodbctcsheets.h"
#include "propinstall.h"
#include "sheet_fixture.h"

#include "KvWinTypes.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace sheettest;

namespace {

// Returns the id of the button that closed the sheet. The handler comes first because
// RunPropInstall does not return while the sheet is open, so act has to close it.
int RunSheet(std::function<void(QWidget*)> act)
{
    OnModal(IsSheet, std::move(act));
    return RunPropInstall(nullptr);
}

// Brings the edit's page to the front before typing, as a user would. This relies on the edit
// being a direct child of its tab page; the old text is selected so that the new one replaces it.
void TypeInto(QWidget* sheet, int id, const QString& text)
{
    auto* edit = Control<QLineEdit>(sheet, id);
    sheet->findChild<QTabWidget*>()->setCurrentWidget(edit->parentWidget());
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

class SettingsSheet : public SheetTest {
protected:
    // Null for both key and value addresses a section as a whole. Tests below compare complete
    // sections, so a key left over from another test would make them fail.
    void SetUp() override
    {
        Put("Kestrova Options", nullptr, nullptr, "ODBCINST.INI");
        Put("ODBC", nullptr, nullptr, "ODBCINST.INI");
        Put("Kestrova_DBCS", nullptr, nullptr, "ODBCINST.INI");
    }
};

// "-5" is no valid size and "Yes" is not the form the sheet writes for Trace. Both would change if
// an untouched OK stored what the pages show.
TEST_F(SettingsSheet, OpeningCancellingOrConfirmingUntouchedPagesWritesNothing)
{
    Put("Kestrova Options", "CatalogFileMaxSize", "-5", "ODBCINST.INI");
    Put("Kestrova Options", "CatalogFilePath", ("/var/cache/" + std::string(200, 'c')).c_str(), "ODBCINST.INI");
    Put("ODBC", "Trace", "Yes", "ODBCINST.INI");
    const std::string before = Bytes(OdbcInstIni());
    int pages = 0;
    EXPECT_EQ(RunSheet([&](QWidget* sheet) {
                  pages = sheet->findChild<QTabWidget*>()->count();
                  VisitEveryPage(sheet);
                  Press(sheet, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(pages, 4);  // no Double Byte page outside code page 932
    EXPECT_EQ(RunSheet([](QWidget* sheet) {
                  VisitEveryPage(sheet);
                  Press(sheet, IDOK);
              }),
              IDOK);
    EXPECT_EQ(Bytes(OdbcInstIni()), before);
}

// Zero counts as a valid size, while a negative number, a word and a missing key all show the
// default of 3000000. The ten-digit value shows that long numbers are not cut.
TEST_F(SettingsSheet, CatalogSizesShownAsStoredOrAsTheDefault)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0"}, {"5000000", "5000000"}, {"1234567890", "1234567890"},
        {"-5", "3000000"}, {"lots", "3000000"}, {"", "3000000"},
    };
    for (const auto& [stored, shown] : cases) {
        // The empty case passes null, so it stands for a missing key and not for an empty value.
        Put("Kestrova Options", "CatalogFileMaxSize", *stored ? stored : nullptr, "ODBCINST.INI");
        QString text;
        RunSheet([&](QWidget* sheet) {
            text = Control<QLineEdit>(sheet, 153)->text();
            Press(sheet, IDCANCEL);
        });
        EXPECT_EQ(text.toStdString(), shown) << stored;
    }
}

// The check comes with OK, not while typing, so the message box handler is set between the two.
// After the message the default is stored in place of "lots", and the path beside it stays as it
// was.
TEST_F(SettingsSheet, AnIncorrectSizeIsReplacedByTheDefaultWithAMessage)
{
    Put("Kestrova Options", "CatalogFileMaxSize", "5000000", "ODBCINST.INI");
    Put("Kestrova Options", "CatalogFilePath", "/var/cache/kestrova", "ODBCINST.INI");
    QString message;
    RunSheet([&](QWidget* sheet) {
        TypeInto(sheet, 153, "lots");
        OnModal(IsMessageBox, [&](QWidget* box) { message = Answer(box, QMessageBox::Ok); });
        Press(sheet, IDOK);
    });
    EXPECT_EQ(message, "The value entered is incorrect. The default value will be used.");
    const Section expected = {{"CatalogFileMaxSize", "3000000"}, {"CatalogFilePath", "/var/cache/kestrova"}};
    EXPECT_EQ(ReadIni(OdbcInstIni())["Kestrova Options"], expected);
}

// Trace decides first: when it is off or missing, 211 is ticked whatever TraceAutoStop says, as in
// the case "0" and "1". With Trace on, TraceAutoStop "1" gives the one-time button 212, and "0" or
// no key gives 213.
TEST_F(SettingsSheet, TraceSettingsShowAsTheDriverManagerReadsThem)
{
    struct Case {
        const char* trace;
        const char* autoStop;
        int button;
    };
    const Case cases[] = {
        {"1", "0", 213}, {"Yes", nullptr, 213}, {"1", "1", 212}, {"0", "1", 211}, {nullptr, nullptr, 211},
    };
    for (const Case& c : cases) {
        // The cases share the section, so a null value is passed on as well, to clear what the
        // case before it stored.
        Put("ODBC", "Trace", c.trace, "ODBCINST.INI");
        Put("ODBC", "TraceAutoStop", c.autoStop, "ODBCINST.INI");
        bool ticked = false;
        RunSheet([&](QWidget* sheet) {
            VisitEveryPage(sheet);
            ticked = Control<QRadioButton>(sheet, c.button)->isChecked();
            Press(sheet, IDCANCEL);
        });
        // A null pointer must not be streamed as text, so a dash stands in for a missing key.
        EXPECT_TRUE(ticked) << (c.trace ? c.trace : "-") << "/" << (c.autoStop ? c.autoStop : "-");
    }
}

// Turning tracing off changes Trace from "Yes" to "0" but adds no TraceAutoStop, which was not
// there before.
TEST_F(SettingsSheet, TraceChangesWriteOnlyTheKeysThatChanged)
{
    Put("ODBC", "Trace", "Yes", "ODBCINST.INI");
    Put("ODBC", "TraceFile", "/tmp/sql.log", "ODBCINST.INI");
    RunSheet([](QWidget* sheet) {
        Click(sheet, 211);
        TypeInto(sheet, 216, "/tmp/kestrova-trace.log");
        Press(sheet, IDOK);
    });
    const Section expected = {{"Trace", "0"}, {"TraceFile", "/tmp/kestrova-trace.log"}};
    EXPECT_EQ(ReadIni(OdbcInstIni())["ODBC"], expected);

    // Goes on from the file the first run left. One-time tracing needs both keys, so TraceAutoStop
    // appears now, while the file name stays.
    RunSheet([](QWidget* sheet) {
        Click(sheet, 212);
        Press(sheet, IDOK);
    });
    const Section once = {{"Trace", "1"}, {"TraceAutoStop", "1"}, {"TraceFile", "/tmp/kestrova-trace.log"}};
    EXPECT_EQ(ReadIni(OdbcInstIni())["ODBC"], once);
}

// The driver's version is not fixed here; the text just has to be longer than its prefix, which
// proves that something follows it. Of the manager's version only the first digit is compared, as
// the rest depends on the installed manager.
TEST_F(SettingsSheet, VersionPageShowsTheDriversAndTheDriverManagersVersions)
{
    QString driver, manager, program;
    RunSheet([&](QWidget* sheet) {
        VisitEveryPage(sheet);
        program = Control<QLabel>(sheet, 189)->text();
        driver = Control<QLabel>(sheet, 192)->text();
        manager = Control<QLabel>(sheet, 197)->text();
        Press(sheet, IDCANCEL);
    });
    EXPECT_EQ(program, "Test and Configure 32 Bit application 4.0 GA");
    EXPECT_TRUE(driver.startsWith("Kestrova ODBC driver version ")) << driver.toStdString();
    EXPECT_GT(driver.size(), QString("Kestrova ODBC driver version ").size());
    EXPECT_TRUE(manager.startsWith("Microsoft ODBC Data Manager version 0")) << manager.toStdString();
}

// "05035" is read as the number 5035 and ticks 239, yet an untouched OK keeps the leading zero in
// the file. Picking the other button then writes "5026" in plain form.
TEST_F(SettingsSheet, DoubleBytePageReadsTheCodePageAsANumber)
{
    Put("Kestrova_DBCS", "DBCSHostCCSID", "05035", "ODBCINST.INI");
    const std::string before = Bytes(OdbcInstIni());
    bool upperAndLower = false;
    OnModal(IsSheet, [&](QWidget* sheet) {
        VisitEveryPage(sheet);
        upperAndLower = Control<QRadioButton>(sheet, 239)->isChecked();
        Press(sheet, IDOK);
    });
    // The sheet is built directly, with true to ask for the double-byte page, because
    // RunPropInstall shows that page only under code page 932.
    PropInstall(nullptr, true).DoModal();
    EXPECT_TRUE(upperAndLower);
    EXPECT_EQ(Bytes(OdbcInstIni()), before);

    OnModal(IsSheet, [](QWidget* sheet) {
        Click(sheet, 238);
        Press(sheet, IDOK);
    });
    PropInstall(nullptr, true).DoModal();
    EXPECT_EQ(ReadIni(OdbcInstIni())["Kestrova_DBCS"]["DBCSHostCCSID"], "5026");
}

}  // namespace
