#pragma once
// An editable result set whose rows live in a sub-file of the cache
// container; only small row records stay in memory. A later set of the same
// connection identity and query finds the rows in the cache, and may first
// ask the host whether they are still current.
#include "KvlDatabase.h"
#include "KvlRowInfo.h"
#include "KvlRowStore.h"

#include <mfc/afx.h>

#include <algorithm>
#include <vector>

class DulSubFile;
class KvlStatement;

class KvlSubFileResults
{
public:
    explicit KvlSubFileResults(const KvlDatabase& database);
    virtual ~KvlSubFileResults();
    KvlSubFileResults(const KvlSubFileResults&) = delete;
    KvlSubFileResults& operator=(const KvlSubFileResults&) = delete;

    BOOL Initialize(BOOL temporary, BOOL validate);
    // A null text keeps the one already held.
    BOOL Load(const char* query, const char* validationQuery);
    BOOL OpenFromCache(const char* query, const char* validationQuery);
    // Refuses (0) while changes are pending; a failing query changes nothing.
    BOOL Requery();
    BOOL Append(const char* query, const char* validationQuery);
    BOOL Close();

    int GetRowCount() const { return m_rows.GetSize(); }
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    KvlRowInfo* GetRowInfo(int index) const { return m_rows[index]; }
    int GetModRowCount() const { return m_modRows.GetSize(); }
    KvlRowInfo* GetModRowInfo(int index) const { return m_modRows[index]; }
    BOOL IsModified() const { return m_modRows.GetSize() > 0; }
    const CString& GetColumnHeading(int column) const { return m_columns[column].m_strHeading; }
    const KvlDynamicData& GetColumnData(int column) const { return m_columns[column]; }
    const CString& GetCacheHandle() const { return m_strCacheHandle; }
    const CString& GetQuery() const { return m_strQuery; }
    const CString& GetValidationQuery() const { return m_strValidationQuery; }
    // The loaded rows' sub-file status (its creation time is when the rows were
    // read); FALSE while none is open.
    BOOL GetStatus(CFileStatus& status) const;
    // Growth step of the row array.
    void SetGrowSize(int step) { m_rows.SetGrowSize(step); }

    void MoveTo(KvlRowInfo* row, BOOL load);
    void MoveTo(int index, BOOL load);
    // A NULL value reads as a null DulString (empty, length -1).
    const CString& GetData(KvlRowInfo* row, int column);
    void GetData(CString& out, KvlRowInfo* row, int column);
    // The value as last read: call LoadOriginalRow first.
    const CString& GetOriginalData(KvlRowInfo* row, int column);
    void GetOriginalData(CString& out, KvlRowInfo* row, int column);
    void LoadRow(KvlRowInfo* row);
    void LoadModifiedRow(KvlRowInfo* row);
    void LoadOriginalRow(KvlRowInfo* row);
    void LoadDeletedRow(KvlRowInfo* row) { LoadOriginalRow(row); }

    // A null value stores NULL.
    void SetData(int column, const char* value);
    void AddNewRow();
    void EditRow();
    void DeleteRow();
    void ApplyChanges();
    void ApplyChanges(KvlRowInfo* row);
    void RemoveChanges();
    void RemoveChanges(KvlRowInfo* row);

    int m_nSortColumn = -1;
    int m_nCacheHandleColumn = -1;
    CStringArray m_strErrors;

    static CString m_strCacheDirectory;
    static CString m_strCacheFileName;
    static CString m_strTempCacheFileName;
    static long m_CacheMinSize;
    static long m_TempCacheMinSize;
    static long m_CacheMaxSize;
    static long m_TempCacheMaxSize;

private:
    // Row records in order. The growth step is the least a full array grows
    // by; it grows at least by half, so loading many rows stays linear.
    class RowArray
    {
    public:
        int GetSize() const { return static_cast<int>(m_items.size()); }
        KvlRowInfo* operator[](int index) const { return m_items[static_cast<size_t>(index)]; }
        void SetGrowSize(int step) { m_step = step > 0 ? static_cast<size_t>(step) : 1; }
        void Add(KvlRowInfo* row) { InsertAt(GetSize(), row); }
        void InsertAt(int index, KvlRowInfo* row)
        {
            if (m_items.size() == m_items.capacity())
                m_items.reserve(m_items.size() + std::max(m_step, m_items.size() / 2));
            m_items.insert(m_items.begin() + index, row);
        }
        void RemoveAt(int index) { m_items.erase(m_items.begin() + index); }
        void RemoveAll() { m_items.clear(); }

    private:
        std::vector<KvlRowInfo*> m_items;
        size_t m_step = 10;
    };

    BOOL AttachSource(DulSubFile& file, BOOL temporary);
    void BuildSubFileName(const char* query, const char* prefix);
    void StoreTexts(const char* query, const char* validationQuery);
    BOOL OpenSubFiles(UINT mode);
    void CloseSubFiles(BOOL discard);
    // After a failed load: nothing of it stays and the set cannot load again.
    void AbandonSubFiles();
    BOOL RunQuery(KvlStatement& statement, const char* sql);
    BOOL LoadFromHost();
    BOOL FetchRows(KvlStatement& statement);
    BOOL LoadFromCache();
    // Opens the cached copy and loads it; it is closed again when either fails.
    BOOL OpenCachedCopy();
    BOOL ValidateAndLoad();
    BOOL LoadCacheInfo();
    BOOL SaveCacheInfo();
    BOOL ReadCacheHandle(DulSubFile& info, CString& handle);

    int32_t StoreRow(CFile& file);
    KvlRowInfo* StoreFetchedRow();
    void StoreModRow(KvlRowInfo* row);
    void AddRowSorted(KvlRowInfo* row);
    CFile& FileOf(const KvlRowInfo* row) const;
    void LoadColumnOffsets(CFile& file, int32_t position);
    void LoadValues(CFile& file);
    void SetSortFieldData(KvlRowInfo* row);
    void RemoveRow(KvlRowInfo* row);
    static void RemoveFrom(RowArray& rows, KvlRowInfo* row);
    void FreeRows();
    void TruncateEditBuffer();

    const KvlDatabase& m_db;
    CString m_strQuery;
    CString m_strValidationQuery;
    KvlRowInfo* m_pCurrentRow = nullptr;
    CString m_strCacheHandle;
    std::vector<int32_t> m_offsets;
    CString m_strSubFileName;
    DulSubFile* m_pResults;
    DulSubFile* m_pModFile;
    bool m_bOpen = false;
    KvlColumnArray m_columns;
    RowArray m_rows;
    RowArray m_modRows;
    BOOL m_bTemporary = FALSE;
    BOOL m_bValidate = TRUE;
};

void KvlSetSubFileCacheDirectory(const char* directory);
void KvlGetCurrentSubFileCacheDirectory(CString& directory);
void KvlGetDefaultSubFileCacheDirectory(CString& directory);
void KvlSetSubFileCacheNames(const char* name, const char* temporaryName);
void KvlSetSubFileCacheMinSize(long size, long temporarySize);
void KvlSetSubFileCacheMaxSize(long size, long temporarySize);
