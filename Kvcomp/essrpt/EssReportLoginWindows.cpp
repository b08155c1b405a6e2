// The logins of a report that ask the user: the login dialog, a renewed
// login after the server lost it, and a password the server wants changed.
#include "EssbaseReport.h"

#include "EssRptModule.h"
#include "EssRptTexts.h"
#include "EssSavedLogins.h"
#include "dialogs/LoginDialog.h"
#include "dialogs/PasswordChangeDialog.h"

#include <KvlMessageBox.h>

void EssbaseReport::ShowBox(const CString& text, unsigned type) const
{
    KvlMessageBox(m_window, text, EssRptModule::ApplicationName(), type);
}

bool EssbaseReport::ChangeExpiredPassword(const CString& serverName, const CString& user, const CString& password)
{
    // The server's message is shown first, so the user knows why a new password is asked for.
    ShowBox(m_session->TakePendingMessage(), MB_OK | MB_ICONINFORMATION);
    CString newPassword = password;
    PasswordChangeDialog dialog(*this, serverName, user, newPassword, m_window);
    if (dialog.DoModal() != IDOK)
        return false;
    // Recorded after OK only, with whatever newPassword holds once the dialog has closed; a cancel
    // leaves the saved logins alone.
    EssSavedLogins::RecordLogin(serverName, user, newPassword);
    return true;
}

bool EssbaseReport::LoginThroughDialog(const char* serverName)
{
    // Copied because Reconnect passes the report's own server, which a login may change while the
    // dialog is open.
    const CString name = serverName;
    LoginDialog dialog(*this, name, m_window);
    if (dialog.DoModal() != IDOK)
        return false;
    EssSavedLogins::RecordLogin(name, userId, reportPassword);
    return true;
}

bool EssbaseReport::LoginWithDialog(const char* serverName, const char* user, const char* password)
{
    const CString name = serverName;
    CString tryUser = user != nullptr ? user : "";
    CString tryPassword = password != nullptr ? password : "";
    const bool given = !tryUser.IsEmpty() || !tryPassword.IsEmpty();
    // Saved logins are consulted only when neither user nor password is given; a user without a
    // password still counts as given.
    const bool cached = !given && EssSavedLogins::FindCachedLogin(name, tryUser, tryPassword);
    if (name.IsEmpty() || given || cached) {
        if (Login(name, tryUser, tryPassword)) {
            // An empty server is no login, so there is nothing to remember.
            if ((user == nullptr || *user == '\0') && !name.IsEmpty())
                EssSavedLogins::RecordLogin(name, userId, reportPassword);
            return true;
        }
        // A failure without a message ends here; one with a message is shown and then leads to the
        // login dialog.
        if (m_strPendingMessage.IsEmpty())
            return false;
        ShowBox(TakeMessage(), MB_OK | MB_ICONWARNING);
    }
    return LoginThroughDialog(name);
}

bool EssbaseReport::Reconnect(const char* applicationName, const char* databaseName, const char* alias)
{
    // Taken before the logout, so that the reason for the loss is still there to be shown or
    // reported.
    const CString lost = m_session->TakePendingMessage();
    m_session->Logout();
    EssSavedLogins::ForgetCachedLogin(server);
    userId.Empty();
    reportPassword.Empty();
    if (m_window == nullptr) {
        AddMessage(lost);
        return false;
    }
    // The arguments may point into the report's own fields, which the login below can change, so
    // they are copied first.
    const CString newApplication = applicationName;
    const CString newDatabase = databaseName;
    const CString newAlias = alias != nullptr ? alias : "";
    ShowBox(lost, MB_OK | MB_ICONWARNING);
    if (!LoginThroughDialog(server))
        return false;
    // One renewal per failed call: a second loss is reported, not asked about again.
    WindowScope once(*this, nullptr);
    // A null alias is passed on as null and not as "", because SetActive is given the two as
    // different requests elsewhere.
    return SetActive(newApplication, newDatabase, alias != nullptr ? static_cast<const char*>(newAlias) : nullptr);
}

// Returns 0 without a login, 1 when the user gives up the new login because its database cannot be
// activated, and 2 otherwise. Validate relies on these values to decide whether the sheet opens.
int EssbaseReport::CheckConnection(const char* serverName, const char* user, const char* password)
{
    const CString keptServer = server;
    const CString keptUser = userId;
    const CString keptPassword = reportPassword;
    if (!LoginWithDialog(serverName, user, password))
        return 0;
    const CString activeApplication = application;
    const CString activeDatabase = database;
    // The database is activated without an alias table first, so a bad alias table can be told
    // from a bad database; in that case "" is set instead and the connection still counts.
    if (SetActive(activeApplication, activeDatabase, nullptr)) {
        const CString alias = aliasTable;
        const bool aliasSet = SetActive(activeApplication, activeDatabase, alias);
        if (!aliasSet) {
            AddMessage(EssRptTexts::Load(kEssRptAliasTableNotSet));
            SetActive(activeApplication, activeDatabase, "");
        }
        ListSubstitutionVariables();
        if ((!CheckMembers() || !aliasSet) && !m_strPendingMessage.IsEmpty())
            ShowBox(TakeMessage(), MB_OK | MB_ICONWARNING);
        return 2;
    }
    const CString question = EssRptTexts::Format(kEssRptCannotActivate, {TakeMessage()});
    if (KvlMessageBox(m_window, question, EssRptModule::ApplicationName(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // The former server, user and password come back, but no login is made with them here.
        m_session->Logout();
        server = keptServer;
        userId = keptUser;
        reportPassword = keptPassword;
        return 1;
    }
    // With no window, clearing the active database cannot bring up another login dialog.
    WindowScope none(*this, nullptr);
    SetActive("", "", "");
    return 2;
}
