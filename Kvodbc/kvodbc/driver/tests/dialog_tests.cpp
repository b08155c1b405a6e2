// SQLDriverConnect's login dialog through the Driver Manager: the driver
// loads KVODBCDLG.so beside it and the dialog signs on to the stand-in.
// The application's window is a token the driver must never dereference.
#include "dm_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

// A loopback port nothing listens on.
uint16_t ClosedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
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

// What a message box over the sign-on said.
struct Box {
    QString title;
    QString text;
};

// Signs on with each password in turn (an empty one cancels), keeping the
// collection after a sign-on, and answers every message box on the way.
// Whatever is still open after 20 s is closed and the test fails.
std::vector<Box> SignOnInTurn(Connection& c, const std::string& in, const QStringList& passwords, SQLRETURN* rc)
{
    std::vector<Box> shown;
    int tries = 0;
    size_t shownBeforeTry = 0;
    QElapsedTimer since;
    since.start();
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr || !window->isVisible())
            return;
        if (since.elapsed() > 20000) {
            ADD_FAILURE() << "still open: " << window->windowTitle().toStdString();
            static_cast<QDialog*>(window)->reject();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            shown.push_back({box->windowTitle(), box->text()});
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (window->findChild<QWidget*>(QString::number(kLoginUser)) == nullptr || tries == passwords.size())
            return;
        if (tries > 0 && shown.size() == shownBeforeTry)
            return;  // the refusal of the last try is still to be shown
        shownBeforeTry = shown.size();
        const QString password = passwords[tries++];
        if (tries == passwords.size() && !password.isEmpty())
            KeepCollection();
        // From a timer of its own: a refusal's box runs a nested loop, and
        // this timer must keep ticking to answer it.
        QTimer::singleShot(0, window, [window, password] {
            if (password.isEmpty())
                Press(window, kCancel);
            else
                SignOn(window, Env::kUser, password);
        });
    });
    timer->start(10);
    *rc = Prompt(c, in, SQL_DRIVER_COMPLETE, nullptr);
    delete timer;
    EXPECT_EQ(tries, passwords.size());
    return shown;
}

// A refusal is one box, titled with the driver's name, holding the host's
// message; the sign-on then stays for another try.
TEST_F(LoginPrompt, RefusalIsShownInOneBoxAndTheDialogStaysForAnotherTry)
{
    Connection c;
    SQLRETURN rc = SQL_ERROR;
    const std::vector<Box> shown = SignOnInTurn(c, "DSN=KVTEST", {"WRONG", Env::kPassword}, &rc);
    ASSERT_TRUE(SQL_SUCCEEDED(rc)) << rc;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Kestrova ODBC");
    EXPECT_TRUE(shown[0].text.contains("[Host]Password not correct for user profile TESTER."))
        << shown[0].text.toStdString();
    EXPECT_EQ(c.Disconnect(), SQL_SUCCESS);
}

// A host that cannot be reached is named with the system's reason, not a
// Windows socket number.
TEST_F(LoginPrompt, AnUnreachableHostIsShownWithTheSystemsReason)
{
    Env::Get().Register("KVCLOSED", {"ConnectionType=TCP/IP", "System=127.0.0.1",
                                     "Port=" + std::to_string(ClosedPort()), "CollectionRequired=0"});
    Connection c;
    SQLRETURN rc = SQL_SUCCESS;
    const std::vector<Box> shown = SignOnInTurn(c, "DSN=KVCLOSED", {"ANY", ""}, &rc);
    EXPECT_EQ(rc, SQL_NO_DATA);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Kestrova ODBC");
    EXPECT_TRUE(shown[0].text.contains("Host 127.0.0.1 refused the connection (Connection refused)"))
        << shown[0].text.toStdString();
    EXPECT_FALSE(shown[0].text.contains("10061")) << shown[0].text.toStdString();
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
