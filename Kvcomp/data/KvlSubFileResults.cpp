/*
 * Keeps a query's rows in a named sub-file so that a later set with the same name can open them
 * instead of fetching again. Initialize attaches two sub-files; Load then chooses between the
 * cached copy, a check with the host and a fresh fetch. FetchRows writes rows into m_pResults
 * while m_rows keeps their positions, and m_pModFile holds changed copies until they are applied
 * or removed. m_bOpen is true only while both sub-files are open, and null pointers mark an
 * abandoned set. Close saves the description by which the rows are found again.
 */
#include "KvlSubFileResults.h"

#include "KvlStatement.h"

#include <DulSubFile.h>

KvlSubFileResults::KvlSubFileResults(const KvlDatabase& database)
    : m_db(database), m_pResults(new DulSubFile), m_pModFile(new DulSubFile)
{
}

KvlSubFileResults::~KvlSubFileResults()
{
    // A file error while saving cannot leave a destructor; the cache copy is then simply not kept.
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
    }
    delete m_pResults;
    delete m_pModFile;
}

BOOL KvlSubFileResults::AttachSource(DulSubFile& file, BOOL temporary)
{
    const CString path = m_strCacheDirectory + (temporary ? m_strTempCacheFileName : m_strCacheFileName);
    // Limits of zero or less are passed on as 0, since casting -1 to unsigned long would give a
    // huge size.
    const long minSize = temporary ? m_TempCacheMinSize : m_CacheMinSize;
    const long maxSize = temporary ? m_TempCacheMaxSize : m_CacheMaxSize;
    file.SetTemporary(temporary);
    return file.AttachSource(path, minSize > 0 ? static_cast<unsigned long>(minSize) : 0,
                             maxSize > 0 ? static_cast<unsigned long>(maxSize) : 0, nullptr);
}

BOOL KvlSubFileResults::Initialize(BOOL temporary, BOOL validate)
{
    m_bTemporary = temporary;
    m_bValidate = validate;
    if (m_pResults == nullptr || m_pModFile == nullptr)
        return FALSE;
    // The second attach is tried even when the first fails, and a sub-file already attached is
    // kept, so a repeated call retries just what is missing.
    BOOL results = m_pResults->IsAttached() || AttachSource(*m_pResults, temporary);
    BOOL edits = m_pModFile->IsAttached() || AttachSource(*m_pModFile, temporary);
    return results && edits;
}

void KvlSubFileResults::BuildSubFileName(const char* query, const char* prefix)
{
    // The connection's identity goes in as a digest: the name never shows a password.
    m_strSubFileName = "V6.0";
    // With an empty prefix the name is V6.0, the identity and the query text run together, so
    // queries that differ by one space get different names. The leading V keeps it apart from the
    // description's name, which starts with I.
    m_strSubFileName += m_db.GetConnectionIdentity();
    m_strSubFileName += prefix;
    m_strSubFileName += query;
}

void KvlSubFileResults::StoreTexts(const char* query, const char* validationQuery)
{
    if (query != nullptr)
        m_strQuery = query;
    if (validationQuery != nullptr)
        m_strValidationQuery = validationQuery;
    // Built from the first query and kept until Close empties it. Append replaces m_strQuery, but
    // the open sub-file must still be known by its own name.
    if (m_strSubFileName.IsEmpty())
        BuildSubFileName(m_strQuery, "");
}

BOOL KvlSubFileResults::OpenSubFiles(UINT mode)
{
    if (!m_pResults->Open(m_strSubFileName, mode))
        return FALSE;
    // The edit buffer starts out empty on each opening. If it cannot be created, the results are
    // closed again, so callers find either both sub-files open or neither.
    if (!m_pModFile->Open("MOD", CFile::modeCreate | CFile::modeReadWrite)) {
        m_pResults->Close();
        return FALSE;
    }
    m_bOpen = true;
    return TRUE;
}

BOOL KvlSubFileResults::GetStatus(CFileStatus& status) const
{
    return m_bOpen && m_pResults->GetStatus(status);
}

