// The add/edit and login dialogs offscreen against the program's kvanalysis,
// reached the way callers reach them: AddServer with values missing,
// EditServer, and a login with neither user nor cached record.
#include "AnalysisEnvironment.h"
#include "KvlPVXControlServerMgr.h"
#include "KvlPvxAddServerDlg.h"
#include "KvlPvxServerLoginDialog.h"
#include "KvlSharedLoginInfo.h"
#include "ServerFieldRules.h"

#include "QueryTexts.h"
#include "WindowScript.h"

#include <KvProfile.h>
#include <KvlShowCommonHelp.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using namespace pvxtest;
using AddDlg = KvlPvxAddServerDlg;
using LoginDlg = KvlPvxServerLoginDialog;

// Ends with a slash so that a server name can be appended to reach its entry.
const QString kList = QStringLiteral("Software/Kestrova/Pivora/Settings/ServerList/");
const QString kBadPort = "Please enter a valid port number between 0 and 65535";
const QString kExists = "A Kestrova Application Server by that name already exists.  Please enter a different name "
                        "for your server.";
const QString kRefused = "A server name cannot contain / \\ ; or control characters, and no value can contain ; or "
                         "control characters.";

// The client library's own message window (its failures are its to show):
// the text (after the library's kind prefix) is checked and the window
// closed with its one button.
WindowScript::Step LibraryNotice(const QString& text)
{
    // The step returns true once the text was found and the button clicked. For a window without
    // that text it returns false and leaves the window alone. Comparing the end of the label skips
    // the prefix.
    return [text](QWidget* window) {
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (label->text().endsWith(text)) {
                window->findChild<QPushButton*>()->click();
                return true;
            }
        }
        return false;
    };
}

// Runs each dialog through the manager's own calls. Such a call returns only when its dialog has
// closed, so a test prepares a WindowScript first, makes the call, and then checks that every step
// of the script ran.
class ServerDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadQueryTexts());
        StartWindows();
        KvProfile::SetRegistryKey("Kestrova");
        KvProfile::SetProfileName("Query");
        pvapitest::Server();
        manager = KvlPVXControlServerMgr::Instance();
    }
    // The manager and the login records are single instances shared by the tests, so a connection,
    // a cached login or an added server left behind would change what the next test sees. Both
    // names are removed whichever test ran.
    void TearDown() override
    {
        manager->DisconnectAll();
        KvlSharedLoginInfo::Instance()->RemoveLoginInfo("Main");
        for (const char* name : {"Added", "Edited"})
            manager->RemoveServer(name);
    }
    // Controls carry their numeric id as object name. The application has a focus widget only
    // while one of its windows is active, which is why the steps that check focus use OnActive and
    // not On.
    static bool Focused(QWidget* window, int id)
    {
        return QApplication::focusWidget() == window->findChild<QWidget*>(QString::number(id));
    }
    KvlPVXControlServerMgr* manager = nullptr;
    MessageBoxes boxes;
};

TEST(ServerFieldRules, PortsAreDecimalDigitsUpTo65535)
{
    // An empty text counts as valid and leading zeros don't matter, while 65536 is the first
    // number too large. A sign or a blank is refused even where the number itself would fit.
    const std::pair<const char*, bool> cases[] = {{"", true},       {"0", true},    {"65535", true}, {"00080", true},
                                                  {"65536", false}, {"70000", false}, {"-1", false}, {"4a", false},
                                                  {" 1", false},    {"+1", false}};
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(valid, kvpvx::ValidPortText(text)) << '"' << text << '"';
}

