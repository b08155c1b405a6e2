// The login dialog as the driver shows it: KVODBCDLG.so loaded by path,
// texts from the driver's catalogue, answered under the offscreen platform.
#include "modal_answers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace dlgtest;

namespace {

// Gives null when the dialog has no edit with this id; the callers use the result unchecked.
QLineEdit* Edit(QWidget* dialog, int id) { return dialog->findChild<QLineEdit*>(QString::number(id)); }

// A request with no callbacks: the braces leave connect, changePassword and nextDiagnostic null,
// so OK ends the dialog without trying a sign-on. Tests that need a host set the callbacks
// afterwards.
KvoDlgLogin Login(const char* user, const char* password)
{
    KvoDlgLogin login{};
    login.dataSource = "WAREHOUSE";
    std::snprintf(login.user, sizeof login.user, "%s", user);
    std::snprintf(login.password, sizeof login.password, "%s", password);
    login.signsOnWithPassword = 1;
    return login;
}

class LoginDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        run = reinterpret_cast<KvoDlgRunLoginFn>(ModuleEntry(KVODLG_RUN_LOGIN));
        ASSERT_NE(run, nullptr);
    }
    // The steps are handed over before the dialog runs, because run returns only when the dialog
    // has ended. In the steps of these tests false goes with a dialog and true with a message box,
    // in the order in which they appear.
    int Run(KvoDlgLogin& login, std::vector<Step> steps)
    {
        Answer(std::move(steps));
        return run(&kTexts, &login);
    }
    KvoDlgRunLoginFn run = nullptr;
};

TEST_F(LoginDialogTest, OkHandsBackWhatWasTypedWithThePasswordMasked)
{
    KvoDlgLogin login = Login("", "");
    QString caption, source, userLabel;
    // Starts as Normal so that the check for Password fails if the step never ran.
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    // What the checks need is copied out of the widgets while the dialog is open, and compared
    // after it has closed.
    int end = Run(login, {{false, [&](QWidget* dialog) {
                               caption = dialog->windowTitle();
                               source = dialog->findChild<QLabel*>("1010")->text();
                               userLabel = dialog->findChild<QLabel*>("1021")->text();
                               echo = Edit(dialog, 1012)->echoMode();
                               // With no user id given, typing starts in the user edit.
                               EXPECT_TRUE(Edit(dialog, 1011)->hasFocus());
                               Type(dialog, 1011, "QUSER");
                               // The semicolon separates keywords in a connection string; in the
                               // dialog it is an ordinary character and must come back unchanged.
                               Type(dialog, 1012, "pass;word");
                               Press(dialog, 1);
                           }}});
    EXPECT_EQ(end, KVODLG_OK);
    EXPECT_STREQ(login.user, "QUSER");
    EXPECT_STREQ(login.password, "pass;word");
    EXPECT_EQ(caption, "Sign On");
    EXPECT_EQ(source, "WAREHOUSE");
    EXPECT_EQ(userLabel, "&User ID:");
    EXPECT_EQ(echo, QLineEdit::Password);
}

TEST_F(LoginDialogTest, CancelHandsNothingBack)
{
    // Both fields start with values and both are typed over, so a Cancel that copied either edit
    // back would be noticed.
    KvoDlgLogin login = Login("KEPT", "old");
    int end = Run(login, {{false, [](QWidget* dialog) {
                               EXPECT_TRUE(Edit(dialog, 1012)->hasFocus());  // the user id is known
                               Type(dialog, 1011, "OTHER");
                               Type(dialog, 1012, "new");
                               Press(dialog, 2);
                           }}});
    EXPECT_EQ(end, KVODLG_CANCEL);
    EXPECT_STREQ(login.user, "KEPT");
    EXPECT_STREQ(login.password, "old");
}

