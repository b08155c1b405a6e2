// KvlSelectQueryObject: the choice among the query objects of one name that
// the host found in several libraries.
#pragma once

#include "KvsqlExport.h"

#include <CDialog.h>

class DulResultSet;
class QListWidget;

class KVSQL_EXPORT KvlSelectQueryObject : public CDialog {
public:
    enum : UINT { IDD = 68 };
    enum : int { IDC_EXPLANATION = 18592, IDC_QUERY_OBJECTS_LABEL = 18591, IDC_QUERY_OBJECTS = 18599 };

    // One line per row of the query-object information: library, text, SQL.
    KvlSelectQueryObject(DulResultSet& info, QWidget* parent);

    // The chosen row after OK.
    int m_chosenRow = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    DulResultSet& m_info;
    QListWidget* m_list;
};
