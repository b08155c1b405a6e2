// Shows the query builder's frame windows one after another and saves a
// picture of each into the folder given, then ends: the status dialog, the
// message dialog with one line and with forty, the assistants chooser, and
// a page with its box bar.
//   kvsql_frame_screenshots FOLDER
#include "DulMessageDialog.h"
#include "DulStatusDialog.h"
#include "KvlDlgToolBar.h"
#include "KvlExpAssistantsDlg.h"

#include <DulMessageHandler.h>
#include <KvResourceModule.h>
#include <KvResourceTable.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

// Builds each window in its own block of main, lets Qt paint it and grabs it to a PNG file. The
// resource module and the string loader are installed before the first dialog, so that texts can
// be looked up by id through LoadText. Modeless windows are saved directly once their events have
// run; modal ones go through WhileModal, whose timer fires inside DoModal. Save is the common end
// of both paths and takes the folder from g_folder, which main sets from the first argument.
extern const KvResourcePart kvQueryBuilderTexts;

namespace {

const KvResControlText kStandardButtons[] = {{1, "OK"}, {2, "Cancel"}, {9, "&Help"}};
const KvResDialog kStandardDialogs[] = {{0xF200, nullptr, kStandardButtons, 3}};
const KvResourcePart kStandard = {.dialogs = kStandardDialogs, .dialogCount = 1};
// The null entry ends the list, because kTable passes the array on without a count.
const KvResourcePart* const kParts[] = {&kvQueryBuilderTexts, &kStandard, nullptr};
const KvResourceTable kTable = {KV_RESOURCE_TABLE_ABI, kParts};

// Searches the builder's own strings from first to last; an unknown id gives FALSE and leaves text
// as it was.
BOOL LoadText(UINT id, CString& text)
{
    for (int i = 0; i < kvQueryBuilderTexts.stringCount; ++i) {
        if (kvQueryBuilderTexts.strings[i].id == id) {
            text = kvQueryBuilderTexts.strings[i].text;
            return TRUE;
        }
    }
    return FALSE;
}

QString g_folder;

void Save(QWidget* window, const char* name)
{
    // One pass may not be enough: handling an event can post others, such as a layout request that
    // leads to a paint.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    window->grab().save(g_folder + "/" + name + ".png");
}

// Pictures a modal dialog once it runs, then closes it.
void WhileModal(CDialog& dialog, const char* name)
{
    // The timer has to be set before DoModal, which returns only once the dialog is closed. The
    // captured reference stays valid because the dialog belongs to the caller, which is still
    // waiting in DoModal.
    QTimer::singleShot(100, [&dialog, name] {
        Save(&dialog, name);
        dialog.reject();
    });
    dialog.DoModal();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    QApplication application(argc, argv);
    QApplication::setApplicationName("Query Builder");
    g_folder = QString::fromLocal8Bit(argv[1]);
    KvResourceModule program(&kTable, "kvsql_frame_screenshots");
    KvResources::SetProgramModule(&program);
    KvSetStringLoader(LoadText);

    QWidget owner;
    owner.setWindowTitle("Report");
    owner.resize(400, 200);
    owner.show();
    {
        const CString comment("Retrieving rows of KVDEMO.ORDERS.");
        DulStatusDialog status(&owner, &comment, nullptr, nullptr, 0, 0);
        status.SetStatusText("Fetching (250)...", 0);
        for (int turn = 0; turn < 30; ++turn)
            DulMessageHandler::CheckMessages(0);
        // Without a window there is nothing to grab, and the run goes on without this picture.
        if (status.Window() != nullptr)
            Save(status.Window(), "status-dialog");
    }
    {
        DulMessageDialog one("[SQL0204] ORDERS in KVDEMO type *FILE not found.", &owner);
        WhileModal(one, "message-one-line");
    }
    {
        CString forty;
        for (int line = 1; line <= 40; ++line)
            forty += "Line " + CString(std::to_string(line).c_str()) + " of the host's answer to the statement.\r\r";
        DulMessageDialog many(forty, &owner);
        WhileModal(many, "message-forty-lines");
    }
    {
        KvlExpAssistantsDlg chooser(KvlExpAssistantsDlg::NewColumnAssistants, &owner);
        WhileModal(chooser, "assistants-chooser");
    }
    {
        QWidget page;
        page.setWindowTitle("Sort");
        auto* layout = new QVBoxLayout(&page);
        auto* label = new QLabel("Sorted columns:", &page);
        label->setMinimumHeight(28);
        layout->addWidget(label);
        auto* list = new QListWidget(&page);
        list->addItems({"CUSTNO\tAscending", "ORDERDATE\tDescending", "AMOUNT\tAscending"});
        layout->addWidget(list);
        page.resize(360, 220);
        page.show();
        KvlDlgToolBar bar;
        bar.CreateBoxBar(list, 1);
        Save(&page, "page-box-bar");
    }
    return 0;
}
