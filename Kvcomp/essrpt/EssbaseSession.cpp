// The session's life: logins, password change, logout, the active database
// and alias table, and how failures are taken from the binding.
#include "EssbaseSession.h"

#include "EssBinding.h"
#include "EssSessionCalls.h"
#include "EssMessages.h"
#include "EssRecords.h"
#include "EssRptTexts.h"

const char* const EssbaseSession::kInvalidMemberList =
    "Unable to process request. An invalid list of members was returned from Essbase.";

EssbaseSession::~EssbaseSession() { Logout(); }

// The count starts at 1 for the creator, so the session must live on the heap and each AddRef
// needs its own Release. The count is copied to a local because members are gone after the delete;
// after a result of 0 the pointer must not be used.
int EssbaseSession::Release()
{
    const int left = --m_nRefCount;
    if (left == 0)
        delete this;
    return left;
}

void EssbaseSession::RecordFailure()
{
    // A failure always has a class, also when no message above level 3 came.
    m_nErrorClass = EssMessages::TakeClass();
    if (m_nErrorClass == kEssClassNone)
        m_nErrorClass = kEssClassOther;
    m_strPendingMessage = EssMessages::TakeText();
}

// The result is always false, so that callers can record a failure and return it in one statement.
bool EssbaseSession::Fail(const CString& message, int errorClass)
{
    m_strPendingMessage = message;
    m_nErrorClass = errorClass;
    return false;
}

bool EssbaseSession::RequireLogin()
{
    if (m_hContext != 0 && EssBinding::IsReady())
        return true;
    // A handle is of no use without a ready binding, so it is dropped and IsLoggedIn turns false
    // as well.
    m_hContext = 0;
    return Fail(EssRptTexts::Load(kEssRptNotLoggedIn), kEssClassLoginNeeded);
}

CString EssbaseSession::TakePendingMessage()
{
    CString taken = m_strPendingMessage;
    m_strPendingMessage.Empty();
    return taken;
}

int EssbaseSession::TakeErrorClass()
{
    const int taken = m_nErrorClass;
    m_nErrorClass = kEssClassNone;
    return taken;
}

// Blocks handed out by the API must go back through its own free function, which can be called
// only while the binding is ready.
void EssbaseSession::Free(void* block) const
{
    if (block != nullptr && EssBinding::IsReady())
        EssApiEntries().free(EssBinding::Instance(), block);
}

bool EssbaseSession::Login(const char* server, const char* user, const char* password)
{
    // Server and user in other letters are the same login; a password is not.
    if (m_strServer.CompareNoCase(EssText(server)) == 0 && m_strUser.CompareNoCase(EssText(user)) == 0 &&
        m_strPassword == EssText(password))
        return true;
    Logout();
    // An empty server only ends the old login. The result is true although no login exists, so
    // callers that need one must ask IsLoggedIn.
    if (*EssText(server) == '\0')
        return true;
    std::uint16_t count = 0;
    void* pairs = nullptr;
    // ensureEssbase must come first: the entries are called only once it has succeeded.
    if (!ensureEssbase() || EssApiEntries().login(EssBinding::Instance(), server, EssText(user), EssText(password),
                                                  &count, &pairs, &m_hContext) != 0) {
        m_hContext = 0;
        RecordFailure();
        return false;
    }
    TakeLogin(server, EssText(user), EssText(password), count, pairs);
    return true;
}

// Unlike Login, this has no shortcut for an unchanged login: the old one is always ended first. On
// success the session is logged in and keeps the new password.
bool EssbaseSession::ChangePassword(const char* server, const char* user, const char* oldPassword,
                                    const char* newPassword)
{
    Logout();
    std::uint16_t count = 0;
    void* pairs = nullptr;
    if (!ensureEssbase() || EssApiEntries().loginSetPassword(EssBinding::Instance(), EssText(server), EssText(user),
                                                   EssText(oldPassword), EssText(newPassword), &count, &pairs,
                                                   &m_hContext) != 0) {
        m_hContext = 0;
        RecordFailure();
        return false;
    }
    TakeLogin(EssText(server), EssText(user), EssText(newPassword), count, pairs);
    return true;
}

void EssbaseSession::TakeLogin(const char* server, const char* user, const char* password, std::uint16_t count,
                               void* pairs)
{
    m_strServer = server;
    m_strUser = user;
    m_strPassword = password;
    m_applications.clear();
    // Groups the flat pairs by application in the order of first appearance: (A, X), (B, Y), (A,
    // Z) becomes A with X and Z, then B with Y. The block is freed only after the loop has copied
    // the names.
    for (const auto& [application, database] : EssRecords::LoginPairs(pairs, count)) {
        auto known = m_applications.begin();
        while (known != m_applications.end() && known->first != application)
            ++known;
        if (known == m_applications.end())
            known = m_applications.insert(m_applications.end(), Application(application, {}));
        known->second.push_back(database);
    }
    Free(pairs);
}

void EssbaseSession::Logout()
{
    if (m_hContext == 0)
        return;
    // A failed logout still ends the login; its message belongs to nobody.
    if (EssBinding::IsReady() && EssApiEntries().logout(m_hContext) != 0) {
        EssMessages::TakeClass();
        EssMessages::TakeText();
    }
    m_hContext = 0;
    ClearLogin();
}

// The pending message and error class are left alone, so a failure can still be read after the
// logout.
void EssbaseSession::ClearLogin()
{
    m_strServer.Empty();
    m_strUser.Empty();
    m_strPassword.Empty();
    m_strApplication.Empty();
    m_strDatabase.Empty();
    m_strAliasTable.Empty();
    m_applications.clear();
}

void EssbaseSession::GetApplications(CStringArray& applications) const
{
    for (const Application& application : m_applications)
        applications.Add(application.first);
}

// Appends to the array without emptying it. The application must match in upper and lower case,
// and an unknown one adds nothing.
void EssbaseSession::GetDatabases(const char* application, CStringArray& databases) const
{
    for (const Application& known : m_applications)
        if (known.first == EssText(application))
            for (const CString& database : known.second)
                databases.Add(database);
}

bool EssbaseSession::SetActive(const char* application, const char* database, const char* aliasTable)
{
    if (!RequireLogin())
        return false;
    bool changed = false;
    if (m_strApplication.CompareNoCase(EssText(application)) != 0 ||
        m_strDatabase.CompareNoCase(EssText(database)) != 0) {
        if (*EssText(application) != '\0' && *EssText(database) != '\0') {
            std::uint16_t access = 0;
            // The new names are stored only after the server has accepted them, so a refusal
            // leaves the previous ones in place.
            if (EssApiEntries().setActive(m_hContext, application, database, &access) != 0) {
                RecordFailure();
                return false;
            }
            m_strApplication = application;
            m_strDatabase = database;
            changed = true;
        } else {
            // If either name is empty, both are forgotten without a call to the server.
            m_strApplication.Empty();
            m_strDatabase.Empty();
        }
    }
    // After a change of database the alias table is set again even if its name is the same;
    // otherwise an equal name saves the call.
    if (aliasTable == nullptr || (!changed && m_strAliasTable.CompareNoCase(aliasTable) == 0))
        return true;
    if (EssApiEntries().setAlias(m_hContext, *aliasTable != '\0' ? aliasTable : "Default") != 0) {
        RecordFailure();
        return false;
    }
    // The name is kept as the caller gave it. An empty one is sent as Default but stored empty, so
    // the next empty request compares equal and is skipped.
    m_strAliasTable = aliasTable;
    return true;
}
