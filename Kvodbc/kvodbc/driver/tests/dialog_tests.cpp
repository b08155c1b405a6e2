// SQLDriverConnect's login dialog through the Driver Manager: the driver
// loads KVODBCDLG.so beside it and the dialog signs on to the stand-in.
// The application's window is a token the driver must never dereference.
#include "dm_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <string>

using namespace dmtest;
using namespace dmdialog;

namespace {

using Env = DriverEnvironment;

constexpr int kLoginUser = 1011;
constexpr int kCollection = 1013;

void SignOn(QWidget* dialog, const QString& user, const QString& password)
{
    Type(dialog, 1011, user);
    Type(dialog, 1012, password);
    Press(dialog, kOk);
}

// The data source asks for a collection after the sign-on: kept as it is.
void KeepCollection()
{
    WhenModal(kCollection, [](QWidget* dialog) { Press(dialog, kOk); });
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
    WhenModal(kLoginUser, [](QWidget* dialog) {
        KeepCollection();
        SignOn(dialog, Env::kUser, Env::kPassword);
    });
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
        if (window->findChild<QWidget*>(QString::number(kLoginUser)) == nullptr)
            return;
        if (tries == 1 && shown.isEmpty())
            return;
        if (++tries == 2) {
            timer->stop();
            KeepCollection();
        }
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
    WhenModal(kLoginUser, [](QWidget* dialog) { Press(dialog, kCancel); });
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