void KvlSubFileResults::CloseSubFiles(BOOL discard)
{
    if (!m_bOpen)
        return;
    // Cleared before the closing calls, so that a file error thrown by one of them does not make a
    // later Close go through them again.
    m_bOpen = false;
    if (discard)
        m_pResults->CloseWithDiscard();
    else
        m_pResults->Close();
    m_pModFile->CloseWithDiscard();
}

// Needs m_pResults to be non-null, which the callers test first. The null pointers left behind
// make Load, OpenFromCache, Requery, Append and Initialize return FALSE from then on.
void KvlSubFileResults::AbandonSubFiles()
{
    CloseSubFiles(TRUE);
    if (m_pResults->IsAttached())
        m_pResults->Remove("I" + m_strSubFileName);
    FreeRows();
    m_columns.clear();
    delete m_pResults;
    delete m_pModFile;
    m_pResults = nullptr;
    m_pModFile = nullptr;
}

BOOL KvlSubFileResults::RunQuery(KvlStatement& statement, const char* sql)
{
    if (statement.AllocateStatement() && statement.ExecuteDirect(sql) && statement.NumResultCols())
        return TRUE;
    m_strErrors.Copy(statement.m_strErrors);
    return FALSE;
}

BOOL KvlSubFileResults::Load(const char* query, const char* validationQuery)
{
    if (m_pResults == nullptr || m_bOpen)
        return FALSE;
    StoreTexts(query, validationQuery);
    // Rows without their description (evicted apart) are no cached copy.
    CFileStatus status;
    CFileStatus infoStatus;
    if (m_pResults->GetStatus(m_strSubFileName, status) && m_pResults->GetStatus("I" + m_strSubFileName, infoStatus)) {
        // A copy at least as new as the connection is used without asking. With a connection made
        // at 11:00, a copy from 10:00 is checked with the host and one from 11:05 is not.
        if (m_bValidate && status.m_mtime.GetTime() < m_db.m_tConnectTime) {
            BOOL result = ValidateAndLoad();
            // After a host error nothing is open and the cached copy is untouched, so the set is
            // kept and Load may be tried again.
            if (!result && m_bOpen)
                AbandonSubFiles();
            return result;
        }
        if (OpenCachedCopy())
            return TRUE;
        // The description does not match the rows (damaged): read afresh.
    }
    if (OpenSubFiles(CFile::modeCreate | CFile::modeReadWrite) && LoadFromHost())
        return TRUE;
    AbandonSubFiles();
    return FALSE;
}

// Does not turn to the host. A missing copy abandons the set, whereas a copy that cannot be read
// is just closed, which leaves a later Load possible.
BOOL KvlSubFileResults::OpenFromCache(const char* query, const char* validationQuery)
{
    if (m_pResults == nullptr || m_bOpen)
        return FALSE;
    StoreTexts(query, validationQuery);
    CFileStatus status;
    if (!m_pResults->GetStatus(m_strSubFileName, status)) {
        AbandonSubFiles();
        return FALSE;
    }
    return OpenCachedCopy();
}

BOOL KvlSubFileResults::OpenCachedCopy()
{
    if (OpenSubFiles(CFile::modeReadWrite) && LoadFromCache())
        return TRUE;
    CloseSubFiles(FALSE);
    return FALSE;
}

BOOL KvlSubFileResults::LoadFromHost()
{
    KvlStatement statement(m_db);
    return RunQuery(statement, m_strQuery) && FetchRows(statement);
}

