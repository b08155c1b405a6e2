// The library's windows driven to their ends offscreen: the message dialog
// for each kind and set, the server list with its save question, the server
// definition, the list after an unreachable server, and Cancel ending a
// stalled request. Any Qt warning fails the run.
#include "AnalysisEnvironment.h"
#include "CancelForm.h"
#include "ConnectionForm.h"
#include "MessageDialog.h"
#include "Messages.h"
#include "PvapiModule.h"
#include "PvapiTexts.h"
#include "ServerForm.h"

#include <KvProfile.h>
#include <KvlShowCommonHelp.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace pvapitest;
using Clock = std::chrono::steady_clock;

namespace {

QtMessageHandler g_previous = nullptr;

// The offscreen platform's word on what it lacks is no fault of a window.
void FailOnWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const bool platformLimit = text.startsWith("This plugin does not support");
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) && !platformLimit)
        ADD_FAILURE() << "Qt: " << text.toStdString();
    if (g_previous)
        g_previous(type, context, text);
}

// Steps that wait, each, for a window to be up and active, then act on it.
class Script : public QObject {
public:
    using Step = std::function<bool(QWidget* window)>; // true once done
    explicit Script(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { Next(); });
        m_timer.start(20);
    }
    bool Done() const { return m_at == m_steps.size(); }

private:
    // The modal dialog when there is one, else any window shown; a window
    // takes input once it is on the screen (exposed).
    void Next()
    {
        QWidgetList candidates;
        if (QWidget* modal = QApplication::activeModalWidget())
            candidates << modal;
        else
            candidates = QApplication::topLevelWidgets();
        for (QWidget* window : candidates) {
            const bool ready = window->isVisible() && window->windowHandle() != nullptr &&
                               window->windowHandle()->isExposed();
            if (m_at < m_steps.size() && ready && m_steps[m_at](window)) {
                ++m_at;
                break;
            }
        }
        if (Done())
            m_timer.stop();
    }
    std::vector<Step> m_steps;
    size_t m_at = 0;
    QTimer m_timer;
};

QPushButton* Button(QWidget* window, int id)
{
    return window->findChild<QPushButton*>(QString::number(id));
}

// The click comes from the event loop, after the step: a dialog it opens
// runs a loop of its own, in which the script must go on.
void Click(QWidget* window, int id)
{
    QPushButton* button = Button(window, id);
    ASSERT_NE(nullptr, button) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    QTimer::singleShot(0, button, [button] { button->click(); });
}

void Type(QWidget* window, int id, const QString& text)
{
    auto* edit = window->findChild<QLineEdit*>(QString::number(id));
    ASSERT_NE(nullptr, edit) << id;
    edit->clear();
    QTest::keyClicks(edit, text);
}

template <class W>
Script::Step On(std::function<void(W*)> act)
{
    return [act](QWidget* window) {
        W* found = dynamic_cast<W*>(window);
        if (found != nullptr)
            act(found);
        return found != nullptr;
    };
}

// A message dialog showing text: press the button of that id.
Script::Step Answer(const QString& text, int id)
{
    return On<pvapi::MessageDialog>([text, id](pvapi::MessageDialog* dialog) {
        EXPECT_EQ(text, dialog->findChild<QLabel*>(QString::number(pvapi::IDC_MESSAGE_TEXT))->text());
        Click(dialog, id);
    });
}

constexpr int kYes = 2000, kOk = 2002;

class Windows : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "pvapi_window_tests";
        static char* argv[] = {name, nullptr};
        if (qApp == nullptr) {
            new QApplication(argc, argv);
            QApplication::setApplicationDisplayName("Kestrova Analysis");
        }
        g_previous = qInstallMessageHandler(FailOnWarnings);
    }
    void SetUp() override
    {
        Bound().RegisterMessageCallback(nullptr);
        Server().SetPlan("");
    }
    void TearDown() override
    {
        for (PVAPI_HANDLE h : m_handles)
            Bound().PVAPITerm(h);
    }
    int Init(const char* server)
    {
        PVAPI_HANDLE h = 0;
        const int result = Bound().PVAPIInit(server, &h);
        m_handles.push_back(h);
        return result;
    }
    std::vector<PVAPI_HANDLE> m_handles;
};

