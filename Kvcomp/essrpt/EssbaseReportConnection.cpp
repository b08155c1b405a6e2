// A report's connection: logins, the active database, alias tables and
// substitution variables. A lost login is renewed, and the failed call tried
// once more, only while the report has a window to ask for a new login in.
#include "EssbaseReport.h"

#include "EssMessages.h"
#include "EssSavedLogins.h"

// The report's server, user and password change only after the session accepted the login, so a
// refusal leaves the former values in place.
bool EssbaseReport::Login(const char* serverName, const char* user, const char* password)
{
    if (!m_session->Login(serverName, user, password)) {
        // Kept as copies because the arguments may point into the report's own strings, which a
        // password change can overwrite.
        const CString failedServer = serverName;
        const CString failedUser = user;
        const CString failedPassword = password;
        // The error class is taken first, whether or not there is a window, so it does not linger
        // for a later call. Without a window a refusal is just reported as a message.
        if (m_session->TakeErrorClass() == kEssClassLoginRefused && m_window != nullptr)
            return ChangeExpiredPassword(failedServer, failedUser, failedPassword);
        AddSessionMessage();
        return false;
    }
    server = serverName;
    userId = user;
    reportPassword = password;
    return true;
}

bool EssbaseReport::LoginWithNewPassword(const char* serverName, const char* user, const char* oldPassword,
                                         const char* newPassword)
{
    // A successful change also counts as a login: the new password is recorded as the one in use.
    if (!m_session->ChangePassword(serverName, user, oldPassword, newPassword)) {
        m_session->TakeErrorClass();
        AddSessionMessage();
        return false;
    }
    server = serverName;
    userId = user;
    reportPassword = newPassword;
    return true;
}

bool EssbaseReport::SetActive(const char* applicationName, const char* databaseName, const char* alias)
{
    // Validate passes the report's own strings here, and Reconnect or the assignments below may
    // change them, hence the copies.
    const CString newApplication = applicationName;
    const CString newDatabase = databaseName;
    const CString newAlias = alias != nullptr ? alias : "";
    // Keeps null apart from an empty text: null leaves the alias table alone, while "" is passed
    // on and stored as the new value.
    const char* aliasArgument = alias != nullptr ? static_cast<const char*>(newAlias) : nullptr;
    if (m_session->SetActive(newApplication, newDatabase, aliasArgument)) {
        application = newApplication;
        database = newDatabase;
        if (alias != nullptr)
            aliasTable = newAlias;
        return true;
    }
    if (m_session->TakeErrorClass() == kEssClassLoginNeeded && m_window != nullptr)
        return Reconnect(newApplication, newDatabase, aliasArgument);
    AddSessionMessage();
    return false;
}

bool EssbaseReport::ListAliasTables(CStringArray& tables, CString& message)
{
    if (m_session->GetAliasTables(tables))
        return true;
    // One more try at most, and only after a renewed login. If that fails too, its error class is
    // cleared and its text goes to the caller instead of the pending messages.
    if (RenewedAfter(m_session->TakeErrorClass()) && m_session->GetAliasTables(tables))
        return true;
    m_session->TakeErrorClass();
    message = m_session->TakePendingMessage();
    return false;
}

bool EssbaseReport::ListSubstitutionVariables()
{
    // Emptied first so that names from a previously active database are not left for the member
    // checks to find.
    substitutionVariables.RemoveAll();
    if (m_session->GetSubstitutionVariables(server, application, database, substitutionVariables))
        return true;
    if (RenewedAfter(m_session->TakeErrorClass()) &&
        m_session->GetSubstitutionVariables(server, application, database, substitutionVariables))
        return true;
    m_session->TakeErrorClass();
    AddSessionMessage();
    return false;
}

bool EssbaseReport::RenewedAfter(int errorClass)
{
    // Any other error would recur after a new login, and without a window no login can be asked
    // for.
    if (errorClass != kEssClassLoginNeeded || m_window == nullptr)
        return false;
    // Reconnect gets copies since it replaces the login and may change the members these pointers
    // would otherwise refer to.
    const CString activeApplication = application;
    const CString activeDatabase = database;
    const CString activeAlias = aliasTable;
    return Reconnect(activeApplication, activeDatabase, activeAlias);
}

void EssbaseReport::Reactivate()
{
    CString user;
    CString password;
    // With no cached login for the server the session is logged out instead, so it does not stay
    // connected under another login; pending messages are not shown on this path.
    if (!EssSavedLogins::FindCachedLogin(server, user, password)) {
        m_session->Logout();
        return;
    }
    const CString serverName = server;
    if (Login(serverName, user, password)) {
        const CString activeApplication = application;
        const CString activeDatabase = database;
        const CString activeAlias = aliasTable;
        // The result is not needed: a failure leaves its text among the pending messages, which
        // are shown below.
        SetActive(activeApplication, activeDatabase, activeAlias);
    }
    // Without a window the messages stay pending until someone calls TakeMessage.
    if (m_window != nullptr && !m_strPendingMessage.IsEmpty())
        ShowBox(TakeMessage(), MB_OK | MB_ICONWARNING);
}
