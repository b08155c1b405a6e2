// The login, password change and options dialogs driven offscreen on the
// stand-in's users and fault rows, and the report's logins that open them:
// a refused password, a fault with nothing to say, an expired password, a
// login lost during a run, and a login renewed from the cache.
#include "EssReportMaker.h"
#include "EssSavedLogins.h"
#include "EssSessionFixture.h"
#include "EssWindowScript.h"
#include "EssbaseResultSet.h"
#include "dialogs/EssbaseOptionsDialog.h"
#include "dialogs/LoginDialog.h"
#include "dialogs/PasswordChangeDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace EssReportMaker;

// Gives each test a report of its own, a fresh settings folder and an empty login cache. A test
// lists its steps in an EssWindowScript before it makes the call that opens the windows; each step
// then answers one window in turn while that call waits, and the test checks what the call
// returned and left behind.
class EssLoginWindowsTest : public EssSessionTest {
protected:
    void SetUp() override
    {
        EssSessionTest::SetUp();
        EssWindowApplication();
        ASSERT_TRUE(m_config.isValid());
        // The variable holds for the whole process, so every SetUp points it at the new test's own
        // temporary folder.
        setenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit().constData(), 1);
        // The cache belongs to no report or session, so a login recorded by one test would
        // otherwise be found by the next and change which windows open.
        EssSavedLogins::ClearCache();
    }
    void TearDown() override { EssSavedLogins::ClearCache(); }

    QTemporaryDir m_config;
    EssRptContext m_context{nullptr};
    // The report is built on the context, so it must stay declared after it: members are made in
    // this order and destroyed in the reverse one.
    EssbaseReport m_report{m_context};
};

// Types the texts into the login dialog's edits and presses OK.
EssWindowScript::Step LogIn(const QString& user, const QString& password)
{
    // The texts are captured by value because the step runs later, when LogIn has long returned.
    return [user, password](QWidget* window) {
        // A failed ASSERT leaves only this step, not the test, and the window is then left without
        // an answer.
        ASSERT_NE(dynamic_cast<LoginDialog*>(window), nullptr);
        Control<QLineEdit>(window, LoginDialog::IDC_USER)->setText(user);
        auto* edit = Control<QLineEdit>(window, LoginDialog::IDC_PASSWORD);
        // Key clicks add to what the edit already holds, so a password left from an earlier try
        // has to go first.
        edit->clear();
        QTest::keyClicks(edit, password);
        QTest::mouseClick(Control<QAbstractButton>(window, IDOK), Qt::LeftButton);
    };
}

// Types the two entries into the password change dialog and presses OK.
EssWindowScript::Step NewPassword(const QString& entry, const QString& again)
{
    return [entry, again](QWidget* window) {
        ASSERT_NE(dynamic_cast<PasswordChangeDialog*>(window), nullptr);
        Control<QLineEdit>(window, PasswordChangeDialog::IDC_NEW_PASSWORD)->setText(entry);
        Control<QLineEdit>(window, PasswordChangeDialog::IDC_CONFIRM_PASSWORD)->setText(again);
        QTest::mouseClick(Control<QAbstractButton>(window, IDOK), Qt::LeftButton);
    };
}

TEST_F(EssLoginWindowsTest, AFirstLoginStartsOnTheUserAndIsRememberedForTheServer)
{
    // With no login in the cache the user edit is empty and has the focus. Compare the second
    // script below, where the user is known and the focus moves on to the password.
    EssWindowScript script({[](QWidget* window) {
        EXPECT_EQ(window->windowTitle(), "Essbase Login");
        EXPECT_EQ(Control<QLabel>(window, LoginDialog::IDC_SERVER)->text(), "localhost");
        EXPECT_EQ(Control<QLineEdit>(window, LoginDialog::IDC_USER)->text(), "");
        EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>(window, LoginDialog::IDC_USER));
        // LogIn only builds a step; the second pair of parentheses runs it on this window.
        LogIn("admin", "Secret1")(window);
    }});
    // The call returns once the script has closed the dialog: 1 for a login made, 0 for a dialog
    // cancelled.
    ASSERT_EQ(m_report.ShowLogin(nullptr, "localhost"), 1);
    EXPECT_EQ(std::string(m_report.userId), "admin");
    EXPECT_EQ(std::string(m_report.reportPassword), "Secret1");
    EXPECT_TRUE(m_report.Session().IsLoggedIn());

    CString user;
    CString password;
    // A login that succeeds in the dialog is put in the cache under its server, which is where the
    // next dialog gets its user from.
    ASSERT_TRUE(EssSavedLogins::FindCachedLogin("localhost", user, password));
    EXPECT_EQ(std::string(user), "admin");
    EssWindowScript again({[](QWidget* window) {
        EXPECT_EQ(Control<QLineEdit>(window, LoginDialog::IDC_USER)->text(), "admin");
        EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>(window, LoginDialog::IDC_PASSWORD));
        QTest::mouseClick(Control<QAbstractButton>(window, IDCANCEL), Qt::LeftButton);
    }});
    EXPECT_EQ(m_report.ShowLogin(nullptr, "localhost"), 0);
}