// Both edits stop at ten characters: of the 16 letters "ABCDEFGHIJ" remains, and of the 13
// characters "0123456789".
TEST_F(LoginDialogTest, EditsHoldTenCharacters)
{
    KvoDlgLogin login = Login("", "");
    Run(login, {{false, [](QWidget* dialog) {
                     Type(dialog, 1011, "ABCDEFGHIJKLMNOP");
                     Type(dialog, 1012, "0123456789xyz");
                     Press(dialog, 1);
                 }}});
    EXPECT_STREQ(login.user, "ABCDEFGHIJ");
    EXPECT_STREQ(login.password, "0123456789");
}

TEST_F(LoginDialogTest, EmptyPasswordEmptiesUserOnlyWhereSignOnNeedsNoPassword)
{
    // With 0 an empty password makes OK hand back an empty user as well; with 1 the user QUSER
    // stays although the password is empty.
    for (int signsOn : {0, 1}) {
        KvoDlgLogin login = Login("QUSER", "");
        login.signsOnWithPassword = signsOn;
        Run(login, {{false, [](QWidget* dialog) { Press(dialog, 1); }}});
        EXPECT_STREQ(login.user, signsOn ? "QUSER" : "") << signsOn;
    }
}

// The driver's sign-on: refuses the first password, takes the second.
struct FakeSignOn {
    // One "user/password" entry for each attempt, in order.
    std::vector<std::string> tries;
    // Messages of the latest refusal that have not been read yet.
    std::vector<std::string> pending;
    // Accepts only the password "right". A refusal replaces the queue, so messages of an earlier
    // attempt do not mix with the new one.
    static int Connect(void* context, const char* user, const char* password)
    {
        auto* self = static_cast<FakeSignOn*>(context);
        self->tries.push_back(std::string(user) + "/" + password);
        if (std::string(password) == "right")
            return 1;
        self->pending = {"[KVODBC][Host] Password not correct for user QUSER"};
        return 0;
    }
    static const char* Next(void* context, long* native)
    {
        *native = 0;
        auto* self = static_cast<FakeSignOn*>(context);
        // Static, because the caller gets a pointer into it after the queue entry has been erased.
        // The text holds until the next call that finds a message.
        static std::string current;
        if (self->pending.empty())
            return nullptr;
        current = self->pending.front();
        self->pending.erase(self->pending.begin());
        return current.c_str();
    }
};

TEST_F(LoginDialogTest, RefusedSignOnShowsTheDiagnosticAndStaysOpen)
{
    FakeSignOn signOn;
    KvoDlgLogin login = Login("QUSER", "");
    login.connect = FakeSignOn::Connect;
    login.nextDiagnostic = FakeSignOn::Next;
    login.context = &signOn;
    QString shown;
    // "wrong" makes Connect return 0, the text from Next appears in a box, and the same run of the
    // dialog then takes "right", for which Connect returns 1 and the dialog ends with OK.
    int end = Run(login, {{false, [](QWidget* dialog) {
                               Type(dialog, 1012, "wrong");
                               Press(dialog, 1);
                           }},
                          {true, [&](QWidget* box) { shown = Acknowledge(box); }},
                          {false, [](QWidget* dialog) {
                               Type(dialog, 1012, "right");
                               Press(dialog, 1);
                           }}});
    EXPECT_EQ(end, KVODLG_OK);
    EXPECT_EQ(shown, "[KVODBC][Host] Password not correct for user QUSER");
    EXPECT_EQ(signOn.tries, (std::vector<std::string>{"QUSER/wrong", "QUSER/right"}));
    EXPECT_STREQ(login.password, "right");
}

