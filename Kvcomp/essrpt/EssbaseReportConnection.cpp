// A report's connection: logins, the active database, alias tables and
// substitution variables. A lost login is renewed only through the login
// dialog, so without a window the failing call reports the server's message.
#include "EssbaseReport.h"

#include "EssSavedLogins.h"

bool EssbaseReport::Login(const char* serverName, const char* user, const char* password)
{
    if (!m_session->Login(serverName, user, password)) {
        m_session->TakeErrorClass();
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
    const CString newApplication = applicationName;
    const CString newDatabase = databaseName;
    const CString newAlias = alias != nullptr ? alias : "";
    const char* aliasArgument = alias != nullptr ? static_cast<const char*>(newAlias) : nullptr;
    if (m_session->SetActive(newApplication, newDatabase, aliasArgument)) {
        application = newApplication;
        database = newDatabase;
        if (alias != nullptr)
            aliasTable = newAlias;
        return true;
    }
    m_session->TakeErrorClass();
    AddSessionMessage();
    return false;
}

bool EssbaseReport::ListAliasTables(CStringArray& tables, CString& message)
{
    if (m_session->GetAliasTables(tables))
        return true;
    m_session->TakeErrorClass();
    message = m_session->TakePendingMessage();
    return false;
}

bool EssbaseReport::ListSubstitutionVariables()
{
    substitutionVariables.RemoveAll();
    if (m_session->GetSubstitutionVariables(server, application, database, substitutionVariables))
        return true;
    m_session->TakeErrorClass();
    AddSessionMessage();
    return false;
}

void EssbaseReport::Reactivate()
{
    CString user;
    CString password;
    if (!EssSavedLogins::FindCachedLogin(server, user, password)) {
        m_session->Logout();
        return;
    }
    if (Login(server, user, password))
        SetActive(application, database, aliasTable);
}
