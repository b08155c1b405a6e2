// The entry points for files and names against the program's kvanalysis:
// a remote file read into a local one and stored back with its check text,
// a file that schedule instances use, hostile paths and unreadable local
// files, the caller's buffers, and the output-name services.
#include "../../schedule/tests/ScheduleWindowsFixture.h"
#include "CallerBuffers.h"
#include "KvOpenFileName.h"
#include "KvlRemoteScheduleManagerDlg.h"
#include "ScheduleManagerState.h"

#include <AnalysisEnvironment.h>
#include <PVAPIKeys.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstring>
#include <string>

extern "C" {
// Declared by hand as a calling program would do it. C names carry no parameter types, so the
// linker does not notice a difference: these lines must be kept equal to the definitions.
int OpenFromRemoteFile(const char* remotePath, const char* localPath, const char* user, const char* password,
                       char* check, char* metadata);
int SaveToRemoteFile(const char* localPath, const char* remotePath, const char* user, const char* password,
                     char* check, const char* relatedPath, const char* metadata);
int IsRemoteFile(const char* path);
int RemoteFileExists(const char* remotePath);
int ValidateOutputFileName(const char* fileName);
int SaveToPCFile(const char* fileName);
void UpdateMetadataFileElement(const char* filePath, char* metadata);
void SubstituteVariables(const char* text, char* result);
void GetPublishedProperties(const char* remotePath, char* metadata);
void RemoteScheduleManager(const char* server, const char* hostName, const char* instanceType, const char* filePath);
int DoPromptFileName(int open, OPENFILENAME* record, unsigned helpId, const char* filter, char* metadata, int extra);
}

