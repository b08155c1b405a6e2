/*
 * Owns the result set of one query: creates it, loads it, reads it again, frees it, and sends
 * notices to the registered windows. Create has to run before either Open or OpenFromCache, which
 * load through the set it made. When such a load fails the set is freed, so Create is needed again
 * before the next try. The list items and m_pCurrent point at rows of the set, which ties their
 * lifetime to it.
 */
#include "KvlResultData.h"

#include "KvlCatalogText.h"
#include "KvlConnection.h"

#include <KvWindowMessage.h>
#include <KvlDatabase.h>
#include <KvlSubFileResults.h>

#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(KvlResultData, CObject)

KvlResultData::KvlResultData(KvlConnection* connection, KvlSubFileResults* results)
    : m_pConnection(connection), m_pResults(results)
{
}

// Items go first because they refer to rows that PurgeResults frees.
KvlResultData::~KvlResultData()
{
    DeleteItems();
    PurgeResults();
}

void KvlResultData::DeleteItems()
{
    for (int i = m_items.GetSize() - 1; i >= 0; --i)
        delete m_items[i];
    m_items.RemoveAll();
}

int KvlResultData::IsModified()
{
    return m_pResults != nullptr && m_pResults->IsModified();
}

// Only prepares an empty result set; no query runs until one of the open calls. Any earlier set is
// freed first, and without a usable connection none is made.
int KvlResultData::Create(KvlConnection* connection, int temporary, int validate, long sortColumn,
                          long cacheHandleColumn)
{
    PurgeResults();
    m_pConnection = connection;
    m_bTemporary = temporary;
    m_bValidate = validate;
    m_nSortColumn = sortColumn;
    if (connection == nullptr || connection->GetConnectionObject() == nullptr)
        return 0;
    m_pResults = new KvlSubFileResults(*connection->GetConnectionObject());
    m_pResults->Initialize(temporary, validate);
    m_pResults->m_nSortColumn = static_cast<int>(sortColumn);
    m_pResults->m_nCacheHandleColumn = static_cast<int>(cacheHandleColumn);
    return 0;
}

int KvlResultData::Open(const char* sql, const char* validateSql)
{
    // A kind that could not build its statement (a malformed list name) reads nothing.
    if (sql == nullptr || *sql == '\0') {
        PurgeResults();
        return 0;
    }
    if (m_pResults == nullptr)
        return 0;
    if (m_pResults->Load(sql, validateSql))
        return 1;
    // The messages are kept in the result set, so they must be shown before it is purged.
    DisplayErrors();
    PurgeResults();
    return 0;
}

// An empty array, or a first statement that fails, gives 0, and no further statement is run.
int KvlResultData::Open(const CStringArray& sql)
{
    if (sql.GetSize() == 0 || !Open(sql[0], nullptr))
        return 0;
    for (int i = 1; i < sql.GetSize(); ++i)
        m_pResults->Append(sql[i], nullptr);
    return 1;
}

// On a miss the result set is freed, so a caller that then wants to query must call Create before
// Open.
int KvlResultData::OpenFromCache(const char* sql, const char* validateSql)
{
    if (m_pResults != nullptr && sql != nullptr && *sql != '\0' && m_pResults->OpenFromCache(sql, validateSql))
        return 1;
    PurgeResults();
    return 0;
}

int KvlResultData::Requery()
{
    return RequeryWithAppend(nullptr);
}

// With a statement its rows are added to those present; with null the whole set is read again. A
// locked list is left as it is and the user gets a message.
int KvlResultData::RequeryWithAppend(const char* sql)
{
    if (IsLocked()) {
        CStringArray message;
        message.Add(CString());
        if (!message[0].LoadString(17023))
            message[0] = "The information cannot be refreshed now.";
        KvlDisplayErrors(message, nullptr);
        return 0;
    }
    if (m_pResults == nullptr)
        return 0;
    ByPassSecurity(1);
    const BOOL done = sql != nullptr ? m_pResults->Append(sql, nullptr) : m_pResults->Requery();
    if (!done)
        DisplayErrors();
    ByPassSecurity(0);
    // The items point at rows the new read has freed.
    if (done && sql == nullptr)
        DeleteItems();
    // Cleared after an append or a failure too, so callers must call MoveTo before they read
    // fields again.
    m_pCurrent = nullptr;
    return done;
}

// Can be called repeatedly, as the pointers are reset. m_pCurrent belongs to the freed set and
// must be cleared with it.
void KvlResultData::PurgeResults()
{
    if (m_pResults != nullptr)
        m_pResults->Close();
    delete m_pResults;
    m_pResults = nullptr;
    m_pCurrent = nullptr;
}

// Does nothing unless SetByPassSecurity turned the flag on. Calls come in pairs, 1 before a read
// and 0 after it, on the failing path as well.
void KvlResultData::ByPassSecurity(int on)
{
    if (m_bByPassSecurity && m_pConnection != nullptr)
        m_pConnection->ByPassODBCSecurity(on);
}

// Appends without clearing, so one array can collect the errors of several lists.
void KvlResultData::GetErrors(CStringArray& errors) const
{
    if (m_pResults != nullptr)
        errors.Append(m_pResults->m_strErrors);
}

void KvlResultData::DisplayErrors() const
{
    CStringArray errors;
    GetErrors(errors);
    KvlDisplayErrors(errors, nullptr);
}

int KvlResultData::GetVariable(const char* name, CString& value)
{
    value.Empty();
    return m_pConnection != nullptr && m_pConnection->GetVariable(name, value);
}

// Null and duplicates are ignored, so a window gets one notice per change however often it
// registers.
void KvlResultData::RegisterControl(CWnd* window)
{
    if (window != nullptr && std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end())
        m_windows.push_back(window);
}

void KvlResultData::UnregisterControl(CWnd* window)
{
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
}

void KvlResultData::NotifyControls(unsigned message)
{
    // A handler may unregister its window: walk a copy.
    const std::vector<CWnd*> windows = m_windows;
    for (CWnd* window : windows)
        KvSendMessage(reinterpret_cast<QWidget*>(window), message, 0, reinterpret_cast<KvLParam>(this));
}
