// The OLAP nodes below a data source: the OLAP-servers node, the small
// per-data-source list that holds its one OLAP-databases node, and that node,
// whose children are the database definitions.
#pragma once

#include "KvlDataClassListItem.h"
#include "KvlDataClassManager.h"

class KVDINF_EXPORT KvlPivoraServerListItem : public KvlDataClassListItem {
    DECLARE_DYNAMIC(KvlPivoraServerListItem)

public:
    KvlPivoraServerListItem(const char* text, UINT imageId, KvlConnection* connection);

    BOOL GetToolTip(CString&) const override { return TRUE; }
    BOOL GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    BOOL GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    void FreeChildren(CWnd* control, int flag) override;
    BOOL GetChildColumnHeadings(KvlDisplayColumnArray&) override { return TRUE; }
};

// The OLAP-servers lists: one OLAP-databases node per data source, dropped
// with the data source's connection like every data-class list.
class KVDINF_EXPORT KvlPivoraDataClassManager : public KvlDataClassManager {
    DECLARE_DYNAMIC(KvlPivoraDataClassManager)

public:
    static KvlPivoraDataClassManager* GetObjectA();
    ~KvlPivoraDataClassManager() override;

    int GetListItems(KvlDatasource& datasource, int refresh, KvlListItemArray*& items, CWnd* window) override;
    int GetListItems(KvlDatasource& datasource, int refresh, KvlListItemArray& items, CWnd* window) override;

    static KvlPivoraDataClassManager* m_Self;

private:
    KvlPivoraDataClassManager() = default;
    template <class Items>
    int ReadNode(KvlDatasource& datasource, Items& items, CWnd* window);
};

class KVDINF_EXPORT KvlPivoraDatabaseClassListItem : public KvlDataClassListItem {
    DECLARE_DYNAMIC(KvlPivoraDatabaseClassListItem)

public:
    KvlPivoraDatabaseClassListItem(const char* text, UINT imageId, KvlConnection* connection);

    BOOL GetToolTip(CString&) const override { return TRUE; }
    // The database definitions from the database manager.
    BOOL GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    BOOL GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    void FreeChildren(CWnd* control, int flag) override;
    BOOL GetChildColumnHeadings(KvlDisplayColumnArray& headings) override;

private:
    CString DatabaseListName() const;
};