namespace {

using scheduletest::ScheduleWindows;

std::string Contents(const QString& path)
{
    QFile file(path);
    // The marker tells a file that cannot be opened from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(none)";
}

// The file is closed when the function ends, so the text is on disk for whatever the test calls
// next. A failed ASSERT leaves only this function, not the test.
void Write(const QString& path, const char* text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

class ServiceExports : public ScheduleWindows {
protected:
    void SetUp() override
    {
        ScheduleWindows::SetUp();
        local = folder.filePath("local.rpt");
        Write(local, "as it was");
        Write(Served("month.rpt"), "report");
    }
    // The place on disk from which the server serves the file. Tests read and write it directly to
    // see what was really stored, without the entry points they are checking.
    static QString Served(const char* name)
    {
        return QString::fromStdString(pvapitest::Server().Folder()) + "/files/Schedules/" + name;
    }

    QTemporaryDir folder;
    QString local;
    // Longer than the 21 bytes in use, so a test can see whether anything is written behind them;
    // the zeros there also end a check text that fills all 21.
    char check[32] = {};
    char metadata[mdlr::kTextBufferBytes] = {};
};

// Follows one check text through a full round: the read fills the buffer, the save sends it back
// and replaces it with the server's new one.
TEST_F(ServiceExports, ARemoteFileIsReadAndStoredBackWithItsCheckText)
{
    ASSERT_EQ(1, OpenFromRemoteFile("pvx://Main:/Schedules/month.rpt", local.toUtf8(), nullptr, nullptr, check,
                                    metadata));
    EXPECT_EQ("report", Contents(local));
    // Copied now, because the save below overwrites the buffer.
    const std::string first = check;
    EXPECT_FALSE(first.empty());
    EXPECT_LE(first.size(), mdlr::kCheckBytes);

    Write(local, "report, second version");
    ASSERT_EQ(1, SaveToRemoteFile(local.toUtf8(), "pvx://Main:/Schedules/month.rpt", nullptr, nullptr, check, "", ""));
    EXPECT_EQ("report, second version", Contents(Served("month.rpt")));
    EXPECT_NE(first, check) << "the server's new check text";
    EXPECT_EQ(1, RemoteFileExists("pvx://Main:/Schedules/month.rpt"));
    EXPECT_EQ(0, RemoteFileExists("pvx://Main:/Schedules/none.rpt"));
}

// Saves twice over a file that an instance runs, answering No and then Yes. The refused save must
// leave both the served file and the check buffer alone, since the second save uses the same check
// text.
TEST_F(ServiceExports, SavingAFileThatSchedulesRunAsksFirst)
{
    AddInstance("Uses the file");
    Write(local, "changed");
    // Read only to get the current check text for the saves; the null metadata buffer must be
    // accepted.
    ASSERT_EQ(1, OpenFromRemoteFile("pvx://Main:/Schedules/daily.dbq", folder.filePath("d.dbq").toUtf8(), nullptr,
                                    nullptr, check, nullptr));
    Answer(IDNO);
    EXPECT_EQ(0, SaveToRemoteFile(local.toUtf8(), "pvx://Main:/Schedules/daily.dbq", nullptr, nullptr, check, "", ""));
    EXPECT_EQ("query", Contents(Served("daily.dbq")));
    Answer(IDYES);
    EXPECT_EQ(1, SaveToRemoteFile(local.toUtf8(), "pvx://Main:/Schedules/daily.dbq", nullptr, nullptr, check, "", ""));
    EXPECT_EQ("changed", Contents(Served("daily.dbq")));
    const QString question = "Schedule instances on the server use this file. Save it all the same?";
    // One question for each save, so the first answer is not remembered.
    EXPECT_EQ((QStringList{question, question}), Shown());
    // SetUp restores month.rpt only, so this test puts daily.dbq back itself.
    Write(Served("daily.dbq"), "query");
}

// Runs through paths that fail at different points: a server that is not configured, a missing
// file, a path that climbs out of the folders, a control character and a name of 300 letters. Each
// must give 0, keep the local file and show exactly one message.
TEST_F(ServiceExports, AFailedReadLeavesTheLocalFileAsItWas)
{
    const struct {
        std::string remote;
        const char* shown;
    } cases[] = {
        {"pvx://Nowhere:/Schedules/month.rpt", "The Kestrova Server 'Nowhere' is not defined on this system."},
        {"pvx://Main:/Schedules/none.rpt", nullptr},
        {"pvx://Main:/../../x", nullptr},
        {"pvx://Main:/Schedules/\x01.rpt", nullptr},
        {"pvx://Main:/" + std::string(300, 'a'), nullptr},
    };
    for (const auto& c : cases) {
        // Filled with letters, so an empty check text afterwards can only come from the call.
        std::memset(check, 'Z', sizeof check);
        EXPECT_EQ(0, OpenFromRemoteFile(c.remote.c_str(), local.toUtf8(), nullptr, nullptr, check, metadata)) << c.remote;
        EXPECT_EQ("as it was", Contents(local)) << c.remote;
        EXPECT_STREQ("", check) << c.remote;
        const QStringList shown = Shown();
        // Only the message for the unknown server has a fixed wording here; for the others it is
        // enough that there is one.
        if (c.shown != nullptr)
            EXPECT_EQ(QStringList{c.shown}, shown);
        else
            EXPECT_EQ(1, shown.size()) << "the server's refusal, for " << c.remote;
    }
}

TEST_F(ServiceExports, LocalFilesThatCannotBeReadOrWrittenAreNamed)
{
    // The local file is read before the server is asked for anything, so the stored report must be
    // unchanged.
    const QByteArray missing = folder.filePath("missing.rpt").toUtf8();
    EXPECT_EQ(0, SaveToRemoteFile(missing, "pvx://Main:/Schedules/month.rpt", nullptr, nullptr, check, "", ""));
    EXPECT_EQ(QStringList{"The file " + missing + " could not be read."}, Shown());
    EXPECT_EQ("report", Contents(Served("month.rpt")));

    // The folder does not exist, so the write fails after the file has been fetched. The check
    // text is handed out only after the write and must therefore be empty.
    const QByteArray unwritable = folder.filePath("no-such-folder/x.rpt").toUtf8();
    EXPECT_EQ(0, OpenFromRemoteFile("pvx://Main:/Schedules/month.rpt", unwritable, nullptr, nullptr, check, nullptr));
    EXPECT_EQ(QStringList{"The file " + unwritable + " could not be written."}, Shown());
    EXPECT_STREQ("", check);
}

// Covers a text shorter than the buffer, one that fills it exactly and one that is cut: 14
// characters leave room for a terminator, while 21 and 40 both end as 21 bytes without one.
TEST_F(ServiceExports, CheckTextsStayInsideTheir21Bytes)
{
    const struct {
        std::string text;
        std::string stored; // what the buffer holds, read up to 21 bytes
        bool terminated;
    } cases[] = {
        {"20200101120000", "20200101120000", true},
        {std::string(21, 'c'), std::string(21, 'c'), false},
        {std::string(40, 'd'), std::string(21, 'd'), false},
    };
    for (const auto& c : cases) {
        std::memset(check, 'Z', sizeof check);
        mdlr::CopyCheckOut(check, c.text.c_str());
        // strnlen stops at 21, because a full buffer has no terminator to stop at.
        EXPECT_EQ(c.stored, std::string(check, strnlen(check, mdlr::kCheckBytes))) << c.text;
        // For 14 characters this looks at index 14, which strncpy has zeroed; for the full texts
        // it looks at index 21, which must still hold the letter.
        EXPECT_EQ(c.terminated, check[c.stored.size()] == '\0') << c.text;
        EXPECT_EQ('Z', check[mdlr::kCheckBytes]) << "nothing past the 21 bytes";
        EXPECT_STREQ(c.stored.c_str(), mdlr::CheckIn(check)) << "read back by at most 21 bytes";
    }
}

TEST_F(ServiceExports, TextsGoOutWholeOrNotAtAll)
{
    // The longest text that goes out: 16,383 characters and the terminator fill the 16,384 bytes
    // exactly.
    const std::string fits(mdlr::kTextBufferBytes - 1, 'm');
    EXPECT_TRUE(mdlr::CopyTextOut(metadata, fits.c_str()));
    EXPECT_EQ(fits, metadata);
    const std::string megabyte(1 << 20, 'm');
    // Makes the buffer visibly not empty before the refused call, which must empty it and not
    // leave a cut text.
    metadata[0] = 'x';
    EXPECT_FALSE(mdlr::CopyTextOut(metadata, megabyte.c_str()));
    EXPECT_STREQ("", metadata);
    EXPECT_EQ(QStringList{"The text is longer than the 16384 bytes the program provided for it, so it was not "
                          "handed over."},
              Shown());
}

// Takes the name services in turn: a token in angle brackets is accepted in a file name and "|" is
// refused with one message; for SaveToPCFile only null counts as no name.
TEST_F(ServiceExports, OutputNamesAreCheckedAndTheirTokensReplaced)
{
    EXPECT_EQ(1, ValidateOutputFileName("Sales <DATE>.csv"));
    EXPECT_EQ(0, ValidateOutputFileName("Sa|es.csv"));
    EXPECT_EQ(1, Shown().size());
    EXPECT_EQ(0, SaveToPCFile(nullptr));
    EXPECT_EQ(QStringList{"No file name was given.\nChoose a file name and try again."}, Shown());
    EXPECT_EQ(1, SaveToPCFile(""));

    char result[mdlr::kTextBufferBytes];
    SubstituteVariables("/out/plain.txt", result);
    EXPECT_STREQ("/out/plain.txt", result);
    SubstituteVariables("/out/<YEAR>.txt", result);
    // The year depends on the day of the run, so the test only checks that the token is gone.
    EXPECT_EQ(std::string::npos, std::string(result).find("<YEAR>"));

    // Only the title may change: the author stays, and the document comes back with an XML
    // declaration in front. The blank in the file name must survive.
    std::strcpy(metadata, "<prop><title>old</title><author>DEMO</author></prop>");
    UpdateMetadataFileElement("pvx://Main:/Reports/new name.rpt", metadata);
    EXPECT_STREQ("<?xml version='1.0' encoding='UTF-8'?><prop><title>new name.rpt</title><author>DEMO</author></prop>",
                 metadata);
    // Empty metadata must stay empty and not turn into a document that holds only a title.
    metadata[0] = '\0';
    UpdateMetadataFileElement("pvx://Main:/Reports/x.rpt", metadata);
    EXPECT_STREQ("", metadata);

    // Only the pvx path counts as remote: another scheme, a plain local path and null all give 0.
    const struct {
        const char* path;
        int remote;
    } paths[] = {{"pvx://Main:/a.dbq", 1}, {"/home/a.dbq", 0}, {"odbc://SRC:/LIB/VIEW", 0}, {nullptr, 0}};
    for (const auto& p : paths)
        EXPECT_EQ(p.remote, IsRemoteFile(p.path)) << (p.path != nullptr ? p.path : "null");
}

// Types the name into the file dialog once it is up, enabled and has walked
// to its start (a tick after it first is), and presses OK.
class TypeAndOk {
public:
    // The dialog call blocks the test until the dialog closes, so the answer has to come from a
    // timer that runs inside the dialog's own event loop. Make the object before the call and keep
    // it until the call returns.
    explicit TypeAndOk(const char* name)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, name] {
            QWidget* window = QApplication::activeModalWidget();
            if (window == nullptr || !window->isVisible() || !window->isEnabled())
                return;
            // The first tick that finds the window ready is only noted; the typing waits for the
            // next one, 30 ms later.
            if (!m_seen) {
                m_seen = true;
                return;
            }
            // Stopped before the click, so that no further tick types into a window the click may
            // bring up.
            m_timer.stop();
            window->findChild<QLineEdit*>("501")->setText(name);
            window->findChild<QPushButton*>(QString::number(IDOK))->click();
        });
        m_timer.start(30);
    }

