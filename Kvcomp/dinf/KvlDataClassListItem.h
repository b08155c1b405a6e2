// The data classes below a connected data source: a node per kind (profiles,
// applications, report servers, OLAP) whose children are the lists of that
// kind's manager, and the collection nodes whose children are libraries.
#pragma once

#include "KvdinfExport.h"

#include <KvlStringListItem.h>

class KvlConnection;
class KvlDatasource;

class KVDINF_EXPORT KvlDataClassListItem : public KvlStringListItem {
    DECLARE_DYNAMIC(KvlDataClassListItem)

public:
    // Image ids, which are the kinds.
    enum : UINT { kProfiles = 16933, kApplications = 16910, kReportServers = 76, kUserCollection = 16932,
                  kLibraryList = 16918, kAllLibraries = 16917, kOlapServers = 16946, kOlapDatabases = 16948 };

    KvlDataClassListItem(const char* text, UINT imageId, KvlConnection* connection);

    // A new, unattached data source named after the connection; the caller deletes it.
    KvlDatasource* GetDatasource() const;
    void GetDatasource(KvlDatasource& datasource) const;
    KvlConnection* GetConnection() const { return m_pConnection; }
    void SetConnection(KvlConnection* connection) { m_pConnection = connection; }

    BOOL GetToolTip(CString& tip) const override;
    BOOL HasChildren() const override { return TRUE; }
    BOOL GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    BOOL GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    void FreeChildren(CWnd* control, int flag) override;
    BOOL GetChildColumnHeadings(KvlDisplayColumnArray& headings) override;
    // Field 0 (or the heading "Items") is the display text.
    const CString& GetField(long column) override;
    BOOL GetField(const char* name, CString& value) const override;
    BOOL GetField(long column, CString& value) const override;

protected:
    // The list name of the node's children, or empty for a kind without them.
    CString ChildListName() const;

private:
    template <class Items>
    BOOL ReadChildren(Items& array, CWnd* control, int flag, KvlWaitCallBackData* wait);

    KvlConnection* m_pConnection;
    mutable CString m_strScratch;
};

class KVDINF_EXPORT KvlCollectionClassListItem : public KvlDataClassListItem {
    DECLARE_DYNAMIC(KvlCollectionClassListItem)

public:
    KvlCollectionClassListItem(const char* text, const char* pattern, UINT imageId, KvlConnection* connection);

    const CString& GetSysName() const { return m_strPattern; }
    void SetSysName(const char* pattern) { m_strPattern = pattern; }
    BOOL GetToolTip(CString& tip) const override;
    // The libraries of the pattern.
    BOOL GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    BOOL GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    void FreeChildren(CWnd* control, int flag) override;
    BOOL GetChildColumnHeadings(KvlDisplayColumnArray& headings) override;

private:
    CString LibraryListName() const;

    CString m_strPattern;
};