TEST_F(Windows, TheMessageDialogShowsEachKindWithItsSetAndTheServerTextPlain)
{
    const QString text = "<b>Budget</b> & <i>2024</i> <a href='x'>link</a>";
    struct Case {
        int kind;
        unsigned set;
        const char* caption;
        QStringList buttons;
        int press;
        int result;
    };
    const Case cases[] = {
        {PVAPI_MSG_WARNING, pvapi::BTN_OK, "Warning", {"OK"}, kOk, pvapi::MR_OK},
        {PVAPI_MSG_ERROR, pvapi::BTN_OK | pvapi::BTN_CANCEL, "Error", {"OK", "Cancel"}, 2003, pvapi::MR_CANCEL},
        {PVAPI_MSG_INFORMATION, pvapi::BTN_YES | pvapi::BTN_NO, "Information", {"&Yes", "&No"}, 2001, pvapi::MR_NO},
        {PVAPI_MSG_CONFIRMATION, pvapi::BTN_ABORT | pvapi::BTN_RETRY | pvapi::BTN_IGNORE | pvapi::BTN_ALL |
                                     pvapi::BTN_YES_TO_ALL | pvapi::BTN_HELP,
         "Confirm", {"&Abort", "&Retry", "&Ignore", "All", "Yes to All", "&Help"}, 2009, pvapi::MR_YES_TO_ALL},
        {PVAPI_MSG_CUSTOM, pvapi::BTN_YES | pvapi::BTN_NO | pvapi::BTN_NO_TO_ALL, "Kestrova Analysis",
         {"&Yes", "&No", "N&o to All"}, 2008, pvapi::MR_NO_TO_ALL},
    };
    for (const Case& c : cases) {
        pvapi::MessageDialog dialog(text, c.kind, c.set, 0);
        Script script({On<pvapi::MessageDialog>([&c, &text](pvapi::MessageDialog* shown) {
            EXPECT_EQ(c.caption, shown->windowTitle());
            auto* label = shown->findChild<QLabel*>(QString::number(pvapi::IDC_MESSAGE_TEXT));
            EXPECT_EQ(Qt::PlainText, label->textFormat());
            EXPECT_EQ(text, label->text());
            QStringList captions;
            for (QPushButton* button : shown->findChildren<QPushButton*>())
                captions << button->text();
            EXPECT_EQ(c.buttons, captions);
            Click(shown, c.press);
        })});
        EXPECT_EQ(c.result, dialog.Run()) << c.caption;
    }
}

TEST_F(Windows, EscapeCancelsOrConfirmsAsTheSetAllows)
{
    const std::pair<unsigned, int> cases[] = {{pvapi::BTN_OK, pvapi::MR_OK},
                                              {pvapi::BTN_NO | pvapi::BTN_CANCEL, pvapi::MR_CANCEL}};
    for (const auto& [set, result] : cases) {
        pvapi::MessageDialog dialog("Escape", PVAPI_MSG_WARNING, set, 0);
        Script script({On<pvapi::MessageDialog>([](pvapi::MessageDialog* shown) { QTest::keyClick(shown, Qt::Key_Escape); })});
        EXPECT_EQ(result, dialog.Run());
    }
}

