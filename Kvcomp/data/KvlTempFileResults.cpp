/*
 * Stores a query's rows in a plain file and reads single values back on request. Initialize must
 * open the file before Load fills it and notes each row's position; GetData then finds a value
 * through that position and the row's offsets. The rows can only be read here, not changed, and
 * the file is deleted with the object.
 */
#include "KvlTempFileResults.h"

#include "KvlStatement.h"

#include <KvlFile.h>
#include <KvlFileMessages.h>

#include <cstdio>

KvlTempFileResults::KvlTempFileResults(const KvlDatabase& database) : m_db(database) {}

KvlTempFileResults::~KvlTempFileResults()
{
    if (m_pFile != nullptr) {
        try {
            if (m_pFile->m_hFile != CFile::hFileNull)
                m_pFile->Close();
        } catch (CException* e) {
            e->Delete();
        }
        delete m_pFile;
    }
    // Comes after the close, as Windows normally refuses to delete an open file. A path given by
    // the caller is deleted too.
    if (!m_strFileName.IsEmpty())
        std::remove(m_strFileName);
}

BOOL KvlTempFileResults::Initialize(const char* path)
{
    m_strFileName = path != nullptr ? path : "";
    if (m_strFileName.IsEmpty())
        GetTemporaryFileName(m_strFileName);
    if (m_strFileName.IsEmpty())
        return FALSE;
    m_pFile = new KvlFile;
    // An existing file of that name is emptied.
    if (!m_pFile->Open(m_strFileName, CFile::modeCreate | CFile::modeReadWrite)) {
        delete m_pFile;
        m_pFile = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL KvlTempFileResults::Load(const char* sql)
{
    if (m_pFile == nullptr)
        return FALSE;
    KvlStatement statement(m_db);
    if (!statement.AllocateStatement() || !statement.ExecuteDirect(sql) || !statement.NumResultCols()
        || !KvlRowStore::DescribeColumns(statement, m_columns) || !KvlRowStore::BindColumns(statement, m_columns, 5)) {
        m_strErrors.Copy(statement.m_strErrors);
        return FALSE;
    }
    m_offsets.assign(m_columns.size(), 0);
    bool whole = true;
    while (whole && statement.Fetch() && statement.m_nRetCode != SQL_NO_DATA) {
        whole = KvlRowStore::CompleteFetchedRow(statement, m_columns);
        if (whole)
            m_rowPositions.push_back(KvlRowStore::AppendFetchedRow(*m_pFile, m_columns));
    }
    // Fetch can also stop on an error, so only SQL_NO_DATA counts as a complete load.
    if (whole && statement.m_nRetCode == SQL_NO_DATA)
        return TRUE;
    m_strErrors.Copy(statement.m_strErrors);
    return FALSE;
}

const CString& KvlTempFileResults::GetData(int row, int column)
{
    // Offsets are read once per row: columns 0 and 3 of row 7 in turn cost one offset read and two
    // value reads. The returned text changes with the next read of that column.
    if (row != m_nLoadedRow) {
        m_nLoadedRow = row;
        KvlRowStore::ReadOffsets(*m_pFile, m_rowPositions[row], m_offsets);
    }
    KvlRowStore::ReadValue(*m_pFile, m_offsets[column], m_columns[column]);
    return m_columns[column].m_strValue;
}
