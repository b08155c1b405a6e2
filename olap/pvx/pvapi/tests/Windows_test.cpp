// The library's windows driven to their ends offscreen: the message dialog
// for each kind and set, the server list with its save question, the server
// definition, the list after an unreachable server, Cancel ending a stalled
// request, and the BLOB manager dialog. Any Qt warning fails the run.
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
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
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

// The handler in place before FailOnWarnings, which still gets each message so that the usual
// output is not lost.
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
    // The timer starts here but fires only while an event loop runs. A script must therefore be
    // built before the blocking call it serves; the dialog's own loop then drives it.
    explicit Script(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { Next(); });
        m_timer.start(20);
    }
    // Tests check this after the blocking call returns. A step left over means that an expected
    // window never came, which the call's result alone might not show.
    bool Done() const { return m_at == m_steps.size(); }

private:
    // The modal dialog when there is one, else any window shown; a window
    // takes input once it is on the screen (exposed). A modal dialog is acted
    // on only when it is still the active one a tick later: the dialog that
    // just closed may have left its caller half way through its handler.
    void Next()
    {
        QWidgetList candidates;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // A modal dialog first seen at one tick is acted on at the next, about 20 ms later, if
            // it is still the active one.
            if (modal != m_seen) {
                m_seen = modal;
                return;
            }
            candidates << modal;
        } else {
            // With no modal dialog each top-level widget is offered in turn, hidden ones included,
            // so the readiness check below has to sort them out.
            candidates = QApplication::topLevelWidgets();
        }
        for (QWidget* window : candidates) {
            const bool ready = window->isVisible() && window->windowHandle() != nullptr &&
                               window->windowHandle()->isExposed();
            // The bound is tested before the index, since ticks may still come after the last
            // step. A step that returns false has not met its window and is tried again at the
            // next tick. The position moves on only after the step returns, so a step must not
            // itself run a nested event loop.
            if (m_at < m_steps.size() && ready && m_steps[m_at](window)) {
                ++m_at;
                // Forgetting the dialog makes the next step wait a tick again, even when it acts
                // on the same dialog. One step at most runs per tick.
                m_seen = nullptr;
                break;
            }
        }
        if (Done())
            m_timer.stop();
    }
    std::vector<Step> m_steps;
    size_t m_at = 0;
    // A QPointer becomes null when its widget is destroyed, so a new dialog created at the same
    // address is not taken for one already seen.
    QPointer<QWidget> m_seen;
    QTimer m_timer;
};

// Controls carry their numeric id as object name. The result is null when the window has no such
// button.
QPushButton* Button(QWidget* window, int id)
{
    return window->findChild<QPushButton*>(QString::number(id));
}

// The click comes from the event loop, after the step: a dialog it opens
// runs a loop of its own, in which the script must go on.
void Click(QWidget* window, int id)
{
    // ASSERT leaves only this function, and the calling step goes on. If it fails, no click is
    // queued and the dialog stays open.
    QPushButton* button = Button(window, id);
    ASSERT_NE(nullptr, button) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    // The button is also the timer's context object, so the click is dropped if the button is
    // destroyed before the event loop gets to it.
    QTimer::singleShot(0, button, [button] { button->click(); });
}

// Sends real key events, so that whatever filters or checks input while typing takes part.
// Clearing first makes the text replace the old content instead of adding to it.
void Type(QWidget* window, int id, const QString& text)
{
    auto* edit = window->findChild<QLineEdit*>(QString::number(id));
    ASSERT_NE(nullptr, edit) << id;
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Makes a step that waits for a window of class W. Any other window returns false and leaves the
// step pending; once the window is found the step is done, whatever the checks inside act
// reported.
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
    // A wrong text is reported with EXPECT, so the button is pressed all the same. Stopping there
    // would leave the dialog open and the blocked test waiting for ever.
    return On<pvapi::MessageDialog>([text, id](pvapi::MessageDialog* dialog) {
        EXPECT_EQ(text, dialog->findChild<QLabel*>(QString::number(pvapi::IDC_MESSAGE_TEXT))->text());
        Click(dialog, id);
    });
}

