// KvlDataSourcePage: the Data Source page of the query builder's sheet: the
// data sources the engine knows, and the move of the statement to the one
// the user picks. Its static functions move a statement, and check the
// statement's variables, for windows that show no page.
#pragma once

#include "KvsqlExport.h"

#include "KvlPropertyPage.h"
#include <mfc/Arrays.h>
#include <mfc/CString.h>

#include <memory>
#include <vector>

class CWnd;
class DulDataSource;
class DulSelectStatement;
class DulSqlError;
class KvlDataSourceListItem;
class KvlDialogAttributes;
class KvlQueryListCtrl;

class KVSQL_EXPORT KvlDataSourcePage : public KvlPropertyPage {
public:
    enum : UINT { IDD = 50 };
    enum : int { IDC_DATA_SOURCES_LABEL = 18520, IDC_DATA_SOURCES = 18521 };
    enum : unsigned { kNameHeading = 16847, kDescriptionHeading = 16818 };
    // Pictures of the rows: the suite's own driver, other drivers.
    enum : UINT { kOwnDriverImage = 16902, kOtherDriverImage = 16906 };

    KvlDataSourcePage(KvlDialogAttributes& attributes, DulSelectStatement& statement, const CWnd* messageOwner);
    // Keeps the list's widths under "DataSource".
    ~KvlDataSourcePage() override;

    BOOL OnInitDialog() override;
    // Notes when the statement first has tables.
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    // The attributes' apply callback with the statement, the apply parameter
    // and the page; 0 keeps the sheet open.
    BOOL OnApply() override;

    // Moves the statement to the data source `name` (empty: the default one).
    // 1 on success; 0 when refused, the statement then keeps its old source.
    // A name the manager does not know is refused with 21315.
    static int SetDataSource(KvlDialogAttributes& attributes, DulSelectStatement& statement, CString& name,
                             CWnd* owner);
    // The same with default options; bit 0 of usesVariables checks the variables.
    static int SetDataSource(DulSelectStatement& statement, CString& name, int usesVariables, CWnd* owner);
    // Gives every SQL-list prompt variable of the array the data-source name.
    static void UpdateDistinctVariables(CObArray& variables, const CString& dataSourceName);
    // Checks each SQL-list prompt variable's table against the data source;
    // a variable whose table is missing may be linked anew (22354 when it is
    // not). 0 when a variable's data source cannot be used, else 1.
    static int ValidateVariables(CObArray& variables, DulDataSource* dataSource);
    // Shows the error (with 18032 for a run-time-only source) unless the
    // user cancelled, then clears it.
    static void HandleSqlError(DulSqlError& error, int runTimeOnly, CWnd* owner);

    // The row's name: empty for the default row.
    CString RowName(int row) const;
    KvlQueryListCtrl* List() const { return m_list; }

private:
    void AddRows();
    void AddRow(DulDataSource& source, int order);
    int StartRow();
    int FindRow(const CString& name) const;
    int SelectedRow() const;
    void SelectRow(int row);
    void OnDoubleClick();
    // Back on the committed row, the list focused: FALSE.
    BOOL Refuse();

    KvlDialogAttributes& m_attributes;
    DulSelectStatement& m_statement;
    const CWnd* m_messageOwner;
    KvlQueryListCtrl* m_list;
    std::vector<std::unique_ptr<KvlDataSourceListItem>> m_rows;
    int m_defaultRow = 0;
    int m_noTables = 0;
    int m_currentRow = -2;
    CString m_committedRow;
};
