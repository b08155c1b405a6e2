// The data-file dialogs under Qt offscreen: the filters, the entry a format
// selects, and the extension forced on a saved name.
#include "DataFileFixture.h"
#include "DulFileDataDialog.h"

#include <KvWinTypes.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs the file dialogs without a user and checks the filter texts, format numbers and path names
// they give back. EnsureApplication creates the QApplication that widgets need, once, before the
// first test body runs. AnswerWith has to be called before DoModal: it queues the answer on a zero
// timer, and the event loop that DoModal runs then delivers it.
void EnsureApplication()
{
    // QApplication keeps references to argc and argv for as long as it lives, so they are static
    // and outlast this call.
    static int argc = 1;
    static char name[] = "KVSQL_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

class FileDataDialog : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    DataFileTextLoader fTexts;
    TempFolder fFolder;
};

TEST_F(FileDataDialog, FiltersListEveryFormatText)
{
    CString filter = DulFileDataDialogBase::GetDataFormatFilter(1);
    EXPECT_STREQ(filter, "Excel Files (xls)|*.xls|Text Files (txt)|*.txt|Lotus 1-2-3 Files (wk3)|*.wk3|"
                         "Comma Delimited Files (csv)|*.csv|Data Interchange Format Files (dif)|*.dif|"
                         "Quattro Files (wkq)|*.wkq|Adobe Acrobat (pdf)|*.pdf|Amyuni PDF Converter (pdf)|*.pdf||");
    EXPECT_TRUE(DulFileDataDialogBase::GetDataFormatFilter(0).Find("HTML|*.htm|Adobe") > 0);
}

TEST_F(FileDataDialog, SavedNamesTakeTheFormatExtensionOnce)
{
    // An extension that matches in any case is replaced, not doubled, and trailing blanks go. A
    // different one stays, giving report.csv.xls. A name that ends in a slash or is blank gets no
    // extension.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"report", "report.xls"},   {"report.XLS", "report.xls"}, {"report.xls  ", "report.xls"},
        {"report.csv", "report.csv.xls"}, {"folder/", "folder/"},  {"   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(DulDataFormatFileDialog::NameWithExtension(c.name, "Excel 2.0 ( Biff2 )|*.xls"), c.expected)
            << c.name;
}

// Types a name into the running dialog, picks a filter and presses OK.
void AnswerWith(DulFileDataDialog& dialog, const QString& name, int filter)
{
    // The name and filter are copied, because this function has returned before the timer fires;
    // the dialog is held by reference and must outlive it.
    QTimer::singleShot(0, [&dialog, name, filter] {
        // A negative filter leaves the entry that the dialog selected itself.
        if (filter >= 0)
            dialog.Dialog()->selectNameFilter(dialog.Dialog()->nameFilters().value(filter));
        dialog.Dialog()->findChild<QLineEdit*>("fileNameEdit")->setText(name);
        // Called by name because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog.Dialog(), "accept");
    });
}

TEST_F(FileDataDialog, SavingForcesTheChosenFormatExtension)
{
    std::string start = fFolder.Path("start");
    DulFileDataDialog dialog("Save As", start.c_str(), ".csv", 0, "Comma Separated Value", 0, nullptr);
    EXPECT_EQ(dialog.GetSelectedFileFormat(), 8);
    AnswerWith(dialog, "out.TXT", -1);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(dialog.GetPathNameAndExtension(), (fFolder.Path("out.TXT.csv")).c_str());

    DulFileDataDialog html("Save As", start.c_str(), ".csv", 0, "Comma Separated Value", 0, nullptr);
    AnswerWith(html, "page", 13);
    ASSERT_EQ(html.DoModal(), IDOK);
    EXPECT_EQ(html.GetSelectedFileFormat(), 13);
    EXPECT_STREQ(html.GetPathNameAndExtension(), (fFolder.Path("page.htm")).c_str());
}

TEST_F(FileDataDialog, ReadWriteDialogCountsItsFormatsFromBiff4)
{
    std::string start = fFolder.Path("start");
    // Format numbers here run two ahead of the filter positions: choosing entry 0 gives format 2.
    // A format text that matches nothing, as in the last case, also gives 2.
    DulRWFileDataDialog dialog("Save", start.c_str(), ".xls", 0, "(csv)", 0, nullptr);
    EXPECT_EQ(dialog.GetSelectedFileFormat(), 5);
    AnswerWith(dialog, "sheet", 0);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetSelectedFileFormat(), 2);
    EXPECT_STREQ(dialog.GetPathNameAndExtension(), (fFolder.Path("sheet.xls")).c_str());

    DulRWFileDataDialog unknown("Open", nullptr, ".xls", 1, "nothing", 0, nullptr);
    EXPECT_EQ(unknown.GetSelectedFileFormat(), 2);
}

} // namespace