TEST_F(ServerDialogs, MissingValuesAreAskedWithTheDefaultsAndBadOnesRefusedWhileTheDialogStaysOpen)
{
    // Static, so that the hook below can set it without a capture.
    static DWORD helped = 0;
    KvlSetCommonHelpHook([](QWidget*, DWORD id) { helped = id; });
    WindowScript script({OnActive<AddDlg>([this](AddDlg* dialog) {
        EXPECT_EQ("Add Kestrova Application Server", dialog->windowTitle());
        const QStringList shown = {Text(dialog, AddDlg::IDC_NAME), Text(dialog, AddDlg::IDC_ADDRESS),
                                   Text(dialog, AddDlg::IDC_PORT), Text(dialog, AddDlg::IDC_PACKET_SIZE),
                                   Text(dialog, AddDlg::IDC_TIMEOUT)};
        // The defaults offered when every argument of AddServer is null.
        EXPECT_EQ(QStringList({"PVX", "127.0.0.1", "43419", "200", "15000"}), shown);
        EXPECT_TRUE(Focused(dialog, AddDlg::IDC_NAME));
        // Each refused key press empties the port; what is typed after stays.
        for (const auto& [typed, left] : {std::pair{"70000", ""}, std::pair{"-1", "1"}, std::pair{"4a", ""}}) {
            // Traced by key: in "70000" the fifth digit makes the number too large and empties the
            // field. In "-1" the sign is refused first and the 1 typed after it stays. In "4a" the
            // letter empties the field again. That makes one message for each text.
            Type(dialog, AddDlg::IDC_PORT, typed);
            EXPECT_EQ(left, Text(dialog, AddDlg::IDC_PORT)) << typed;
        }
        EXPECT_EQ(QStringList({kBadPort, kBadPort, kBadPort}), MessageBoxes::Texts());
        // Emptied so that the list compared after the name checks holds just their messages.
        MessageBoxes::Texts().clear();
        Type(dialog, AddDlg::IDC_PORT, "5000");
        // Main is already in the list, and names are compared without regard to case. The
        // semicolon separates the fields of the saved entry and the slash the parts of its
        // registry path, so neither can be in a name.
        for (const char* name : {"mAIN", "a/b", "a;b"}) {
            Type(dialog, AddDlg::IDC_NAME, name);
            // Clicked directly and not through Click, which works from the event loop: the refusal
            // has to be complete before the next lines look at the dialog.
            dialog->findChild<QPushButton*>(QString::number(IDOK))->click();
            EXPECT_TRUE(dialog->isVisible()) << name;
            EXPECT_TRUE(Focused(dialog, AddDlg::IDC_NAME)) << name;
        }
        EXPECT_EQ(QStringList({kExists, kRefused, kRefused}), MessageBoxes::Texts());
        dialog->findChild<QPushButton*>(QString::number(IDHELP))->click();
        // The blanks around the name are dropped, as the saved entry shows.
        Type(dialog, AddDlg::IDC_NAME, "  Added ");
        Click(dialog, IDOK);
    })});
    KvlPVXControlServer* added = manager->AddServer(nullptr, nullptr, nullptr, nullptr, nullptr);
    KvlSetCommonHelpHook(nullptr);
    EXPECT_TRUE(script.Done());
    ASSERT_NE(nullptr, added);
    // Found in lower case too, since the lookup ignores case.
    EXPECT_EQ(added, manager->ServerAt("added"));
    // The entry joins name, address, port, packet size and timeout with semicolons. The port is
    // the typed 5000 and the other numbers are the defaults.
    EXPECT_EQ("I;Added;127.0.0.1;5000;200;15000", KvRegistry::GetString(kList + "Added", "Default"));
    EXPECT_EQ(DWORD(AddDlg::IDD), helped);
}

TEST_F(ServerDialogs, CancelAddsNothing)
{
    WindowScript script({On<AddDlg>([](AddDlg* dialog) {
        EXPECT_EQ("Added", Text(dialog, AddDlg::IDC_NAME)) << "a given value is offered";
        EXPECT_EQ("43419", Text(dialog, AddDlg::IDC_PORT));
        Click(dialog, IDCANCEL);
    })});
    // One missing value is enough to bring up the dialog; the given name is offered in it and the
    // missing port is filled with its default.
    EXPECT_EQ(nullptr, manager->AddServer("Added", nullptr, nullptr, "1", "1"));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(nullptr, manager->ServerAt("Added"));
    // The last character is chopped because the key itself is named without the closing slash.
    EXPECT_FALSE(KvRegistry::SubKeys(kList.chopped(1)).contains("Added"));
}