// The password that was tried and refused must not be left in the request: after Cancel it is
// still the empty one the test began with.
TEST_F(LoginDialogTest, CancelAfterARefusalHandsNothingBack)
{
    FakeSignOn signOn;
    KvoDlgLogin login = Login("QUSER", "");
    login.connect = FakeSignOn::Connect;
    login.nextDiagnostic = FakeSignOn::Next;
    login.context = &signOn;
    int end = Run(login, {{false, [](QWidget* dialog) {
                               Type(dialog, 1012, "wrong");
                               Press(dialog, 1);
                           }},
                          {true, [](QWidget* box) { Acknowledge(box); }},
                          {false, [](QWidget* dialog) { Press(dialog, 2); }}});
    EXPECT_EQ(end, KVODLG_CANCEL);
    EXPECT_STREQ(login.password, "");
}

// A host whose password for QUSER has expired: the sign-on is refused with
// a message before and after the expiry, a new password is taken unless it
// is "TAKEN".
struct ExpiredHost {
    // Message text with its native code, in the order in which Next returns them.
    std::vector<std::pair<std::string, long>> pending;
    // One "user/old/new" entry for each request to change the password, including refused ones.
    std::vector<std::string> changes;
    // Refuses whatever is given, so a run can end with OK only by way of Change. The expiry
    // message carries the native code 8932, the messages around it carry 0.
    static int Connect(void* context, const char*, const char*)
    {
        static_cast<ExpiredHost*>(context)->pending = {
            {"[KVODBC][Host] Sign-on refused.", 0}, {"[KVODBC][Host] Password has expired.", 8932},
            {"[KVODBC][Host] Ended.", 0}};
        return 0;
    }
    // Records the request before deciding, then takes any new password but "TAKEN", for which it
    // queues a single message.
    static int Change(void* context, const char* user, const char* password, const char* newPassword)
    {
        auto* self = static_cast<ExpiredHost*>(context);
        self->changes.push_back(std::string(user) + "/" + password + "/" + newPassword);
        if (std::string(newPassword) != "TAKEN")
            return 1;
        self->pending = {{"[KVODBC][Host] Password was used before.", 0}};
        return 0;
    }
    static const char* Next(void* context, long* native)
    {
        auto* self = static_cast<ExpiredHost*>(context);
        // Keeps the text alive for the caller once its queue entry is gone, as in FakeSignOn.
        static std::string current;
        if (self->pending.empty())
            return nullptr;
        current = self->pending.front().first;
        *native = self->pending.front().second;
        self->pending.erase(self->pending.begin());
        return current.c_str();
    }
};

class ExpiredPasswordTest : public LoginDialogTest {
protected:
    void SetUp() override
    {
        // The base loads the dialog's entry point into run; the rest prepares a request whose
        // callbacks all work on the host member.
        LoginDialogTest::SetUp();
        login = Login("QUSER", "OLD");
        login.connect = ExpiredHost::Connect;
        login.changePassword = ExpiredHost::Change;
        login.nextDiagnostic = ExpiredHost::Next;
        login.context = &host;
    }
    ExpiredHost host;
    KvoDlgLogin login{};
};