TEST_F(EssLoginWindowsTest, AWrongPasswordIsToldAndSelectedAndTheDialogStays)
{
    // The refused password differs from the right one only in the case of its first letter. The
    // third step gets the login dialog again after the message box is closed, with the refused
    // text selected so that typing replaces it.
    EssWindowScript script({LogIn("admin", "secret1"), Box("Essbase: Invalid user name or password"),
                            [](QWidget* window) {
                                auto* edit = Control<QLineEdit>(window, LoginDialog::IDC_PASSWORD);
                                EXPECT_EQ(edit->selectedText(), "secret1");
                                EXPECT_EQ(window->focusWidget(), edit);
                                LogIn("admin", "Secret1")(window);
                            }});
    EXPECT_EQ(m_report.ShowLogin(nullptr, "localhost"), 1);
}

// Users and passwords go to the server as typed, blanks and quotes included.
TEST_F(EssLoginWindowsTest, TypedLoginsAreSentAsTheyAre)
{
    // Each pair would be a good login if blanks or quotes were stripped, so the refusal itself
    // shows that they were sent.
    const struct {
        const char* user;
        const char* password;
    } cases[] = {{" admin", "Secret1"}, {"admin", "Secret1 "}, {"\"admin\"", "Secret1"}, {"admin", "'Secret1'"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        // Cleared for each case, so that the log checked below holds this case's single call.
        Folder().ClearCalls();
        EssWindowScript script({LogIn(c.user, c.password), Box("Essbase: Invalid user name or password"),
                                [](QWidget* window) { window->close(); }});
        EXPECT_EQ(m_report.ShowLogin(nullptr, "localhost"), 0);
        // The log shows the user but not the password; for the password cases the refusal is the
        // only evidence of what was sent.
        EXPECT_EQ(Folder().Calls(), std::vector<std::string>{std::string("EssLogin\tlocalhost\t") + c.user});
    }
}

TEST_F(EssLoginWindowsTest, AFailureWithNothingToSayEndsTheDialogAsCancelled)
{
    // User and password are right, so the row alone makes the login fail. It leaves no text, and
    // the script therefore has no step for a message box: the dialog must end by itself after OK.
    Folder().AddLines("localhost", "fault\tEssLogin\t1051010\t3\tquiet\n");
    EssWindowScript script({LogIn("admin", "Secret1")});
    EXPECT_EQ(m_report.ShowLogin(nullptr, "localhost"), 0);
    EXPECT_FALSE(m_report.Session().IsLoggedIn());
    EXPECT_EQ(std::string(m_report.GetPendingMessage()), "");
}

TEST_F(EssLoginWindowsTest, AnExpiredPasswordIsChangedAndWorksAtTheNextLogin)
{
    // The order is fixed: the refused login, its message, the change dialog, the message about two
    // differing entries, and the change dialog once more. "New1" and "new1" differ only in case,
    // which is enough to be turned back.
    EssWindowScript script({LogIn("Expired", "Old1"), Box("Essbase: Password for user Expired has expired"),
                            [](QWidget* window) {
                                EXPECT_EQ(window->windowTitle(), "Change Password");
                                EXPECT_EQ(Control<QLabel>(window, PasswordChangeDialog::IDC_SERVER)->text(),
                                          "localhost");
                                EXPECT_EQ(Control<QLabel>(window, PasswordChangeDialog::IDC_USER)->text(), "Expired");
                                NewPassword("New1", "new1")(window);
                            },
                            Box("The two entries of the new password differ. Type the same password twice."),
                            NewPassword("New1", "New1")});
    // A completed change counts as a login, and from here on the report and the cache must both
    // hold the new password instead of the typed one.
    ASSERT_EQ(m_report.ShowLogin(nullptr, "localhost"), 1);
    EXPECT_EQ(std::string(m_report.reportPassword), "New1");
    CString user;
    CString password;
    ASSERT_TRUE(EssSavedLogins::FindCachedLogin("localhost", user, password));
    EXPECT_EQ(std::string(password), "New1");

    // A session of its own asks the server again, which shows that the change was made there and
    // not just in the report.
    EssbaseSession later;
    EXPECT_FALSE(later.Login("localhost", "Expired", "Old1"));
    EXPECT_TRUE(later.Login("localhost", "Expired", "New1"));
}

TEST_F(EssLoginWindowsTest, ACancelledPasswordChangeLeavesNoLogin)
{
    EssWindowScript script({LogIn("Changer", "Old2"), Box("Essbase: User Changer must change the password"),
                            [](QWidget* window) { window->close(); }});
    EXPECT_EQ(m_report.ShowLogin(nullptr, "localhost"), 0);
    EXPECT_FALSE(m_report.Session().IsLoggedIn());
    CString user;
    CString password;
    // The login that demanded the change must not be remembered until the change is made.
    EXPECT_FALSE(EssSavedLogins::FindCachedLogin("localhost", user, password));
}

TEST_F(EssLoginWindowsTest, ALoginLostDuringARunIsRenewedAndTheRunGoesOn)
{
    OnSample(m_report);
    m_report.colDimensions.Add(Dimension("Measures", {{"Sales"}}));
    m_report.rowDimensions.Add(Dimension("Market", {{"East"}}));
    ASSERT_TRUE(m_report.Login("localhost", "admin", "Secret1"));
    ASSERT_TRUE(m_report.SetActive("Sample", "Basic", ""));
    // Added after Login and SetActive, so that both succeed and the login is lost only when the
    // report runs.
    Folder().AddLines("localhost", "drop\tEssReport\n");
    QWidget owner;
    // The report has its window for as long as the scope lives, so it stands before the call that
    // may need to ask.
    EssbaseReport::WindowScope scope(m_report, &owner);
    EssWindowScript script({Box("Essbase: The login to the server was lost"), LogIn("admin", "Secret1")});
    EssbaseResultSet* result = nullptr;
    CString message;
    // The first try loses the login, the script answers the message and the dialog, and the same
    // call then runs the report again. The caller sees only the 1 and the single row for East.
    EXPECT_EQ(m_report.Run(true, result, message), 1) << message;
    EXPECT_EQ(result->GetRowCount(), 1);
    // The result came out through the pointer and is the caller's to release.
    result->Release();
}

TEST_F(EssLoginWindowsTest, AnUnconfirmedRenewalFailsTheCallWithoutAskingAgain)
{
    ASSERT_TRUE(m_report.Login("localhost", "admin", "Secret1"));
    ASSERT_TRUE(m_report.SetActive("Sample", "Basic", ""));
    Folder().AddLines("localhost", "drop\tEssListAliases\n");
    QWidget owner;
    EssbaseReport::WindowScope scope(m_report, &owner);
    // Two steps are all there is: the message, and a login dialog that is closed. The call must
    // then fail without opening another window, with the user cleared and the session logged out.
    EssWindowScript script({Box("Essbase: The login to the server was lost"),
                            [](QWidget* window) { window->close(); }});
    CStringArray tables;
    CString message;
    EXPECT_FALSE(m_report.ListAliasTables(tables, message));
    EXPECT_EQ(std::string(m_report.userId), "");
    EXPECT_FALSE(m_report.Session().IsLoggedIn());
}

TEST_F(EssLoginWindowsTest, LoginWithDialogTriesTheGivenAndCachedLoginsFirst)
{
    QWidget owner;
    EssbaseReport::WindowScope scope(m_report, &owner);
    EXPECT_TRUE(m_report.LoginWithDialog("", nullptr, nullptr)) << "an empty server is no login";
    // With no user or password given, the cached login is used. No script exists yet, so this has
    // to work without a window.
    EssSavedLogins::RecordLogin("localhost", "viewer", "View1");
    EXPECT_TRUE(m_report.LoginWithDialog("localhost", nullptr, nullptr));
    EXPECT_EQ(std::string(m_report.userId), "viewer");

    // A given login comes before the cached one. When it is refused the user is told and asked;
    // the viewer login still in the cache does not quietly take its place.
    EssWindowScript script({Box("Essbase: Invalid user name or password"), LogIn("admin", "Secret1")});
    EXPECT_TRUE(m_report.LoginWithDialog("localhost", "admin", "wrong"));
    EXPECT_EQ(std::string(m_report.userId), "admin");
}

TEST_F(EssLoginWindowsTest, AReportIsReactivatedFromTheCacheAndToldOverTheWindow)
{
    EssSavedLogins::RecordLogin("localhost", "admin", "Secret1");
    OnSample(m_report);
    // No window scope is set here, and the cached login alone brings the report back to its
    // application.
    m_report.Reactivate();
    EXPECT_EQ(std::string(m_report.Session().GetApplication()), "Sample");

    EssbaseReport other(m_context);
    OnSample(other);
    // Set after OnSample, so that only the database is wrong and the login itself still succeeds.
    other.database = "Nowhere";
    QWidget owner;
    EssbaseReport::WindowScope scope(other, &owner);
    EssWindowScript script({[](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        ASSERT_NE(box, nullptr);
        EXPECT_NE(box->text().indexOf("Nowhere"), -1) << box->text().toStdString();
        box->accept();
    }});
    other.Reactivate();
    // Showing the message in the box uses it up, so nothing stays pending to be told a second
    // time.
    EXPECT_EQ(std::string(other.GetPendingMessage()), "");
}

TEST_F(EssLoginWindowsTest, TheOptionsOfANewReportAreShownAndCancelChangesNothing)
{
    EssWindowScript script({[](QWidget* window) {
        EXPECT_EQ(window->windowTitle(), "Essbase Options");
        // The states a new report must show. Each control is clicked once it has been checked, so
        // the dialog differs from the report when Cancel is pressed, and a Cancel that wrote
        // anything would show below.
        const std::pair<int, bool> boxes[] = {
            {EssbaseOptionsDialog::IDC_SUPPRESS_MISSING, true}, {EssbaseOptionsDialog::IDC_SUPPRESS_ZERO, false},
            {EssbaseOptionsDialog::IDC_SUPPRESS_SHARED, true},  {EssbaseOptionsDialog::IDC_SPARSE, false},
            {EssbaseOptionsDialog::IDC_ALIASES, true},          {EssbaseOptionsDialog::IDC_NAMES, false}};
        for (const auto& [id, on] : boxes) {
            auto* button = Control<QAbstractButton>(window, id);
            EXPECT_EQ(button->isChecked(), on) << id;
            button->click();
        }
        QTest::mouseClick(Control<QAbstractButton>(window, IDCANCEL), Qt::LeftButton);
    }});
    EXPECT_EQ(m_report.ShowEssbaseOptions(nullptr), 0);
    // A new set of options serves as the measure, so these checks hold whatever the defaults are.
    const EssbaseReportOptions fresh;
    EXPECT_EQ(m_report.options.suppressMissing, fresh.suppressMissing);
    EXPECT_EQ(m_report.options.suppressZero, fresh.suppressZero);
    EXPECT_EQ(m_report.options.suppressDuplicateShared, fresh.suppressDuplicateShared);
    EXPECT_EQ(m_report.options.generateSparse, fresh.generateSparse);
    EXPECT_EQ(m_report.options.descriptionFormat, fresh.descriptionFormat);
}

TEST_F(EssLoginWindowsTest, OkWritesEveryOptionFromItsControl)
{
    // One click turns each of the first four controls over from the state the previous test
    // expects, so the values below are the opposites of the defaults: 1 becomes 0 for missing and
    // shared, 0 becomes 1 for zero and sparse. The last control makes the description format 2.
    EssWindowScript script({[](QWidget* window) {
        for (int id : {EssbaseOptionsDialog::IDC_SUPPRESS_MISSING, EssbaseOptionsDialog::IDC_SUPPRESS_ZERO,
                       EssbaseOptionsDialog::IDC_SUPPRESS_SHARED, EssbaseOptionsDialog::IDC_SPARSE,
                       EssbaseOptionsDialog::IDC_NAME_AND_ALIAS})
            Control<QAbstractButton>(window, id)->click();
        QTest::mouseClick(Control<QAbstractButton>(window, IDOK), Qt::LeftButton);
    }});
    EXPECT_EQ(m_report.ShowEssbaseOptions(nullptr), 1);
    EXPECT_EQ(m_report.options.suppressMissing, 0);
    EXPECT_EQ(m_report.options.suppressZero, 1);
    EXPECT_EQ(m_report.options.suppressDuplicateShared, 0);
    EXPECT_EQ(m_report.options.generateSparse, 1);
    EXPECT_EQ(m_report.options.descriptionFormat, 2);
}

} // namespace