TEST_F(ServerDialogs, EditKeepsTheNameAndSavesTheOtherValues)
{
    // With all five values given the server is added without a dialog, so no script is needed yet.
    ASSERT_NE(nullptr, manager->AddServer("Edited", "host.example", "7000", "300", "2500"));
    // Two steps for the two EditServer calls below: the first is confirmed, the second cancelled.
    // The name can't be edited, so the focus starts on the address.
    WindowScript script({OnActive<AddDlg>([](AddDlg* dialog) {
                             EXPECT_EQ("Edit Kestrova Application Server", dialog->windowTitle());
                             EXPECT_FALSE(dialog->findChild<QLineEdit*>(QString::number(AddDlg::IDC_NAME))->isEnabled());
                             EXPECT_TRUE(Focused(dialog, AddDlg::IDC_ADDRESS));
                             EXPECT_EQ("2500", Text(dialog, AddDlg::IDC_TIMEOUT));
                             Type(dialog, AddDlg::IDC_TIMEOUT, "900");
                             Click(dialog, IDOK);
                         }),
                         On<AddDlg>([](AddDlg* dialog) {
                             Type(dialog, AddDlg::IDC_ADDRESS, "other.example");
                             Click(dialog, IDCANCEL);
                         })});
    // The server is found in capitals, yet its entry keeps the name as it was first written.
    EXPECT_TRUE(manager->EditServer("EDITED"));
    EXPECT_FALSE(manager->EditServer("Edited"));
    EXPECT_TRUE(script.Done());
    // The confirmed timeout of 900 is saved, while the address from the cancelled second edit is
    // not.
    EXPECT_EQ("I;Edited;host.example;7000;300;900", KvRegistry::GetString(kList + "Edited", "Default"));
    EXPECT_FALSE(manager->EditServer("Unknown")) << "no dialog for a server not in the list";
}

TEST_F(ServerDialogs, TheLoginDialogStaysOpenUntilTheServerAcceptsAndRemembersTheUser)
{
    // Without a remembered user the dialog opens with the focus on the user; a name left by an
    // earlier run would move it to the password.
    KvProfile::RemoveEntry("PreviousValues", "LastUser_Main");
    KvlPVXControlServer* server = manager->ServerAt("Main");
    ASSERT_NE(nullptr, server);
    WindowScript script({OnActive<LoginDlg>([](LoginDlg* dialog) {
                             EXPECT_EQ("Main", Text(dialog, LoginDlg::IDC_SERVER));
                             EXPECT_TRUE(Focused(dialog, LoginDlg::IDC_USER));
                             EXPECT_FALSE(dialog->findChild<QPushButton*>(QString::number(IDOK))->isEnabled());
                             Type(dialog, LoginDlg::IDC_USER, pvapitest::kUser);
                             Type(dialog, LoginDlg::IDC_PASSWORD, "wrong");
                             Click(dialog, IDOK);
                         }),
                         LibraryNotice("The user or password is not valid"),
                         OnActive<LoginDlg>([](LoginDlg* dialog) {
                             // After a refused login the password is emptied and gets the focus.
                             // The user name stays, so the step types just the password.
                             EXPECT_EQ("", Text(dialog, LoginDlg::IDC_PASSWORD));
                             EXPECT_TRUE(Focused(dialog, LoginDlg::IDC_PASSWORD));
                             Type(dialog, LoginDlg::IDC_PASSWORD, pvapitest::kPassword);
                             Click(dialog, IDOK);
                         })});
    // With no user given and no cached record, Login asks. The one call covers both attempts and
    // returns 0 only after the second is accepted.
    ASSERT_EQ(0, server->Login(nullptr, nullptr));
    EXPECT_TRUE(script.Done());
    EXPECT_STREQ(pvapitest::kUser, server->UserName());
    EXPECT_EQ(pvapitest::kUser, KvProfile::GetString("PreviousValues", "LastUser_Main"));
    CString user, password;
    // A successful login leaves its user and password under the server's name, where later logins
    // find them without asking.
    ASSERT_TRUE(KvlSharedLoginInfo::Instance()->GetLoginInfo("Main", user, password));
    EXPECT_STREQ(pvapitest::kPassword, password);

    // The log-off removed the record: the next login asks again, for the
    // remembered user's password.
    ASSERT_EQ(0, server->Logoff());
    WindowScript again({OnActive<LoginDlg>([](LoginDlg* dialog) {
        EXPECT_EQ(pvapitest::kUser, Text(dialog, LoginDlg::IDC_USER));
        EXPECT_TRUE(Focused(dialog, LoginDlg::IDC_PASSWORD));
        Click(dialog, IDCANCEL);
    })});
    // Cancelling the dialog gives -1 and leaves the server disconnected.
    EXPECT_EQ(-1, server->Login(nullptr, nullptr));
    EXPECT_TRUE(again.Done());
    EXPECT_FALSE(server->IsConnected());
}

} // namespace
