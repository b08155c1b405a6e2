// The published-properties sheet and the save sheet over kvanalysis: a
// file's properties edited and stored, a file saved with its metadata as a
// caller would (read back by Python), and the save page's refusals.
#include "FileDialogFixture.h"

#include "KvFileDialogKinds.h"
#include "KvMetadataFileSheet.h"

#include "AnalysisEnvironment.h"

#include <KvlPVXControlServerMgr.h>
#include <KvlServerManager.h>

#include "AnalysisServer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

namespace {

using namespace filedlgtest;

// Drives the sheets through their widgets: a control's object name is its id written in decimal,
// so id 1001 is found as "1001". The helpers use the widget found without a check, so an id passed
// to them must belong to an existing control of the type they look for.
class Sheets : public FileDialogTest {
protected:
    // Runs the script through the shell with the server's folder and the path as its two arguments
    // and returns what it prints. The single quotes keep spaces together, so neither argument may
    // hold a single quote itself.
    static std::string Python(const std::string& path)
    {
        const std::string command = "python3 " KV_FILEDLG_TESTS "/read_metadata.py '" + pvapitest::Server().Folder() +
                                    "' '" + path + "'";
        std::string out;
        // The pipe is closed by pclose on return, which also waits for the script to end. When
        // popen fails the pointer is null, the loop is skipped and the empty result fails the
        // caller's comparison.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        std::array<char, 256> chunk{};
        // One call reads at most 255 characters, so a longer line arrives in pieces that are
        // joined again unchanged.
        while (pipe && fgets(chunk.data(), chunk.size(), pipe.get()) != nullptr)
            out += chunk.data();
        return out;
    }
    // The index depends on the sheet: in the properties sheet 0 is the general page and 1 the
    // security page, while the save sheet has the file page at 0, general at 1 and security at 2.
    static void Tab(QWidget* sheet, int index) { sheet->findChild<QTabWidget*>()->setCurrentIndex(index); }
    static void Select(QWidget* sheet, int listId, const char* group)
    {
        auto* list = sheet->findChild<QListWidget*>(QString::number(listId));
        // A group that is not in the list selects nothing and raises no error here; it only shows
        // in what the sheet stores later.
        for (QListWidgetItem* item : list->findItems(group, Qt::MatchExactly))
            item->setSelected(true);
    }
    static void Set(QWidget* sheet, int id, const char* text)
    {
        // Setting the text from code raises textChanged but not textEdited, which Qt keeps for
        // input by the user.
        sheet->findChild<QLineEdit*>(QString::number(id))->setText(text);
    }
    static void Press(QWidget* sheet, int id) { sheet->findChild<QPushButton*>(QString::number(id))->click(); }
    static QString Text(QWidget* sheet, int id) { return sheet->findChild<QLineEdit*>(QString::number(id))->text(); }
    // A type chosen in the combo as the user does.
    static void ChooseType(QWidget* sheet, int index)
    {
        auto* types = sheet->findChild<QComboBox*>(QString::number(KvQueryFileDialog::IDC_FILE_TYPE));
        // Changing the index from code does not raise activated, so the signal is sent by hand for
        // the slots that wait for a user's choice.
        types->setCurrentIndex(index);
        emit types->activated(index);
    }
    // The texts are gathered in row order, so comparing the result checks the order of the groups
    // as well as their names.
    static QStringList Offered(QWidget* sheet, int listId)
    {
        QStringList offered;
        auto* list = sheet->findChild<QListWidget*>(QString::number(listId));
        for (int row = 0; row < list->count(); ++row)
            offered << list->item(row)->text();
        return offered;
    }
};

TEST_F(Sheets, AFilesPropertiesAreEditedAndStored)
{
    WriteFile("/Reports/props.dbq", "p");
    ASSERT_TRUE(KvlServerManager::Instance()->UpdateMetadata(
        "pvx://Main:/Reports/props.dbq", 1,
        "<prop><title>Props</title><author>Ann</author><permission><read type=\"everyone\"/></permission></prop>"));
    CString text;
    ASSERT_TRUE(KvlServerManager::Instance()->GetMetadata("pvx://Main:/Reports/props.dbq", text, nullptr));
    KvMetadataFileSheet sheet(text, 801, nullptr);
    sheet.SetFolder(FALSE);
    ASSERT_TRUE(sheet.SetServer("Main"));
    bool titleFixed = false;
    QStringList offered;
    // What the steps find is kept in variables and checked after the sheet has closed. The first
    // step works on the general page and ends by turning to the security page, which the second
    // step needs before it presses OK.
    EXPECT_EQ(IDOK, RunWindow([&] { return sheet.DoModal(); },
                              {[&](QWidget* window) {
                                   titleFixed = !window->findChild<QLineEdit*>("1001")->isEnabled();
                                   Picture(window, "properties-file-general");
                                   // The angle brackets and the ampersand must be escaped in the
                                   // sheet's document, or the update would not be well-formed XML;
                                   // the script then has to print them as typed.
                                   Set(window, KvQueryGeneralPage::IDC_AUTHOR, "Bob <b>&");
                                   Set(window, KvQueryGeneralPage::IDC_KEYWORDS, "one;two;");
                                   Tab(window, 1);
                               },
                               [&](QWidget* window) {
                                   auto* list = window->findChild<QListWidget*>("1011");
                                   for (int row = 0; row < list->count(); ++row)
                                       offered << list->item(row)->text();
                                   Select(window, KvQuerySecurityPage::IDC_READ_LIST, "Sales");
                                   Select(window, KvQuerySecurityPage::IDC_WRITE_LIST, "Staff");
                                   Picture(window, "properties-file-security");
                                   Press(window, IDOK);
                               }}));
    EXPECT_TRUE(titleFixed);
    EXPECT_EQ(QStringList({"Finance", "Sales", "Staff", "World"}), offered);
    // The test stores the sheet's text itself, as a caller of the sheet does.
    ASSERT_TRUE(KvlServerManager::Instance()->UpdateMetadata("pvx://Main:/Reports/props.dbq", 1, sheet.GetMetadataText()));
    // The one byte "p" shows that the file's content survived the update. The typed "one;two;"
    // becomes "one,two", with no empty keyword for the last semicolon, and the selected groups
    // replace the earlier right of everyone to read.
    EXPECT_EQ("bytes=p\ntitle=Props\nauthor=Bob <b>&\nlanguage-code=en-US\nabstract=\nkeywords=one,two\n"
              "expiration=never \nread=custom Sales\nwrite=custom Staff\n",
              Python("/Reports/props.dbq"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

TEST_F(Sheets, ASavedFileCarriesWhatTheSheetHolds)
{
    KvFolianFileDialog page(FALSE, "dbq", nullptr, 0, kQueryFilter);
    page.m_ofn.lpstrInitialDir = "pvx://Main:/Reports/";
    // The dialog writes the chosen path into this buffer, so it has to outlive the sheet, and
    // nMaxFile tells the dialog its size. Typing "saved" must leave the full server path in it,
    // with the default extension dbq added.
    char path[260] = {};
    page.m_ofn.lpstrFile = path;
    page.m_ofn.nMaxFile = sizeof path;
    KvQueryFileSheet sheet(&page, "", 643, nullptr);
    std::string author;
    EXPECT_EQ(IDOK, RunWindow([&] { return sheet.DoModal(); },
                              {[&](QWidget* window) {
                                   Picture(window, "save-sheet-file-page");
                                   Set(window, KvQueryFileDialog::IDC_FILE_NAME, "saved");
                                   Tab(window, 1);
                               },
                               [&](QWidget* window) {
                                   QWidget* general = &sheet.GeneralPage();
                                   // Read before anything is entered on this page, so the name
                                   // DEMO checked below is what the sheet filled in by itself.
                                   author = general->findChild<QLineEdit*>("723")->text().toStdString();
                                   auto* pick = general->findChild<QComboBox*>("720");
                                   pick->setCurrentIndex(1);
                                   emit pick->activated(1);
                                   general->findChild<QRadioButton*>("1009")->setChecked(true);
                                   Picture(window, "save-sheet-general");
                                   Tab(window, 2);
                               },
                               [&](QWidget* window) {
                                   Picture(window, "save-sheet-security");
                                   Press(window, IDOK);
                               }}));
    EXPECT_STREQ("pvx://Main:/Reports/saved.dbq", path);
    EXPECT_EQ("DEMO", author);
    CString reply;
    BYTE bytes[] = {'s', 'v'};
    // The path written by the dialog and the document built by the sheet go into one call,
    // together with the two bytes of content.
    ASSERT_TRUE(KvlServerManager::Instance()->SaveFile(path, "", bytes, 2, 0, reply, KvlServerFileSecurity(1),
                                                       sheet.GetMetadataText(), "", "", nullptr, nullptr));
    const std::string read = Python("/Reports/saved.dbq");
    // A position of 0 means the output starts with this text. The comparison stops at "expDate="
    // because the date after it is left open, and the rights that follow are looked up separately.
    EXPECT_EQ(0u, read.find("bytes=sv\ntitle=saved.dbq\nauthor=DEMO\nlanguage-code=en-US\nabstract=\n"
                            "keywords=quarterly\nexpDate=")) << read;
    // Nothing was selected on the security page, so these are the rights the sheet gives by
    // default.
    EXPECT_NE(std::string::npos, read.find("read=everyone \nwrite=publisher \n")) << read;
}

TEST_F(Sheets, TheSavePageRefusesTheRootAndAsksBeforeReplacing)
{
    WriteFile("/Reports/exists.dbq", "e");
    // Each row gives the folder, the typed name, the answers for the boxes, and the result and box
    // texts to expect. IDCANCEL stands where the page must not accept the name; only the answer
    // IDYES lets the same existing file through with IDOK.
    const struct {
        const char* folder;
        const char* typed;
        std::vector<int> answers;
        INT_PTR result;
        QStringList boxes;
    } cases[] = {
        {"pvx://Main:/", "x", {}, IDCANCEL,
         {"Files cannot be saved in the root folder of a server. Choose a folder first."}},
        {"pvx://Main:/Reports/", "exists", {IDNO}, IDCANCEL,
         {"The file 'pvx://Main:/Reports/exists.dbq' already exists.\nDo you want to replace it?"}},
        {"pvx://Main:/Reports/", "exists", {IDYES}, IDOK,
         {"The file 'pvx://Main:/Reports/exists.dbq' already exists.\nDo you want to replace it?"}},
    };
    for (const auto& c : cases) {
        KvFolianFileDialog page(FALSE, "dbq", nullptr, 0, kQueryFilter);
        page.m_ofn.lpstrInitialDir = c.folder;
        KvQueryFileSheet sheet(&page, "", 643, nullptr);
        // The fixture's lists live longer than one round. Without clearing, the third row would
        // find three texts in boxes instead of its one.
        boxes.clear();
        answers = c.answers;
        EXPECT_EQ(c.result, RunWindow([&] { return sheet.DoModal(); },
                                      {[&](QWidget* window) {
                                          Set(window, KvQueryFileDialog::IDC_FILE_NAME, c.typed);
                                          Press(window, IDOK);
                                      }}))
            << c.typed;
        EXPECT_EQ(c.boxes, boxes) << c.typed;
    }
}

TEST_F(Sheets, TheDataViewTypeAndBackKeepWhatWasTypedOnTheMetadataPages)
{
    // The filter's second entry is the data view, so index 1 in ChooseType picks it and index 0
    // returns to query files.
    KvQueryFileDialog page(FALSE, "dbq", nullptr, 0, 1, "Query Files (*.dbq)|*.dbq|Data View|*.*||");
    page.m_ofn.lpstrInitialDir = "pvx://Main:/Reports/";
    KvQueryFileSheet sheet(&page, "", 643, nullptr);
    int pagesOfDataView = 0, pagesAfter = 0;
    QStringList kept;
    RunWindow([&] { return sheet.DoModal(); },
              {[&](QWidget* window) {
                   Set(window, KvQueryFileDialog::IDC_FILE_NAME, "kept");
                   Tab(window, 1);
               },
               [&](QWidget* window) {
                   Set(window, KvQueryGeneralPage::IDC_AUTHOR, "Ann");
                   Set(window, KvQueryGeneralPage::IDC_KEYWORDS, "one;two;");
                   Tab(window, 0);
               },
               [&](QWidget* window) {
                   ChooseType(window, 1);
                   // The count is taken right after each choice: the data view leaves only the
                   // file page, and going back must bring the two metadata pages in again with
                   // their texts.
                   pagesOfDataView = window->findChild<QTabWidget*>()->count();
                   ChooseType(window, 0);
                   pagesAfter = window->findChild<QTabWidget*>()->count();
                   Tab(window, 1);
               },
               [&](QWidget* window) {
                   for (int id : {KvQueryGeneralPage::IDC_AUTHOR, KvQueryGeneralPage::IDC_KEYWORDS})
                       kept << Text(window, id);
               }});
    EXPECT_EQ(1, pagesOfDataView);
    EXPECT_EQ(3, pagesAfter);
    // The fields must hold the text just as typed, with its last semicolon, and not the comma form
    // that ends up in a stored document.
    EXPECT_EQ(QStringList({"Ann", "one;two;"}), kept);
}

TEST_F(Sheets, AFolderOnAnotherServerOffersThatServersLists)
{
    pvapitest::AnalysisServer other({"--user", "DEMO:demo1", "--grant", "DEMO:CRT_SQ"});
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before the client adds the server and logs in. Its groups differ from Main's, so the
    // two lists cannot be confused.
    std::ofstream(other.Folder() + "/rootmetadata.xml", std::ios::trunc)
        << "<?xml version=\"1.0\"?>\n<prop><allgroups><group>Audit</group><group>Everybody</group></allgroups>"
           "<defaultlanguage>de-DE</defaultlanguage><getworldgroup>Everybody</getworldgroup></prop>\n";
    KvlPVXControlServerMgr* servers = KvlPVXControlServerMgr::Instance();
    const std::string port = std::to_string(other.Port());
    ASSERT_NE(nullptr, servers->AddServer("Other", "127.0.0.1", port.c_str(), "200", "15000"));
    ASSERT_EQ(0, servers->ServerAt("Other")->Login(pvapitest::kUser, pvapitest::kPassword));
    KvlServerManager::Instance()->RefreshAll();
    KvFolianFileDialog page(FALSE, "dbq", nullptr, 0, kQueryFilter);
    page.m_ofn.lpstrInitialDir = "pvx://Main:/Reports/";
    KvQueryFileSheet sheet(&page, "", 643, nullptr);
    QStringList mainGroups, otherGroups;
    CString server;
    RunWindow([&] { return sheet.DoModal(); },
              {[&](QWidget* window) { Tab(window, 2); },
               [&](QWidget* window) {
                   mainGroups = Offered(window, KvQuerySecurityPage::IDC_READ_LIST);
                   Tab(window, 0);
                   // A full path typed as the file name leads away from the initial folder on
                   // Main. OK is never pressed: turning to the security page alone must make the
                   // sheet take up the other server.
                   Set(window, KvQueryFileDialog::IDC_FILE_NAME, "pvx://Other:/Reports/elsewhere");
                   Tab(window, 2);
               },
               [&](QWidget* window) {
                   otherGroups = Offered(window, KvQuerySecurityPage::IDC_READ_LIST);
                   server = sheet.GetServer();
               }});
    // The server list is a singleton, so an entry left here would still be there for later tests
    // in the same process. Logging off comes before the removal, because ServerAt finds the server
    // by its name in that list.
    servers->ServerAt("Other")->Logoff();
    servers->RemoveServer("Other");
    KvlServerManager::Instance()->RefreshAll();
    EXPECT_EQ(QStringList({"Finance", "Sales", "Staff", "World"}), mainGroups);
    EXPECT_STREQ("Other", server);
    EXPECT_EQ(QStringList({"Audit", "Everybody"}), otherGroups);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

} // namespace
