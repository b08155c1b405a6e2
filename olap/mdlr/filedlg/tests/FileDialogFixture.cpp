/*
 * Gives each test a fresh sign-on to the Main server, a message box handler and helpers that put
 * files into the server's folder. Run starts a timer and then blocks in DoModal, so the acts work
 * on the dialog from within its modal loop. The handler and the tests share the static boxes and
 * answers: a test queues answers before the act that raises a box and reads the texts afterwards.
 */
#include "FileDialogFixture.h"

#include "AnalysisEnvironment.h"
#include "BrowserApp.h"
#include "KvlPlaceManagerSet.h"

#include <KvlPVXControlServerMgr.h>
#include <KvlServerManager.h>
#include <KvlWinApp.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <fstream>

namespace filedlgtest {

const char kQueryFilter[] = "Query Files (*.dbq)|*.dbq|Report Files (*.rpt)|*.rpt|All Files (*.*)|*.*||";

QStringList FileDialogTest::boxes;
std::vector<int> FileDialogTest::answers;

namespace {

// The handler is a plain function with no object passed to it, which is why the queue and the
// texts are static. With {IDNO} queued, the first box gets IDNO and the next one IDOK.
int Answer(LPCTSTR text, UINT, UINT)
{
    FileDialogTest::boxes << QString::fromUtf8(text);
    if (FileDialogTest::answers.empty())
        return IDOK;
    const int answer = FileDialogTest::answers.front();
    FileDialogTest::answers.erase(FileDialogTest::answers.begin());
    return answer;
}

bool Ready(QWidget* window)
{
    return window != nullptr && window->isVisible() && window->windowHandle() != nullptr &&
           window->windowHandle()->isExposed() && window->isEnabled();
}

} // namespace

void FileDialogTest::SetUp()
{
    pvxtest::BrowserApp();
    boxes.clear();
    answers.clear();
    // Installed before the servers are touched, so a box raised during sign-on is answered as
    // well.
    KvSetMessageBoxHandler(Answer);
    KvlServerManager::Instance()->RefreshAll();
    KvlPVXControlServer* main = KvlPVXControlServerMgr::Instance()->ServerAt("Main");
    ASSERT_NE(main, nullptr);
    // Logging off first makes the login below start a new session even if the server was still
    // signed on.
    main->Logoff();
    ASSERT_EQ(0, main->Login(pvapitest::kUser, pvapitest::kPassword));
}

void FileDialogTest::TearDown()
{
    // The handler stays in place until the servers are disconnected, so a box raised meanwhile
    // does not wait for a user.
    KvlPVXControlServerMgr::Instance()->DisconnectAll();
    KvSetMessageBoxHandler(nullptr);
}

INT_PTR FileDialogTest::Run(KvQueryFileDialog& dialog, std::vector<Act> acts)
{
    size_t next = 0;
    bool started = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* window = dialog.window();
        // Before the window is up both sides of the comparison can be null; Ready then turns the
        // null window down.
        if (QApplication::activeModalWidget() != window || !Ready(window))
            return;
        // The start is walked to once the first posted messages ran.
        if (!started) {
            started = true;
            return;
        }
        if (next < acts.size())
            acts[next++](window, dialog);
        else if (auto* frame = qobject_cast<QDialog*>(window))
            frame->reject();
    });
    timer.start(30);
    return dialog.DoModal();
}

FileDialogTest::Act FileDialogTest::TypeAndOk(const QString& text)
{
    return [text](QWidget* window, KvQueryFileDialog&) {
        window->findChild<QLineEdit*>(QString::number(KvQueryFileDialog::IDC_FILE_NAME))->setText(text);
        window->findChild<QPushButton*>(QString::number(IDOK))->click();
    };
}

FileDialogTest::Act FileDialogTest::Ok()
{
    return [](QWidget* window, KvQueryFileDialog&) { window->findChild<QPushButton*>(QString::number(IDOK))->click(); };
}

std::string FileDialogTest::Files()
{
    return pvapitest::Server().Folder() + "/files";
}

void FileDialogTest::WriteFile(const std::string& relative, const std::string& bytes)
{
    const std::filesystem::path place = Files() + relative;
    std::filesystem::create_directories(place.parent_path());
    std::ofstream(place, std::ios::binary) << bytes;
}

std::string FileDialogTest::Folder(QWidget* window)
{
    return window->findChild<QLabel*>(QString::number(KvQueryFileDialog::IDC_FOLDER))->text().toStdString();
}

std::string FileDialogTest::Name(QWidget* window)
{
    return window->findChild<QLineEdit*>(QString::number(KvQueryFileDialog::IDC_FILE_NAME))->text().toStdString();
}

} // namespace filedlgtest