private:
    QTimer m_timer;
    bool m_seen = false;
};

// Uses one record for an open and then a save. After the first call its file buffer holds the
// chosen path, which the save dialog gets as its initial name.
TEST_F(ServiceExports, TheFileDialogGivesTheChosenPathBackInTheCallersRecord)
{
    const char* const filter = "Query Files (*.dbq)|*.dbq||";
    // The record's own filter form, with parts separated by zero bytes. It is compared by address
    // afterwards, because the record must not be left pointing at the dialog's filter.
    const char nulFilter[] = "Mine\0*.dbq\0\0";
    char file[260] = {}, title[260] = {};
    OPENFILENAME record{};
    record.lStructSize = sizeof record;
    record.lpstrFile = file;
    record.nMaxFile = sizeof file;
    record.lpstrFileTitle = title;
    record.nMaxFileTitle = sizeof title;
    record.lpstrInitialDir = "pvx://Main:/Schedules/";
    record.lpstrFilter = nulFilter;
    {
        // The inner block ends the timer together with the call it answers.
        TypeAndOk answer("daily.dbq");
        ASSERT_EQ(1, DoPromptFileName(1, &record, 1472, filter, nullptr, 0));
    }
    EXPECT_STREQ("pvx://Main:/Schedules/daily.dbq", file);
    EXPECT_STREQ("daily.dbq", title);
    EXPECT_EQ(nulFilter, record.lpstrFilter) << "the caller's filter stays its own";

    std::strcpy(metadata, "<prop><title>Given</title></prop>");
    // "saved" is typed without an extension, so "saved.dbq" below comes from this default.
    record.lpstrDefExt = "dbq";
    {
        TypeAndOk answer("saved");
        // Without a separate filter the dialog takes the one in the record.
        ASSERT_EQ(1, DoPromptFileName(0, &record, 0, nullptr, metadata, 0));
    }
    EXPECT_STREQ("pvx://Main:/Schedules/saved.dbq", file);
    // The sheet's document comes back: the save sheet titles it with the file's name.
    EXPECT_NE(std::string::npos, std::string(metadata).find("<prop><title>saved.dbq</title>")) << metadata;
}

