// SQLDriverConnect's login dialog through the Driver Manager: the driver
// loads KVODBCDLG.so beside it and the dialog signs on to the stand-in.
// The application's window is a token the driver must never dereference.
#include "dm_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

using namespace dmtest;

namespace {

using Env = DriverEnvironment;

// Not a window of any toolkit: the driver may only test it for null.
SQLHWND const kForeignWindow = reinterpret_cast<SQLHWND>(0x10);

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "KVODBC_dialog_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr)
        new QApplication(argc, argv);
}

// Acts once on the first visible modal window of that kind (message box or not).
void WhenModal(bool messageBox, std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, messageBox, act] {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr || !window->isVisible() || window->inherits("QMessageBox") != messageBox)
            return;
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start(10);
}

void SignOn(QWidget* dialog, const QString& user, const QString& password)
{
    auto* userEdit = dialog->findChild<QLineEdit*>("1011");
    auto* passwordEdit = dialog->findChild<QLineEdit*>("1012");
    userEdit->clear();
    QTest::keyClicks(userEdit, user);
    passwordEdit->clear();
    QTest::keyClicks(passwordEdit, password);
    dialog->findChild<QPushButton*>("1")->click();
}

SQLRETURN Prompt(Connection& c, const std::string& in, SQLUSMALLINT completion, std::string* out,
                 SQLHWND window = kForeignWindow)
{
    SQLCHAR buffer[1024] = {};
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLDriverConnect(c.dbc(), window, (SQLCHAR*)in.c_str(), SQL_NTS, buffer, sizeof buffer, &length,
                                    completion);
    if (out)
        *out = reinterpret_cast<char*>(buffer);
    return rc;
}

class LoginPrompt : public ::testing::Test {
protected:
    void SetUp() override
    {
        Env::Get();
        EnsureApplication();
    }
};

TEST_F(LoginPrompt, TypedUserAndPasswordSignOn)
{
    Connection c;
    WhenModal(false, [](QWidget* dialog) { SignOn(dialog, Env::kUser, Env::kPassword); });
    std::string out;
    SQLRETURN rc = Prompt(c, "DSN=KVTEST", SQL_DRIVER_PROMPT, &out);
    ASSERT_TRUE(SQL_SUCCEEDED(rc)) << rc;
    EXPECT_NE(out.find(std::string("UID=") + Env::kUser + ";"), std::string::npos) << out;
    EXPECT_EQ(c.Disconnect(), SQL_SUCCESS);
}

TEST_F(LoginPrompt, RefusalIsShownAndTheDialogStaysForAnotherTry)
{
    Connection c;
    // Types a wrong password, answers every diagnostic box the refusal
    // brings, then signs on right in the same dialog.
    QStringList shown;
    int tries = 0;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr || !window->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            shown << box->text();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (tries == 1 && shown.isEmpty())
            return;
        if (++tries == 2)
            timer->stop();
        // From a timer of its own: a refusal's box runs a nested loop, and
        // this timer must keep ticking to answer it.
        QString password = tries == 1 ? "WRONG" : Env::kPassword;
        QTimer::singleShot(0, window, [window, password] { SignOn(window, Env::kUser, password); });
    });
    timer->start(10);
    SQLRETURN rc = Prompt(c, "DSN=KVTEST", SQL_DRIVER_COMPLETE, nullptr);
    delete timer;
    ASSERT_TRUE(SQL_SUCCEEDED(rc)) << rc;
    EXPECT_EQ(tries, 2);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(c.Disconnect(), SQL_SUCCESS);
}

TEST_F(LoginPrompt, CancelEndsWithNoData)
{
    Connection c;
    WhenModal(false, [](QWidget* dialog) { dialog->findChild<QPushButton*>("2")->click(); });
    EXPECT_EQ(Prompt(c, "DSN=KVTEST", SQL_DRIVER_PROMPT, nullptr), SQL_NO_DATA);
}

// Nothing may be shown: a dialog here would wait for ever, as no one answers.
TEST_F(LoginPrompt, NoPromptOrNoWindowNeverShowsADialog)
{
    struct Case {
        SQLUSMALLINT completion;
        SQLHWND window;
    } cases[] = {{SQL_DRIVER_NOPROMPT, kForeignWindow}, {SQL_DRIVER_COMPLETE, nullptr}, {SQL_DRIVER_PROMPT, nullptr}};
    for (const Case& k : cases) {
        Connection c;
        std::string in = std::string("DSN=KVTEST;UID=") + Env::kUser;
        EXPECT_EQ(Prompt(c, in, k.completion, nullptr, k.window), SQL_ERROR) << k.completion;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

} // namespace