TEST_F(Windows, TheDefinitionDialogRefusesNamesThatWouldMoveTheKeyOrTheParts)
{
    pvapi::ServerDefinition server{"Main", "127.0.0.1", "43419", 200, 15000};
    pvapi::TIPServerForm form(server, {"Other"}, nullptr);
    Script script({On<pvapi::TIPServerForm>([](pvapi::TIPServerForm* shown) {
        for (const char* name : {"a/b", "a;b", "a\\b", "Other"}) {
            Type(shown, pvapi::IDC_NAME, name);
            EXPECT_FALSE(Button(shown, IDOK)->isEnabled()) << name;
        }
        Type(shown, pvapi::IDC_NAME, "Renamed");
        Type(shown, pvapi::IDC_TIMEOUT, "2500");
        Click(shown, IDOK);
    })});
    EXPECT_EQ(IDOK, form.DoModal());
    EXPECT_EQ("Renamed", server.name);
    EXPECT_EQ(2500, server.timeout);
}

TEST_F(Windows, AServerAddedInTheListIsSavedWhenTheSaveQuestionIsAnsweredYes)
{
    static DWORD helped = 0;
    KvlSetCommonHelpHook([](QWidget*, DWORD id) { helped = id; });
    const QString port = QString::number(Server().Port());
    Script script({
        On<pvapi::TC_IPConnectionForm>([](pvapi::TC_IPConnectionForm* list) {
            Click(list, IDHELP);
            Click(list, pvapi::IDC_ADD);
        }),
        On<pvapi::TIPServerForm>([port](pvapi::TIPServerForm* form) {
            Type(form, pvapi::IDC_NAME, "Added");
            Type(form, pvapi::IDC_ADDRESS, "127.0.0.1");
            Type(form, pvapi::IDC_PORT, port);
            Click(form, IDOK);
        }),
        On<pvapi::TC_IPConnectionForm>([](pvapi::TC_IPConnectionForm* list) {
            auto* servers = list->findChild<QListWidget*>(QString::number(pvapi::IDC_SERVER_LIST));
            EXPECT_EQ("Added", servers->currentItem()->text());
            Click(list, IDCANCEL);
        }),
        Answer("Do you want to save your latest changes?", kYes),
    });
    EXPECT_EQ(PVAPI_GIVEN_UP, Init("Nowhere"));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(110u, helped);
    KvlSetCommonHelpHook(nullptr);
    EXPECT_EQ(("I;Added;127.0.0.1;" + port + ";200;15000").toStdString(),
              KvRegistry::GetString("Software/Kestrova/Pivora/Settings/ServerList/Added", "Default").toStdString());
}

TEST_F(Windows, AnUnreachableServerLeadsToTheListNotToEndlessRetries)
{
    WriteServerEntry("Closed", "I;Closed;127.0.0.1;1;200;500");
    Script script({
        Answer("The server Closed could not be contacted.", kOk),
        On<pvapi::TC_IPConnectionForm>([](pvapi::TC_IPConnectionForm* list) {
            auto* servers = list->findChild<QListWidget*>(QString::number(pvapi::IDC_SERVER_LIST));
            servers->setCurrentItem(servers->findItems("Main", Qt::MatchExactly).front());
            Click(list, IDOK);
        }),
    });
    EXPECT_EQ(PVAPI_OK, Init("Closed"));
    EXPECT_TRUE(script.Done());
}

TEST_F(Windows, CancelEndsAStalledRequestAtOnce)
{
    Server().SetPlan("--fault stall --reply 4");
    ASSERT_EQ(PVAPI_OK, Init("Main"));
    ASSERT_EQ(PVAPI_OK, Bound().PVAPILogin(m_handles.back(), kUser, kPassword));
    Script script({On<pvapi::TC_CancelForm>([](pvapi::TC_CancelForm* form) {
        EXPECT_EQ("Cancel Request", form->windowTitle());
        Click(form, IDCANCEL);
    })});
    int32_t count = -1, size = -1;
    char* names = nullptr;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(PVAPI_SEND_FAILED, Bound().ListGroups(m_handles.back(), kUser, &count, 0, &size, &names));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 5.0); // Main would wait a minute
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(-1, count);
}

} // namespace