// The manager reads its filter from shared state, so the caller's values replace the user's while
// the window is up. The test looks at that state twice: from a timer while the window is open, and
// after the call has returned.
TEST_F(ServiceExports, TheScheduleManagerShowsTheCallersFileAndKeepsTheUsersFilter)
{
    AddInstance("Daily run");
    mdlr::ManagerState().filter.RemoveAll();
    mdlr::ManagerState().filter.SetAt(PVAPIKeys::HOST_NAME, "WEB");
    std::string host, path;
    // Stays -1 if the timer never found the window, which tells that case from an empty list.
    int rows = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = dynamic_cast<KvlRemoteScheduleManagerDlg*>(QApplication::activeModalWidget());
        if (window == nullptr || !window->isVisible())
            return;
        poll.stop();
        // Must be read before EndDialog: once the manager returns, the user's filter is copied
        // back.
        host = mdlr::FilterValue(PVAPIKeys::HOST_NAME);
        path = mdlr::FilterValue(PVAPIKeys::REFOBJ_NAME);
        rows = window->List()->topLevelItemCount();
        Picture(*window, "schedule-manager-for-file");
        window->EndDialog(IDOK);
    });
    poll.start(5);
    RemoteScheduleManager(nullptr, "HOSTA", PVAPIKeyValues::DBQ_TYPE, "pvx://Main:/Schedules/daily.dbq");
    EXPECT_EQ("HOSTA", host);
    EXPECT_EQ("/Schedules/daily.dbq", path);
    EXPECT_EQ(1, rows);
    EXPECT_EQ("WEB", std::string(mdlr::FilterValue(PVAPIKeys::HOST_NAME))) << "the user's filter is back";
    // The user had no file in the filter, so the caller's path must be gone and not merely
    // replaced.
    EXPECT_EQ("", std::string(mdlr::FilterValue(PVAPIKeys::REFOBJ_NAME)));
    // The state outlives the test, so the filter is emptied for those that follow.
    mdlr::ManagerState().filter.RemoveAll();
}

} // namespace