BOOL KvlSubFileResults::FetchRows(KvlStatement& statement)
{
    if (!KvlRowStore::DescribeColumns(statement, m_columns) || !KvlRowStore::BindColumns(statement, m_columns, 1)) {
        m_strErrors.Copy(statement.m_strErrors);
        return FALSE;
    }
    m_offsets.assign(m_columns.size(), 0);
    // The cleared offsets belong to no row, so no row may count as current; MoveTo would otherwise
    // trust them.
    m_pCurrentRow = nullptr;
    std::vector<KvlRowInfo*> fetched;
    bool whole = true;
    while (statement.Fetch() && statement.m_nRetCode != SQL_NO_DATA) {
        whole = KvlRowStore::CompleteFetchedRow(statement, m_columns);
        if (!whole)
            break;
        KvlRowInfo* row = StoreFetchedRow();
        // The handle comes from the first row the host sends, whatever place sorting gives that
        // row in m_rows.
        if (fetched.empty() && m_nCacheHandleColumn >= 0 && m_nCacheHandleColumn < GetColumnCount())
            m_strCacheHandle = m_columns[m_nCacheHandleColumn].FetchedText();
        fetched.push_back(row);
    }
    // The loop also ends when Fetch fails, so SQL_NO_DATA is the proof that the last row was
    // reached. An empty result arrives here with whole still true and counts as success.
    if (whole && statement.m_nRetCode == SQL_NO_DATA)
        return TRUE;
    // A fetch failed part way: the rows of this query go, the set stays as it was.
    m_strErrors.Copy(statement.m_strErrors);
    for (KvlRowInfo* row : fetched) {
        RemoveFrom(m_rows, row);
        delete row;
    }
    return FALSE;
}

BOOL KvlSubFileResults::Requery()
{
    if (m_pResults == nullptr || m_strSubFileName.IsEmpty())
        return FALSE;
    // Pending changes would be lost with the cached copy: the caller applies or removes them first.
    if (IsModified())
        return FALSE;
    // The query runs while the old rows are still in place, so a refusal by the host leaves them
    // usable. Once they are discarded below, a failure abandons the set.
    KvlStatement statement(m_db);
    if (!RunQuery(statement, m_strQuery))
        return FALSE;
    CloseSubFiles(TRUE);
    m_pResults->Remove("I" + m_strSubFileName);
    FreeRows();
    m_columns.clear();
    if (OpenSubFiles(CFile::modeCreate | CFile::modeReadWrite) && FetchRows(statement))
        return TRUE;
    AbandonSubFiles();
    return FALSE;
}

BOOL KvlSubFileResults::Append(const char* query, const char* validationQuery)
{
    if (m_pResults == nullptr || !m_bOpen)
        return FALSE;
    const CString oldQuery = m_strQuery;
    const CString oldValidation = m_strValidationQuery;
    StoreTexts(query, validationQuery);
    KvlStatement statement(m_db);
    if (RunQuery(statement, m_strQuery) && FetchRows(statement))
        return TRUE;
    m_strQuery = oldQuery;
    m_strValidationQuery = oldValidation;
    return FALSE;
}

BOOL KvlSubFileResults::Close()
{
    if (!m_bTemporary && m_bOpen) {
        // SaveCacheInfo writes m_lCurrent as a position in the results, so edited rows must first
        // return there from the edit buffer. Both steps need the rows, columns and name that are
        // cleared further down.
        RemoveChanges();
        SaveCacheInfo();
    }
    FreeRows();
    m_columns.clear();
    m_offsets.clear();
    if (m_pResults != nullptr) {
        CloseSubFiles(m_bTemporary);
        if (m_pResults->IsAttached())
            m_pResults->DetachSource();
        if (m_pModFile->IsAttached())
            m_pModFile->DetachSource();
    }
    m_strSubFileName.Empty();
    return TRUE;
}

void KvlSubFileResults::RemoveFrom(RowArray& rows, KvlRowInfo* row)
{
    // Searching from the end finds rows just appended soonest. The row is not freed, and a row
    // missing from the array is no error.
    for (int i = rows.GetSize() - 1; i >= 0; --i) {
        if (rows[i] == row) {
            rows.RemoveAt(i);
            return;
        }
    }
}

void KvlSubFileResults::FreeRows()
{
    // Deleted rows have left the rows and live only among the changes; the
    // changes are looked at before the rows they share with them are gone.
    for (int i = 0; i < m_modRows.GetSize(); ++i) {
        if (m_modRows[i]->IsDelete())
            delete m_modRows[i];
    }
    for (int i = 0; i < m_rows.GetSize(); ++i)
        delete m_rows[i];
    m_rows.RemoveAll();
    m_modRows.RemoveAll();
    m_pCurrentRow = nullptr;
}
