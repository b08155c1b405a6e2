#pragma once
// A read-only result set whose rows lie in a plain temporary file (in the
// row format of the cached sets), removed when the set is destroyed.
#include "KvlDatabase.h"
#include "KvlRowStore.h"

class KvlFile;

class KvlTempFileResults
{
public:
    explicit KvlTempFileResults(const KvlDatabase& database);
    ~KvlTempFileResults();
    KvlTempFileResults(const KvlTempFileResults&) = delete;
    KvlTempFileResults& operator=(const KvlTempFileResults&) = delete;

    // An empty path makes a new temporary file.
    BOOL Initialize(const char* path);
    BOOL Load(const char* sql);
    // row must be below GetRowCount(); a NULL value reads as a null DulString.
    const CString& GetData(int row, int column);
    int GetRowCount() const { return static_cast<int>(m_rowPositions.size()); }
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    const CString& GetColumnHeading(int column) const { return m_columns[column].m_strHeading; }
    const CString& GetFileName() const { return m_strFileName; }

    CStringArray m_strErrors;

private:
    const KvlDatabase& m_db;
    KvlColumnArray m_columns;
    std::vector<int32_t> m_rowPositions;
    CString m_strFileName;
    std::vector<int32_t> m_offsets;
    KvlFile* m_pFile = nullptr;
    int m_nLoadedRow = -1;
};
