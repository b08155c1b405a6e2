// KvlDataSourcePage: the Data Source page of the query builder's sheet: the
// data sources the engine knows, and the move of the statement to the one
// the user picks. Its static functions move a statement, and check the
// statement's variables, for windows that show no page.
#pragma once

#include "KvsqlExport.h"

#include "KvlPropertyPage.h"
#include <mfc/Arrays.h>
#include <mfc/CString.h>

class CWnd;
class DulDataSource;
class DulSelectStatement;
class KvlDialogAttributes;
class QTreeWidget;

class KVSQL_EXPORT KvlDataSourcePage : public KvlPropertyPage {
public:
    enum : UINT { IDD = 50 };
    enum : int { IDC_DATA_SOURCES_LABEL = 18520, IDC_DATA_SOURCES = 18521 };
    enum : unsigned { kNameHeading = 16847, kDescriptionHeading = 16818 };

    KvlDataSourcePage(KvlDialogAttributes& attributes, DulSelectStatement& statement, const CWnd* messageOwner);

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    // The attributes' apply callback with the statement, the apply parameter
    // and the page; 0 keeps the sheet open.
    BOOL OnApply() override;

    // Moves the statement to the data source `name` (empty: the default one).
    // 1 on success; 0 when refused, the statement then keeps its old source.
    static int SetDataSource(KvlDialogAttributes& attributes, DulSelectStatement& statement, CString& name,
                             CWnd* owner);
    // Gives every SQL-list prompt variable of the array the data-source name.
    static void UpdateDistinctVariables(CObArray& variables, const CString& dataSourceName);
    // 0 when an SQL-list prompt variable names a data source that the data
    // source's manager does not know (after saying so), else 1.
    static int ValidateVariables(CObArray& variables, DulDataSource* dataSource);

    // The row's name: empty for the default row.
    CString RowName(int row) const;

private:
    void AddRows();
    int StartRow() const;
    int FindRow(const CString& name) const;
    int SelectedRow() const;
    void SelectRow(int row);

    KvlDialogAttributes& m_attributes;
    DulSelectStatement& m_statement;
    const CWnd* m_messageOwner;
    QTreeWidget* m_list;
    int m_defaultRow = 0;
    int m_currentRow = -2;
};
