#pragma once
// The in-memory record of one cached row: where its values lie and what
// change is pending on it.
#include <mfc/afx.h>

class KvlRowInfo
{
public:
    enum State { kUnchanged = 0, kAdded = 1, kDeleted = 2, kEdited = 4 };

    BOOL IsModified() const { return m_nState != kUnchanged; }
    void SetUnmodified() { m_nState = kUnchanged; }
    BOOL IsAdd() const { return m_nState == kAdded; }
    void SetAdd() { m_nState = kAdded; }
    BOOL IsDelete() const { return m_nState == kDeleted; }
    void SetDelete() { m_nState = kDeleted; }
    BOOL IsEdit() const { return m_nState == kEdited; }
    void SetEdit() { m_nState = kEdited; }
    BOOL IsCommitted() const { return m_nCommitted != 0; }
    void Commit() { m_nCommitted = 1; }
    void Uncommit() { m_nCommitted = 0; }

    // The sort keys without regard to case: negative, 0 or positive.
    int Compare(const KvlRowInfo* other) const;

    // Offset table of the row: in the results, or in the edit buffer once changed.
    int32_t m_lCurrent = -1;
    // The unchanged offset table in the results while the row is changed.
    int32_t m_lOriginal = -1;
    CString m_strSortKey;
    int m_nState = kUnchanged;
    int m_nCommitted = 0;
};