// These are control ids, not the results a dialog returns: pressing 2000 gives MR_YES, which is 6.
// The tests also use 2001 for No, 2003 for Cancel, 2008 for No to All and 2009 for Yes to All.
constexpr int kYes = 2000, kOk = 2002;

class Windows : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps references to these, and it outlives this function, so they have to
        // be static.
        static int argc = 1;
        static char name[] = "pvapi_window_tests";
        static char* argv[] = {name, nullptr};
        // Qt allows one application object per process, so an existing one is reused. The one made
        // here is left alive for the suites that follow, because windows need it. The display name
        // set with it is also the caption expected for the custom message kind.
        if (qApp == nullptr) {
            new QApplication(argc, argv);
            QApplication::setApplicationDisplayName("Kestrova Analysis");
        }
        // Once: a suite built on this one must not chain the handler to itself.
        static const bool installed = (g_previous = qInstallMessageHandler(FailOnWarnings), true);
        (void)installed;
    }
    void SetUp() override
    {
        // The callback and the server's plan outlast a test, so each test starts by clearing both;
        // otherwise one test's fault plan would reach the next.
        Bound().RegisterMessageCallback(nullptr);
        Server().SetPlan("");
    }
    void TearDown() override
    {
        for (PVAPI_HANDLE h : m_handles)
            Bound().PVAPITerm(h);
    }
    // The handle is recorded whatever the result, so m_handles.back() belongs to the latest call
    // and TearDown passes on the handles of failed calls too.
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
    // The markup would vanish from view if the label took it as rich text. The test compares the
    // label's format as well as its text, since the text alone would be equal in both cases.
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
        // Run blocks until the script's click closes the dialog, so the script has to exist first.
        // Capturing c and text by reference is sound because both outlive the call to Run.
        pvapi::MessageDialog dialog(text, c.kind, c.set, 0);
        Script script({On<pvapi::MessageDialog>([&c, &text](pvapi::MessageDialog* shown) {
            EXPECT_EQ(c.caption, shown->windowTitle());
            auto* label = shown->findChild<QLabel*>(QString::number(pvapi::IDC_MESSAGE_TEXT));
            EXPECT_EQ(Qt::PlainText, label->textFormat());
            EXPECT_EQ(text, label->text());
            QStringList captions;
            // The buttons are gathered in child order, so the comparison covers their order and
            // number as well as their captions.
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
        // The key may be sent from inside the step because it only ends the dialog. Nothing opens
        // a nested loop before the step returns, unlike the clicks that go through Click.
        Script script({On<pvapi::MessageDialog>([](pvapi::MessageDialog* shown) { QTest::keyClick(shown, Qt::Key_Escape); })});
        EXPECT_EQ(result, dialog.Run());
    }
}

TEST_F(Windows, TheDefinitionDialogRefusesNamesThatWouldMoveTheKeyOrTheParts)
{
    pvapi::ServerDefinition server{"Main", "127.0.0.1", "43419", 200, 15000};
    // The form writes to server when OK is accepted, which is how the renamed definition is read
    // back below. The second argument holds the names already taken by other entries.
    pvapi::TIPServerForm form(server, {"Other"}, nullptr);
    Script script({On<pvapi::TIPServerForm>([](pvapi::TIPServerForm* shown) {
        // The first three names contain a character that separates keys or parts, and the fourth
        // is a duplicate. OK must be disabled right after typing, before anything is pressed.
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
    // Static so that the hook's lambda can set it without a capture.
    static DWORD helped = 0;
    KvlSetCommonHelpHook([](QWidget*, DWORD id) { helped = id; });
    const QString port = QString::number(Server().Port());
    // The unknown name Nowhere brings up the list. Help and Add are both queued by the first step;
    // Add opens the definition form, whose OK returns to the list with the new entry current.
    // Cancel then leads to the save question, and Yes stores the entry.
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
    // Leaving the list by Cancel means no server was chosen, so Init gives up even though the
    // changes are saved.
    EXPECT_EQ(PVAPI_GIVEN_UP, Init("Nowhere"));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(110u, helped);
    // The hook is global and would otherwise stay in place for later tests.
    KvlSetCommonHelpHook(nullptr);
    // Name, address and port are as typed. 200 and 15000 were never typed: they are the packet
    // size and timeout that a new definition starts with.
    EXPECT_EQ(("I;Added;127.0.0.1;" + port + ";200;15000").toStdString(),
              KvRegistry::GetString("Software/Kestrova/Pivora/Settings/ServerList/Added", "Default").toStdString());
}

TEST_F(Windows, AnUnreachableServerLeadsToTheListNotToEndlessRetries)
{
    // The entry names port 1, where the test expects no server, and a timeout of 500 so that the
    // failure comes quickly.
    WriteServerEntry("Closed", "I;Closed;127.0.0.1;1;200;500");
    Script script({
        Answer("The server Closed could not be contacted.", kOk),
        On<pvapi::TC_IPConnectionForm>([](pvapi::TC_IPConnectionForm* list) {
            auto* servers = list->findChild<QListWidget*>(QString::number(pvapi::IDC_SERVER_LIST));
            // Relies on an entry called Main being in the list, since front() on an empty result
            // is undefined.
            servers->setCurrentItem(servers->findItems("Main", Qt::MatchExactly).front());
            Click(list, IDOK);
        }),
    });
    // Success here means that the server picked in the list took the place of the one asked for.
    EXPECT_EQ(PVAPI_OK, Init("Closed"));
    EXPECT_TRUE(script.Done());
}

TEST_F(Windows, CancelEndsAStalledRequestAtOnce)
{
    // Set before Init so that the plan holds for the whole session. Init and login must still
    // succeed, which the ASSERTs check, leaving ListGroups as the call that stalls.
    Server().SetPlan("--fault stall --reply 4");
    ASSERT_EQ(PVAPI_OK, Init("Main"));
    ASSERT_EQ(PVAPI_OK, Bound().PVAPILogin(m_handles.back(), kUser, kPassword));
    Script script({On<pvapi::TC_CancelForm>([](pvapi::TC_CancelForm* form) {
        EXPECT_EQ("Cancel Request", form->windowTitle());
        Click(form, IDCANCEL);
    })});
    // The -1 lets the last check tell an untouched count from a count of zero groups.
    int32_t count = -1, size = -1;
    char* names = nullptr;
    const Clock::time_point start = Clock::now();
    // The call blocks while the cancel form runs, and the form's Cancel makes it return
    // PVAPI_SEND_FAILED.
    EXPECT_EQ(PVAPI_SEND_FAILED, Bound().ListGroups(m_handles.back(), kUser, &count, 0, &size, &names));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 5.0); // Main would wait a minute
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(-1, count);
}

// The BLOB dialog lives in the module: it is known by its list. A step may
// wait for the list to hold a number of rows (the server's answer to come).
Script::Step OnBlobDialog(std::function<void(QWidget*)> act, int rows = -1)
{
    // The default of -1 accepts any number of rows. A given number keeps the step pending until
    // the list has caught up, so it does not act on rows about to be replaced.
    return [act, rows](QWidget* window) {
        auto* list = window->findChild<QListWidget*>(QString::number(pvapi::IDC_BLOB_LIST));
        if (list == nullptr || !window->isEnabled() || (rows >= 0 && list->count() != rows))
            return false;
        act(window);
        return true;
    };
}

QListWidget* BlobList(QWidget* dialog)
{
    return dialog->findChild<QListWidget*>(QString::number(pvapi::IDC_BLOB_LIST));
}

void ClickRow(QWidget* dialog, const QString& name)
{
    QListWidget* list = BlobList(dialog);
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(1, found.size()) << name.toStdString();
    // Item rectangles are in viewport coordinates, so the click has to go to the viewport and not
    // to the list widget.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
}

// The menu a right click opens runs a loop of its own: asked from the event loop.
void RightClickRow(QWidget* dialog, const QString& name)
{
    QListWidget* list = BlobList(dialog);
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(1, found.size()) << name.toStdString();
    // The position is worked out now, while the item is known to exist; only the point is carried
    // into the deferred event.
    const QPoint at = list->visualItemRect(found.front()).center();
    QTimer::singleShot(0, list, [list, at] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
    });
}

// The open popup menu, shown with those entries: the key of one is pressed.
Script::Step MenuKey(const QStringList& entries, Qt::Key key)
{
    // The window passed in is ignored: a popup menu is not the modal dialog, so it has to be asked
    // for separately. The key picks the entry by its marked letter, R for "&Remove" and A for
    // "Remove &All".
    return [entries, key](QWidget*) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return false;
        QStringList shown;
        for (const QAction* action : menu->actions())
            shown << action->text();
        EXPECT_EQ(entries, shown);
        QTest::keyClick(menu, key);
        return true;
    };
}

class BlobDialog : public Windows {
protected:
    // Each call makes a separate logged-in instance, so a test can save through one and load
    // through another. EXPECT is used because ASSERT cannot leave a function that returns a value.
    PVAPI_HANDLE Open()
    {
        PVAPI_HANDLE h = 0;
        EXPECT_EQ(PVAPI_OK, Bound().KvlPVAPIInit("Main", &h, 66));
        EXPECT_EQ(PVAPI_OK, Bound().PVAPILogin(h, kUser, kPassword));
        m_handles.push_back(h);
        return h;
    }
    void TearDown() override
    {
        // Objects of types 0 and 3 stay on the server after a test, so they are deleted for the
        // next one. This needs a live handle and must come before the base TearDown, which ends
        // them all. The list is empty if a test failed before Open finished.
        if (!m_handles.empty()) {
            Bound().PVAPIDeleteBLOBType(m_handles.front(), 0);
            Bound().PVAPIDeleteBLOBType(m_handles.front(), 3);
        }
        Windows::TearDown();
    }
    // The dialog in save mode (option 3) or load mode (option 5).
    int Run(PVAPI_HANDLE h, int type, bool save, std::string& name, std::string& data)
    {
        // The dialog writes the chosen name back into this buffer, so it is a local array of full
        // size and not the string's own storage.
        char nameBuffer[PVAPI_BLOB_NAME_SIZE] = {};
        std::snprintf(nameBuffer, sizeof nameBuffer, "%s", name.c_str());
        char group[21] = "Sales";
        int32_t length = static_cast<int32_t>(data.size());
        // The pointer goes both ways. For a save it points at the caller's data; after a load it
        // points at what the library hands back.
        void* bytes = data.empty() ? nullptr : data.data();
        const int result = Bound().PVAPIBlobDlg(h, static_cast<uint8_t>(type), nameBuffer, group, "Pinboards",
                                                "Pinboards", "pinboard", 77, 0, 0, save ? 1 : 0, 0, save ? 0 : 1, 0,
                                                &length, &bytes);
        name = nameBuffer;
        // The bytes are copied by length, because objects may contain NULs. Without success, data
        // keeps what the caller put in it.
        if (result == PVAPI_OK && !save)
            data.assign(static_cast<const char*>(bytes), static_cast<size_t>(length));
        return result;
    }
};

TEST_F(BlobDialog, ASavedObjectComesBackUnchangedInAnotherInstance)
{
    const PVAPI_HANDLE saver = Open();
    std::string name = "Board";
    // 5000 + 11 + 2 + 3000 = 8013 bytes. The long runs make it pack well, and the control bytes
    // and trailing NULs show up any handling that treats the data as text.
    const std::string payload = std::string(5000, 'x') + "Budget 2024\x01\x02" + std::string(3000, '\0');
    std::string data = payload;
    Script save({OnBlobDialog([](QWidget* dialog) {
        EXPECT_EQ("Pinboards", dialog->windowTitle());
        EXPECT_EQ("Board", dialog->findChild<QLineEdit*>(QString::number(pvapi::IDC_BLOB_NAME))->text());
        EXPECT_FALSE(dialog->findChild<QWidget*>(QString::number(pvapi::IDC_BLOB_GROUP))->isVisible());
        Click(dialog, IDOK);
    })});
    ASSERT_EQ(PVAPI_OK, Run(saver, 0, true, name, data));
    EXPECT_TRUE(save.Done());
    EXPECT_EQ("Board", name);
    int32_t length = 0;
    void* stored = nullptr;
    // Read past the dialog to see the stored form, which starts with a four-byte mark and takes
    // under 200 bytes for the 8013. The mark begins with a NUL, hence the explicit length of 4.
    ASSERT_EQ(PVAPI_OK, Bound().PVAPIGetBlob(saver, 0, "Board", &length, &stored));
    EXPECT_EQ(std::string("\0HVB", 4), std::string(static_cast<const char*>(stored), 4)) << "stored packed";
    EXPECT_LT(length, 200);

    const PVAPI_HANDLE loader = Open();
    std::string loaded;
    name.clear();
    // OK with nothing selected gives a message and leaves the dialog open, so the third step meets
    // the same dialog and can still choose.
    Script load({
        OnBlobDialog([](QWidget* dialog) {
            EXPECT_FALSE(dialog->findChild<QLineEdit*>(QString::number(pvapi::IDC_BLOB_NAME))->isEnabled());
            Click(dialog, IDOK);
        }),
        Answer("Choose a pinboard to load", kOk),
        OnBlobDialog([](QWidget* dialog) {
            ClickRow(dialog, "Board");
            Click(dialog, IDOK);
        }),
    });
    ASSERT_EQ(PVAPI_OK, Run(loader, 0, false, name, loaded));
    EXPECT_TRUE(load.Done());
    EXPECT_EQ("Board", name);
    EXPECT_EQ(payload, loaded);
}

TEST_F(BlobDialog, SavingAsksForANameRefusesItsCharactersAndAsksBeforeReplacing)
{
    const PVAPI_HANDLE h = Open();
    // An object of that name has to exist already, or the replace question would not come.
    ASSERT_EQ(PVAPI_OK, Bound().PVAPISaveBlob(h, 0, "Board", 3, "old"));
    std::string name, data = "new data";
    // One dialog stays open through each refusal: a blank name, a forbidden character and a No to
    // replacing. After the No the name is still in place, so the next step only presses OK again.
    Script script({
        OnBlobDialog([](QWidget* dialog) {
            Type(dialog, pvapi::IDC_BLOB_NAME, "  ");
            Click(dialog, IDOK);
        }),
        Answer("You must type in a name to save.", kOk),
        OnBlobDialog([](QWidget* dialog) {
            // Typing drops the colon at once, so "a:b" becomes "ab". setText gets round that
            // filter, which is why OK has to check the name again.
            Type(dialog, pvapi::IDC_BLOB_NAME, "a:b");
            EXPECT_EQ("ab", dialog->findChild<QLineEdit*>(QString::number(pvapi::IDC_BLOB_NAME))->text());
            dialog->findChild<QLineEdit*>(QString::number(pvapi::IDC_BLOB_NAME))->setText("x:y"); // as pasted
            Click(dialog, IDOK);
        }),
        Answer("A name cannot contain \", ', :, \\ or control characters.", kOk),
        OnBlobDialog([](QWidget* dialog) {
            ClickRow(dialog, "Board");
            ClickRow(dialog, "Board");
            EXPECT_EQ("", dialog->findChild<QLineEdit*>(QString::number(pvapi::IDC_BLOB_NAME))->text())
                << "a second click on one entry empties the name";
            // With the selection gone, the replace question must come from comparing the typed
            // name with the stored ones.
            BlobList(dialog)->clearSelection();
            Type(dialog, pvapi::IDC_BLOB_NAME, "Board"); // typed, not selected
            Click(dialog, IDOK);
        }),
        Answer("The pinboard already exists. Replace it?", 2001),
        OnBlobDialog([](QWidget* dialog) { Click(dialog, IDOK); }),
        Answer("The pinboard already exists. Replace it?", kYes),
    });
    ASSERT_EQ(PVAPI_OK, Run(h, 0, true, name, data));
    EXPECT_TRUE(script.Done());
    std::string back;
    name.clear();
    // Loading the object again proves that the Yes replaced the old three bytes.
    Script load({OnBlobDialog([](QWidget* dialog) {
        ClickRow(dialog, "Board");
        Click(dialog, IDOK);
    })});
    ASSERT_EQ(PVAPI_OK, Run(h, 0, false, name, back));
    EXPECT_EQ("new data", back);
}

TEST_F(BlobDialog, ObjectsAreRemovedOneOrAllFromTheListsMenu)
{
    const PVAPI_HANDLE h = Open();
    for (const char* name : {"One", "Two", "Three"})
        ASSERT_EQ(PVAPI_OK, Bound().PVAPISaveBlob(h, 3, name, 1, "x"));
    std::string name, data;
    // The row counts 2 and 0 make the script wait until the list shows each removal. Without them
    // a step could act on the old rows while the server's answer is still to come.
    Script script({
        OnBlobDialog([](QWidget* dialog) { RightClickRow(dialog, "Two"); }),
        MenuKey({"&Remove", "Remove &All"}, Qt::Key_R),
        Answer("Do you really want to delete the pinboard ''Two'' ?", kYes),
        OnBlobDialog([](QWidget* dialog) {
            QStringList names;
            for (int i = 0; i < BlobList(dialog)->count(); ++i)
                names << BlobList(dialog)->item(i)->text();
            EXPECT_EQ(QStringList({"One", "Three"}), names);
            RightClickRow(dialog, "One");
        }, 2),
        MenuKey({"&Remove", "Remove &All"}, Qt::Key_A),
        Answer("Do you really want to delete all the pinboards?", kYes),
        OnBlobDialog([](QWidget* dialog) { Click(dialog, IDCANCEL); }, 0),
    });
    // 2 is what the call gives when the dialog is left by Cancel.
    EXPECT_EQ(2, Run(h, 3, false, name, data));
    EXPECT_TRUE(script.Done());
}

TEST_F(BlobDialog, ADamagedObjectIsNamedAndNothingIsHandedBackWhileAPlainOneLoadsAsStored)
{
    const PVAPI_HANDLE h = Open();
    // Starts with the same mark as a packed object, so the loader tries to unpack it and fails.
    // The object called Plain has no mark and is handed over as stored.
    const std::string damaged = std::string("\0HVB", 4) + "\x06\x00\x40\x40\x00\x61\x00\x20";
    ASSERT_EQ(PVAPI_OK, Bound().PVAPISaveBlob(h, 0, "Damaged", static_cast<int32_t>(damaged.size()), damaged.data()));
    ASSERT_EQ(PVAPI_OK, Bound().PVAPISaveBlob(h, 0, "Plain", 11, "plain bytes"));
    std::string name, data;
    // After the error message the dialog is open again, so it takes a Cancel to end the call.
    Script script({
        OnBlobDialog([](QWidget* dialog) {
            ClickRow(dialog, "Damaged");
            Click(dialog, IDOK);
        }),
        Answer("The pinboard could not be read: its stored data is damaged.", kOk),
        OnBlobDialog([](QWidget* dialog) { Click(dialog, IDCANCEL); }),
    });
    EXPECT_EQ(2, Run(h, 0, false, name, data));
    EXPECT_TRUE(script.Done());
    Script plain({OnBlobDialog([](QWidget* dialog) {
        ClickRow(dialog, "Plain");
        Click(dialog, IDOK);
    })});
    ASSERT_EQ(PVAPI_OK, Run(h, 0, false, name, data));
    EXPECT_EQ("plain bytes", data);
}

TEST_F(BlobDialog, CustomFormsShowTheirGroupAndListNoNames)
{
    const PVAPI_HANDLE h = Open();
    std::string name = "Form", data = "form";
    // For type 1 the group and description controls are visible, whereas the save test for type 0
    // expects the group hidden.
    Script script({OnBlobDialog([](QWidget* dialog) {
        EXPECT_TRUE(dialog->findChild<QWidget*>(QString::number(pvapi::IDC_BLOB_GROUP))->isVisible());
        EXPECT_TRUE(dialog->findChild<QWidget*>(QString::number(pvapi::IDC_BLOB_DESCRIPTION))->isVisible());
        EXPECT_EQ(0, BlobList(dialog)->count());
        Click(dialog, IDOK);
    })});
    ASSERT_EQ(PVAPI_OK, Run(h, 1, true, name, data));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("Form", name);
    // 0x7777 is a handle that Open did not return. The null name, group, length and data show that
    // the instance is checked before any of them is needed.
    EXPECT_EQ(PVAPI_NO_INSTANCE, Bound().PVAPIBlobDlg(0x7777, 0, nullptr, nullptr, "", "", "", 0, 0, 0, 0, 0, 0, 0,
                                                      nullptr, nullptr));
}

} // namespace
