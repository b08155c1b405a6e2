// The remote file dialog in open mode over kvanalysis: the start folder,
// typed names and paths (found, missing, folders, hostile), types and typed
// wildcards, and the record the caller gets back.
#include "FileDialogFixture.h"

#include "KvlPlaceManagerSet.h"

#include <KvQueryTreeCtrl.h>
#include <KvlPvxListItems.h>

#include <QComboBox>
#include <QLineEdit>

#include <cstring>

namespace {

using filedlgtest::FileDialogTest;
using filedlgtest::kQueryFilter;

class OpenDialog : public FileDialogTest {
protected:
    void SetUp() override
    {
        // The base class signs on and clears the boxes first; the files are then in place before
        // any dialog lists the folder.
        FileDialogTest::SetUp();
        WriteFile("/Reports/query.dbq", "q");
        WriteFile("/Reports/Sub/inner.dbq", "i");
    }
    // An open dialog over the query filter, starting in folder.
    struct Opened {
        // The record points into this object's own buffers, so an Opened must stay where it was
        // built: a copy would still point at the first one's path and title. A smaller maxFile
        // claims less room than the buffer really has, which lets a test provoke a refusal without
        // a second buffer.
        explicit Opened(const char* folder, uint32_t filterIndex = 1, uint32_t maxFile = sizeof path)
            : dialog(TRUE, "dbq", nullptr, 0, 0, kQueryFilter)
        {
            dialog.m_ofn.lpstrInitialDir = folder;
            dialog.m_ofn.nFilterIndex = filterIndex;
            dialog.m_ofn.lpstrFile = path;
            dialog.m_ofn.nMaxFile = maxFile;
            dialog.m_ofn.lpstrFileTitle = title;
            dialog.m_ofn.nMaxFileTitle = sizeof title;
        }
        KvQueryFileDialog dialog;
        // Zeroed, so that an empty string after the run means nothing was handed back.
        char path[260] = {};
        char title[64] = {};
    };
};

TEST_F(OpenDialog, TypedNamesAndPathsGiveTheRecordOrStay)
{
    const struct {
        const char* typed;
        uint32_t filterIndex;
        INT_PTR result;
        const char* path;  // the record's, or the box shown
        const char* title;
        int offset;
    } cases[] = {
        {"query.dbq", 1, IDOK, "pvx://Main:/Reports/query.dbq", "query.dbq", 20},
        {"sales.rpt", 2, IDOK, "pvx://Main:/Reports/sales.rpt", "sales.rpt", 20},
        {"Sub/inner.dbq", 0, IDOK, "pvx://Main:/Reports/Sub/inner.dbq", "inner.dbq", 24},
        {"..\\Reports\\query.dbq", 9, IDOK, "pvx://Main:/Reports/query.dbq", "query.dbq", 20},
        {"/Reports/stock.rpt", 3, IDOK, "pvx://Main:/Reports/stock.rpt", "stock.rpt", 20},
        {"missing.dbq", 1, IDCANCEL, "The file 'pvx://Main:/Reports/missing.dbq' does not exist.", "", 0},
        {"../../../x.dbq", 1, IDCANCEL, "The file 'pvx://Main:/x.dbq' does not exist.", "", 0},
        {"/abs.dbq", 1, IDCANCEL, "The file 'pvx://Main:/abs.dbq' does not exist.", "", 0},
    };
    for (const auto& c : cases) {
        // A new dialog and new buffers for each row, so that neither the folder nor the path of
        // one row can carry over to the next.
        Opened opened("pvx://Main:/Reports/", c.filterIndex);
        boxes.clear();
        // There is one act, so when the dialog is still open on the next ready tick, Run rejects
        // it. That is where the IDCANCEL of the failing rows comes from.
        EXPECT_EQ(c.result, Run(opened.dialog, {TypeAndOk(c.typed)})) << c.typed;
        if (c.result == IDOK) {
            EXPECT_STREQ(c.path, opened.path) << c.typed;
            EXPECT_STREQ(c.title, opened.title) << c.typed;
            EXPECT_EQ(c.offset, opened.dialog.m_ofn.nFileOffset) << c.typed;
            // A filter index outside 1 to 3 comes back as 1: the rows with 0 and 9 both expect the
            // first type.
            EXPECT_EQ(c.filterIndex == 0 || c.filterIndex > 3 ? 1u : c.filterIndex, opened.dialog.m_ofn.nFilterIndex)
                << c.typed;
            EXPECT_TRUE(boxes.isEmpty()) << c.typed << ": " << boxes.join("|").toStdString();
        } else {
            EXPECT_EQ(QStringList{c.path}, boxes) << c.typed;
            EXPECT_STREQ("", opened.path) << "nothing handed back for " << c.typed;
        }
    }
}

TEST_F(OpenDialog, AFolderTypedIsShownAndTheDialogStays)
{
    Opened opened("pvx://Main:/Reports/");
    std::string folder, name;
    // The folder is read in a second act, which waits until the dialog is enabled again after OK.
    // "/Models" is typed without a closing slash and shown with one.
    EXPECT_EQ(IDCANCEL, Run(opened.dialog, {TypeAndOk("/Models"), [&](QWidget* window, KvQueryFileDialog&) {
                                                folder = Folder(window);
                                                name = Name(window);
                                            }}));
    EXPECT_EQ("pvx://Main:/Models/", folder);
    EXPECT_EQ("", name);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

TEST_F(OpenDialog, HostileNamesAreRefusedAndNothingIsHandedBack)
{
    // A null box means that only the end of the message is checked. The string with \x1d is split
    // in two because the b after it would otherwise be read as another hex digit.
    const struct {
        QString typed;
        const char* box;
    } cases[] = {
        {"a\tb.dbq", "'pvx://Main:/Reports/a\tb.dbq' is not a valid file name."},
        {"a\nb.dbq", "'pvx://Main:/Reports/a\nb.dbq' is not a valid file name."},
        {QString("a") + QChar(0x1D) + "b.dbq", "'pvx://Main:/Reports/a\x1d" "b.dbq' is not a valid file name."},
        {"a:b", nullptr},
        {"\\\\two\\x.dbq", nullptr},
        {QString(300, 'n') + ".dbq", nullptr},
    };
    for (const auto& c : cases) {
        Opened opened("pvx://Main:/Reports/");
        boxes.clear();
        EXPECT_EQ(IDCANCEL, Run(opened.dialog, {TypeAndOk(c.typed)})) << c.typed.toStdString();
        // Fatal on purpose: boxes[0] is read below and must exist.
        ASSERT_EQ(1, boxes.size()) << c.typed.toStdString();
        if (c.box != nullptr)
            EXPECT_EQ(c.box, boxes[0].toStdString());
        else
            EXPECT_TRUE(boxes[0].endsWith("is not a valid file name.")) << boxes[0].toStdString();
        EXPECT_STREQ("", opened.path);
    }
}

TEST_F(OpenDialog, APathLongerThanTheCallersBufferIsRefusedNotCut)
{
    // The path has 29 characters and needs 30 with its NUL, but the record claims room for 8. The
    // file exists, so the size is the only reason to refuse.
    Opened opened("pvx://Main:/Reports/", 1, 8);
    EXPECT_EQ(IDCANCEL, Run(opened.dialog, {TypeAndOk("query.dbq")}));
    EXPECT_EQ(QStringList{"The path or name is longer than the caller can take."}, boxes);
    EXPECT_STREQ("", opened.path);
}

TEST_F(OpenDialog, TypedWildcardsChooseATypeOrFilterAsTyped)
{
    Opened opened("pvx://Main:/Reports/");
    int typeAfterPattern = -1, typeAfterOther = -1;
    std::string nameAfterPattern, nameAfterOther;
    // The parameters are references to the test's locals, so the returned act can still write to
    // them after take itself has returned.
    auto take = [](int& type, std::string& name) {
        return [&type, &name](QWidget* window, KvQueryFileDialog&) {
            type = window->findChild<QComboBox*>(QString::number(KvQueryFileDialog::IDC_FILE_TYPE))->currentIndex();
            name = Name(window);
        };
    };
    Run(opened.dialog, {TypeAndOk("*.RPT"), take(typeAfterPattern, nameAfterPattern), TypeAndOk("*.pdf"),
                        take(typeAfterOther, nameAfterOther)});
    // Index 1 is the report type, matched although the pattern was typed in capitals; the name
    // field is then emptied. "*.pdf" belongs to no type, so the type stays at 1 and the pattern
    // stays in the name field as the filter.
    EXPECT_EQ(1, typeAfterPattern);
    EXPECT_EQ("", nameAfterPattern);
    EXPECT_EQ(1, typeAfterOther) << "the type stays";
    EXPECT_EQ("*.pdf", nameAfterOther);
}

TEST_F(OpenDialog, TheLastRemoteFolderIsWhereTheNextDialogStarts)
{
    {
        // The block destroys the first dialog before the next one is built, so the folder must be
        // remembered outside the dialog object. It is the folder of the chosen file,
        // /Reports/Sub/, and not the one the dialog started in.
        Opened first("pvx://Main:/Reports/");
        ASSERT_EQ(IDOK, Run(first.dialog, {TypeAndOk("Sub/inner.dbq")}));
    }
    // Without a start folder of its own, the dialog has to fall back to the remembered one.
    Opened next(nullptr);
    std::string folder;
    Run(next.dialog, {[&](QWidget* window, KvQueryFileDialog&) { folder = Folder(window); }});
    EXPECT_EQ("pvx://Main:/Reports/Sub/", folder);
}

TEST_F(OpenDialog, AutoListGivesTheQueryOrReportFilesOfTheSelectedFolder)
{
    // Each path in the list ends with a tab, the last one too. Sub/inner.dbq is absent from the
    // first row, so subfolders are not searched. With collapse set the dialog still ends with
    // IDOK, but the list is empty.
    const struct {
        int kind;
        BOOL collapse;
        const char* list;
    } cases[] = {
        {KvQueryFileDialog::kAutoListQueries, FALSE, "pvx://Main:/Reports/query.dbq\t"},
        {KvQueryFileDialog::kAutoListReports, FALSE, "pvx://Main:/Reports/sales.rpt\tpvx://Main:/Reports/stock.rpt\t"},
        {KvQueryFileDialog::kAutoListReports, TRUE, ""},
    };
    for (const auto& c : cases) {
        KvQueryFileDialog dialog(TRUE, nullptr, nullptr, 0, 0, "All Files (*.*)|*.*||", c.kind, c.collapse);
        dialog.m_ofn.lpstrInitialDir = "pvx://Main:/Reports/";
        bool nameHidden = false;
        // The name field is looked at in the first act, as OK in the second closes the dialog;
        // AutoList is read after that.
        EXPECT_EQ(IDOK, Run(dialog, {[&](QWidget* window, KvQueryFileDialog&) {
                                         nameHidden = !window->findChild<QLineEdit*>("501")->isVisible();
                                     },
                                     Ok()}));
        EXPECT_TRUE(nameHidden);
        EXPECT_STREQ(c.list, dialog.AutoList()) << c.kind << " " << c.collapse;
    }
}

} // namespace
