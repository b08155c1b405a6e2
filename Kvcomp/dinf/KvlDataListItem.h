// A catalog row shown in the list and tree controls: the list that holds the
// row and the row's handle in it. Texts are read from the row when asked.
#pragma once

#include "KvdinfExport.h"

#include <KvlListItem.h>

class KvlDataManager;
class KvlDatasource;
class KvlListItemArray;
class KvlResultData;
class KvlRowInfo;
class KvlWaitCallBackData;

class KVDINF_EXPORT KvlDataListItem : public KvlListItem {
    DECLARE_DYNAMIC(KvlDataListItem)

public:
    // The row handle comes as a long.
    KvlDataListItem(UINT imageId, long row, KvlResultData* list);

    // The display column, in one text that every catalog item shares: copy it at once.
    const CString& GetString() const override;
    void GetString(CString& text) const override;
    const CString& GetField(long n) override;
    BOOL GetField(const char* name, CString& value) const override;
    BOOL GetField(long n, CString& value) const override;

    // Puts text into field n; with apply the change goes straight into the cached rows.
    virtual int ChangeField(long n, const CString& text, int apply);
    virtual int IsModified();
    virtual int IsAdd();
    virtual int IsDeleted();
    virtual int IsReadAllowed() const { return 0; }
    virtual int IsManageAllowed() const { return 0; }
    virtual int IsExcluded() const { return 0; }

    KvlResultData* GetResultData() const { return m_pList; }
    void SetResultData(KvlResultData* list) { m_pList = list; }
    KvlRowInfo* GetRow() const { return m_pRow; }
    // A new, unattached data source named after the list's connection; the caller deletes it.
    KvlDatasource* GetDatasource() const;
    void GetDatasource(KvlDatasource& datasource) const;
    // "HOSTVERSION" of the list's connection as a number; 0 when empty.
    double GetHostVersion() const;

protected:
    void SetDisplayColumn(int column) { m_nDisplayColumn = column; }
    int GetDisplayColumn() const { return m_nDisplayColumn; }
    // Makes the row current without loading its values.
    void MakeCurrent() const;
    // For items whose children are a list of another manager: both forms of
    // reading it (read-allowed rows only) and letting it go.
    BOOL GetListChildren(KvlDataManager& manager, const CString& listName, int flag, KvlListItemArray*& array,
                         CWnd* control, KvlWaitCallBackData* wait) const;
    BOOL GetListChildren(KvlDataManager& manager, const CString& listName, int flag, KvlListItemArray& array,
                         CWnd* control, KvlWaitCallBackData* wait) const;
    static void FreeListChildren(KvlDataManager& manager, const CString& listName, CWnd* control, int flag);

private:
    KvlResultData* m_pList;
    KvlRowInfo* m_pRow;
    int m_nDisplayColumn = 0;
};
