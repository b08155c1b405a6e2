// The rows of one catalog query, cached in the sub-file cache: its list
// name, the references and locks on it, the windows told of its changes and
// the list items built from its rows.
#pragma once

#include "KvdinfExport.h"

#include <KvlListItemArray.h>
#include <KvlRowInfo.h>

#include <mfc/Arrays.h>
#include <mfc/CFile.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>

#include <vector>

class CWnd;
class KvlConnection;
class KvlSubFileResults;

class KVDINF_EXPORT KvlResultData : public CObject {
    DECLARE_DYNAMIC(KvlResultData)

public:
    KvlResultData() = default;
    // Takes over the result set.
    KvlResultData(KvlConnection* connection, KvlSubFileResults* results);
    ~KvlResultData() override;
    KvlResultData(const KvlResultData&) = delete;
    KvlResultData& operator=(const KvlResultData&) = delete;

    // 1 when a result set exists and holds a changed row.
    virtual int IsModified();

    int Create(KvlConnection* connection, int temporary, int validate, long sortColumn, long cacheHandleColumn);
    int Open(const char* sql, const char* validateSql);
    // The first statement loads; the rows of each further one are appended.
    int Open(const CStringArray& sql);
    int OpenFromCache(const char* sql, const char* validateSql);
    int Requery();
    int RequeryWithAppend(const char* sql);
    void PurgeResults();
    void Close() { PurgeResults(); }
    int IsOpen() const { return m_pResults != nullptr; }

    const CString& GetField(KvlRowInfo* row, long n);
    int GetField(long n, CString& value);
    const CString& GetField(long n);
    int GetField(const char* name, CString& value);
    int GetOriginalField(long n, CString& value);
    int SetField(long n, const char* text);
    int SetField(const char*, const char*) { return 0; }
    int MoveTo(long index, int load);
    int MoveTo(KvlRowInfo* row, int load);
    KvlRowInfo* GetRowInfo(int index) const;
    KvlRowInfo* GetRowInfo() const { return m_pCurrent; }
    KvlRowInfo* GetCurrentRowInfo() const { return m_pCurrent; }
    int GetCurrentRecord() const;
    int GetRecordCount() const;
    // The status of the cached rows, whose creation time is when the list was
    // read; 0 without rows.
    int GetStatus(CFileStatus& status) const;
    void AddNew();
    void Edit();
    void Delete();
    int GetModifiedRowCount() const;
    KvlRowInfo* GetModifiedRowInfo(int i) const;
    int MoveToModifiedRow(int i);
    void GetOriginalRecord(KvlRowInfo* row);
    void GetDeletedRecord(KvlRowInfo* row);
    void RemoveChanges(KvlRowInfo* row);
    // A row handle, or -1 for every row.
    void RemoveChanges(long row);
    void ApplyChanges(long row);

    void GetErrors(CStringArray& errors) const;
    void DisplayErrors() const;
    int GetVariable(const char* name, CString& value);

    const CString& GetListName() const { return m_strListName; }
    void SetListName(const char* name) { m_strListName = name; }
    int IncrementUseCount() { return ++m_nUseCount; }
    int DecrementUseCount() { return --m_nUseCount; }
    int GetUseCount() const { return m_nUseCount; }
    void LockData() { ++m_nLockCount; }
    void UnlockData() { if (m_nLockCount > 0) --m_nLockCount; }
    int IsLocked() const { return m_nLockCount > 0; }
    void SetByPassSecurity(int on) { m_bByPassSecurity = on; }
    int GetByPassSecurity() const { return m_bByPassSecurity; }

    void RegisterControl(CWnd* window);
    void UnregisterControl(CWnd* window);
    void UnregisterAllControls(CWnd* window) { UnregisterControl(window); }
    // Sends the notice to each window, synchronously, with lParam this list.
    void NotifyControls(unsigned message);

    KvlConnection* GetConnection() const { return m_pConnection; }
    KvlSubFileResults* GetRecordset() const { return m_pResults; }

protected:
    // Switches the driver's security off around a read when the kind asks for it.
    void ByPassSecurity(int on);
    void DeleteItems();

    CString m_strListName;
    int m_nUseCount = 0;
    int m_nLockCount = 0;
    std::vector<CWnd*> m_windows;
    KvlListItemArray m_items;
    KvlConnection* m_pConnection = nullptr;
    KvlSubFileResults* m_pResults = nullptr;
    KvlRowInfo* m_pCurrent = nullptr;
    int m_nItemFilter = 0;
    long m_nSortColumn = -1;
    int m_bTemporary = 0;
    int m_bValidate = 1;
    int m_bByPassSecurity = 0;
};
