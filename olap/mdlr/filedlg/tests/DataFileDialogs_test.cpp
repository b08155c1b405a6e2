// The remote data-file dialogs: the format preselected by name and the
// format each kind reports for it.
#include "KvRemoteFileDataDialog.h"

#include "BrowserApp.h"
#include "DialogRun.h"
#include "KvQueryFileDialog.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// The filter index counts from 1, while the reported format has its own numbering per kind. The
// plain kind reports one less than the index, as 15 gives 14; the read-write kind reports one
// more, as 8 gives 9. An empty, unknown or null name falls back to the first filter.
TEST(DataFileDialogs, TheNamedFormatIsPreselectedAndReportedByKind)
{
    pvxtest::BrowserApp();
    const struct {
        const char* format;
        bool readWrite;
        uint32_t filterIndex;
        int selected;
    } cases[] = {
        {"Excel 2.0 ( Biff2 )", false, 1, 0},
        {"", false, 1, 0},
        {"no such format", false, 1, 0},
        {"adobe acrobat (pdf)", false, 15, 14},
        {"Amyuni PDF Converter (pdf)", false, 16, 15},
        {"Excel Files (xls)", true, 1, 2},
        {"Amyuni PDF Converter (pdf)", true, 8, 9},
        {nullptr, true, 1, 2},
    };
    for (const auto& c : cases) {
        // Both kinds are used through the base class, so the same calls must give each kind's own
        // numbers.
        std::unique_ptr<KvRemoteFileDataDialog> dialog =
            c.readWrite ? std::make_unique<KvRemoteRWFileDataDialog>("Save Data", "out  ", "xls", FALSE, c.format, 0, nullptr)
                        : std::make_unique<KvRemoteFileDataDialog>("Save Data", "out  ", "xls", FALSE, c.format, 0, nullptr);
        // A null name cannot be streamed as text, so the failure message writes "null" for it.
        EXPECT_EQ(c.filterIndex, dialog->Dialog().m_ofn.nFilterIndex) << (c.format ? c.format : "null");
        EXPECT_EQ(c.selected, dialog->GetSelectedFileFormat()) << (c.format ? c.format : "null");
        EXPECT_STREQ("Save Data", dialog->Dialog().m_ofn.lpstrTitle);
    }
}

TEST(DataFileDialogs, BothKindsShowTheRemoteDialogWithTheirFormats)
{
    pvxtest::BrowserApp();
    KvRemoteFileDataDialog output("Save Output", "", "xls", FALSE, "HTML", 0, nullptr);
    KvRemoteRWFileDataDialog readWrite("Open Data", "", "xls", TRUE, "Text Files (txt)", 0, nullptr);
    // Both texts start empty, so a window that never opened would fail the checks at the end.
    QString outputType, readWriteType;
    // The type box is read while the window is up, since RunWindow returns only after the dialog
    // has ended.
    filedlgtest::RunWindow([&] { return output.DoModal(); }, {[&](QWidget* window) {
                               outputType = window->findChild<QComboBox*>("625")->currentText();
                               filedlgtest::Picture(window, "data-file-output");
                           }});
    filedlgtest::RunWindow([&] { return readWrite.DoModal(); }, {[&](QWidget* window) {
                               readWriteType = window->findChild<QComboBox*>("625")->currentText();
                               filedlgtest::Picture(window, "data-file-read-write");
                           }});
    EXPECT_EQ("HTML", outputType);
    EXPECT_EQ("Text Files (txt)", readWriteType);
}

} // namespace