TEST_F(ExpiredPasswordTest, ExpiryAsksForANewPasswordTwiceAndSignsOnWithIt)
{
    QStringList shown, titles;
    QString caption, user;
    bool masked = false, focused = false;
    // Builds a step that fills in the new password and its confirmation and presses OK. The inner
    // lambda captures by copy because it runs after typeNew has returned.
    auto typeNew = [](const char* first, const char* second) {
        return [=](QWidget* dialog) {
            Type(dialog, 1012, first);
            Type(dialog, 1009, second);
            Press(dialog, 1);
        };
    };
    // The login's OK is refused and the message before the expiry is shown. The change dialog then
    // gets NEW1 and NEW2, which differ, so a box says so and the dialog stays for a second try
    // with NEW1 twice.
    int end = Run(login, {{false, [](QWidget* dialog) { Press(dialog, 1); }},
                          {true, [&](QWidget* box) { shown << Acknowledge(box); }},
                          {false, [&](QWidget* dialog) {
                               caption = dialog->windowTitle();
                               user = dialog->findChild<QLabel*>("1011")->text();
                               masked = Edit(dialog, 1012)->echoMode() == QLineEdit::Password &&
                                        Edit(dialog, 1009)->echoMode() == QLineEdit::Password;
                               focused = Edit(dialog, 1012)->hasFocus();
                               // Already inside a step, so the built step is called at once on
                               // this dialog.
                               typeNew("NEW1", "NEW2")(dialog);
                           }},
                          {true, [&](QWidget* box) {
                               titles << box->windowTitle();
                               shown << Acknowledge(box);
                           }},
                          {false, typeNew("NEW1", "NEW1")}});
    EXPECT_EQ(end, KVODLG_OK);
    // The expiry and what follows it are not shown: the new password is asked instead.
    EXPECT_EQ(shown, QStringList({"[KVODBC][Host] Sign-on refused.", "The password and its confirmation differ."}));
    EXPECT_EQ(titles, QStringList{"Kestrova ODBC"});
    EXPECT_EQ(caption, "Change Password");
    EXPECT_EQ(user, "QUSER");
    EXPECT_TRUE(masked);
    EXPECT_TRUE(focused);
    // A single entry: the pair that differed was turned down by the dialog and never reached the
    // host.
    EXPECT_EQ(host.changes, std::vector<std::string>{"QUSER/OLD/NEW1"});
    // The new password comes back in a field of its own, and the old one stays beside it, so the
    // caller can tell that a change took place.
    EXPECT_STREQ(login.newPassword, "NEW1");
    EXPECT_STREQ(login.password, "OLD");
}

TEST_F(ExpiredPasswordTest, RefusedNewPasswordIsShownAndCancelLeadsBackToTheLogin)
{
    QString shown;
    // "TAKEN" is typed the same way twice, so it passes the dialog's own comparison and the
    // refusal comes from the host. Cancel then closes only the change dialog, and a second Cancel
    // is needed to end the login.
    int end = Run(login, {{false, [](QWidget* dialog) { Press(dialog, 1); }},
                          {true, [](QWidget* box) { Acknowledge(box); }},
                          {false, [](QWidget* dialog) {
                               Type(dialog, 1012, "TAKEN");
                               Type(dialog, 1009, "TAKEN");
                               Press(dialog, 1);
                           }},
                          {true, [&](QWidget* box) { shown = Acknowledge(box); }},
                          {false, [](QWidget* dialog) { Press(dialog, 2); }},       // change password
                          {false, [](QWidget* dialog) {                              // the login again
                               // Tells the two dialogs apart: 1010 is the login's data source
                               // label, while 1009 is the confirmation edit of the change dialog.
                               EXPECT_NE(dialog->findChild<QWidget*>("1010"), nullptr);
                               EXPECT_EQ(dialog->findChild<QWidget*>("1009"), nullptr);
                               Press(dialog, 2);
                           }}});
    EXPECT_EQ(end, KVODLG_CANCEL);
    EXPECT_EQ(shown, "[KVODBC][Host] Password was used before.");
    // The refused password is not handed back.
    EXPECT_STREQ(login.newPassword, "");
}

// Without a display nothing is shown and nothing waits: a fresh process
// with no GUI application and no display.
TEST(LoginDialogNoDisplay, ReturnsNotShown)
{
    // The threadsafe style runs the test program anew for the child, so the QApplication made by
    // earlier tests does not exist there. A plain fork would inherit it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child turns the result into its exit code, 0 for KVODLG_NOT_SHOWN and 1 for anything
    // else. No steps are set up, as no window is expected. _Exit ends the child without running
    // exit handlers or static destructors.
    EXPECT_EXIT(
        {
            unsetenv("QT_QPA_PLATFORM");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            KvoDlgLogin login = Login("QUSER", "");
            auto run = reinterpret_cast<KvoDlgRunLoginFn>(ModuleEntry(KVODLG_RUN_LOGIN));
            std::_Exit(run(&kTexts, &login) == KVODLG_NOT_SHOWN ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
