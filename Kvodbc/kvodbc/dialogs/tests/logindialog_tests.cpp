// The login dialog as the driver shows it: KVODBCDLG.so loaded by path,
// texts from the driver's catalogue, answered under the offscreen platform.
#include "kvo_texts.h"
#include "kvodbcdlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

KvoDlgRunLoginFn LoadRunLogin()
{
    static void* module = dlopen(KVODBCDLG_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    EXPECT_NE(module, nullptr) << dlerror();
    return module ? reinterpret_cast<KvoDlgRunLoginFn>(dlsym(module, KVODLG_RUN_LOGIN)) : nullptr;
}

const KvoDlgTexts kTexts = {KvoDialogTextById, KvoTextById};

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "KVODBCDLG_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr)
        new QApplication(argc, argv);
}

// One answer to a modal window: waits for the login dialog or for a
// message box over it, then acts once.
struct Step {
    bool messageBox;
    std::function<void(QWidget*)> act;
};

void Answer(std::shared_ptr<std::vector<Step>> steps, size_t index = 0)
{
    if (index == steps->size())
        return;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, steps, index] {
        QWidget* window = QApplication::activeModalWidget();
        const Step& step = (*steps)[index];
        if (window == nullptr || !window->isVisible() || window->inherits("QMessageBox") != step.messageBox)
            return;
        // The dialog once active again (so that focus shows): a closed box
        // need not hand activation back on every platform.
        if (!step.messageBox && !window->isActiveWindow()) {
            window->activateWindow();
            return;
        }
        timer->stop();
        timer->deleteLater();
        Answer(steps, index + 1);  // before acting: acting may run a nested loop
        step.act(window);
    });
    timer->start(10);
}

QLineEdit* Edit(QWidget* dialog, int id) { return dialog->findChild<QLineEdit*>(QString::number(id)); }

void Type(QWidget* dialog, int id, const QString& text)
{
    QLineEdit* edit = Edit(dialog, id);
    edit->clear();
    QTest::keyClicks(edit, text);
}

void Press(QWidget* dialog, int id) { QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(id)), Qt::LeftButton); }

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
        run = LoadRunLogin();
        ASSERT_NE(run, nullptr);
    }
    int Run(KvoDlgLogin& login, std::vector<Step> steps)
    {
        Answer(std::make_shared<std::vector<Step>>(std::move(steps)));
        return run(&kTexts, &login);
    }
    KvoDlgRunLoginFn run = nullptr;
};

TEST_F(LoginDialogTest, OkHandsBackWhatWasTypedWithThePasswordMasked)
{
    KvoDlgLogin login = Login("", "");
    QString caption, source, userLabel;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    int end = Run(login, {{false, [&](QWidget* dialog) {
                               caption = dialog->windowTitle();
                               source = dialog->findChild<QLabel*>("1010")->text();
                               userLabel = dialog->findChild<QLabel*>("1021")->text();
                               echo = Edit(dialog, 1012)->echoMode();
                               EXPECT_TRUE(Edit(dialog, 1011)->hasFocus());
                               Type(dialog, 1011, "QUSER");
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
    for (int signsOn : {0, 1}) {
        KvoDlgLogin login = Login("QUSER", "");
        login.signsOnWithPassword = signsOn;
        Run(login, {{false, [](QWidget* dialog) { Press(dialog, 1); }}});
        EXPECT_STREQ(login.user, signsOn ? "QUSER" : "") << signsOn;
    }
}

// The driver's sign-on: refuses the first password, takes the second.
struct FakeSignOn {
    std::vector<std::string> tries;
    std::vector<std::string> pending;
    static int Connect(void* context, const char* user, const char* password)
    {
        auto* self = static_cast<FakeSignOn*>(context);
        self->tries.push_back(std::string(user) + "/" + password);
        if (std::string(password) == "right")
            return 1;
        self->pending = {"[KVODBC][Host] Password not correct for user QUSER"};
        return 0;
    }
    static const char* Next(void* context)
    {
        auto* self = static_cast<FakeSignOn*>(context);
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
    int end = Run(login, {{false, [](QWidget* dialog) {
                               Type(dialog, 1012, "wrong");
                               Press(dialog, 1);
                           }},
                          {true, [&](QWidget* box) {
                               shown = static_cast<QMessageBox*>(box)->text();
                               static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
                           }},
                          {false, [](QWidget* dialog) {
                               Type(dialog, 1012, "right");
                               Press(dialog, 1);
                           }}});
    EXPECT_EQ(end, KVODLG_OK);
    EXPECT_EQ(shown, "[KVODBC][Host] Password not correct for user QUSER");
    EXPECT_EQ(signOn.tries, (std::vector<std::string>{"QUSER/wrong", "QUSER/right"}));
    EXPECT_STREQ(login.password, "right");
}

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
                          {true, [](QWidget* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click(); }},
                          {false, [](QWidget* dialog) { Press(dialog, 2); }}});
    EXPECT_EQ(end, KVODLG_CANCEL);
    EXPECT_STREQ(login.password, "");
}

// Without a display nothing is shown and nothing waits: a fresh process
// with no GUI application and no display.
TEST(LoginDialogNoDisplay, ReturnsNotShown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("QT_QPA_PLATFORM");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            KvoDlgLogin login = Login("QUSER", "");
            std::_Exit(LoadRunLogin()(&kTexts, &login) == KVODLG_NOT_SHOWN ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
