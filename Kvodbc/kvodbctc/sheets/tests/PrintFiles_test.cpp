// The Print Files page and the print view: files laid out on pages as
// printed, passwords masked in every printed listing and log, a trace file
// and the ODBC.INI listing printed to PDF files, and log files deleted only
// after asking and only when they are this user's plain files.
#include "dialogunits.h"
#include "inilisting.h"
#include "kvodbctcsheets.h"
#include "passwordmask.h"
#include "printlayout.h"
#include "printview.h"
#include "sheetprofile.h"
#include "sheet_fixture.h"

#include "KvWinTypes.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdio>
#include <fstream>

using namespace sheettest;

namespace {

// Runs a shell command and returns what it prints to standard output. The result is also empty
// when the command cannot be started, so callers must not read an empty text as success.
std::string Run(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // fread gives 0 at the end of the output, which ends the loop. The buffer has no closing
        // null, so exactly n bytes are appended.
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// Gives -1 when there is no page count to read, for instance because the PDF was not made.
// "Pages:" has six characters, and stoi skips the blanks after it: "Pages:   3" gives 3.
int PdfPages(const std::string& pdf)
{
    const std::string info = Run("pdfinfo '" + pdf + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// The -layout option keeps the text arranged in lines as on the page, which the check of the
// listing's first line relies on; the lone dash sends the text to standard output.
std::string PdfText(const std::string& pdf) { return Run("pdftotext -layout '" + pdf + "' - 2>/dev/null"); }

// A file of count lines "line N ..." ended by a carriage return and line feed.
std::string WriteLines(const std::string& path, int count, const std::string& extra = {})
{
    std::ofstream out(path, std::ios::binary);
    for (int i = 1; i <= count; ++i)
        out << "line " << i << extra << "\r\n";
    return path;
}

// Collects pages until the pager has no more. The one page object is filled again on each turn, so
// the vector has to keep copies.
std::vector<PrintPage> Pages(const std::string& path)
{
    PrintPager pager(QString::fromStdString(path));
    std::vector<PrintPage> pages;
    PrintPage page;
    while (pager.NextPage(page))
        pages.push_back(page);
    return pages;
}

TEST(PrintLayout, PagesHoldSixtyEightLinesWithTheirHeadingsAndNoEmptyLastPage)
{
    const std::string path = WriteLines(Folder() + "/two-hundred.txt", 200);
    const std::vector<PrintPage> pages = Pages(path);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].lines.size(), 68);
    EXPECT_EQ(pages[0].lines[0], QString(36, ' '));
    EXPECT_EQ(pages[0].lines[1], QString(36, ' ') + QString::fromStdString(path));
    EXPECT_EQ(pages[0].lines[2], "line 1");
    EXPECT_EQ(pages[1].lines[0], QString(36, ' ') + QString::fromStdString(path));
    EXPECT_EQ(pages[1].lines[1], "line 67");
    EXPECT_EQ(pages[2].lines.size(), 68);
    EXPECT_EQ(pages[2].lines.last(), "line 200");
}

// 200 characters break into 96 + 96 + 8. The other two lines show that a bare line feed ends a
// line and that a last line without an end is still returned.
TEST(PrintLayout, LongLinesBreakAfterNinetySixCharactersAndNothingIsLost)
{
    const std::string path = Folder() + "/long-lines.txt";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // reader opens the file.
    std::ofstream(path, std::ios::binary) << std::string(200, 'x') << "\r\n" << "bare feed\n" << "no line end";
    PrintLineReader reader(QString::fromStdString(path));
    QStringList lines;
    for (QString line; reader.Next(line);)
        lines << line;
    EXPECT_EQ(lines, QStringList({QString(96, 'x'), QString(96, 'x'), QString(8, 'x'), "bare feed", "no line end"}));
}

// Each character of the value becomes one star, so "secret" gives six. A value in braces is masked
// as a whole: the semicolon in {a;b} does not end it, and all five characters are covered. Blanks
// around the equals sign and the rest of the line stay as they are.
TEST(PasswordMask, PasswordValuesAreMaskedWhateverTheKeysSpelling)
{
    const std::pair<const char*, const char*> cases[] = {
        {"DSN=Sales;UID=ann;PWD=secret;APP=x", "DSN=Sales;UID=ann;PWD=******;APP=x"},
        {"dsn=Sales;pwd=secret", "dsn=Sales;pwd=******"},
        {"Password = hunter2", "Password = *******"},
        {"OldPasswd=abc;NewPwd={a;b}", "OldPasswd=***;NewPwd=*****"},
        {"UID=ann;Driver=Kestrova ODBC", "UID=ann;Driver=Kestrova ODBC"},
    };
    for (const auto& [line, masked] : cases)
        EXPECT_EQ(PasswordMask::MaskLine(line).toStdString(), masked) << line;
}

// Data sources of the driver and of another one, with their log files, as
// unixODBC keeps them: each a section naming its driver, no list section.
class PrintFiles : public SheetTest {
protected:
    // SALES names the Kestrova driver and LEDGER another one, so the tests can tell whether a page
    // picks by driver. Both hold a password, to be looked for in the printed text. The folders
    // have to exist before a test writes a log or prints a PDF into them.
    void SetUp() override
    {
        Put("SALES", "Driver", "Kestrova ODBC", "ODBC.INI");
        Put("SALES", "LogFile", "sales.log", "ODBC.INI");
        Put("SALES", "PWD", "topsecret", "ODBC.INI");
        Put("LEDGER", "Driver", "SQLite3", "ODBC.INI");
        Put("LEDGER", "Password", "hunter2", "ODBC.INI");
        QDir().mkpath(QString::fromStdString(StateFolder()));
        QDir().mkpath(QString::fromStdString(Folder() + "/pdf"));
    }
    static std::string StateFolder() { return Folder() + "/state/kestrova"; }
    // Opens the settings sheet, runs act on its Print Files page and closes the sheet with Cancel.
    // So act must leave the sheet open, and whatever it needs from the controls it must copy out
    // before it returns.
    static void RunOnPrintFiles(std::function<void(QWidget*)> act)
    {
        OnModal(IsSheet, [act](QWidget* sheet) {
            // The page is picked by its position, so a change in the order of the sheet's pages
            // has to be followed here.
            sheet->findChild<QTabWidget*>()->setCurrentIndex(1);
            act(sheet);
            Press(sheet, IDCANCEL);
        });
        RunPropInstall(nullptr);
    }
};

// LEDGER is left out because its driver is another one, hence the single row. Its columns are the
// source, the full path of the log file, and the size in bytes: 3 lines of 8 bytes are 24.
TEST_F(PrintFiles, ListsTheDriversDataSourcesWithTheLogFileTheDriverWrites)
{
    WriteLines(StateFolder() + "/sales.log", 3);
    QStringList row;
    RunOnPrintFiles([&](QWidget* sheet) {
        auto* list = Control<QTreeWidget>(sheet, 202);
        // A failed ASSERT leaves only this lambda. The sheet is still closed by RunOnPrintFiles,
        // and row then stays empty, so the comparison below fails as well.
        ASSERT_EQ(list->topLevelItemCount(), 1);
        for (int column = 0; column < 3; ++column)
            row << list->topLevelItem(0)->text(column);
    });
    EXPECT_EQ(row, QStringList({"SALES", QString::fromStdString(StateFolder() + "/sales.log"), "24"}));
}

// True when lines holds part as consecutive lines.
bool HoldsBlock(const QStringList& lines, const QStringList& part)
{
    // The bound keeps the block within the list; a part longer than lines never enters the loop
    // and gives false.
    for (qsizetype i = 0; i + part.size() <= lines.size(); ++i)
        if (lines.mid(i, part.size()) == part)
            return true;
    return false;
}

// Each section is expected as a block: a blank line, the name in brackets, then its keys in file
// order. LEDGER belongs in the listing although the log file list omits it, and the passwords are
// already masked at this stage.
TEST_F(PrintFiles, ListingsHoldEverySectionTheFilesHold)
{
    Put("Kestrova ODBC", "Driver", "/opt/kestrova/KVODBC.so", "ODBCINST.INI");
    Put("Kestrova Options", "CatalogFileMaxSize", "3000000", "ODBCINST.INI");
    const QStringList odbc = IniListing(SheetProfile::kOdbcIni, "ODBC Data Sources");
    const QStringList drivers = IniListing(SheetProfile::kOdbcInstIni, "ODBC Drivers");
    EXPECT_EQ(odbc.front(), "[ODBC.INI 32 bit ODBC Data Sources from Registry]");
    EXPECT_TRUE(HoldsBlock(odbc, {"", "[SALES]", "Driver = Kestrova ODBC", "LogFile = sales.log", "PWD = *********"}))
        << odbc.join('\n').toStdString();
    EXPECT_TRUE(HoldsBlock(odbc, {"", "[LEDGER]", "Driver = SQLite3", "Password = *******"}));
    EXPECT_EQ(drivers.front(), "[ODBCINST.INI 32 bit ODBC Drivers from Registry]");
    EXPECT_TRUE(HoldsBlock(drivers, {"", "[Kestrova ODBC]", "Driver = /opt/kestrova/KVODBC.so"}))
        << drivers.join('\n').toStdString();
    EXPECT_TRUE(HoldsBlock(drivers, {"", "[Kestrova Options]", "CatalogFileMaxSize = 3000000"}));
}

// The columns are to start at 100 and 250 dialog units. The width is taken from the list's own
// font while the sheet is open, because the pixel positions depend on that font.
TEST_F(PrintFiles, TheLogFilesColumnsStartAtTheirTabStops)
{
    int files = 0, size = 0, charWidth = 0;
    RunOnPrintFiles([&](QWidget* sheet) {
        auto* list = Control<QTreeWidget>(sheet, 202);
        files = list->header()->sectionPosition(1);
        size = list->header()->sectionPosition(2);
        charWidth = DialogUnits::AverageCharWidth(list->fontMetrics());
    });
    EXPECT_EQ(files, DialogUnits::ToPixels(100, charWidth));
    EXPECT_EQ(size, DialogUnits::ToPixels(250, charWidth));
}

// A new account has no documents folder yet: it is there by the time the
// print dialog offers a PDF file in it.
TEST_F(PrintFiles, PrintingToPdfMakesTheDocumentsFolderOfANewAccount)
{
    const QString home = QString::fromStdString(Folder() + "/newhome");
    QDir().mkpath(home);
    // HOME belongs to the whole process, so it is kept here and put back before the checks, for
    // the sake of the tests that follow.
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", home.toUtf8());
    // The printer is shared by the whole program. An output name left by an earlier test would
    // stand in the way of the default name this test is about.
    KVOdbcPrintIView::ApplicationPrinter().setOutputFileName(QString());
    WriteLines(StateFolder() + "/sales.log", 3);
    bool folderMade = false;
    RunOnPrintFiles([&](QWidget* sheet) {
        Click(sheet, 201);
        // Set before the button is pressed, because the press opens the dialog and does not return
        // until it is closed. The folder is looked for while the dialog is open; if it is missing,
        // the dialog is rejected and nothing is printed.
        OnModal(IsPrintDialog, [&](QWidget* dialog) {
            folderMade = QDir(home + "/Documents").exists();
            folderMade ? static_cast<QDialog*>(dialog)->accept() : static_cast<QDialog*>(dialog)->reject();
        });
        Press(sheet, 196);
    });
    qputenv("HOME", savedHome);
    EXPECT_TRUE(folderMade);
    EXPECT_EQ(PdfPages(home.toStdString() + "/Documents/sales.log.pdf"), 1);
}

// Two ticked boxes make two print jobs, each with its own dialog and its own PDF. The 200 trace
// lines are shorter than 96 characters, so none is broken and they fill three pages, as in the
// layout test.
TEST_F(PrintFiles, TraceFileAndOdbcIniListingPrintToPdfWithPasswordsMasked)
{
    const std::string trace =
        WriteLines(Folder() + "/trace.log", 200, "  SQLDriverConnect DSN=SALES;UID=ann;PWD=topsecret;");
    Put("ODBC", "TraceFile", trace.c_str(), "ODBCINST.INI");
    QPrinter& printer = KVOdbcPrintIView::ApplicationPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Of this name only the folder carries over: the jobs are saved beside it as trace.log.pdf and
    // ODBC.INI.pdf.
    printer.setOutputFileName(QString::fromStdString(Folder() + "/pdf/first.pdf"));
    RunOnPrintFiles([](QWidget* sheet) {
        Click(sheet, 195);
        Click(sheet, 208);
        OnModal(IsPrintDialog, [](QWidget* dialog) {
            // The handler for the second dialog is set before the first is accepted, since
            // accepting lets the printing go on to the next file and its dialog.
            OnModal(IsPrintDialog, [](QWidget* second) { static_cast<QDialog*>(second)->accept(); });
            static_cast<QDialog*>(dialog)->accept();
        });
        Press(sheet, 196);
    });
    const std::string tracePdf = Folder() + "/pdf/trace.log.pdf";
    EXPECT_EQ(PdfPages(tracePdf), 3);
    const std::string traceText = PdfText(tracePdf);
    EXPECT_NE(traceText.find("PWD=*********;"), std::string::npos);
    // Finding the stars is not enough: the password must not appear anywhere else in the text
    // either.
    EXPECT_EQ(traceText.find("topsecret"), std::string::npos);

    const std::string listing = PdfText(Folder() + "/pdf/ODBC.INI.pdf");
    EXPECT_NE(listing.find("[ODBC.INI 32 bit ODBC Data Sources from Registry]"), std::string::npos) << listing;
    // Headed by the file it lists, not by the temporary file it was written to.
    EXPECT_EQ(QString::fromStdString(listing).split('\n').first().trimmed().toStdString(), "ODBC.INI") << listing;
    EXPECT_EQ(listing.find(QDir::tempPath().toStdString()), std::string::npos) << listing;
    EXPECT_NE(listing.find("PWD = *********"), std::string::npos);
    EXPECT_NE(listing.find("Password = *******"), std::string::npos);
    EXPECT_EQ(listing.find("topsecret"), std::string::npos);
    EXPECT_EQ(listing.find("hunter2"), std::string::npos);
    // The temporary listing is gone.
    EXPECT_TRUE(QDir(QString::fromStdString(Folder() + "/tmp")).entryList({"ODBC.INI*"}).isEmpty());
}

TEST_F(PrintFiles, ALogFileIsDeletedOnlyAfterAskingAndOnlyWhenItIsThisUsersPlainFile)
{
    const std::string log = WriteLines(StateFolder() + "/sales.log", 3);
    // Presses Remove, answers the box that appears with the given button, and hands back the box's
    // text and the size shown afterwards. The size is read in the same sheet, so it shows whether
    // the list was brought up to date after the removal.
    auto removeAnswering = [](int button, QString& question, QString& size) {
        RunOnPrintFiles([&](QWidget* sheet) {
            OnModal(IsMessageBox, [&](QWidget* box) { question = Answer(box, button); });
            Press(sheet, 218);
            size = Control<QTreeWidget>(sheet, 202)->topLevelItem(0)->text(2);
        });
    };
    QString question, size;
    removeAnswering(QMessageBox::No, question, size);
    EXPECT_EQ(question.toStdString(), "Ary you sure you want to delete file " + log + "?");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(log)));

    // The row stays in the list after the file is gone, because it stands for the data source; its
    // size then reads 0.
    removeAnswering(QMessageBox::Yes, question, size);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(log)));
    EXPECT_EQ(size, "0");

    // A link in the log file's place is refused, and what it points to stays.
    const std::string kept = WriteLines(Folder() + "/kept.txt", 1);
    ASSERT_EQ(symlink(kept.c_str(), log.c_str()), 0);
    // No question is asked this time: the first box to appear is already the refusal, which is why
    // the answer is Ok and not Yes.
    removeAnswering(QMessageBox::Ok, question, size);
    EXPECT_EQ(question.toStdString(), "Unable to delete file " + log +
                                          " either the file is inuse, does not exist, or is read only.");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(kept)));
    // Removes the link itself, not the file it points to, and leaves the log's place free for
    // other tests.
    unlink(log.c_str());
}

}  // namespace
