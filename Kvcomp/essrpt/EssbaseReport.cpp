// The report object: creation, copies sharing the session, messages, the
// prompt variables with unique names, and validation without a window.
#include "EssbaseReport.h"

#include "EssbaseResultSet.h"

#include <KvlCipher.h>

// There is no AddRef here: the report keeps the reference that comes with the new session and
// gives it back in the destructor.
EssbaseReport::EssbaseReport(EssRptContext& context)
    : m_context(context), m_session(new EssbaseSession), m_promptVariables(context)
{
}

// The window and the pending messages are not copied, so the copy starts without either. As the
// session is shared, a login or logout through one report also affects the other.
EssbaseReport::EssbaseReport(const EssbaseReport& other)
    : server(other.server), database(other.database), application(other.application),
      aliasTable(other.aliasTable), options(other.options), rowDimensions(other.rowDimensions),
      colDimensions(other.colDimensions), filterDimensions(other.filterDimensions),
      otherDimensions(other.otherDimensions), restrictions(other.restrictions), topBottom(other.topBottom),
      orderBy(other.orderBy), calculations(other.calculations), substitutionVariables(other.substitutionVariables),
      userId(other.userId), reportPassword(other.reportPassword), m_context(other.m_context),
      m_session(other.m_session), m_lastResult(other.m_lastResult), m_promptVariables(other.m_context)
{
    // The initializers copied bare pointers. Each report releases the session and the result in
    // its own destructor, so the copy needs references of its own.
    m_session->AddRef();
    if (m_lastResult != nullptr)
        m_lastResult->AddRef();
    RebuildPromptVariables();
}

EssbaseReport::~EssbaseReport()
{
    // Emptied while the selections and restrictions it was built from still exist; the members
    // themselves are destroyed only after this body.
    m_promptVariables.RemoveAll();
    ReplaceLastResult(nullptr);
    m_session->Release();
}

bool EssbaseReport::CanModify() const
{
    return CanRun() && m_lastResult != nullptr && m_lastResult->GetColumnCount() > 0;
}

void EssbaseReport::ReplaceLastResult(EssbaseResultSet* result)
{
    // The new reference is taken before the old one is released. If both are the same result with
    // a count of 1, it goes to 2 and back to 1 instead of reaching zero in between.
    if (result != nullptr)
        result->AddRef();
    if (m_lastResult != nullptr)
        m_lastResult->Release();
    m_lastResult = result;
}

void EssbaseReport::AdoptLastResult(EssbaseResultSet* result)
{
    // ReplaceLastResult adds the report's own reference, so the caller's is given back: a count of
    // 1 becomes 2, then 1 again. The result must not be null.
    ReplaceLastResult(result);
    result->Release();
}

void EssbaseReport::AddMessage(const CString& text)
{
    if (text.IsEmpty())
        return;
    if (!m_strPendingMessage.IsEmpty())
        m_strPendingMessage += "\n";
    m_strPendingMessage += text;
}

CString EssbaseReport::TakeMessage()
{
    CString message = m_strPendingMessage;
    m_strPendingMessage.Empty();
    return message;
}

int EssbaseReport::Validate(const char* user, const char* encipheredPassword, CString& message)
{
    // A report without a server has nothing to check and counts as usable; messages already
    // pending stay queued.
    if (server.IsEmpty()) {
        message.Empty();
        return 0;
    }
    CString password = encipheredPassword != nullptr ? encipheredPassword : "";
    KvlPwdDecrypt(password);
    // Login assigns to server from the pointer it is given, so it gets a copy rather than a
    // pointer into that same string.
    const CString serverName = server;
    bool usable = Login(serverName, user != nullptr ? user : "", password) &&
                  SetActive(application, database, aliasTable);
    if (usable) {
        // Must come before CheckMembers, which looks up substitution variables in this list. A
        // failed listing does not reject the report by itself, but its message is still handed
        // out.
        ListSubstitutionVariables();
        usable = CheckMembers();
    }
    if (usable)
        RebuildPromptVariables();
    message = TakeMessage();
    return usable ? 0 : 1;
}
